// Writes ".kjr" resource packs (see ResourcePack.h for the layout): the
// header with its two counts, the directory, then the data blocks in the
// order the resources were added. Header bytes other than the counts and the
// two spare words of each slot are zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ResourcePackWriter {
 public:
  // Adds bytes under a resource name that already carries its kind suffix;
  // a later resource of the same name replaces the earlier one (as a folder
  // scan does).
  void Add(const std::string& resourceName, uint32_t extHash, std::vector<uint8_t> bytes);
  // Adds a file under the resource name the ResourceModule would give it;
  // false when it cannot be read.
  bool AddFile(const char* path);
  // AddFile for every plain file of a folder; the number added.
  int32_t AddFolder(const char* dir);
  // Directory slots beyond the entries (zero-filled); the slot count is
  // never below the entry count.
  void SetSpareSlots(uint32_t spare) { spare_ = spare; }

  size_t GetCount() const { return items_.size(); }
  // The pack image; empty when it would not fit 32-bit offsets.
  std::vector<uint8_t> Build() const;
  bool Write(const char* path) const;

 private:
  struct Item {
    std::string name;
    uint32_t extHash;
    std::vector<uint8_t> bytes;
  };
  std::vector<Item> items_;
  uint32_t spare_ = 0;
};
