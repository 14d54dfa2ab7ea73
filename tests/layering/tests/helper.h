// Included by through_helper.cpp: the texts, one step removed.
#pragma once
#include "dialogue/texts.h"
