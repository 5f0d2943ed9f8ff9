// Readers of ".kjr" resource packs, on disk and in memory.
//
// Layout (little-endian, offsets from the start of the pack): a 176-byte
// header of which only the entry count N (at 100) and the directory slot
// count S (at 104) are read; S directory slots of 32 bytes from byte 176, the
// first N being the entries; the data blocks anywhere, at the offsets the
// entries give. Names are not stored: an entry is found by the key of its
// name (with its kind suffix).
//
// Every count, offset and size is checked against the pack's size before it
// is used: a pack with N > S, a directory that runs past the end or an entry
// whose data does not lie inside the pack is refused as a whole, and the
// reader stays closed with the reason in GetError.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/util/NameKey.h"

constexpr uint32_t kPackHeaderSize = 176;
constexpr uint32_t kPackCountOffset = 100;
constexpr uint32_t kPackSlotCountOffset = 104;
constexpr uint32_t kPackSlotSize = 32;

// One directory slot as stored in the pack.
struct ResourcePackEntry {
  NameKey key;          // key of the resource name with its kind suffix
  uint32_t offset = 0;  // of the data from the start of the pack
  uint32_t size = 0;    // bytes of data
  uint32_t extHash = 0; // RS hash of the lower-case extension with its dot
  uint32_t reserved[2] = {0, 0};  // not interpreted
};
static_assert(sizeof(ResourcePackEntry) == kPackSlotSize, "pack directory slots are 32 bytes");

enum class PackError {
  kNone,
  kNotOpened,         // the file could not be opened or read
  kShortHeader,       // fewer than 176 bytes
  kCountOverSlots,    // N > S
  kDirectoryPastEnd,  // 176 + 32 x S is beyond the end
  kEntryPastEnd,      // an entry's data is not inside the pack
};
const char* PackErrorText(PackError error);

// Decodes 32 stored bytes into an entry, and back.
ResourcePackEntry DecodePackEntry(const uint8_t* slot);
void EncodePackEntry(const ResourcePackEntry& entry, uint8_t* slot);

// Writes the two counts into a 176-byte header.
void EncodePackCounts(uint8_t* header, uint32_t count, uint32_t slots);
// Checks the header of a pack of packSize bytes; N and S through the outs.
PackError CheckPackHeader(const uint8_t* header, uint64_t packSize, uint32_t* count,
                          uint32_t* slots);
// Decodes the first count slots of a directory and checks each entry's data
// against the pack's size; index of the first bad entry through badIndex.
PackError DecodePackDirectory(const uint8_t* directory, uint32_t count, uint64_t packSize,
                              std::vector<ResourcePackEntry>* out, uint32_t* badIndex);

class ResourcePackFile {
 public:
  ResourcePackFile() = default;
  virtual ~ResourcePackFile();
  ResourcePackFile(const ResourcePackFile&) = delete;
  ResourcePackFile& operator=(const ResourcePackFile&) = delete;

  // Reads the header and the directory and closes the file again; false
  // (and not open) when the file cannot be read or the pack is damaged.
  bool Open(const char* path);

  // Copies entry index into the buffer: 0 when index >= N, the buffer is
  // smaller than the entry or the bytes cannot be read; else 1.
  virtual int32_t ReadEntry(uint32_t index, void* buffer, uint32_t bufferSize);
  // A new buffer (delete[]) of the entry's size plus one zero byte, or null
  // when not open, index >= N or the bytes cannot be read.
  virtual uint8_t* LoadEntry(uint32_t index);
  virtual bool IsOpen() const { return !path_.empty(); }

  uint32_t GetCount() const { return static_cast<uint32_t>(directory_.size()); }
  uint32_t GetSlotCount() const { return slots_; }
  const ResourcePackEntry& GetEntry(uint32_t index) const { return directory_[index]; }
  const std::string& GetPath() const { return path_; }
  PackError GetError() const { return error_; }
  // Index of the entry that made the pack damaged (kEntryPastEnd).
  uint32_t GetBadIndex() const { return badIndex_; }

  // Iteration: cursor to 0; the entry at the cursor (false when there is
  // none); advance to the next entry of that extension hash (0 for any): 1,
  // or 0 when no later entry matches (the cursor then rests on the last).
  void Reset() { cursor_ = 0; }
  bool GetCurrent(ResourcePackEntry* out) const;
  int32_t Next(uint32_t extHash);

 protected:
  // Takes the header and directory from an image of packSize bytes.
  bool ReadImage(const uint8_t* image, uint64_t packSize);
  void Close();
  bool ValidIndex(uint32_t index) const { return index < directory_.size(); }

  std::vector<ResourcePackEntry> directory_;
  std::array<uint8_t, kPackHeaderSize> header_{};
  std::string path_;
  uint32_t cursor_ = 0;
  uint32_t slots_ = 0;
  PackError error_ = PackError::kNone;
  uint32_t badIndex_ = 0;
};

// The same over a pack image in memory (not owned; it must outlive the
// reader).
class ResourcePackMemory : public ResourcePackFile {
 public:
  ResourcePackMemory() = default;
  ~ResourcePackMemory() override;

  bool Open(const uint8_t* image, uint64_t size);

  int32_t ReadEntry(uint32_t index, void* buffer, uint32_t bufferSize) override;
  uint8_t* LoadEntry(uint32_t index) override;
  bool IsOpen() const override { return image_ != nullptr; }
  const uint8_t* GetImage() const { return image_; }

 private:
  const uint8_t* image_ = nullptr;
};
