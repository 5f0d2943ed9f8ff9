/*
 * Copies text byte by byte, keeping valid double-byte pairs whole and escaping each single-byte
 * "<".
 */
#include "engine/imaging/GlyphTextEscape.h"

std::string EscapeGlyphTags(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x81 && c <= 0xFE) {
      const unsigned char trail = static_cast<unsigned char>(p[1]);
      // A bad second byte is read again, so 0x81 then "<" gives "<<//>".
      if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
        out += *p;
        out += p[1];
        ++p;
      }
      continue;
    }
    out += *p;
    if (c == '<') out += "<//>";
  }
  return out;
}
