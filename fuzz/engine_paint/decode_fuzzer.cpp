// Image file bytes of any kind through the paint module's decoding: the
// first byte picks the extension the bytes are decoded as; every record that
// decodes is checked against its own sizes, a frame is cut out of it and it
// is copied and freed. Nothing decodes to more than the decoder's limit.
// The same bytes go through the metafile record check (the Windows build
// plays what it passes): a sound metafile lies inside the bytes and ends
// with its end record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/paint/ImageCacheRecord.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/util/NameKey.h"
#include "platform/imagedecoder/ImageDecoder.h"
#include "platform/imagedecoder/MetafileCheck.h"

namespace {

const char* const kExtensions[] = {".png", ".gif", ".jpg",  ".bmp", ".tga", ".pps",
                                   ".ico", ".jpeg", ".pcx", ".wbmp", ".mng"};

void CheckMetafile(const uint8_t* data, size_t size) {
  MetafilePicture picture;
  ImageClaim claim;
  if (ReadMetafilePicture(data, size, &picture, &claim) != MetafileFault::kNone) return;
  if (picture.records < data || picture.size < 24 || picture.records + picture.size > data + size) std::abort();
  if (claim.width <= 0 || claim.height <= 0 || picture.extentX == 0 || picture.extentY == 0) std::abort();
  if (std::memcmp(picture.records + picture.size - 6, "\x03\x00\x00\x00\x00\x00", 6) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CheckMetafile(data + 1, size - 1);
  static MemoryPaintModule paint;
  const char* ext = kExtensions[data[0] % (sizeof kExtensions / sizeof kExtensions[0])];
  ImageRecord record;
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  if (!paint.DecodeImage(data + 1, uint32_t(size - 1), NameHash(ext), &record)) {
    if (record.pixels || record.palette || record.frameValues) std::abort();
    return 0;
  }
  const uint64_t frameBytes = uint64_t(record.frameWidth) * record.frameHeight * ImageBytesPerPixel(record.flags);
  if (record.dataSize < frameBytes || !record.pixels) std::abort();
  if (!ImageClaimWithinLimits(record.frameWidth, record.frameHeight, record.frameCount ? record.frameCount : 1))
    std::abort();
  // The first and last bytes the record claims are there.
  volatile uint8_t edge = uint8_t(record.pixels[0] + record.pixels[record.dataSize - 1]);
  (void)edge;
  ImageRecord frame;
  if (ExtractImageFrame(&frame, record, record.frameCount ? record.frameCount - 1u : 0u)) FreeImageRecordData(&frame);
  ImageRecord copy;
  std::memset(static_cast<void*>(&copy), 0, sizeof copy);
  CopyImageRecord(&record, &copy, true);
  FreeImageRecordData(&copy);
  FreeImageRecordData(&record);
  return 0;
}
