// The canvas's font settings and its text: plain, centred, wrapped in
// centred lines (GBK aware, with dots on a clipped last line) and fitted.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/picture/CanvasObject.h"
#include "engine/imaging/GlyphRenderer.h"

#undef DrawText

namespace {

// Cuts text to at most limit bytes without splitting a double-byte GBK
// character.
size_t CutGbk(const char* text, size_t limit) {
  size_t i = 0;
  while (text[i] && i < limit) {
    const size_t n = (static_cast<unsigned char>(text[i]) > 0x80 && text[i + 1]) ? 2 : 1;
    if (i + n > limit) break;
    i += n;
  }
  return i;
}

// Holds the renderer's lock with the canvas font and tag mode set,
// restoring the renderer's own afterwards.
class RendererFontScope {
 public:
  RendererFontScope(GlyphRenderer& renderer, const FontDesc& font, bool tags)
      : renderer_(renderer) {
    renderer_.Lock();
    renderer_.GetFont(&saved_);
    savedTags_ = renderer_.TagParsing();
    renderer_.SetFont(font);
    renderer_.SetTagParsing(tags);
  }
  ~RendererFontScope() {
    renderer_.SetTagParsing(savedTags_);
    renderer_.SetFont(saved_);
    renderer_.Unlock();
  }
  RendererFontScope(const RendererFontScope&) = delete;
  RendererFontScope& operator=(const RendererFontScope&) = delete;

 private:
  GlyphRenderer& renderer_;
  FontDesc saved_;
  bool savedTags_ = true;
};

}  // namespace

void CanvasObject::SetColor(uint32_t color, double alpha) {
  font_.color = color;
  font_.alpha = int32_t(std::clamp(alpha * 255.0, 0.0, 255.0));
}

void CanvasObject::SetFont(int32_t size, int32_t weight, const char* face) {
  font_.size = size;
  // The renderer takes a font as it is given and advances a double-byte
  // character by lineSize (a single-byte one by half of it).
  font_.lineSize = size;
  font_.weight = weight;
  SetFontFace(font_.face, face ? face : "");
}

void CanvasObject::SetSpacing(int32_t pitch, int32_t rowSpace) {
  if (pitch >= 0) font_.pitch = pitch;
  if (rowSpace >= 0) font_.rowSpace = rowSpace;
}

void CanvasObject::SetMargins(int32_t left, int32_t right) {
  font_.leftMargin = left;
  font_.rightMargin = right;
}

void CanvasObject::SetFontDesc(const FontDesc* font) {
  if (!font) return;
  font_ = *font;
  // A description from elsewhere may lack its terminator.
  font_.face[kFontFaceBytes - 1] = 0;
}

FontDesc* CanvasObject::GetFontDesc(FontDesc* out) const {
  *out = font_;
  return out;
}

int32_t CanvasObject::GetTextHeight(const char* text, int32_t width) {
  if (!renderer_ || !text) return 0;
  RendererFontScope scope(*renderer_, font_, tagParsing_);
  return renderer_->GetTextHeight(width, text);
}

void CanvasObject::DrawText(int32_t x, int32_t y, const char* text) {
  if (renderer_ && text && pixels_) {
    std::vector<GlyphInk> runs;
    bool complete = true;
    {
      RendererFontScope scope(*renderer_, font_, tagParsing_);
      // A layout without pixels first: the runs' boxes, and what lies under
      // them before the text covers it.
      renderer_->SetInkSink(&runs);
      renderer_->DrawText(nullptr, GetPixelWidth(), GetPixelHeight(), x, y, text, GetId());
      renderer_->SetInkSink(nullptr);
      complete = renderer_->LastTextComplete();
    }
    std::vector<CanvasInk> inks;
    for (GlyphInk& r : runs) {
      CanvasInk ink;
      ink.box = MakeRect(r.left, r.top, r.right, r.bottom);
      ink.color = r.color;
      ink.size = r.size;
      ink.complete = complete;
      ink.text = std::move(r.text);
      ink.under = SampleBox(ink.box);
      inks.push_back(std::move(ink));
    }
    {
      RendererFontScope scope(*renderer_, font_, tagParsing_);
      renderer_->DrawText(pixels_, GetPixelWidth(), GetPixelHeight(), x, y, text, GetId());
    }
    for (CanvasInk& ink : inks) KeepDrawnInk(&ink_, std::move(ink));
  }
  image_.MarkChanged();
}

std::vector<uint32_t> CanvasObject::SampleBox(const EngineRect& box) const {
  constexpr int32_t kGrid = 8;
  std::vector<uint32_t> out;
  const int32_t w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return out;
  for (int32_t j = 0; j < kGrid; ++j) {
    for (int32_t i = 0; i < kGrid; ++i) {
      const int32_t px = box.left + (2 * i + 1) * w / (2 * kGrid);
      const int32_t py = box.top + (2 * j + 1) * h / (2 * kGrid);
      if (Inside(px, py)) out.push_back(pixels_[size_t(py) * size_t(GetPixelWidth()) + size_t(px)]);
    }
  }
  return out;
}

