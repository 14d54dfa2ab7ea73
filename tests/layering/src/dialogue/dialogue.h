/*
 * Declares the dialogue's function and hands includers the reader's header, but not the solver's.
 */
#pragma once
#include "reader/reader.h"
namespace dialogue {
int answer();
}
