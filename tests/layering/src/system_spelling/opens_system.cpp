// A system header, spelt with a detour.
#include <sys/./types.h>
