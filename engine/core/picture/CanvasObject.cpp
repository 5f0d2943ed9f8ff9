/*
 * Implements a picture that is drawn into pixel by pixel and shown through image_. The pixels hang
 * on both pixels_ and record_, so whatever replaces the buffer must update the two together;
 * MakeRecord rewrites the record, and its caller deals with the old buffer. Colours come in as
 * 0x00BBGGRR and are stored as 0xAARRGGBB, with alpha 0 for the colour key. Beside the pixels,
 * ink_ lists what was drawn and where, and it is pruned when something covers it. Create must run
 * first; before that there are no pixels and drawing changes none.
 */
#include "engine/core/picture/CanvasObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/util/GameCore.h"
#include "engine/core/paint/ImageCacheRecord.h"
#include "engine/imaging/ImageResample.h"
#include "engine/imaging/SoftwareBlitter.h"

namespace {

// Canvas records carry serial 1: the paint module never rebinds them.
constexpr uint32_t kCanvasSerial = 1;
constexpr uint32_t kCanvasFlags = LUMENVAR_IMAGE_COLORKEY | LUMENVAR_IMAGE_ALPHA;

uint32_t AlphaOf(uint32_t p) { return p >> 24; }

// Sets n words to the value: the first by hand, then copies that double
// what is set, so a large canvas is cleared by a few block copies (in an
// instrumented build too, where a loop pays for a check on every word).
void FillWords(uint32_t* words, size_t n, uint32_t value) {
  if (n == 0) return;
  words[0] = value;
  for (size_t done = 1; done < n;) {
    // k never exceeds done, so source and target do not overlap, as memcpy demands. For n = 7 the
    // copies are 1, 2 and 3 words long.
    const size_t k = std::min(done, n - done);
    std::memcpy(words + done, words, k * sizeof *words);
    done += k;
  }
}

}  // namespace

CanvasObject::~CanvasObject() { ReleaseRecord(); }

void CanvasObject::ReleaseRecord() {
  // Without a record nobody else holds the buffer, so it is freed here. With one, the buffer is
  // freed along with the record and pixels_ is only cleared.
  if (!record_) {
    std::free(pixels_);
    pixels_ = nullptr;
    return;
  }
  ImageRecord* record = record_;
  record_ = nullptr;
  pixels_ = nullptr;
  // Detaches image_ before the record is given away, so that it does not keep a pointer to freed
  // memory.
  image_.SetAttributes(ImageInfo());
  GameCore* core = GetCore();
  // The paint module frees the buffers and deletes the record on this message; without it the same
  // is done here. Either way the record must come from new and its pixels from the malloc family.
  if (core && core->GetModule(kPaintModuleId)) {
    core->SendMessage(kPaintModuleId, kMsgFreeImageRecord, reinterpret_cast<MessageWord>(record), 0);
  } else {
    FreeImageRecordData(record);
    delete record;
  }
}

// Reuses an existing record object, so the pointer image_ holds stays good across a resize. The
// old pixel pointer is overwritten, not freed, and the colour key returns to the default. Width
// and height must already fit in 16 bits.
void CanvasObject::MakeRecord(int32_t width, int32_t height, uint32_t* pixels) {
  if (!record_) record_ = new ImageRecord();
  ImageRecord& r = *record_;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.serial = kCanvasSerial;
  r.frameWidth = uint16_t(width);
  r.frameHeight = uint16_t(height);
  r.pixels = reinterpret_cast<uint8_t*>(pixels);
  r.dataSize = uint32_t(width) * uint32_t(height) * 4u;
  r.colorKey = kImageDefaultColorKey;
  r.frameCount = 1;
  r.flags = kCanvasFlags;
  r.framesPerRow = 1;
}

void CanvasObject::Create(int32_t width, int32_t height, uint32_t backColor, GlyphRenderer* renderer) {
  backColor_ = backColor;
  renderer_ = renderer;
  // Text starts at half the canvas height: a canvas 48 high gets size 24.
  font_.size = height / 2;
  font_.lineSize = font_.size;  // the renderer advances by it
  font_.weight = 400;
  font_.color = 0;
  font_.wrap = 1;
  font_.alpha = 255;
  ReleaseRecord();
  // The record keeps the size in 16-bit words.
  width = std::clamp(width, 0, 65535);
  height = std::clamp(height, 0, 65535);
  // An empty size or a failed allocation still yields a record, 0 by 0 and without pixels; the
  // drawing methods test for that.
  if (width > 0 && height > 0) {
    pixels_ = static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height), 4u));
    if (!pixels_) width = height = 0;
  } else {
    width = height = 0;
  }
  MakeRecord(width, height, pixels_);
  ImageInfo info;
  info.serial = kCanvasSerial;
  info.record = record_;
  info.width = width;
  info.height = height;
  info.tint = kImageNoTint;
  image_.SetAttributes(info);
  state_.width = width;
  state_.height = height;
  Clear();
  Refresh();
}

