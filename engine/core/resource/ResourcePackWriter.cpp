/*
 * Collects named byte blocks in memory and lays them out as one pack image. Files and folders
 * funnel through Add, which keeps names unique. Build sizes the whole image first, then fills
 * directory and data in one pass, and Write saves the result.
 */
#include "engine/core/resource/ResourcePackWriter.h"

#include <cstring>

#include "engine/core/util/FileUtil.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/resource/ResourceFolder.h"
#include "engine/core/resource/ResourceKind.h"
#include "engine/core/resource/ResourcePack.h"

void ResourcePackWriter::Add(const std::string& resourceName, uint32_t extHash,
                             std::vector<uint8_t> bytes) {
  // A repeated name keeps its first position, so the order of slots and data blocks does not
  // change.
  for (Item& it : items_) {
    if (it.name == resourceName) {
      it.extHash = extHash;
      it.bytes = std::move(bytes);
      return;
    }
  }
  items_.push_back({resourceName, extHash, std::move(bytes)});
}

bool ResourcePackWriter::AddFile(const char* path) {
  uint32_t size = 0;
  uint8_t* data = ReadWholeFile(path, &size);
  if (!data) return false;
  const std::string p = NormalizePath(path);
  Add(ResourceNameOf(p.c_str(), nullptr), ResourceExtHashOf(p.c_str()),
      std::vector<uint8_t>(data, data + size));
  delete[] data;
  return true;
}

int32_t ResourcePackWriter::AddFolder(const char* dir) {
  int32_t added = 0;
  for (const std::string& f : ListFolderFiles(dir)) {
    // A file that replaces an earlier name still counts here, though GetCount does not grow.
    if (AddFile(f.c_str())) ++added;
  }
  return added;
}

std::vector<uint8_t> ResourcePackWriter::Build() const {
  const uint64_t count = items_.size();
  const uint64_t slots = count + spare_;
  uint64_t total = kPackHeaderSize + slots * kPackSlotSize;
  for (const Item& it : items_) total += it.bytes.size();
  // Checked in 64 bits before the narrowing casts below; Write turns the empty result into false.
  if (slots > UINT32_MAX || total > UINT32_MAX) return {};
  std::vector<uint8_t> image(static_cast<size_t>(total), 0);
  EncodePackCounts(image.data(), static_cast<uint32_t>(count), static_cast<uint32_t>(slots));
  // Data starts after the spare slots too: 3 items and 2 spare put it at kPackHeaderSize + 5 *
  // kPackSlotSize.
  uint64_t offset = kPackHeaderSize + slots * kPackSlotSize;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    ResourcePackEntry e;
    MakeNameKey(&e.key, it.name.c_str());
    e.offset = static_cast<uint32_t>(offset);
    e.size = static_cast<uint32_t>(it.bytes.size());
    e.extHash = it.extHash;
    EncodePackEntry(e, &image[kPackHeaderSize + i * kPackSlotSize]);
    // An empty last item has an offset equal to the image size, where image[offset] would be out
    // of range.
    if (!it.bytes.empty()) std::memcpy(&image[offset], it.bytes.data(), it.bytes.size());
    offset += it.bytes.size();
  }
  return image;
}

bool ResourcePackWriter::Write(const char* path) const {
  const std::vector<uint8_t> image = Build();
  if (image.empty()) return false;
  return WriteWholeFile(path, image.data(), static_cast<uint32_t>(image.size())) == 1;
}
