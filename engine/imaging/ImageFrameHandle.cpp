/*
 * Answers pixel, frame and timing questions about a shared picture through one handle's rectangle
 * and current frame. Pixel reads go through PixelOffset, which gives a checked byte offset or -1;
 * HitTest, GetPixelAlpha and GetPixelColor then read the bytes there by the record's layout. The
 * current frame is the handle's own, while the changed mark sits in the record and is shared by
 * every handle over it. Without a record the queries give neutral answers.
 */
#include "engine/imaging/ImageFrameHandle.h"

bool CImageFrameHandle::IsCurrent() const {
  return info_.record != nullptr && info_.serial == info_.record->serial;
}

// Swaps the pointer only: the stored serial stays, so IsCurrent turns false unless the new record
// carries the same serial. SetAttributes replaces both together.
CImageFrameHandle* CImageFrameHandle::SetRecord(ImageRecord* record) {
  info_.record = record;
  return this;
}

CImageFrameHandle* CImageFrameHandle::MarkChanged() {
  if (info_.record) info_.record->flags |= LUMENVAR_IMAGE_CHANGED;
  return this;
}

CImageFrameHandle* CImageFrameHandle::ClearChanged() {
  if (info_.record) info_.record->flags &= ~uint32_t(LUMENVAR_IMAGE_CHANGED);
  return this;
}

uint32_t CImageFrameHandle::GetColorKey() const {
  return info_.record ? info_.record->colorKey : kImageDefaultColorKey;
}

ImageInfo* CImageFrameHandle::GetAttributes(ImageInfo* out) const {
  *out = info_;
  return out;
}

bool CImageFrameHandle::HasFrameValues() const {
  const ImageRecord* r = info_.record;
  return r && (r->flags & LUMENVAR_IMAGE_FRAME_VALUES) && r->frameValues &&
         r->frameCount > 0;
}

uint32_t CImageFrameHandle::GetFrameValue(uint32_t i) const {
  if (!HasFrameValues()) return 0;
  return info_.record->frameValues[i % info_.record->frameCount];
}

uint32_t CImageFrameHandle::GetTotalFrameValue() const {
  if (!HasFrameValues()) return 0;
  uint32_t total = 0;
  for (uint32_t f = 0; f < info_.record->frameCount; ++f)
    total += info_.record->frameValues[f];
  return total;
}

int32_t CImageFrameHandle::GetTrailerHigh() const {
  return info_.record ? int32_t(info_.record->trailerHigh) : 0;
}

int32_t CImageFrameHandle::GetTrailerLow() const {
  return info_.record ? int32_t(info_.record->trailerLow) : 0;
}

int64_t CImageFrameHandle::PixelOffset(int32_t x, int32_t y) const {
  const ImageRecord* r = info_.record;
  if (!r || !r->pixels) return -1;
  // Summed in 64 bits, so a large x plus the rectangle's offset cannot overflow.
  const int64_t px = int64_t(x) + info_.offsetX;
  const int64_t py = int64_t(y) + info_.offsetY;
  if (px < 0 || py < 0 || px >= r->frameWidth || py >= r->frameHeight) return -1;
  // A frame count of 0 is treated as one frame.
  const uint32_t frames = r->frameCount ? r->frameCount : 1;
  if (info_.frame < 0 || uint32_t(info_.frame) >= frames) return -1;
  const int64_t frame = info_.frame;
  const int64_t fw = r->frameWidth;
  const int64_t fh = r->frameHeight;
  int64_t pixel;
  uint32_t bpp;
  if (r->framesPerRow > 1) {
    const int64_t column = frame % r->framesPerRow;
    const int64_t row = frame / r->framesPerRow;
    // With 4 frames a row of 10 x 20 pixels, frame 5 is at column 1, row 1; its pixel (3, 2) is (2
    // + 20) * 40 + 10 + 3 = 893, byte 3572.
    pixel = (py + row * fh) * (fw * r->framesPerRow) + column * fw + px;
    bpp = 4;
  } else {
    pixel = px + py * fw + frame * fh * fw;
    bpp = ImageBytesPerPixel(r->flags);
  }
  const int64_t offset = pixel * bpp;
  // The whole pixel must fit, since dataSize may hold fewer frames than frameCount says.
  if (offset + bpp > int64_t(r->dataSize)) return -1;
  return offset;
}

// Frame grids are always 32-bit, whatever the palette flags say.
static bool IsPaletteLayout(const ImageRecord& r) {
  return r.framesPerRow <= 1 && ImageIsPalette(r);
}

