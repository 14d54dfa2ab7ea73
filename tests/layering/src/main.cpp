/*
 * Makes the dialogue's answer the exit status, where zero means success.
 */
#include "dialogue/dialogue.h"

int main() { return dialogue::answer(); }
