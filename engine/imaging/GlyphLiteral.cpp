#include "engine/imaging/GlyphLiteral.h"

std::string GlyphLiteral(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  // "<" (0x3C) is never the second byte of a double-byte character, so the
  // insertion cannot split one.
  for (char c : text) {
    out.push_back(c);
    if (c == '<') out.append("<//>");
  }
  return out;
}
