// Opens the dialogue's w.h through its uses_w.h, then the number's twice.h,
// which includes its own folder's w.h twice: the second directive, which
// opens nothing (the guard), names the number's w.h all the same, not the
// dialogue's opened before under the same name.
#include "dialogue/uses_w.h"
#include "number/twice.h"
