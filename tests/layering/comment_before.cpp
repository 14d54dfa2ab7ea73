// A comment before the directive.
/**/ #include "main/dialogue/texts.h"
