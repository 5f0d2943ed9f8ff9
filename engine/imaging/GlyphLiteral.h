// Text that the glyph renderer draws exactly as typed. The renderer takes
// "<...>" bodies as tags; a player's name such as "<size=200>" would
// change the font. Each "<" is followed by an empty comment tag "<//>": the
// "<" then opens no tag the renderer knows (its body would be "<//"), so it
// is drawn as a character, and the comment draws nothing.
//
// Portable.
#pragma once

#include <string>

std::string GlyphLiteral(const std::string& text);
