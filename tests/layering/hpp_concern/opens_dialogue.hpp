#pragma once
#include "main/dialogue/texts.h"
