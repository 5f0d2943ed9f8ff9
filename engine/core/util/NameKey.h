// The three-hash key under which resources are stored and found.
#pragma once

#include <cstdint>

struct NameKey {
  uint32_t rs = 0;     // NameHashRS
  uint32_t js = 0;     // NameHashJS
  uint32_t times31 = 0;  // NameHash31
};
static_assert(sizeof(NameKey) == 12, "NameKey is three 32-bit words (pack directory)");

inline bool operator==(const NameKey& a, const NameKey& b) {
  return a.rs == b.rs && a.js == b.js && a.times31 == b.times31;
}

// RS hash over the bytes taken as signed values, 31 bits.
uint32_t NameHashRS(const char* text);
// JS hash over the bytes taken as signed values, 31 bits.
uint32_t NameHashJS(const char* text);
// h * 31 + c over the bytes taken as unsigned values, 32 bits.
uint32_t NameHash31(const char* text);
// The RS hash alone (file extensions and resource kinds).
uint32_t NameHash(const char* text);

NameKey* MakeNameKey(NameKey* out, const char* text);
NameKey MakeNameKey(const char* text);

// Word by word as unsigned numbers.
bool NameKeyLess(const NameKey& a, const NameKey& b);

struct NameKeyCompare {
  bool operator()(const NameKey& a, const NameKey& b) const { return NameKeyLess(a, b); }
};
