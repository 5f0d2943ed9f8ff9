// The image half of the paint module: the cache of decoded records under
// the name keys of their resources, and the decoding of image files.
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/util/GameCore.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/paint/ImageCacheRecord.h"
#include "engine/core/paint/PaintModule.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/imaging/PpsCodec.h"
#include "platform/imagedecoder/ImageDecoder.h"

namespace {

struct ExtensionFormat {
  const char* extension;
  int32_t format;
};

// Extensions the decoder module is asked about, in the order they are tried.
constexpr ExtensionFormat kImageExtensions[] = {
    {".gif", kImageFormatGif}, {".bmp", kImageFormatBmp},   {".png", kImageFormatPng},
    {".jpg", kImageFormatJpg}, {".jpeg", kImageFormatJpg},  {".ico", kImageFormatIco},
    {".tif", kImageFormatTif}, {".tga", kImageFormatTga},   {".mng", kImageFormatMng},
    {".pcx", kImageFormatPcx}, {".wbmp", kImageFormatWbmp}, {".wmf", kImageFormatWmf},
};

// Frame delay used when a file gives none (milliseconds).
constexpr uint32_t kDefaultFrameDelay = 40;

// Moves a decoded palette picture into a zeroed palette record: one index
// byte a pixel, the entries as red, green, blue, no index keyed.
bool FillPaletteRecord(const DecodedImage& image, ImageRecord* record) {
  const size_t pixelCount = size_t(image.width) * size_t(image.height);
  const size_t entries = image.palette.size() / 3;
  // One byte is stored per pixel and three per palette entry: a 16 x 16 picture needs 256 pixel
  // bytes, and 768 palette bytes make 256 entries, the most a one-byte index can reach. Animated
  // palette pictures are refused.
  if (image.frameCount != 1 || pixelCount == 0 || pixelCount > UINT32_MAX || image.pixels.size() < pixelCount ||
      entries == 0 || entries > 256 || image.palette.size() % 3 != 0)
    return false;
  record->pixels = static_cast<uint8_t*>(std::malloc(pixelCount));
  record->palette = static_cast<uint8_t*>(std::malloc(image.palette.size()));
  record->flags = LUMENVAR_IMAGE_PALETTE_RGB;
  // Both allocations are tested together because the free skips null pointers, so whichever buffer
  // was obtained is released and the record is left zeroed.
  if (!record->pixels || !record->palette) {
    FreeImageRecordData(record);
    return false;
  }
  std::memcpy(record->pixels, image.pixels.data(), pixelCount);
  std::memcpy(record->palette, image.palette.data(), image.palette.size());
  record->frameWidth = uint16_t(image.width);
  record->frameHeight = uint16_t(image.height);
  record->dataSize = uint32_t(pixelCount);
  record->paletteCount = uint16_t(entries);
  record->colorKey = kImageNoKeyIndex;
  record->frameCount = 1;
  return true;
}

// Moves a decoded image into a zeroed record: a palette record for a
// palette picture, else 32-bit (pixels as 0xAARRGGBB).
bool FillRecord(const DecodedImage& image, ImageRecord* record) {
  if (!image.palette.empty()) return FillPaletteRecord(image, record);
  const size_t pixelCount = size_t(image.width) * size_t(image.height) * size_t(image.frameCount);
  const size_t bytes = pixelCount * 4u;
  // The byte count must fit the 32-bit dataSize, and the decoder must have delivered at least that
  // many bytes, since the loop below reads pixelCount * 4 of them.
  if (bytes == 0 || bytes > UINT32_MAX || image.pixels.size() < bytes) return false;
  uint8_t* pixels = static_cast<uint8_t*>(std::malloc(bytes));
  if (!pixels) return false;
  // Red and blue change places: decoded bytes 10 20 30 80 (hex) are stored as 30 20 10 80, which a
  // little-endian 32-bit read sees as 0x80102030. Without alpha the fourth byte is ignored and 255
  // written.
  for (size_t i = 0; i < pixelCount; ++i) {
    const uint8_t* p = &image.pixels[i * 4];
    pixels[i * 4 + 0] = p[2];
    pixels[i * 4 + 1] = p[1];
    pixels[i * 4 + 2] = p[0];
    pixels[i * 4 + 3] = image.hasAlpha ? p[3] : 255;
  }
  record->frameWidth = uint16_t(image.width);
  record->frameHeight = uint16_t(image.height);
  record->pixels = pixels;
  record->dataSize = uint32_t(bytes);
  record->colorKey = kImageDefaultColorKey;
  record->flags = image.hasAlpha ? uint32_t(LUMENVAR_IMAGE_ALPHA) : 0u;
  record->frameCount = uint16_t(image.frameCount);
  if (image.frameCount > 1) {
    record->frameValues = static_cast<uint32_t*>(std::malloc(size_t(image.frameCount) * 4u));
    // The pixels already hang on the record here, so freeing the record releases them as well.
    if (!record->frameValues) {
      FreeImageRecordData(record);
      return false;
    }
    record->flags |= LUMENVAR_IMAGE_FRAME_VALUES;
    for (int32_t f = 0; f < image.frameCount; ++f) {
      // A delay that is zero or absent becomes the default: three frames with delays {100, 0} get
      // 100, 40 and 40 ms.
      const uint32_t delay = size_t(f) < image.delays.size() ? image.delays[size_t(f)] : 0;
      record->frameValues[f] = delay ? delay : kDefaultFrameDelay;
    }
  } else {
    record->frameCount = 1;
  }
  return true;
}

}  // namespace