// Swaps red and blue and sets full alpha, except for the key colour: 0x000000FF becomes
// 0xFFFF0000, or 0x00FF0000 when it is the key. The comparison comes before the swap, so the key
// is in 0x00BBGGRR order too.
uint32_t CanvasObject::ToPixel(uint32_t color, uint32_t key) {
  const uint32_t rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  return color == key ? rgb : (rgb | 0xFF000000u);
}

bool CanvasObject::Inside(int32_t x, int32_t y) const {
  return pixels_ && x >= 0 && y >= 0 && x < GetPixelWidth() && y < GetPixelHeight();
}

// Takes the corners in any order and cuts them to the canvas, both ends inclusive, which is why
// callers loop with <=. On a 100 by 50 canvas (120, 10) and (-5, 30) become (0, 10) and (99, 30).
// A rectangle only one pixel wide or high after the cut is refused, and on false the arguments
// stay as they were.
bool CanvasObject::ClampRect(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
  const int32_t w = GetPixelWidth(), h = GetPixelHeight();
  if (!pixels_ || w <= 0 || h <= 0) return false;
  int32_t left = std::min(x1, x2), right = std::max(x1, x2);
  int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right >= w) right = w - 1;
  if (bottom >= h) bottom = h - 1;
  if (left >= right || top >= bottom) return false;
  x1 = left, y1 = top, x2 = right, y2 = bottom;
  return true;
}

// Forgets ink whose box lies wholly inside cover; ink that sticks out stays whole. Cover (0, 0,
// 50, 20) drops a box (10, 2, 40, 18) and keeps (30, 2, 60, 18).
void CanvasObject::DropInk(const EngineRect& cover) {
  ink_.erase(std::remove_if(ink_.begin(), ink_.end(),
                            [&](const CanvasInk& k) {
                              return k.box.left >= cover.left && k.box.top >= cover.top &&
                                     k.box.right <= cover.right && k.box.bottom <= cover.bottom;
                            }),
             ink_.end());
}

void CanvasObject::ClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Uses the rectangle before it is cut, so ink reaching past the canvas edge is dropped too when
  // the caller's rectangle encloses it.
  DropInk(MakeRect(left, top, right, bottom));
  // Cut to the canvas: callers' rectangles are not trusted to lie inside.
  const int32_t w = GetPixelWidth(), h = GetPixelHeight();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, w);
  bottom = std::min(bottom, h);
  if (pixels_) {
    const uint32_t p = ToPixel(backColor_, GetColorKey());
    // Right and bottom are exclusive here. Without the left < right test, a rectangle beside the
    // canvas would turn a negative width into a huge size_t count.
    for (int32_t y = top; y < bottom && left < right; ++y)
      FillWords(pixels_ + size_t(y) * size_t(w) + size_t(left), size_t(right - left), p);
  }
  image_.MarkChanged();
}

void CanvasObject::Clear() {
  ink_.clear();
  if (pixels_) {
    const uint32_t key = GetColorKey();
    // A background in the key colour is written as plain 0, whereas ClearRect leaves the key's
    // colour bits under alpha 0. Both are transparent, but GetPixel reads them differently.
    const uint32_t p = backColor_ == key ? 0u : ToPixel(backColor_, key);
    FillWords(pixels_, size_t(GetPixelWidth()) * size_t(GetPixelHeight()), p);
  }
  image_.MarkChanged();
}

// Copies the pixels, the ink and the font, so later drawing does not alter the look. The colour
// key and the back colour are not part of it.
void CanvasObject::SaveLook(CanvasLook* look) const {
  look->width = GetPixelWidth();
  look->height = GetPixelHeight();
  if (pixels_) {
    look->pixels.assign(pixels_, pixels_ + size_t(look->width) * size_t(look->height));
  } else {
    look->pixels.clear();
  }
  look->ink = ink_;
  look->font = font_;
}

