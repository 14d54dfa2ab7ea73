// Included by through_helper.cpp: a header of the dialogue, one step removed.
#pragma once
#include "main/dialogue/texts.h"
