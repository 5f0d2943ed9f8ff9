// Rich text box: the redraw request, the frame, one segment, the pixel
// cache and the background canvas.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/richtext/RichTextBox.h"

namespace {
constexpr uint32_t kShownObjectChildFlags = 0x1980A3;
}  // namespace

void RichTextBox::RequestRedraw() {
  if (redrawPending_) return;
  if (style_ & kRichStyleImmediate) {
    Draw(true);
    return;
  }
  redrawPending_ = true;
  const EventRecord e = MakeEventRecord(GetId(), kRichEventRedraw);
  if (!StartDelay(kRichRedrawDelay, &e)) redrawPending_ = false;
}

void RichTextBox::Draw(bool useCache) {
  redrawPending_ = false;
  if (!text_) return;
  if (style_ & kRichStyleEditable) useCache = false;
  if (caret_ && caret_->IsActive()) PlaceCaret(caretSegment_);
  const int32_t vw = int32_t(viewWidth_), vh = int32_t(viewHeight_);
  uint32_t* pixels = text_->GetPixels();
  const bool pixelsMatch = pixels && text_->GetPixelWidth() == vw && text_->GetPixelHeight() == vh &&
                           cache_.size() == size_t(vw) * size_t(vh);
  // The cache holds the last frame only while the view moved by less than
  // its height, and only for a box that does not scroll sideways.
  bool cacheOk = useCache && pixelsMatch && std::abs(int64_t(scrollY_) - cacheOriginY_) < vh;
  if (scrollX_ != 0) cacheOk = false;
  if (cacheOk) {
    std::memcpy(cache_.data(), pixels, cache_.size() * sizeof(uint32_t));
    cacheInk_ = text_->Ink();
  } else {
    cacheInk_.clear();
  }
  HideShownObjects();
  text_->Clear();
  RichSegment* s = FindSegmentBelow(scrollY_);
  if (s) {
    int32_t lastX = 0, lastY = 0;
    const bool keepCache = cacheOk;
    for (; s && s->y < scrollY_ + vh; s = s->next) {
      if (s->IsHidden()) continue;
      if (scrollX_ <= s->x + s->width && s->x < scrollX_ + vw) DrawSegment(s, keepCache);
      lastX = s->x;
      lastY = s->y;
    }
    cacheExtentX_ = lastX;
    cacheExtentY_ = lastY;
    text_->Refresh();
    Refresh();
    cacheOriginY_ = scrollY_;
    if (selStart_) ApplySelection();
    UpdateScrollBars();
  }
}

void RichTextBox::DrawSegment(RichSegment* s, bool useCache) {
  if (s->flags & (kRichNotDrawn | kRichHidden)) return;
  if (s->IsObject()) {
    RichObject* o = dynamic_cast<RichObject*>(FindById(s->data));
    if (!o) return;
    const double cx = std::trunc(text_->GetLeft() + s->x - scrollX_ + (s->width + 1) / 2);
    const double cy = std::trunc(text_->GetTop() + s->y - scrollY_ + (s->height + 1) / 2);
    o->SetClipRect(GetTextRect());
    if (IsActive()) o->Show(0);
    o->SetZ(text_->GetZ() + 0.001);
    o->MoveTo(cx, cy);
    o->Refresh();
    text_->AddChild(o, kShownObjectChildFlags);
    shownObjects_.push_back(o->GetId());
    return;
  }
  if (s->flags & kRichLineBreak) return;  // a line end has no glyph
  if (s->height == 0) return;               // nor a character of size 0 (a font of height 0 is the default one)
  const int32_t vw = int32_t(viewWidth_), vh = int32_t(viewHeight_);
  const int32_t dx = s->x - scrollX_, dy = s->y - scrollY_;
  // A cached glyph must lie wholly inside the old and the new frame, across
  // as well as down: a segment wider than the view, or laid out past it,
  // would otherwise be copied outside the cache rows.
  if (useCache && s->x <= cacheExtentX_ && s->y <= cacheExtentY_ && cacheOriginY_ <= s->y &&
      s->y + s->height < cacheOriginY_ + vh && scrollY_ <= s->y && s->y + s->height < scrollY_ + vh &&
      dx >= 0 && dx + s->width <= vw) {
    uint32_t* pixels = text_->GetPixels();
    const int32_t fromY = s->y - cacheOriginY_;
    for (int32_t row = 0; row < s->height; ++row) {
      std::memcpy(pixels + size_t(dy + row) * size_t(vw) + size_t(dx),
                  cache_.data() + size_t(fromY + row) * size_t(vw) + size_t(dx),
                  size_t(s->width) * sizeof(uint32_t));
    }
    // The glyph's ink moves with its pixels.
    const EngineRect from = MakeRect(dx, fromY, dx + s->width, fromY + s->height);
    for (const DrawnInk& k : cacheInk_) {
      if (k.image || k.box.left < from.left || k.box.top < from.top || k.box.right > from.right ||
          k.box.bottom > from.bottom)
        continue;
      DrawnInk moved = k;
      moved.box = MakeRect(k.box.left, k.box.top + dy - fromY, k.box.right, k.box.bottom + dy - fromY);
      text_->KeepCopiedInk(std::move(moved));
    }
    return;
  }
  text_->SetItalic((s->flags & kRichItalic) ? 1 : 0);
  text_->SetUnderline((s->flags & kRichUnderline) ? 1 : 0);
  text_->SetFont(s->height, (s->flags & kRichBold) ? 700 : 400, s->face ? s->face : "");
  text_->SetColor(s->color, 1.0);
  const char* glyph = s->Text();
  if (style_ & kRichStylePassword) glyph = (s->flags & kRichDoubleByte) ? "**" : "*";
  text_->DrawText(dx, dy, glyph);
}

// ---- background ----

void RichTextBox::DrawBackground() {
  if (!background_) return;
  background_->Clear();
  if ((style_ & kRichStyleBackImage) && !backImage_.empty()) {
    ImageInfo image;
    GetResource(&image, backImage_.c_str(), 0);
    background_->DrawImage(&image, 0, 0, 0, 0, 0.0, 1.0);
  }
  background_->Refresh();
}

void RichTextBox::SetBackgroundColor(uint32_t color) {
  style_ = (style_ & ~kRichStyleBackImage) | kRichStyleBackColor;
  if (background_) background_->SetBackColor(color);
  DrawBackground();
}

void RichTextBox::SetBackgroundImage(const char* name) {
  if (background_) background_->SetBackColor(0xFF00FF);
  style_ = (style_ | kRichStyleBackImage) & ~kRichStyleBackColor;
  backImage_ = name ? name : "";
  DrawBackground();
}

void RichTextBox::SetBackgroundSize(int32_t width, int32_t height) {
  if (!background_ || width <= 0 || height <= 0) return;
  background_->Resample(width, height);
  background_->SetSizeClamped(width, height);
  DrawBackground();
}

void RichTextBox::DrawImagePart(ImageInfo image, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!background_) return;
  background_->DrawImage(&image, x, y, width, height, 0.0, 1.0);
  background_->Refresh();
}
