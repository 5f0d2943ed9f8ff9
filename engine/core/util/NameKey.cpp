/*
 * Turns a text into three hashes and orders the resulting keys, so that two names are confused
 * only when all three agree. A null text hashes like an empty one.
 */
#include "engine/core/util/NameKey.h"

namespace {
// A byte of the text as the signed value the RS and JS hashes add.
inline uint32_t SignedByte(char c) {
  // Bytes from 0x80 up become negative, so 0xFF adds 0xFFFFFFFF; an unsigned reading would change
  // the keys of such names.
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
}
}  // namespace

uint32_t NameHashRS(const char* text) {
  uint32_t a = 63689, h = 0;
  const uint32_t b = 378551;
  for (const char* p = text ? text : ""; *p; ++p) {
    h = h * a + SignedByte(*p);
    a *= b;
  }
  return h & 0x7FFFFFFFu;
}

uint32_t NameHashJS(const char* text) {
  uint32_t h = 1315423911u;
  for (const char* p = text ? text : ""; *p; ++p) {
    h ^= (h << 5) + SignedByte(*p) + (h >> 2);
  }
  return h & 0x7FFFFFFFu;
}

uint32_t NameHash31(const char* text) {
  uint32_t h = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    // For "ab" this gives 97 * 31 + 98 = 3105.
    h = h * 31 + static_cast<unsigned char>(*p);
  }
  return h;
}

uint32_t NameHash(const char* text) { return NameHashRS(text); }

NameKey* MakeNameKey(NameKey* out, const char* text) {
  out->rs = NameHashRS(text);
  out->js = NameHashJS(text);
  out->times31 = NameHash31(text);
  return out;
}

NameKey MakeNameKey(const char* text) {
  NameKey k;
  MakeNameKey(&k, text);
  return k;
}

bool NameKeyLess(const NameKey& a, const NameKey& b) {
  if (a.rs != b.rs) return a.rs < b.rs;
  if (a.js != b.js) return a.js < b.js;
  return a.times31 < b.times31;
}
