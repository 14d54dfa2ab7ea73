// The directive split by a line continuation.
#inc\
lude "dialogue/texts.h"
