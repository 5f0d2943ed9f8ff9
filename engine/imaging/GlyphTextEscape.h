// Outside text (a nickname, a reason typed by another player) drawn by the
// glyph renderer exactly as its own characters: no "<...>" in it becomes a
// tag that changes the colour, size or face of what follows.
#pragma once

#include <string>

// Each "<" is followed by an empty comment tag ("<//>"), so the body that
// would start at it begins with "<" and is no tag; the renderer draws the
// "<" and skips the comment. A lead byte of a double-byte character whose
// second byte is missing or invalid is dropped, so it cannot swallow what
// the caller puts after the text. A null text gives an empty result.
std::string EscapeGlyphTags(const char* text);