bool CanvasObject::ShowLook(const CanvasLook& look) {
  const size_t n = size_t(GetPixelWidth()) * size_t(GetPixelHeight());
  // A look fits only a canvas of the same size, and one without pixels only a canvas without
  // pixels. Otherwise nothing is changed, so the copy below cannot run past the buffer.
  if (look.width != GetPixelWidth() || look.height != GetPixelHeight() || look.pixels.size() != (pixels_ ? n : 0))
    return false;
  if (pixels_) std::copy(look.pixels.begin(), look.pixels.end(), pixels_);
  ink_ = look.ink;
  font_ = look.font;
  image_.MarkChanged();
  return true;
}

// Ignores points outside the canvas, which the line and border loops rely on. It does not call
// MarkChanged; callers do what is needed once, after their last pixel.
void CanvasObject::SetPixel(int32_t x, int32_t y, uint32_t color) {
  if (!Inside(x, y)) return;
  pixels_[size_t(y) * size_t(GetPixelWidth()) + size_t(x)] = ToPixel(color, GetColorKey());
}

void CanvasObject::SetPixelAlpha(int32_t x, int32_t y, double alpha) {
  if (!Inside(x, y)) return;
  uint32_t& p = pixels_[size_t(y) * size_t(GetPixelWidth()) + size_t(x)];
  // Clamped, then cut to a whole number: 0.5 gives 127, and 1.0 or more gives 255. The colour bits
  // are kept.
  const uint32_t a = uint32_t(std::clamp(255.0 * alpha, 0.0, 255.0));
  p = (p & 0x00FFFFFFu) | (a << 24);
}

// Swaps the colour back to 0x00BBGGRR without its alpha. Outside the canvas the answer is 0, the
// same as for black.
uint32_t CanvasObject::GetPixel(int32_t x, int32_t y) const {
  if (!Inside(x, y)) return 0;
  const uint32_t p = pixels_[size_t(y) * size_t(GetPixelWidth()) + size_t(x)];
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

uint32_t CanvasObject::GetPixelAlpha(int32_t x, int32_t y) const {
  if (!Inside(x, y)) return 0;
  return AlphaOf(pixels_[size_t(y) * size_t(GetPixelWidth()) + size_t(x)]);
}

void CanvasObject::DrawBorder(uint32_t color, int32_t t) {
  const int32_t w = GetPixelWidth(), h = GetPixelHeight();
  // More rings than the longer side would draw nothing new: thickness 500 on a 100 by 20 canvas
  // becomes 100. Rings that run past the shorter side are dropped by SetPixel.
  t = std::clamp(t, 0, std::max(w, h));
  for (int32_t i = 0; i < t; ++i) {
    for (int32_t x = 0; x < w; ++x) SetPixel(x, i, color);
    for (int32_t y = 0; y < h; ++y) SetPixel(i, y, color);
    for (int32_t y = 0; y < h; ++y) SetPixel(w - 1 - i, y, color);
    for (int32_t x = 0; x < w; ++x) SetPixel(x, h - 1 - i, color);
  }
  image_.MarkChanged();
}

void CanvasObject::DrawDottedBorder(uint32_t color) {
  const int32_t w = GetPixelWidth(), h = GetPixelHeight();
  for (int32_t x = 0; x < w; x += 2) SetPixel(x, 0, color);
  for (int32_t y = 0; y < h; y += 2) SetPixel(0, y, color);
  for (int32_t y = 0; y < h; y += 2) SetPixel(w - 1, y, color);
  for (int32_t x = 0; x < w; x += 2) SetPixel(x, h - 1, color);
  image_.MarkChanged();
}

// Draws in the font's colour. Upright and level lines include both end points; slanted ones leave
// out the end with the larger coordinate along the longer axis.
void CanvasObject::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const uint32_t pen = font_.color;
  // Points far outside the canvas draw nothing more than those on its edge
  // would; the loops stay within the canvas's reach.
  if (x1 == x2) {
    // Limits the loop to one step beyond each edge: a line from y -1000000 to 1000000 on a canvas
    // 50 high takes 52 steps, -1 to 50.
    const int32_t lo = std::max(std::min(y1, y2), -1), hi = std::min(std::max(y1, y2), GetPixelHeight());
    for (int32_t y = lo; y <= hi; ++y) SetPixel(x1, y, pen);
    Refresh();
    return;
  }
  if (y1 == y2) {
    const int32_t lo = std::max(std::min(x1, x2), -1), hi = std::min(std::max(x1, x2), GetPixelWidth());
    for (int32_t x = lo; x <= hi; ++x) SetPixel(x, y1, pen);
    Refresh();
    return;
  }
  // Steps along the longer axis so that the line has no gaps. Both differences are nonzero here,
  // so neither slope divides by zero, and 64 bits hold the difference of any two int32 values.
  const int64_t dx = std::llabs(int64_t(x1) - x2), dy = std::llabs(int64_t(y1) - y2);
  if (dx > dy) {
    // Exchanges the ends when needed so that the loop runs upward. From (0, 0) to (4, 2) the slope
    // is 0.5 and the points are (0, 0), (1, 0), (2, 1) and (3, 1).
    const bool swap = x1 >= x2;
    const int32_t sx = swap ? x2 : x1, sy = swap ? y2 : y1, ex = swap ? x1 : x2, ey = swap ? y1 : y2;
    const double slope = double(int64_t(ey) - sy) / double(int64_t(ex) - sx);
    const int64_t n = int64_t(ex) - sx;
    // Jumps over the part left of the canvas: with sx = -500 the first i is 499, which is x = -1.
    // The y value is still computed from the true start, so the slope is kept.
    for (int64_t i = std::max<int64_t>(0, -int64_t(sx) - 1); i < n && sx + i <= GetPixelWidth(); ++i)
      SetPixel(int32_t(sx + i), int32_t(sy + double(i) * slope), pen);
  } else {
    const bool swap = y1 >= y2;
    const int32_t sx = swap ? x2 : x1, sy = swap ? y2 : y1, ex = swap ? x1 : x2, ey = swap ? y1 : y2;
    const double slope = double(int64_t(ex) - sx) / double(int64_t(ey) - sy);
    const int64_t n = int64_t(ey) - sy;
    for (int64_t i = std::max<int64_t>(0, -int64_t(sy) - 1); i < n && sy + i <= GetPixelHeight(); ++i)
      SetPixel(int32_t(double(i) * slope + sx), int32_t(sy + i), pen);
  }
  image_.MarkChanged();
  Refresh();
}

