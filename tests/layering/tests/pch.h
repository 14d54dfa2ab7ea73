#pragma once
#include "dialogue/texts.h"
