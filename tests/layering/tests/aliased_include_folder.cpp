// Through an include folder whose "everything" is a link to src/.
#include <everything/dialogue/texts.h>
