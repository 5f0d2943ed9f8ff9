// Character steps through GBK text as the glyph renderer reads it: a byte of
// 0x80 or above starts a two-byte character, every other byte is one
// character, and a lead byte followed by the terminating zero ends the text.
#pragma once

#include <cstddef>

constexpr unsigned char kGbkLeadMin = 0x80;

inline bool IsGbkLead(char c) { return static_cast<unsigned char>(c) >= kGbkLeadMin; }

// Bytes of the character at p: 1 or 2, or 0 at the end of the text.
inline size_t GbkCharBytes(const char* p) {
  if (p[0] == 0) return 0;
  if (!IsGbkLead(p[0])) return 1;
  return p[1] == 0 ? 0 : 2;
}
