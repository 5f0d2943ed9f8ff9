/*
 * Keeps face names as zero-padded fields of one fixed size, so an entry can be compared with
 * strcmp and copied whole. Add and Find both append at count_; Truncate only lowers it, so the
 * next new name overwrites a dropped entry in place.
 */
#include "engine/widgets/richtext/RichFaceTable.h"

#include <cstring>

void CopyRichFaceName(char (&out)[kRichFaceBytes], const char* name) {
  size_t n = 0;
  if (name) {
    while (name[n]) {
      const size_t step = static_cast<unsigned char>(name[n]) >= 0x81 ? 2 : 1;
      if (step == 2 && !name[n + 1]) break;  // a lone lead byte ends the name
      // A double-byte character at n = 30 would need byte 32, so the name ends at 30 bytes.
      if (n + step > kRichFaceBytes - 1) break;
      n += step;
    }
    std::memcpy(out, name, n);
  }
  std::memset(out + n, 0, kRichFaceBytes - n);
}

RichFaceTable::RichFaceTable() { std::memset(names_, 0, sizeof names_); }

int32_t RichFaceTable::Add(const char* name) {
  // A 21st entry would lie past the table.
  if (count_ >= kRichFaceCount) return count_;
  CopyRichFaceName(names_[count_], name);
  return ++count_;
}

const char* RichFaceTable::Find(const char* name) {
  char key[kRichFaceBytes];
  CopyRichFaceName(key, name);
  for (int32_t i = 0; i < count_; ++i) {
    if (std::strcmp(names_[i], key) == 0) return names_[i];
  }
  if (count_ < kRichFaceCount) {
    std::memcpy(names_[count_], key, kRichFaceBytes);
    return names_[count_++];
  }
  return names_[0];
}

void RichFaceTable::Truncate(int32_t n) {
  if (n < 0) n = 0;
  if (n < count_) count_ = n;
}
