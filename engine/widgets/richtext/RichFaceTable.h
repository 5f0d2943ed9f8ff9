// The face names a rich text box draws with: up to 20 entries of 31 bytes
// and a terminator. Segments point at entries, so an entry never moves.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kRichFaceCount = 20;
constexpr size_t kRichFaceBytes = 32;

class RichFaceTable {
 public:
  RichFaceTable();
  // Registers a copy of the name (cut to 31 bytes on a character boundary)
  // after the last registered entry; answers the new count, or the old one
  // when all 20 entries are taken.
  int32_t Add(const char* name);
  // The registered entry equal to the name byte for byte. An unknown name is
  // registered while there is room, so each face keeps its own entry; with
  // every entry taken the answer is entry 0. Never null.
  const char* Find(const char* name);
  // Keeps only the first n entries registered (n at most the current count).
  void Truncate(int32_t n);
  int32_t Count() const { return count_; }
  const char* Entry(int32_t i) const { return names_[i]; }

 private:
  char names_[kRichFaceCount][kRichFaceBytes];
  int32_t count_ = 0;
};

// Copies a face name into a 32-byte field: at most 31 bytes, never ending
// inside a double-byte character (a byte of 0x81 or more takes the next).
void CopyRichFaceName(char (&out)[kRichFaceBytes], const char* name);