int32_t CanvasObject::CharWidth(const char* text, int* bytes) const {
  const unsigned char c = static_cast<unsigned char>(*text);
  if (c >= 0x81 && text[1]) {
    *bytes = 2;
    return font_.size + 2 * font_.pitch;
  }
  *bytes = 1;
  return (font_.size + 1) / 2 + font_.pitch;
}

void CanvasObject::DrawTextCentered(int32_t cx, int32_t cy, const char* text) {
  if (!text) return;
  int64_t width = 0;
  for (const char* p = text; *p;) {
    int n = 1;
    width += CharWidth(p, &n);
    p += n;
  }
  DrawText(cx - int32_t(width / 2), cy - font_.size / 2, text);
}

void CanvasObject::DrawWrappedText(const char* text, int32_t top) {
  if (!text || !renderer_) return;
  const int32_t size = font_.size, pitch = font_.pitch, rowSpace = font_.rowSpace;
  const int32_t pw = GetPixelWidth(), ph = GetPixelHeight();
  const int32_t limit = pw - font_.rightMargin;
  const size_t n = std::strlen(text);
  std::vector<WrappedLine> lines;
  {
    // Tags are tried on the renderer, so the layout holds its lock and
    // gives the renderer its own font back afterwards.
    RendererFontScope scope(*renderer_, font_, tagParsing_);
    int64_t x = font_.leftMargin;
    int32_t centreY = top + size / 2;
    std::string line;
    size_t lastWide = std::string::npos;  // where the line's last double-byte character starts
    size_t pos = 0;
    bool stopped = false;
    while (pos < n) {
      const unsigned char c = static_cast<unsigned char>(text[pos]);
      const bool wide = c > 0x80 && pos + 1 < n;
      x += wide ? size + 2 * pitch : (size + 1) / 2 + pitch;
      if (x > limit && !line.empty()) {
        const bool lastFits = ph - 2 * size - rowSpace >= centreY - size / 2;
        if (!lastFits && line.size() > 2) {
          const size_t end = line.size();
          if (lastWide != std::string::npos && (lastWide + 2 == end || lastWide + 4 == end)) {
            line.replace(end - 2, 2, "..");
          } else {
            line.replace(end - 3, 3, "...");
          }
        }
        lines.push_back({line, centreY});
        line.clear();
        lastWide = std::string::npos;
        x = font_.leftMargin;
        centreY += rowSpace + size;
        if (ph - size < centreY - size / 2 || rowSpace + size <= 0) {
          stopped = true;
          break;
        }
        continue;  // the character is measured again on the new line
      }
      if (c == '<' && tagParsing_) {
        const char* close = static_cast<const char*>(
            std::memchr(text + pos + 1, '>', std::min(n - pos - 1, kWrapTagBytes + 1)));
        const size_t length = close ? size_t(close - (text + pos + 1)) : 0;
        if (close && length <= kWrapTagBytes && renderer_->ParseTag(text + pos + 1, length)) {
          line.append(text + pos, length + 2);
          pos += length + 2;
          continue;
        }
      }
      if (wide) lastWide = line.size();
      line.append(text + pos, wide ? 2 : 1);
      pos += wide ? 2 : 1;
    }
    if (!stopped && !line.empty()) lines.push_back({line, centreY});
  }
  for (const WrappedLine& l : lines) DrawTextCentered(pw / 2, l.centreY, l.text.c_str());
}

void CanvasObject::DrawFittedText(const char* text, int32_t size, int32_t marginX, int32_t marginY) {
  if (!text || !renderer_) return;
  GlyphTextRecord layout;
  std::memset(&layout, 0, sizeof layout);
  layout.width = GetPixelWidth();
  layout.height = GetPixelHeight();
  layout.pixels = pixels_;
  layout.byteSize = size;
  layout.font = font_;
  // The private copy is cut to its buffer; the fitting may shorten it more.
  char copy[kFittedTextBytes];
  const size_t length = CutGbk(text, kFittedTextBytes - 1);
  std::memcpy(copy, text, length);
  copy[length] = 0;
  int32_t x = 0, y = 0;
  {
    RendererFontScope scope(*renderer_, font_, tagParsing_);
    renderer_->DrawFittedText(layout.width, layout.height, copy, &layout, marginX, marginY, size, &x, &y);
  }
  font_ = layout.font;
  // The fitted (possibly shortened) text is what fits the box.
  DrawText(x, y, copy);
}