// Appends the suffix that cache keys are built with. The length test counts the terminating zero,
// which the second copy brings along; a name that does not fit is refused rather than cut, as a
// cut name could share another image's key.
bool PaintModule::MakeImageName(char (&out)[kImageNameBytes], const char* name) {
  out[0] = 0;
  if (!name) return false;
  const size_t length = std::strlen(name), suffix = std::strlen(kImageNameSuffix);
  if (length + suffix + 1 > kImageNameBytes) {
    WriteGameLog("image name of %u bytes is too long, refused", unsigned(length));
    return false;
  }
  std::memcpy(out, name, length);
  std::memcpy(out + length, kImageNameSuffix, suffix + 1);
  return true;
}

// Fills *out from the cached record, loading the image on first use. It returns out in every case;
// when the name is refused or nothing loads, *out keeps its default state, so callers must look at
// out->record.
ImageInfo* PaintModule::GetImageInfo(ImageInfo* out, const char* name, uint32_t frame) {
  *out = ImageInfo();
  char fullName[kImageNameBytes];
  if (!MakeImageName(fullName, name)) return out;
  ImageRecord* record = GetImage(fullName);
  if (!record) return out;
  const NameKey key = MakeNameKey(fullName);
  out->serial = record->serial;
  out->record = record;
  out->width = record->frameWidth;
  out->height = record->frameHeight;
  // Frame numbers wrap round: frame 7 of a 3-frame image gives 1. A count of zero is taken as 1 to
  // avoid dividing by zero.
  out->frame = int32_t(frame % (record->frameCount ? record->frameCount : 1u));
  out->tint = kImageNoTint;
  // The three words of the key travel with the image state, so that RefreshHandle can find or
  // reload the image without its name.
  out->userWords[0] = key.rs;
  out->userWords[1] = key.js;
  out->userWords[2] = key.times31;
  return out;
}

// Looks the key up and, on a miss, loads and looks again. The record returned stays the cache's
// property. A failed load is not remembered, so the next call for that name tries again.
ImageRecord* PaintModule::GetImage(const char* fullName) {
  if (!fullName) return nullptr;
  const NameKey key = MakeNameKey(fullName);
  auto it = images_.find(key);
  if (it != images_.end()) return it->second;
  if (!LoadImage(key)) return nullptr;
  it = images_.find(key);
  return it == images_.end() ? nullptr : it->second;
}

uint32_t PaintModule::LoadImageByName(const char* fullName) {
  return fullName ? LoadImage(MakeNameKey(fullName)) : 0;
}