void CanvasObject::DrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool fill) {
  if (ClampRect(x1, y1, x2, y2)) {
    const uint32_t pen = font_.color;
    if (fill) {
      // A filled rectangle hides the ink beneath it, while an outline leaves it alone. The + 1
      // turns the inclusive corners into the exclusive right and bottom of an ink box: columns 0
      // to 9 give right = 10.
      DropInk(MakeRect(x1, y1, x2 + 1, y2 + 1));
      for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x) SetPixel(x, y, pen);
    } else {
      for (int32_t x = x1; x <= x2; ++x) SetPixel(x, y1, pen), SetPixel(x, y2, pen);
      for (int32_t y = y1; y <= y2; ++y) SetPixel(x1, y, pen), SetPixel(x2, y, pen);
    }
  }
  image_.MarkChanged();
  Refresh();
}

void CanvasObject::DrawDottedRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (ClampRect(x1, y1, x2, y2)) {
    const uint32_t pen = font_.color;
    for (int32_t x = x1; x <= x2; x += 2) SetPixel(x, y1, pen), SetPixel(x, y2, pen);
    for (int32_t y = y1; y <= y2; y += 2) SetPixel(x1, y, pen), SetPixel(x2, y, pen);
  }
  image_.MarkChanged();
  Refresh();
}

