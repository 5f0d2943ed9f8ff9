/*
 * Lays out text from a map of glyph images. NextImageTextChar splits the bytes into characters for
 * registering, measuring and drawing alike, so the three agree on keys and byte counts. SetText
 * measures the text, sizes the canvas to it, draws from the left edge and then calls Align,
 * because a new width moves the edges. Create sets the cell size and flags that the other methods
 * read, so it runs before glyphs or text are set.
 */
#include "engine/widgets/ImageText.h"

#include <cmath>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/WidgetEvents.h"

ImageTextChar NextImageTextChar(const char* text, size_t remaining) {
  const uint8_t lead = static_cast<uint8_t>(text[0]);
  if (lead >= 0x81 && remaining >= 2) {
    return {uint32_t(lead) * 256u + static_cast<uint8_t>(text[1]), 2};
  }
  return {lead, 1};
}

void ImageText::Create(int32_t cellWidth, int32_t cellHeight, uint32_t flags) {
  cellWidth_ = cellWidth;
  cellHeight_ = cellHeight;
  flags_ = flags;
  canvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(cellWidth, cellHeight, kWidgetTransparent));
  if (canvas_) SetBody(canvas_, kWidgetBodyFlags);
}

void ImageText::AddGlyph(const char* charText, const ImageInfo* image) {
  if (!charText || !image) return;
  const size_t n = std::strlen(charText);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(charText);
  // Built like the keys of NextImageTextChar, or lookups would miss: "7" gives 0x37, the bytes B0
  // A1 give 0xB0A1. An empty string is stored under key 0.
  const uint32_t key = n < 2 ? b[0] : uint32_t(b[0]) * 256u + b[1];
  glyphs_[key] = *image;
}

void ImageText::SetCharset(const char* chars, const char* imageName) {
  if (!chars || !imageName) return;
  ImageInfo info;
  GetResource(&info, imageName, 0);
  SetCharset(chars, &info);
}

void ImageText::SetCharset(const char* chars, const ImageInfo* image) {
  if (!chars || !image || !image->record) return;
  const int32_t cell = image->width;
  const size_t length = std::strlen(chars);
  const int32_t frames = image->record->frameCount;
  size_t i = 0;
  for (int32_t k = 0; i < length && k < frames; ++k) {
    const ImageTextChar c = NextImageTextChar(chars + i, length - i);
    ImageInfo block = *image;
    block.frame = k;
    // The mode flag is read now and the width is kept in the glyph, so a later change of flags
    // does not alter it. In fixed mode a 32-pixel frame gives a single-byte character 16 pixels.
    block.width = c.bytes == 2 || (flags_ & kTextGlyphWidth) ? cell : cell / 2;
    const char one[3] = {chars[i], c.bytes == 2 ? chars[i + 1] : '\0', '\0'};
    AddGlyph(one, &block);
    i += size_t(c.bytes);
  }
}

const ImageInfo* ImageText::FindGlyph(uint32_t key) const {
  auto it = glyphs_.find(key);
  return it == glyphs_.end() ? nullptr : &it->second;
}

int32_t ImageText::MeasureText(const char* text) const {
  if (!text) return 0;
  const size_t length = std::strlen(text);
  int32_t w = 0;
  for (size_t i = 0; i < length;) {
    const ImageTextChar c = NextImageTextChar(text + i, length - i);
    i += size_t(c.bytes);
    // No spacing follows the last character. In fixed mode with cell 20 and spacing 4, a
    // single-byte and then a double-byte character measure 10 + 2 + 20 = 32.
    const bool last = i >= length;
    if (flags_ & kTextGlyphWidth) {
      const ImageInfo* g = FindGlyph(c.key);
      w += g ? g->width : (c.bytes == 2 ? cellWidth_ : cellWidth_ / 2);
      if (!last) w += spacing_;
    } else if (c.bytes == 2) {
      w += cellWidth_ + (last ? 0 : spacing_);
    } else {
      w += cellWidth_ / 2 + (last ? 0 : spacing_ / 2);
    }
  }
  return w;
}

void ImageText::SetText(const char* text) {
  if (!canvas_) return;
  if (!text) text = "";
  const int32_t w = MeasureText(text);
  canvas_->Resample(w, cellHeight_);
  canvas_->SetSizeClamped(w, cellHeight_);
  canvas_->Clear();
  DrawString(canvas_, 0.0, 0.0, text, 1);
  Align();
}

void ImageText::DrawString(CanvasObject* canvas, double x, double y, const char* text, int32_t align) {
  if (!canvas || !text) return;
  const size_t length = std::strlen(text);
  // Counts a full cell for each byte, though in fixed mode a byte takes half of one. Four digits
  // in cells of 20 without spacing give 80 but are 40 wide: a quarter (20) therefore centres them
  // on x, and a half (40) ends them at x.
  const int64_t estimate = int64_t(length) * (cellWidth_ + spacing_);
  if (align == 2) {
    x -= double(estimate / 4);
  } else if (align != 1) {
    x -= double(estimate / 2);
  }
  for (size_t i = 0; i < length;) {
    const ImageTextChar c = NextImageTextChar(text + i, length - i);
    i += size_t(c.bytes);
    const ImageInfo* g = FindGlyph(c.key);
    if (flags_ & kTextGlyphWidth) {
      if (g) {
        // A glyph 20 high in a cell 30 high starts 5 pixels below y.
        canvas->DrawImage(g, static_cast<int32_t>(x), static_cast<int32_t>(y + cellHeight_ / 2 - g->height / 2),
                          g->width, g->height, 0.0, 1.0);
        x += g->width + spacing_;
      } else if (c.bytes == 2) {
        x += cellWidth_ + spacing_;
      } else {
        x += cellWidth_ / 2 + spacing_ / 2;
      }
    } else {
      const int32_t w = c.bytes == 2 ? cellWidth_ : cellWidth_ / 2;
      if (g) canvas->DrawImage(g, static_cast<int32_t>(x), static_cast<int32_t>(y), w, cellHeight_, 0.0, 1.0);
      x += c.bytes == 2 ? cellWidth_ + spacing_ : cellWidth_ / 2 + spacing_ / 2;
    }
  }
  canvas->Refresh();
}

void ImageText::Align() {
  if (!canvas_) return;
  // Works from the object's own position, not the canvas's, so repeated calls do not add up.
  // MoveTo places the centre: at x 100 with a width of 60, left alignment moves it to 130 and
  // right alignment to 70.
  const double x = State().x, y = State().y, w = canvas_->GetWidth();
  if (flags_ & kTextAlignLeft) {
    canvas_->MoveTo(x + w / 2, y);
  } else if (flags_ & kTextAlignRight) {
    canvas_->MoveTo(x - w / 2, y);
  } else {
    canvas_->MoveTo(x, y);
  }
  canvas_->Refresh();
}

void ImageText::MoveBy(double dx, double dy) {
  ProxyObject::MoveBy(dx, dy);
  // The base class moves by the plain position, so the alignment offset has to be applied again.
  Align();
}
