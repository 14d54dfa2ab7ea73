// A header of the tests, for the tests only.
#pragma once
