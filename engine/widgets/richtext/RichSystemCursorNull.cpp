/*
 * Answers a zero handle whichever cursor is asked for.
 */
#include "engine/widgets/richtext/RichSystemCursor.h"

intptr_t RichSystemCursor(bool) { return 0; }
