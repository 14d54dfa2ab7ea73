/*
 * Defines the reader's width as the number's digit count, reached through reader.h.
 */
#include "reader/reader.h"

int reader::width() { return number::digits; }
