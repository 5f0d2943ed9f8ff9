/*
 * Keeps two 32-bit buffers of one size: a background that lasts from frame to frame, and a present
 * buffer recomposed only inside the dirty areas. DrawFrame splits the dirty rectangles into
 * areas_, collects the drawable objects with their reaches, plans for each area which object to
 * start from, then restores, draws, converts, invalidates and frees the frame. backgroundAlpha_
 * tells the planner what the background holds, so code that writes to the background has to update
 * it too. Resize must have allocated the buffers before anything can be drawn.
 */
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
  // Rounds the bits of a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 +
  // 31) / 32 = 4 words, 16 bytes. The product is formed in 64 bits so that a wide row cannot
  // overflow it.
  return uint32_t((uint64_t(width) * depth + 31u) / 32u * 4u);
}

// By now the derived part is gone, so the virtual ReleaseDeviceBuffer reached from here is the
// empty one below; a back end must release its own buffer in Shutdown or in its own destructor.
MemoryPaintModule::~MemoryPaintModule() { ReleaseBuffers(); }

int32_t MemoryPaintModule::Shutdown() {
  ReleaseBuffers();
  return PaintModule::Shutdown();
}

void MemoryPaintModule::ReleaseBuffers() {
  std::free(background_);
  // A present buffer from CreateDeviceBuffer belongs to the device and is left to
  // ReleaseDeviceBuffer; only one from NewBuffer may go to free.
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
  // An unchanged size keeps both buffers and their pixels; any other size discards them, and the
  // background has to be drawn anew.
  if (width == width_ && height == height_) return;
  ReleaseBuffers();
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) {
    width_ = height_ = 0;
    return;
  }
  background_ = NewBuffer(width_, height_);
  backgroundAlpha_ = kUnderClear;  // a new buffer is all zero
  notOpaque_.clear();
  present_ = CreateDeviceBuffer(width_, height_);
  if (!present_) {
    present_ = NewBuffer(width_, height_);
    ownsPresent_ = true;
  }
  if (depth_ == 16 || depth_ == 24) {
    convertStride_ = BitmapRowBytes(width_, depth_);
    convert_.assign(size_t(convertStride_) * size_t(height_), 0);
  }
  // If either buffer is lacking, both go and the size falls to 0, so a later call with the same
  // size tries again instead of returning early.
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
  // Keeps left from passing right after the cut. On a buffer 100 wide, left 120 and right 150
  // become 100 and 100, which is empty; left -20 and right -5 become -5 and -5, which the test for
  // negative sides catches.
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

// Takes ownership of the frame: it is freed at the end even when there is no present buffer. The
// view position is stored first because Prepare, through MakeBlitTransform, reads it for each
// object.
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
    if (!areas_.empty()) {
      // Keeps the hint list short. Forgetting it costs at most some areas drawn twice, since Blit
      // still reports a picture that was not opaque.
      if (notOpaque_.size() > 256) notOpaque_.clear();
      CollectDrawn(*frame);
      PlanAreas(areas_, reaches_, backgroundAlpha_,
                [this](size_t i, const EngineRect& area, bool* opaqueAlpha, bool top) {
                  return CoverOf(i, area, opaqueAlpha, top);
                },
                &plans_);
      bool plain = true;  // every area restored and drawn from the first object
      for (size_t a = 0; a < areas_.size(); ++a) {
        if (plans_[a].restore) CopyRect(areas_[a], background_, present_);
        plain = plain && plans_[a].restore;
      }
      for (size_t i = 0; i < drawn_.size(); ++i) {
        if (RectIsEmpty(reaches_[i])) continue;
        if (plain) {
          Blit(drawn_[i], areas_.data(), areas_.size(), kUnderUnknown);
          continue;
        }
        // Each area from its own lowest object, that one over what is known
        // to lie under it.
        for (DrawUnder under : {kUnderUnknown, kUnderClear, kUnderOpaque}) {
          someAreas_.clear();
          for (size_t a = 0; a < areas_.size(); ++a) {
            const AreaPlan& plan = plans_[a];
            // Objects below the area's first one are hidden there and skipped. With first = 2,
            // objects 0 and 1 leave the area alone, object 2 is drawn over plan.under, and object
            // 3 and later ones over kUnderUnknown.
            if (i < plan.first) continue;
            if ((i == plan.first ? plan.under : kUnderUnknown) == under) someAreas_.push_back(areas_[a]);
          }
          if (someAreas_.empty()) continue;
          // The plan counted on this picture being opaque and it was not, so what lies beneath is
          // missing. Objects above i are not drawn yet, so rebuilding these areas up to i is
          // enough and the loop can go on.
          if (!Blit(drawn_[i], someAreas_.data(), someAreas_.size(), under)) {
            notOpaque_.push_back(drawn_[i].image);
            Redraw(someAreas_, i);
          }
        }
      }
    }
    Present();
    // Comes after Present, so the converted rows are ready when the window is told to repaint. The
    // frame's own rectangles are passed on, not the split areas.
    for (uint32_t i = 0; i < frame->dirtyCount; ++i) InvalidateRect(frame->dirtyRects[i]);
  }
  FreeFrameRecord(frame);
}