void CanvasObject::DrawImage(const ImageInfo* info, int32_t x, int32_t y, int32_t w, int32_t h,
                             double angle, double alpha) {
  if (!info || !info->record || !pixels_) return;
  // A size of 0 stands for the whole canvas and a negative one for the image's own size, so
  // callers that compute a length must not pass 0 to mean nothing.
  if (w == 0) w = GetPixelWidth();
  if (w < 0) w = info->width;
  if (h == 0) h = GetPixelHeight();
  if (h < 0) h = info->height;
  // A turned image gets an empty box at its position, because its upright rectangle would not tell
  // where it lies.
  CanvasInk ink = ImageInk(*info, angle == 0.0 ? MakeRect(x, y, x + w, y + h) : MakeRect(x, y, x, y));
  // Only an opaque, unturned drawing hides what it covers.
  KeepDrawnInk(&ink_, std::move(ink), alpha >= 1.0 && angle == 0.0);
  PixelSurface surface;
  surface.pixels = pixels_;
  surface.width = GetPixelWidth();
  surface.height = GetPixelHeight();
  surface.bytesPerPixel = 4;
  surface.colorKey = GetColorKey();
  DrawCommand command;
  command.angle = angle;
  command.centerX = x + (w + 1) / 2;
  command.centerY = y + (h + 1) / 2;
  command.width = w;
  command.height = h;
  if (w > 0 && h > 0) {
    const double hw = w / 2.0, hh = h / 2.0;
    command.radius = int32_t(std::sqrt(hw * hw + hh * hh));
  }
  const ImageRecord& record = *info->record;
  // Stacked frames are reached by moving the source rectangle down. Frames laid out in rows are
  // first cut out into a record of their own, whose buffers must be freed after drawing.
  if (record.framesPerRow < 2) {
    ::DrawImage(surface, command, record, info->offsetX,
                info->offsetY + info->frame * int32_t(record.frameHeight), info->width, info->height,
                alpha, info->tint);
  } else {
    ImageRecord frame;
    if (ExtractImageFrame(&frame, record, uint32_t(info->frame))) {
      ::DrawImage(surface, command, frame, info->offsetX, info->offsetY, info->width, info->height,
                  alpha, info->tint);
      FreeImageRecordData(&frame);
    }
  }
  // Only the box the image can have covered changed: key that box, not the
  // whole canvas (a list draws one picture per row into a tall canvas).
  const int32_t extentX = angle == 0.0 ? (w + 1) / 2 : command.radius;
  const int32_t extentY = angle == 0.0 ? (h + 1) / 2 : command.radius;
  // The margin of 2 allows for rounding at the edges: x 10 and width 20 give centre 20 and extent
  // 10, so columns 8 to 32 are keyed. This call also does the MarkChanged and Refresh for the
  // drawing.
  ApplyColorKeyIn(command.centerX - extentX - 2, command.centerY - extentY - 2, command.centerX + extentX + 2,
                  command.centerY + extentY + 2);
}

void CanvasObject::StretchVertical(ImageInfo info) { StretchBands(info, true); }

void CanvasObject::StretchHorizontal(ImageInfo info) { StretchBands(info, false); }

void CanvasObject::StretchBands(const ImageInfo& info, bool vertical) {
  if (!info.record) return;
  // Along the stretched axis: the canvas length, the image's length and its
  // frame's, and the length of the end bands.
  const int32_t full = int32_t(vertical ? GetHeight() : GetWidth());
  const int32_t size = vertical ? info.height : info.width;
  const int32_t frameSize = vertical ? info.record->frameHeight : info.record->frameWidth;
  const int32_t cut = (vertical ? info.record->trailerLow : info.record->trailerHigh) + (size + 1) / 2;
  // Draws count source lines from `from` into length canvas lines at `at`,
  // across the whole canvas.
  auto band = [&](int32_t from, int32_t count, int32_t at, int32_t length) {
    ImageInfo b = info;
    (vertical ? b.offsetY : b.offsetX) += from;
    (vertical ? b.height : b.width) = count;
    // The 0 given across the axis makes DrawImage span the whole canvas in that direction.
    if (vertical) {
      DrawImage(&b, 0, at, 0, length, 0.0, 1.0);
    } else {
      DrawImage(&b, at, 0, length, 0, 0.0, 1.0);
    }
  };
  if (2 * cut < full) {
    band(0, cut, 0, cut);
    band(cut, frameSize - 2 * cut, cut, full - 2 * cut);
    band(size - cut, cut, full - cut, cut);
  } else {
    const int32_t half = (full + 1) / 2;
    band(0, half, 0, half);
    band(size - (full - half), full - half, full - half, full - half);
  }
}

void CanvasObject::DrawVerticalParts(const ImageInfo* a, const ImageInfo* b, const ImageInfo* c) {
  if (!a || !b || !c) return;
  const int32_t H = int32_t(GetHeight());
  // The strict comparison leaves b at least one line; a height of 0 would make DrawImage use the
  // whole canvas. With H = 100, a 30 high and c 20 high, b covers 50 lines from row 30.
  if (a->height + c->height < H) {
    DrawImage(a, 0, 0, 0, a->height, 0.0, 1.0);
    DrawImage(b, 0, a->height, 0, H - a->height - c->height, 0.0, 1.0);
    DrawImage(c, 0, H - c->height, 0, c->height, 0.0, 1.0);
  } else {
    const int32_t half = H / 2;
    DrawImage(a, 0, 0, 0, half, 0.0, 1.0);
    DrawImage(c, 0, H - half, 0, half, 0.0, 1.0);
  }
}