// Takes the resource from raw bytes to a cached record: fetch the entry, decode, release the
// bytes, hand the record to AddImage. Returns 1 when the key is in the cache afterwards.
uint32_t PaintModule::LoadImage(const NameKey& key) {
  if (!resources_ || !poolReady_ || !resources_->Contains(key)) return 0;
  ResourceEntry* entry = resources_->GetEntry(key);
  if (!entry) return 0;
  ImageRecord record;
  // Must be zeroed before decoding: the failure path frees whatever pointers the record holds.
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  const uint32_t decoded = entry->data ? DecodeImage(entry->data, entry->size, entry->extHash, &record) : 0;
  // The raw bytes are not needed any more whatever the outcome.
  resources_->ReleaseData(key);
  if (!decoded) {
    FreeImageRecordData(&record);
    WriteGameLog("image resource %08x%08x%08x does not decode", key.rs, key.js, key.times31);
    return 0;
  }
  record.serial = 0;
  record.framesPerRow = 1;
  bool inserted = false;
  // AddImage takes over the record's buffers whether or not it inserts them, so nothing is freed
  // here. The result is read from the map because a key that was cached already counts as success
  // too.
  AddImage(key, &record, &inserted);
  return images_.count(key) ? 1 : 0;
}

// The format is chosen by the hash of the resource's extension, not by looking at the data. The
// engine's own .pps goes to its own reader, the listed extensions to the decoder module; an
// unlisted one gives 0 without a log line here.
uint32_t PaintModule::DecodeImage(const uint8_t* data, uint32_t size, uint32_t extHash,
                                  ImageRecord* record) {
  if (!record) return 0;
  if (extHash == NameHash(".pps")) return DecodePpsImage(data, size, record);
  for (const ExtensionFormat& e : kImageExtensions) {
    if (extHash != NameHash(e.extension)) continue;
    DecodedImage image;
    const ImageDecodeResult result = DecodeImageBytes(data, size, e.format, &image);
    if (result == ImageDecodeResult::kOverLimit || result == ImageDecodeResult::kOverFileSize) {
      WriteGameLog("%s image of %u bytes refused: it claims %d x %d pixels in %d frames, %s",
                   e.extension, unsigned(size), int(image.width), int(image.height),
                   int(image.frameCount), ImageDecodeResultName(result));
    } else if (result != ImageDecodeResult::kDecoded) {
      WriteGameLog("%s image of %u bytes refused: %s", e.extension, unsigned(size), ImageDecodeResultName(result));
    }
    if (result != ImageDecodeResult::kDecoded) return 0;
    return FillRecord(image, record) ? 1 : 0;
  }
  return 0;
}

uint32_t PaintModule::DecodePpsImage(const uint8_t* data, uint32_t size, ImageRecord* record) {
  if (!data || !record) return 0;
  // The header's claim is checked against the largest picture taken before
  // the reader allocates anything (it checks the claim against the file).
  PpsHeader header;
  // A header that cannot be read or that has a zero dimension is not refused here; DecodePps gets
  // it and its result decides.
  if (ReadPpsHeader(data, size, &header) && header.width && header.height && header.frameCount &&
      !ImageClaimWithinLimits(header.width, header.height, header.frameCount)) {
    WriteGameLog(".pps image of %u bytes refused: it claims %d x %d pixels in %d frames, %s",
                 unsigned(size), int(header.width), int(header.height), int(header.frameCount),
                 ImageDecodeResultName(ImageDecodeResult::kOverLimit));
    return 0;
  }
  // Decoding goes into a local copy, so the caller's record changes only on success.
  ImageRecord decoded = *record;
  const uint32_t result = DecodePps(data, size, &decoded);
  if (!result) return 0;
  if (decoded.flags & LUMENVAR_IMAGE_PALETTE_BLOCK) {
    // Images with a palette block are refused; what the reader made goes.
    FreeImageRecordData(&decoded);
    return 0;
  }
  *record = decoded;
  return result;
}

