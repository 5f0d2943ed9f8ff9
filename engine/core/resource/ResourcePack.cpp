/*
 * Decodes pack directories and serves entry bytes from a file or a memory image. Both readers pass
 * through ReadImage, which checks the header, then the entries, and keeps the directory only if
 * all of it fits the pack. Later reads rely on those checks and test just the open state, index
 * and buffer. A reader counts as open once its path or image pointer is set, which Open does last.
 */
#include "engine/core/resource/ResourcePack.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/util/FileUtil.h"
#include "engine/core/resource/ResourcePackIo.h"

namespace {
uint32_t Le32(const uint8_t* p) {
  // Bytes are combined by value, so alignment and the machine's byte order do not matter; 10 01 00
  // 00 in hex gives 272. Widening first keeps the shift by 24 out of signed int.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// A new buffer of n bytes plus one zero byte, or null.
uint8_t* NewTerminated(uint32_t n) {
  uint8_t* p = new (std::nothrow) uint8_t[size_t(n) + 1];
  if (p) p[n] = 0;
  return p;
}
}  // namespace

const char* PackErrorText(PackError error) {
  switch (error) {
    case PackError::kNone: return "no error";
    case PackError::kNotOpened: return "cannot be read";
    case PackError::kShortHeader: return "shorter than its header";
    case PackError::kCountOverSlots: return "entry count exceeds its slot count";
    case PackError::kDirectoryPastEnd: return "directory runs past the end";
    case PackError::kEntryPastEnd: return "an entry lies past the end";
  }
  return "damaged";
}

ResourcePackEntry DecodePackEntry(const uint8_t* slot) {
  ResourcePackEntry e;
  e.key.rs = Le32(slot);
  e.key.js = Le32(slot + 4);
  e.key.times31 = Le32(slot + 8);
  e.offset = Le32(slot + 12);
  e.size = Le32(slot + 16);
  e.extHash = Le32(slot + 20);
  e.reserved[0] = Le32(slot + 24);
  e.reserved[1] = Le32(slot + 28);
  return e;
}

// The field offsets must mirror DecodePackEntry, or written packs will not read back.
void EncodePackEntry(const ResourcePackEntry& e, uint8_t* slot) {
  PutLe32(slot, e.key.rs);
  PutLe32(slot + 4, e.key.js);
  PutLe32(slot + 8, e.key.times31);
  PutLe32(slot + 12, e.offset);
  PutLe32(slot + 16, e.size);
  PutLe32(slot + 20, e.extHash);
  PutLe32(slot + 24, e.reserved[0]);
  PutLe32(slot + 28, e.reserved[1]);
}

void EncodePackCounts(uint8_t* header, uint32_t count, uint32_t slots) {
  PutLe32(header + kPackCountOffset, count);
  PutLe32(header + kPackSlotCountOffset, slots);
}

// count and slots are written only on success. Two slots need 176 + 2 x 32 = 240 bytes, even when
// fewer entries are in use.
PackError CheckPackHeader(const uint8_t* header, uint64_t packSize, uint32_t* count,
                          uint32_t* slots) {
  if (packSize < kPackHeaderSize) return PackError::kShortHeader;
  const uint32_t n = Le32(header + kPackCountOffset);
  const uint32_t s = Le32(header + kPackSlotCountOffset);
  if (n > s) return PackError::kCountOverSlots;
  // Computed in 64 bits, since a large slot count times 32 would wrap in 32 bits and pass the
  // test.
  if (uint64_t(kPackHeaderSize) + uint64_t(kPackSlotSize) * s > packSize) {
    return PackError::kDirectoryPastEnd;
  }
  *count = n;
  *slots = s;
  return PackError::kNone;
}

PackError DecodePackDirectory(const uint8_t* directory, uint32_t count, uint64_t packSize,
                              std::vector<ResourcePackEntry>* out, uint32_t* badIndex) {
  out->clear();
  out->reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const ResourcePackEntry e = DecodePackEntry(directory + size_t(i) * kPackSlotSize);
    // The 64-bit sum matters: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits. Data
    // ending exactly at the end of the pack is accepted.
    if (uint64_t(e.offset) + e.size > packSize) {
      *badIndex = i;
      out->clear();
      return PackError::kEntryPastEnd;
    }
    out->push_back(e);
  }
  return PackError::kNone;
}

ResourcePackFile::~ResourcePackFile() { Close(); }

// Leaves error_ and badIndex_ alone, so the reason can still be asked for after a failed Open.
void ResourcePackFile::Close() {
  directory_.clear();
  directory_.shrink_to_fit();
  header_.fill(0);
  slots_ = 0;
  cursor_ = 0;
}

// Does not make the reader open by itself; the calling Open sets the path or the image pointer
// after this succeeds.
bool ResourcePackFile::ReadImage(const uint8_t* image, uint64_t packSize) {
  // image holds at least the header and the N entries of a pack of
  // packSize bytes (the whole pack for a memory reader).
  uint32_t count = 0, slots = 0;
  error_ = CheckPackHeader(image, packSize, &count, &slots);
  if (error_ == PackError::kNone) {
    error_ = DecodePackDirectory(image + kPackHeaderSize, count, packSize, &directory_, &badIndex_);
  }
  if (error_ != PackError::kNone) {
    Close();
    return false;
  }
  std::memcpy(header_.data(), image, kPackHeaderSize);
  slots_ = slots;
  cursor_ = 0;
  return true;
}

