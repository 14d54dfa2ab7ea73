// The directive split by a line continuation.
#inc\
lude "main/dialogue/texts.h"