void CanvasObject::InvertRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (ClampRect(x1, y1, x2, y2)) {
    const size_t w = size_t(GetPixelWidth());
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) {
        uint32_t& p = pixels_[size_t(y) * w + size_t(x)];
        // Flips the colour and keeps the alpha: 0xFF102030 becomes 0xFFEFDFCF. Transparent pixels
        // are passed over.
        if (AlphaOf(p)) p = (p & 0xFF000000u) | (~p & 0x00FFFFFFu);
      }
  }
  // An inverted colour can equal the key, so the key is applied again; such a pixel becomes
  // transparent.
  ApplyColorKey();
}

// Stretches the present picture to the height the text needs; the text itself is not drawn here.
void CanvasObject::FitHeightToText(const char* text, int32_t width) {
  const int32_t h = GetTextHeight(text, width);
  SetSizeClamped(width, h);
  Resample(width, h);
}

void CanvasObject::Resample(int32_t width, int32_t height) {
  // Refuses sizes the record's 16-bit fields cannot hold and leaves the canvas as it is, as a
  // failed resampling does too.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || !pixels_ || !record_) return;
  uint8_t* fresh = ResampleImage(reinterpret_cast<const uint8_t*>(pixels_), GetPixelWidth(),
                                 GetPixelHeight(), 0, 0, GetPixelWidth(), GetPixelHeight(), width, height);
  if (!fresh) return;
  // Taken before the record and image_ get the new size. The ink boxes are scaled along with the
  // pixels and cut to whole numbers: from width 100 to 150, a left of 21 becomes 31.
  const double fx = double(width) / GetPixelWidth(), fy = double(height) / GetPixelHeight();
  for (CanvasInk& k : ink_) {
    k.box = MakeRect(int32_t(k.box.left * fx), int32_t(k.box.top * fy), int32_t(k.box.right * fx),
                     int32_t(k.box.bottom * fy));
  }
  MakeRecord(width, height, reinterpret_cast<uint32_t*>(fresh));
  image_.SetSize(width, height);
  image_.MarkChanged();
  // The old buffer is freed only after the record points to the new one. The new one is later
  // freed the same way, so ResampleImage must return malloc'ed memory.
  std::free(pixels_);
  pixels_ = reinterpret_cast<uint32_t*>(fresh);
  Refresh();
}

void CanvasObject::ResizeCleared(int32_t width, int32_t height) {
  const bool valid = width > 0 && height > 0 && width <= 65535 && height <= 65535 && pixels_ && record_;
  if (valid && (width != GetPixelWidth() || height != GetPixelHeight())) {
    // The memory may stay uninitialised, because the Clear below writes each pixel of it.
    auto* fresh = static_cast<uint32_t*>(std::malloc(size_t(width) * size_t(height) * 4u));
    if (fresh) {
      MakeRecord(width, height, fresh);
      image_.SetSize(width, height);
      std::free(pixels_);
      pixels_ = fresh;
    }
  }
  // Runs in every case: with a bad size or a failed allocation the canvas keeps its old size and
  // is only emptied, and with an unchanged size the buffer is reused.
  Clear();
  if (valid) Refresh();
}

// Makes pixels of the key colour transparent inside the rectangle, corners included. The key is
// swapped into pixel order first: key 0x00FF8000 matches colour bits 0x0080FF, so 0xFF0080FF
// becomes 0x000080FF. MarkChanged and Refresh run even when ClampRect refuses the rectangle.
void CanvasObject::ApplyColorKeyIn(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (ClampRect(x1, y1, x2, y2)) {
    const uint32_t key = GetColorKey();
    const uint32_t rgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
    const size_t w = size_t(GetPixelWidth());
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) {
        uint32_t& p = pixels_[size_t(y) * w + size_t(x)];
        if ((p & 0x00FFFFFFu) == rgb) p &= 0x00FFFFFFu;
      }
  }
  image_.MarkChanged();
  Refresh();
}