bool CImageFrameHandle::HitTest(int32_t x, int32_t y) const {
  if (!info_.record) return false;
  // PixelOffset checks against the frame, not the handle's rectangle, so the rectangle is tested
  // here.
  if (x < 0 || y < 0 || x >= info_.width || y >= info_.height) return false;
  const int64_t off = PixelOffset(x, y);
  if (off < 0) return false;
  const ImageRecord& r = *info_.record;
  const uint8_t* p = r.pixels + off;
  if (!IsPaletteLayout(r)) return p[3] != 0;
  // The key index misses whatever its alpha byte says. A key of kImageNoKeyIndex (256) equals no
  // byte, so no index is transparent then.
  if (p[0] == r.colorKey) return false;
  if (r.flags & LUMENVAR_IMAGE_ALPHA) return p[1] != 0;
  return true;
}

uint32_t CImageFrameHandle::GetPixelAlpha(int32_t x, int32_t y) const {
  const int64_t off = PixelOffset(x, y);
  if (off < 0) return 0;
  const ImageRecord& r = *info_.record;
  const uint8_t* p = r.pixels + off;
  if (!IsPaletteLayout(r)) return p[3];
  if (r.flags & LUMENVAR_IMAGE_ALPHA) return p[1];
  return p[0] == r.colorKey ? 0 : 255;
}

uint32_t CImageFrameHandle::GetPixelColor(int32_t x, int32_t y) const {
  const int64_t off = PixelOffset(x, y);
  if (off < 0) return 0;
  const ImageRecord& r = *info_.record;
  const uint8_t* p = r.pixels + off;
  if (!IsPaletteLayout(r)) return p[2] | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
  const uint32_t entry = uint32_t(p[0]) * 3;
  // With 4 RGB entries (12 bytes), index 3 ends at byte 12 and is read; index 4 would end at 15
  // and gives 0.
  if (!r.palette || entry + 3 > ImagePaletteBytes(r)) return 0;
  const uint8_t* e = r.palette + entry;
  return e[0] | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16);
}

uint32_t CImageFrameHandle::GetFrameCount() const {
  return info_.record ? info_.record->frameCount : 0;
}

uint32_t* CImageFrameHandle::GetUserWords(uint32_t out[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = info_.userWords[i];
  return out;
}

int32_t CImageFrameHandle::SetSize(int32_t width, int32_t height) {
  info_.width = width;
  info_.height = height;
  return height;
}

uint32_t CImageFrameHandle::SetFrame(uint32_t n) {
  ImageRecord* r = info_.record;
  if (!r || r->frameCount < 2) return 0;
  const int32_t frame = int32_t(n % r->frameCount);
  // Compared before info_.frame is overwritten, so choosing the current frame again does not mark
  // the record.
  if (frame != info_.frame) r->flags |= LUMENVAR_IMAGE_CHANGED;
  info_.frame = frame;
  return GetFrameValue(uint32_t(frame));
}

uint32_t CImageFrameHandle::NextFrame() {
  ImageRecord* r = info_.record;
  if (!r || r->frameCount < 2) return 0;
  // Wraps from the last frame to the first. Unlike SetFrame, this leaves the changed mark alone.
  const uint32_t frame = (uint32_t(info_.frame) + 1) % r->frameCount;
  info_.frame = int32_t(frame);
  return GetFrameValue(frame);
}

// Walks the delays from frame c, wrapping, until their sum passes t. With delays 100, 50, 200, c =
// 1 and t = 120, the sums are 50 and then 250, so frame 2 is chosen.
uint32_t CImageFrameHandle::SelectFrameByTime(uint32_t t, uint32_t c) {
  const ImageRecord* r = info_.record;
  if (!r || r->frameCount <= 1 || !HasFrameValues()) return c;
  const uint32_t count = r->frameCount;
  const uint32_t total = GetTotalFrameValue();
  // When every delay is 0 there is no period to divide by; no sum then exceeds t and the loop
  // falls through to c.
  if (total != 0) t %= total;
  uint32_t sum = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t f = uint32_t((uint64_t(k) + c) % count);
    sum += r->frameValues[f];
    if (t < sum) {
      if (int32_t(f) == info_.frame) return c;
      SetFrame(f);
      return f;
    }
  }
  return c;
}

CImageFrameHandle* CImageFrameHandle::SetTint(uint32_t tint) {
  info_.tint = tint;
  return this;
}
