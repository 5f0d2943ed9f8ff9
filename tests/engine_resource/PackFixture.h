// Builds ".kjr" pack images byte by byte, so tests can lay out entries,
// spare slots and damage exactly as they want.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/util/NameKey.h"
#include "engine/core/resource/ResourcePack.h"

struct PackImage {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kPackHeaderSize, 0);

  void SetCounts(uint32_t n, uint32_t s) { EncodePackCounts(bytes.data(), n, s); }
  // Writes slot i of the directory.
  void SetSlot(uint32_t i, const NameKey& key, uint32_t offset, uint32_t size, uint32_t extHash) {
    ResourcePackEntry e;
    e.key = key;
    e.offset = offset;
    e.size = size;
    e.extHash = extHash;
    const size_t at = kPackHeaderSize + size_t(i) * kPackSlotSize;
    if (bytes.size() < at + kPackSlotSize) bytes.resize(at + kPackSlotSize, 0);
    EncodePackEntry(e, &bytes[at]);
  }
  void SetSlot(uint32_t i, const char* resourceName, uint32_t offset, uint32_t size,
               const char* ext) {
    SetSlot(i, MakeNameKey(resourceName), offset, size, NameHash(ext));
  }
  // Appends bytes at the end; their offset.
  uint32_t Append(const std::string& data) {
    const uint32_t at = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return at;
  }
  // Writes bytes at a fixed place (inside the header, say).
  void PutAt(size_t at, const std::string& data) {
    if (bytes.size() < at + data.size()) bytes.resize(at + data.size(), 0);
    std::memcpy(&bytes[at], data.data(), data.size());
  }
};