// Walks the buffer directly instead of going through ClampRect, which would refuse a canvas one
// pixel wide or high.
void CanvasObject::ApplyColorKey() {
  if (pixels_) {
    const uint32_t key = GetColorKey();
    const uint32_t rgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
    const size_t n = size_t(GetPixelWidth()) * size_t(GetPixelHeight());
    for (size_t i = 0; i < n; ++i)
      if ((pixels_[i] & 0x00FFFFFFu) == rgb) pixels_[i] &= 0x00FFFFFFu;
  }
  image_.MarkChanged();
  Refresh();
}

void CanvasObject::Tint(uint32_t color, double amount) {
  if (pixels_) {
    // The two weights add up to 255. At amount 0.5, k is 127 and ik 128, so a channel of 200
    // tinted towards 100 gives (200 * 128 + 100 * 127) >> 8 = 149.
    const uint32_t k = uint32_t(std::clamp(255.0 * amount, 0.0, 255.0)), ik = 255 - k;
    const uint32_t cb = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cr = color & 0xFF;
    const size_t n = size_t(GetPixelWidth()) * size_t(GetPixelHeight());
    for (size_t i = 0; i < n; ++i) {
      uint32_t& p = pixels_[i];
      if (!AlphaOf(p)) continue;
      const uint32_t b = ((p & 0xFF) * ik + cb * k) >> 8;
      const uint32_t g = (((p >> 8) & 0xFF) * ik + cg * k) >> 8;
      const uint32_t r = (((p >> 16) & 0xFF) * ik + cr * k) >> 8;
      p = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }
  }
  image_.MarkChanged();
}

// Cuts the canvas out with the mask: where the mask's alpha is 0 the canvas pixel becomes
// transparent, and elsewhere it keeps its own alpha. The mask's frame must have exactly the canvas
// size, or nothing happens.
void CanvasObject::MaskAlpha(const ImageInfo* mask) {
  if (!mask || !mask->record || !pixels_) return;
  const ImageRecord& m = *mask->record;
  const int32_t w = GetPixelWidth(), h = GetPixelHeight();
  if (m.frameWidth != w || m.frameHeight != h || !m.pixels) return;
  const bool palette = ImageIsPalette(m);
  if (palette && !(m.flags & LUMENVAR_IMAGE_ALPHA)) return;
  const uint32_t bytes = ImageBytesPerPixel(m.flags);
  const uint32_t frames = m.frameCount ? m.frameCount : 1u;
  const uint64_t frameBytes = uint64_t(w) * uint64_t(h) * bytes;
  // The frame number wraps round, frame 5 of 3 being frame 2, and a frame count of 0 is taken as 1
  // so that the remainder is defined.
  const uint64_t first = uint64_t(uint32_t(mask->frame) % frames) * frameBytes;
  // The whole frame must lie inside the mask's data: at 10 by 10 with 4 bytes a pixel, frame 2
  // starts at byte 800 and needs a dataSize of at least 1200. The 64-bit arithmetic keeps the sum
  // from wrapping.
  if (first + frameBytes > m.dataSize) return;
  // Alpha is the second byte of a palette pixel and the fourth byte of a 32-bit one.
  const uint8_t* alpha = m.pixels + first + (palette ? 1 : 3);
  const size_t n = size_t(w) * size_t(h);
  for (size_t i = 0; i < n; ++i)
    if (alpha[i * bytes] == 0) pixels_[i] &= 0x00FFFFFFu;
  image_.MarkChanged();
}

void CanvasObject::Darken() {
  if (pixels_) {
    const size_t n = size_t(GetPixelWidth()) * size_t(GetPixelHeight());
    // Halves the three channels at once. The mask removes the bit each channel shifts into its
    // neighbour: 0xFF804021 becomes 0xFF402010, where without it red would come out as 0xC0.
    for (size_t i = 0; i < n; ++i)
      if (AlphaOf(pixels_[i])) pixels_[i] = (pixels_[i] & 0xFF000000u) | ((pixels_[i] >> 1) & 0x007F7F7Fu);
  }
  image_.MarkChanged();
}

// Only takes alpha away: pixels made transparent under an earlier key stay so. Before Create there
// is no record to hold the key, and it is not remembered.
void CanvasObject::SetColorKey(uint32_t key) {
  if (record_) record_->colorKey = key;
  ApplyColorKey();
}
