// A comment before the directive.
/**/ #include "dialogue/texts.h"