bool ResourcePackFile::Open(const char* path) {
  // An open reader keeps its pack: a second Open answers true without looking at the new path.
  if (IsOpen()) return true;
  const std::string p = NormalizePath(path);
  // Set in advance to cover the early returns and a failed size or header read.
  error_ = PackError::kNotOpened;
  if (p.empty()) return false;
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return false;
  uint64_t size = 0;
  std::vector<uint8_t> image(kPackHeaderSize);
  bool ok = ResourceFileSize(f, &size);
  if (ok && size < kPackHeaderSize) {
    error_ = PackError::kShortHeader;
    ok = false;
  }
  ok = ok && ResourceReadAt(f, 0, image.data(), kPackHeaderSize);
  if (ok) {
    uint32_t count = 0, slots = 0;
    // Checked here before the resize below, which keeps the allocation within the file's size;
    // ReadImage then repeats the check on the full image.
    error_ = CheckPackHeader(image.data(), size, &count, &slots);
    ok = error_ == PackError::kNone;
    if (ok) {
      // The header and the N entries; the unused slots are never read.
      image.resize(kPackHeaderSize + size_t(count) * kPackSlotSize);
      ok = ResourceReadAt(f, kPackHeaderSize, image.data() + kPackHeaderSize,
                          size_t(count) * kPackSlotSize);
      // The header check has just set error_ to kNone, so a failed directory read must put a
      // reason back.
      if (!ok) error_ = PackError::kNotOpened;
    }
  }
  std::fclose(f);
  if (!ok) {
    Close();
    return false;
  }
  if (!ReadImage(image.data(), size)) return false;
  // Set last because IsOpen tests path_.
  path_ = p;
  return true;
}

// Opens the file anew for the call, so it must still be at path_. A larger buffer is fine; only
// the entry's size is read.
int32_t ResourcePackFile::ReadEntry(uint32_t index, void* buffer, uint32_t bufferSize) {
  if (!IsOpen() || !ValidIndex(index) || !buffer || bufferSize < directory_[index].size) return 0;
  std::FILE* f = std::fopen(path_.c_str(), "rb");
  if (!f) return 0;
  const bool ok = ResourceReadAt(f, directory_[index].offset, buffer, directory_[index].size);
  std::fclose(f);
  return ok ? 1 : 0;
}

uint8_t* ResourcePackFile::LoadEntry(uint32_t index) {
  if (!IsOpen() || !ValidIndex(index)) return nullptr;
  uint8_t* data = NewTerminated(directory_[index].size);
  // The size passed leaves out the extra byte, so the closing zero survives the read.
  if (data && !ReadEntry(index, data, directory_[index].size)) {
    delete[] data;
    data = nullptr;
  }
  return data;
}

bool ResourcePackFile::GetCurrent(ResourcePackEntry* out) const {
  // Also covers an empty pack, where cursor 0 is already past the end.
  if (!ValidIndex(cursor_)) return false;
  *out = directory_[cursor_];
  return true;
}

// The search starts after the cursor, so look at the first entry with GetCurrent before calling
// this. With extension hashes A, B, A and the cursor at 0, Next(A) moves to 2 and answers 1;
// calling it again answers 0 and stays at 2. After a 0 the entry at the cursor need not match.
int32_t ResourcePackFile::Next(uint32_t extHash) {
  const uint32_t n = GetCount();
  if (n == 0) return 0;
  for (uint32_t i = cursor_ + 1; i < n; ++i) {
    if (extHash == 0 || directory_[i].extHash == extHash) {
      cursor_ = i;
      return 1;
    }
  }
  cursor_ = n - 1;
  return 0;
}

ResourcePackMemory::~ResourcePackMemory() { image_ = nullptr; }

bool ResourcePackMemory::Open(const uint8_t* image, uint64_t size) {
  if (IsOpen()) return true;
  if (!image) {
    error_ = PackError::kNotOpened;
    return false;
  }
  if (!ReadImage(image, size)) return false;
  // Only the pointer is kept, and later reads copy from it, so the caller's image must stay in
  // place and unchanged.
  image_ = image;
  return true;
}

int32_t ResourcePackMemory::ReadEntry(uint32_t index, void* buffer, uint32_t bufferSize) {
  if (!IsOpen() || !ValidIndex(index) || !buffer || bufferSize < directory_[index].size) return 0;
  if (directory_[index].size) {
    // Open has already proved that offset plus size lies inside the image, so no further bound is
    // tested.
    std::memcpy(buffer, image_ + directory_[index].offset, directory_[index].size);
  }
  return 1;
}

uint8_t* ResourcePackMemory::LoadEntry(uint32_t index) {
  if (!IsOpen() || !ValidIndex(index)) return nullptr;
  uint8_t* data = NewTerminated(directory_[index].size);
  // The result needs no test: the index, buffer and size already meet ReadEntry's conditions.
  if (data) ReadEntry(index, data, directory_[index].size);
  return data;
}