void PaintModule::CopyImage(ImageRecord* destination, const ImageRecord* source) {
  CopyImageRecord(source, destination, true);
}

void PaintModule::FreeImage(ImageRecord* record) { FreeImageRecordData(record); }

// Inserts the record unless the key is taken. An existing entry is kept, not replaced, and the
// iterator then points to it; it is end() when the pool is not ready or has no block to give.
PaintModule::ImageMap::iterator PaintModule::AddImage(NameKey key, ImageRecord* record,
                                                      bool* inserted) {
  bool added = false;
  auto it = images_.find(key);
  if (it == images_.end() && record && poolReady_) {
    if (void* block = recordPool_.Alloc(sizeof(ImageRecord))) {
      // Each inserted record gets a new serial, so an image that is removed and loaded again can
      // be told from its earlier record.
      ++lastSerial_;
      record->serial = lastSerial_;
      record->cacheTime = GetLastTick();
      // This copies the structure only; the cached record now points to the same buffers as the
      // caller's.
      ImageRecord* cached = new (block) ImageRecord(*record);
      it = images_.emplace(key, cached).first;
      added = true;
    }
  }
  // The cache owns what it was handed: a record that did not go in is
  // freed so that its buffers do not leak.
  if (!added && record) FreeImageRecordData(record);
  // Clearing the caller's record leaves the cache as the single owner of the buffers; a later free
  // through the caller's record then does nothing.
  if (record && added) std::memset(static_cast<void*>(record), 0, sizeof *record);
  if (inserted) *inserted = added;
  return it;
}

void PaintModule::RemoveImage(const char* name) {
  char fullName[kImageNameBytes];
  if (!MakeImageName(fullName, name)) return;
  auto it = images_.find(MakeNameKey(fullName));
  if (it == images_.end()) return;
  // The order matters: the buffers are reached through the record, so they go before its pool
  // block, and the iterator is needed until the erase.
  FreeImage(it->second);
  recordPool_.Free(it->second);
  images_.erase(it);
}

// Caches a deep copy under the new name, independent of the source's buffers. Returns 0 when the
// name is already in use; AddImage has then freed the copy.
uint32_t PaintModule::RegisterImageCopy(const ImageInfo* info, const char* name) {
  char fullName[kImageNameBytes];
  if (!info || !info->record || !MakeImageName(fullName, name)) return 0;
  ImageRecord copy;
  // CopyImageRecord frees the destination's buffers first, so stray pointer values here would be
  // passed to free.
  std::memset(static_cast<void*>(&copy), 0, sizeof copy);
  if (!CopyImageRecord(info->record, &copy, true)) return 0;
  bool inserted = false;
  AddImage(MakeNameKey(fullName), &copy, &inserted);
  return inserted ? 1 : 0;
}

uint32_t PaintModule::RefreshHandle(CImageFrameHandle* handle) {
  if (!handle) return 0;
  const uint32_t serial = handle->GetSerial();
  if (serial == 0 || serial == 1) return 0;
  const uint32_t now = GetCore() ? GetCore()->GetTime() : GetLastTick();
  // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x00000010 it gives 32 ms.
  if (now - handle->GetRefreshTime() < kImageRefreshInterval) return 0;
  // Stamped before the lookup, so that an image that fails to load is tried once per interval and
  // not on every call.
  handle->SetRefreshTime(now);
  uint32_t words[3];
  handle->GetUserWords(words);
  const NameKey key{words[0], words[1], words[2]};
  auto it = images_.find(key);
  if (it == images_.end()) {
    if (!LoadImage(key)) return 0;
    it = images_.find(key);
    if (it == images_.end()) return 0;
  }
  // Bound to the record now cached under its name, with that record's
  // serial, so that the handle is current again and is drawn.
  ImageInfo info;
  // The handle's attributes are read first and only record and serial replaced, so its other
  // settings, such as frame and tint, are kept.
  handle->GetAttributes(&info);
  info.record = it->second;
  info.serial = it->second->serial;
  handle->SetAttributes(info);
  return 1;
}
