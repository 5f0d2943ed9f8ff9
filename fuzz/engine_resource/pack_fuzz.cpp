// Pack directory reader over arbitrary bytes: opening never reads outside
// the image, and every entry an open pack offers can be loaded.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/resource/ResourcePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResourcePackMemory pack;
  if (pack.Open(data, size)) {
    for (uint32_t i = 0; i < pack.GetCount(); ++i) {
      std::unique_ptr<uint8_t[]> bytes(pack.LoadEntry(i));
      if (bytes && bytes[pack.GetEntry(i).size] != 0) __builtin_trap();
    }
    pack.Reset();
    while (pack.Next(0)) {
    }
  }
  return 0;
}
