#include "engine/core/paint/MemoryPaintModule.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/util/DisjointRects.h"
#include "engine/imaging/SoftwareBlitter.h"

namespace {

uint32_t* NewBuffer(int32_t width, int32_t height) {
  return static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height), 4u));
}

}  // namespace

uint32_t BitmapRowBytes(int32_t width, uint32_t depth) {
  if (width <= 0) return 0;
  return uint32_t((uint64_t(width) * depth + 31u) / 32u * 4u);
}

MemoryPaintModule::~MemoryPaintModule() { ReleaseBuffers(); }

int32_t MemoryPaintModule::Shutdown() {
  ReleaseBuffers();
  return PaintModule::Shutdown();
}

void MemoryPaintModule::ReleaseBuffers() {
  std::free(background_);
  if (ownsPresent_) std::free(present_);
  background_ = present_ = nullptr;
  ownsPresent_ = false;
  ReleaseDeviceBuffer();
  convert_.clear();
  convertStride_ = 0;
}

uint32_t* MemoryPaintModule::CreateDeviceBuffer(int32_t, int32_t) { return nullptr; }

void MemoryPaintModule::ReleaseDeviceBuffer() {}

void MemoryPaintModule::InvalidateRect(const EngineRect& rect) { invalidated_.push_back(rect); }

void MemoryPaintModule::Resize(int32_t width, int32_t height) {
  if (width == width_ && height == height_) return;
  ReleaseBuffers();
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) {
    width_ = height_ = 0;
    return;
  }
  background_ = NewBuffer(width_, height_);
  present_ = CreateDeviceBuffer(width_, height_);
  if (!present_) {
    present_ = NewBuffer(width_, height_);
    ownsPresent_ = true;
  }
  if (depth_ == 16 || depth_ == 24) {
    convertStride_ = BitmapRowBytes(width_, depth_);
    convert_.assign(size_t(convertStride_) * size_t(height_), 0);
  }
  if (!background_ || !present_) {
    ReleaseBuffers();
    width_ = height_ = 0;
  }
}

PixelSurface MemoryPaintModule::SurfaceOf(uint32_t* pixels) const {
  // The buffers are 32-bit whatever the screen is; the conversion comes last.
  PixelSurface s;
  s.pixels = pixels;
  s.width = width_;
  s.height = height_;
  s.bytesPerPixel = 4;
  s.colorKey = kImageDefaultColorKey;
  return s;
}

void MemoryPaintModule::CopyRect(EngineRect r, const uint32_t* from, uint32_t* to) const {
  if (!from || !to) return;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, width_);
  r.bottom = std::min(r.bottom, height_);
  if (r.right < r.left) r.left = r.right;
  if (r.bottom < r.top) r.top = r.bottom;
  // A rectangle wholly beyond the left or top edge ends with both sides
  // below zero; it copies nothing either.
  if (r.left < 0 || r.top < 0 || r.right <= r.left) return;
  const size_t n = size_t(r.right - r.left) * 4u;
  if (r.left == 0 && r.right == width_) {
    // Whole rows lie end to end: one copy.
    const size_t at = size_t(r.top) * size_t(width_);
    std::memcpy(to + at, from + at, n * size_t(r.bottom - r.top));
    return;
  }
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const size_t at = size_t(y) * size_t(width_) + size_t(r.left);
    std::memcpy(to + at, from + at, n);
  }
}

void MemoryPaintModule::DrawFrame(FrameRecord* frame) {
  if (!frame) return;
  viewX_ = frame->viewX;
  viewY_ = frame->viewY;
  invalidated_.clear();
  if (present_) {
    // The frame is composed in the present buffer itself: outside the areas
    // nothing changes, so no pixel of the frame before shows through.
    SplitIntoDisjointRects(frame->dirtyRects, frame->dirtyCount, MakeRect(0, 0, width_, height_),
                           &areas_);
    for (const EngineRect& area : areas_) CopyRect(area, background_, present_);
    if (!areas_.empty())
      for (DrawRecord* d = frame->first; d; d = d->next) DrawObject(d, d->image);
    Present();
    for (uint32_t i = 0; i < frame->dirtyCount; ++i) InvalidateRect(frame->dirtyRects[i]);
  }
  FreeFrameRecord(frame);
}

void MemoryPaintModule::DrawObject(const DrawRecord* record, CImageFrameHandle* handle) {
  if (!record || !handle) return;
  if (!handle->IsCurrent() && !RefreshHandle(handle)) return;
  if (handle->GetHandleType() != 0) return;
  BlitObject(record, handle);
}

void MemoryPaintModule::BlitObject(const DrawRecord* record, CImageFrameHandle* handle) {
  ImageInfo info;
  handle->GetAttributes(&info);
  const ImageRecord* image = handle->GetRecord();
  if (!image || !present_) return;
  DrawCommand command;
  MakeBlitTransform(*this, &command, *record);
  DrawImageInAreas(SurfaceOf(present_), command, *image, info.offsetX,
                   info.offsetY + info.frame * int32_t(image->frameHeight), info.width,
                   info.height, record->state.alpha, info.tint, areas_.data(), areas_.size());
}

bool MemoryPaintModule::ConvertPresent() {
  if (depth_ == 32) return true;
  if ((depth_ != 24 && depth_ != 16) || !present_ || convert_.empty()) return false;
  for (const EngineRect& area : areas_) {
    for (int32_t y = area.top; y < area.bottom; ++y) {
      const uint32_t* src = present_ + size_t(y) * size_t(width_);
      uint8_t* row = convert_.data() + size_t(y) * convertStride_;
      if (depth_ == 24) {
        for (int32_t x = area.left; x < area.right; ++x) {
          const uint32_t p = src[x];
          row[x * 3 + 0] = uint8_t(p);
          row[x * 3 + 1] = uint8_t(p >> 8);
          row[x * 3 + 2] = uint8_t(p >> 16);
        }
      } else {
        for (int32_t x = area.left; x < area.right; ++x) {
          const uint32_t p = src[x];
          const uint16_t v = uint16_t(((p & 0xF8) >> 3) | (((p >> 8) & 0xFC) << 3) | (((p >> 16) & 0xF8) << 8));
          row[x * 2 + 0] = uint8_t(v);
          row[x * 2 + 1] = uint8_t(v >> 8);
        }
      }
    }
  }
  return true;
}

void MemoryPaintModule::Present() {
  if (!ConvertPresent()) SendMessage(kNotificationAddress, kMsgDisplayUnsupported, 0, 0);
}

void MemoryPaintModule::FillBackground(uint32_t color) {
  if (!background_) return;
  const uint32_t pixel = 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  std::fill(background_, background_ + size_t(width_) * size_t(height_), pixel);
}

void MemoryPaintModule::DrawToBackground(const ImageInfo* info, int32_t left, int32_t top,
                                         int32_t width, int32_t height, double angle) {
  if (!info || !info->record || !background_) return;
  DrawCommand command;
  command.angle = angle;
  command.centerX = left + width / 2;
  command.centerY = top + height / 2;
  command.width = width;
  command.height = height;
  DrawImage(SurfaceOf(background_), command, *info->record, info->offsetX,
            info->offsetY + info->frame * int32_t(info->record->frameHeight), info->width,
            info->height, 1.0, info->tint);
}

PixelSurface* MemoryPaintModule::GetBackgroundSurface(PixelSurface* out) {
  *out = SurfaceOf(background_);
  return out;
}