// Fills drawn_ and reaches_ in step: index i means the same object in both, and the planner's
// callback and the drawing loops rely on it.
void MemoryPaintModule::CollectDrawn(const FrameRecord& frame) {
  drawn_.clear();
  reaches_.clear();
  const PixelSurface surface = SurfaceOf(present_);
  for (const DrawRecord* d = frame.first; d; d = d->next) {
    Drawn o;
    if (!Prepare(*d, d->image, &o)) continue;
    reaches_.push_back(DrawReachOf(surface, o.command, *o.image, o.sx, o.sy, o.sw, o.sh));
    drawn_.push_back(o);
  }
}

// Skips the check of the picture's opacity only when the planner allows it through top and the
// picture is not listed in notOpaque_. The list is searched by address alone; its records are
// never read.
DrawCover MemoryPaintModule::CoverOf(size_t i, const EngineRect& area, bool* opaqueAlpha, bool top) {
  Drawn& o = drawn_[i];
  const bool unchecked =
      top && std::find(notOpaque_.begin(), notOpaque_.end(), o.image) == notOpaque_.end();
  return DrawCoverOf(SurfaceOf(present_), o.command, *o.image, o.sx, o.sy, o.sw, o.sh, o.alpha,
                     o.tint, area, opaqueAlpha, !unchecked);
}

bool MemoryPaintModule::Blit(Drawn& o, const EngineRect* areas, size_t count, DrawUnder under) {
  // Works on a copy, so neither under nor the result read back from sourceOpaque stays in the
  // stored command, which may be drawn again for other areas or by Redraw.
  DrawCommand command = o.command;
  command.under = under;
  DrawImageInAreas(SurfaceOf(present_), command, *o.image, o.sx, o.sy, o.sw, o.sh, o.alpha, o.tint,
                   areas, count);
  return command.sourceOpaque;
}

void MemoryPaintModule::Redraw(const std::vector<EngineRect>& areas, size_t i) {
  for (const EngineRect& area : areas) CopyRect(area, background_, present_);
  for (size_t k = 0; k <= i; ++k)
    if (!RectIsEmpty(reaches_[k])) Blit(drawn_[k], areas.data(), areas.size(), kUnderUnknown);
}

// Fills out only on success. A stale handle gets one try at RefreshHandle; a handle type other
// than 0 or a missing record means the object is left out of the frame.
bool MemoryPaintModule::Prepare(const DrawRecord& record, CImageFrameHandle* handle, Drawn* out) {
  if (!handle) return false;
  if (!handle->IsCurrent() && !RefreshHandle(handle)) return false;
  if (handle->GetHandleType() != 0 || !handle->GetRecord()) return false;
  out->image = handle->GetRecord();
  ImageInfo info;
  handle->GetAttributes(&info);
  out->sx = info.offsetX;
  // Frames lie one below the other in the strip: frame 3 of height 40 with offsetY 5 starts at row
  // 125.
  out->sy = info.offsetY + info.frame * int32_t(out->image->frameHeight);
  out->sw = info.width;
  out->sh = info.height;
  out->tint = info.tint;
  MakeBlitTransform(*this, &out->command, record);
  out->alpha = record.state.alpha;
  return true;
}

// Draws straight into the present buffer, cut to the areas of the last DrawFrame. It neither
// restores the background nor calls Present or InvalidateRect.
void MemoryPaintModule::DrawObject(const DrawRecord* record, CImageFrameHandle* handle) {
  Drawn o;
  if (!record || !present_ || !Prepare(*record, handle, &o)) return;
  Blit(o, areas_.data(), areas_.size(), kUnderUnknown);
}

bool MemoryPaintModule::ConvertPresent() {
  if (depth_ == 32) return true;
  if ((depth_ != 24 && depth_ != 16) || !present_ || convert_.empty()) return false;
  // Visits only this frame's areas. They lie inside the buffer, so the row and column offsets need
  // no further check.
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
          // Packs 5 bits of red, 6 of green and 5 of blue: 0xFFFF8040 gives 0xF800 | 0x0400 |
          // 0x0008 = 0xFC08, stored low byte first as 08 FC.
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
  // Swaps red and blue and makes the pixel opaque: 0x00336699 becomes 0xFF996633. The present
  // buffer shows the new colour only where a later frame restores an area.
  const uint32_t pixel = 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  std::fill(background_, background_ + size_t(width_) * size_t(height_), pixel);
  backgroundAlpha_ = kUnderOpaque;
}

void MemoryPaintModule::DrawToBackground(const ImageInfo* info, int32_t left, int32_t top,
                                         int32_t width, int32_t height, double angle) {
  if (!info || !info->record || !background_) return;
  // The picture may have transparent parts or cover only some of the buffer, so nothing is known
  // about the whole background until the next FillBackground or reallocating Resize.
  backgroundAlpha_ = kUnderUnknown;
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

// The surface points into background_ itself and is valid only until the buffers are released. Ask
// for it again after FillBackground before drawing, because that call marks the background as
// opaque.
PixelSurface* MemoryPaintModule::GetBackgroundSurface(PixelSurface* out) {
  // Whoever asks may draw into it.
  backgroundAlpha_ = kUnderUnknown;
  *out = SurfaceOf(background_);
  return out;
}
