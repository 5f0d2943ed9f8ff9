/*
 * Lays out text with inline tags in a box and blends its glyphs into 32-bit pixels, or only
 * measures it. DrawText, MeasureText and GetTextHeight set the mode and call RunLayout, which
 * resets the shared pen and line state and lets LayoutText walk the bytes. A drawn line is walked
 * twice: the first pass finds its height, then NewLine rewinds it and the second pass blends, so
 * that glyphs of different sizes share one bottom. Measuring needs one pass. The state lives in
 * the object, so one layout must end before another begins.
 */
#include "engine/imaging/GlyphRenderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/util/EngineDesktop.h"
#include "engine/core/util/GameLog.h"
#include "engine/imaging/GlyphRendererGbk.h"

namespace {

// The box of the measuring calls: wide and tall enough for any text.
constexpr int32_t kMeasureBoxWidth = 9999999;
constexpr int32_t kMeasureBoxHeight = 999999;
// The colour word of a renderer that nobody gave a font yet.
constexpr uint32_t kInitialColorWord = 0xFF7D327D;
// How far "<" looks for its ">".
constexpr size_t kTagSearch = 256;
constexpr size_t kTagBodyMax = 255;
// How far the pen and the line top may move from the box's origin: far past
// any box (the measuring box included), and far enough inside 32 bits that
// a tag's number added to them stays there.
constexpr int64_t kPenReach = int64_t(1) << 30;

// at moved by by, kept within the pen's reach: a text of many characters
// with a negative pitch or row space would otherwise run the pen past the
// range of its 32 bits.
int32_t Moved(int32_t at, int64_t by) { return int32_t(std::clamp(at + by, -kPenReach, kPenReach)); }

uint8_t Mix(uint32_t text, uint32_t dst, uint32_t a) {
  return uint8_t((text * a + dst * (255 - a)) >> 8);
}

}  // namespace

GlyphRenderer::GlyphRenderer() : GlyphRenderer(MakeDefaultGlyphRasterizer()) {}

GlyphRenderer::GlyphRenderer(std::unique_ptr<GlyphRasterizer> rasterizer)
    : rasterizer_(std::move(rasterizer)),
      font_(MakeEmptyFontDesc()),
      saved_(MakeEmptyFontDesc()),
      lineStartFont_(MakeEmptyFontDesc()) {
  std::memset(&glyphFont_, 0, sizeof glyphFont_);
}

GlyphRenderer::~GlyphRenderer() { Release(); }

void GlyphRenderer::Init() {
  font_ = MakeEmptyFontDesc();
  fontMade_ = false;
  if (rasterizer_) {
    rasterizer_->Close();
    if (!rasterizer_->Open()) {
      WriteGameLog("%s", "字体创建错误，m_hBitmap==NULL||m_data==NULL");
      ShowLastError("字体创建");
    }
  }
  colorWord_ = kInitialColorWord;
  colorTop_ = uint8_t(kInitialColorWord >> 24);
  ClearScripts();
  lineStartFont_ = MakeEmptyFontDesc();
}

void GlyphRenderer::Release() {
  if (rasterizer_) rasterizer_->Close();
  fontMade_ = false;
}

void GlyphRenderer::SetFont(const FontDesc& font) {
  // Must come before font_ is replaced, because the comparison inside is with the old font_; the
  // assignment then brings back the caller's lineSize, which a new font sets to its size.
  CreateFontIfChanged(font.size, font.weight, font.face, font.italic, font.underline);
  SetColor(font.color);
  font_ = font;
  UpdateCharWidth();
}

void GlyphRenderer::GetFont(FontDesc* out) const {
  if (out) *out = font_;
}

void GlyphRenderer::Lock() {
  // The lock is a flag, not a held mutex: Unlock may come from another thread, and a second Lock
  // waits even on the same thread.
  std::unique_lock<std::mutex> hold(lockMutex_);
  lockFree_.wait(hold, [this] { return !locked_; });
  locked_ = true;
}

void GlyphRenderer::Unlock() {
  {
    std::lock_guard<std::mutex> hold(lockMutex_);
    locked_ = false;
  }
  lockFree_.notify_one();
}

void GlyphRenderer::CreateFontIfChanged(int32_t size, int32_t weight, const char* face,
                                        int32_t italic, int32_t underline) {
  size = std::clamp(size, 0, kGlyphBitmapSize);
  char wanted[kFontFaceBytes];
  // The copy's tail is zeroed, so whole fields can be compared; it also keeps the name intact when
  // face is font_.face, as from SetFontSize.
  SetFontFace(wanted, face);
  if (fontMade_ && size == font_.size && weight == font_.weight && italic == font_.italic &&
      underline == font_.underline &&
      std::memcmp(wanted, font_.face, kFontFaceBytes) == 0) {
    return;
  }
  font_.size = size;
  font_.lineSize = size;
  font_.weight = weight;
  font_.italic = italic;
  font_.underline = underline;
  std::memcpy(font_.face, wanted, kFontFaceBytes);
  std::memcpy(glyphFont_.face, wanted, kFontFaceBytes);
  glyphFont_.size = size;
  glyphFont_.weight = weight;
  glyphFont_.italic = italic;
  glyphFont_.underline = underline;
  glyphFont_.serial = ++fontSerial_;
  fontMade_ = true;
  UpdateCharWidth();
}

void GlyphRenderer::UpdateCharWidth() { singleAdvance_ = (font_.lineSize + 1) / 2; }

void GlyphRenderer::SetColor(uint32_t color) {
  colorWord_ = color;
  colorBlue_ = uint8_t(color >> 16);
  colorGreen_ = uint8_t(color >> 8);
  colorRed_ = uint8_t(color);
  colorTop_ = uint8_t(color >> 24);
}

void GlyphRenderer::SetTextColor(uint32_t color) {
  font_.color = color;
  SetColor(color);
}

void GlyphRenderer::SetFontSize(int32_t size) {
  CreateFontIfChanged(size, font_.weight, font_.face, 0, 0);
}

void GlyphRenderer::ClearScripts() {
  scripts_.clear();
  scriptPosition_ = -1;
}

void GlyphRenderer::DrawChar(const char* bytes, int count) {
  const int32_t advance = count == 2 ? font_.lineSize : singleAdvance_;
  // Only growth counts: after sizes 12 and 20 the line is 20 high, and its bottom moves down with
  // it.
  if (font_.size > lineHeight_) {
    lineHeight_ = font_.size;
    lineBottom_ = lineTop_ + font_.size;
  }
  const bool blank = count == 1 && bytes[0] == ' ' && !font_.underline;
  if (!blank && renderPass_ && pixels_) BlendGlyph(bytes, count, advance);
  if (renderPass_ && inkSink_ && !measuring_) KeepInk(bytes, count, advance);
  penX_ = Moved(penX_, advance);
}

void GlyphRenderer::KeepInk(const char* bytes, int count, int32_t advance) {
  const int32_t top = lineBottom_ - font_.size;
  // A run goes on while colour, size and height stay the same; a new line or a new DrawText starts
  // another, even at equal height.
  if (!inkSink_->empty() && !inkLineStart_) {
    GlyphInk& last = inkSink_->back();
    if (last.color == font_.color && last.size == font_.size && last.top == top &&
        last.bottom == lineBottom_) {
      last.right = penX_ + advance;
      last.text.append(bytes, size_t(count));
      return;
    }
  }
  GlyphInk ink;
  ink.left = penX_;
  ink.top = top;
  ink.right = penX_ + advance;
  ink.bottom = lineBottom_;
  ink.color = font_.color;
  ink.size = font_.size;
  ink.text.assign(bytes, size_t(count));
  inkSink_->push_back(std::move(ink));
  inkLineStart_ = false;
}

void GlyphRenderer::BlendGlyph(const char* bytes, int count, int32_t advance) {
  if (!rasterizer_ || boxWidth_ <= 0 || boxHeight_ <= 0) return;
  const uint32_t* bits = rasterizer_->Render(glyphFont_, bytes, count);
  if (!bits) return;
  // Locals: the stores into the pixels must not make the compiler re-read
  // the layout state.
  const int64_t width = boxWidth_, height = boxHeight_, pen = penX_;
  // Glyphs stand on the line's bottom: size 12 on a line with bottom 20 starts at row 8.
  const int64_t top = int64_t(lineBottom_) - font_.size;
  const int64_t rows = std::min(font_.size, kGlyphBitmapSize);
  const int64_t cols = std::min(advance, kGlyphBitmapSize);
  // Cut to the box before the loops, which then need no bounds test: at pen -3 the columns start
  // at 3, and 16 columns at pen 90 in a width of 100 end at 10.
  const int64_t firstCol = std::max<int64_t>(0, -pen);
  const int64_t endCol = std::min<int64_t>(cols, width - pen);
  const int64_t firstRow = std::max<int64_t>(0, -top);
  const int64_t endRow = std::min<int64_t>(rows, height - top);
  const uint32_t alpha = uint32_t(std::clamp(font_.alpha, 0, 255));
  const uint32_t blue = colorBlue_, green = colorGreen_, red = colorRed_;
  const uint32_t solid = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
  for (int64_t r = firstRow; r < endRow; ++r) {
    const uint32_t* src = bits + r * kGlyphBitmapSize;
    uint32_t* row = pixels_ + (top + r) * width + pen;
    for (int64_t c = firstCol; c < endCol; ++c) {
      if (src[c] == 0) continue;
      uint32_t a = (src[c] >> 16) & 255;
      // 255 is left out because the shift would turn 255 into 254; alpha 128 makes coverage 200
      // into 100.
      if (alpha != 255) a = (a * alpha) >> 8;
      uint32_t& d = row[c];
      const uint32_t da = d >> 24;
      // A transparent pixel has no colour worth mixing, so it takes the text's own with the
      // coverage as alpha; otherwise the higher alpha stays.
      if (da != 0) {
        const uint32_t b = Mix(blue, d & 255, a);
        const uint32_t g = Mix(green, (d >> 8) & 255, a);
        const uint32_t rr = Mix(red, (d >> 16) & 255, a);
        d = std::max(da, a) << 24 | rr << 16 | g << 8 | b;
      } else {
        d = a << 24 | solid;
      }
    }
  }
}

void GlyphRenderer::NextLine() {
  // Uses the height of the finished line, so it must come before the reset: top 0, height 20 and
  // rowSpace 4 give 24.
  lineTop_ = Moved(lineTop_, int64_t(lineHeight_) + font_.rowSpace);
  penX_ = font_.leftMargin;
  // Measured and drawn lines start alike, so that a blank line is as high
  // in both.
  lineHeight_ = font_.size;
  lineBottom_ = lineTop_ + lineHeight_;
  lineStartPos_ = textPos_;
  lineStartPenX_ = penX_;
  lineStartFont_ = font_;
  lineHasChar_ = false;
  renderPass_ = false;
  inkLineStart_ = true;
}

// Keeps lineHeight_ and lineBottom_, which the first pass was run to find; the font goes back
// because tags are parsed again.
void GlyphRenderer::RewindLine() {
  textPos_ = lineStartPos_;
  penX_ = lineStartPenX_;
  lineHasChar_ = false;
  SetFont(lineStartFont_);
}

// At the end of a drawn line the first call rewinds for the render pass, the second moves on.
void GlyphRenderer::NewLine() {
  if (measuring_ || renderPass_) {
    NextLine();
    return;
  }
  renderPass_ = true;
  RewindLine();
}

bool GlyphRenderer::RunLayout(int32_t boxWidth, int32_t boxHeight, int32_t x, int32_t y,
                              const char* text, uint32_t ownerId) {
  ClearScripts();
  scriptOwner_ = ownerId;
  saved_ = font_;
  measuredWidth_ = 0;
  measuredHeight_ = 0;
  boxWidth_ = boxWidth;
  boxHeight_ = boxHeight;
  penX_ = x;
  if (font_.leftMargin >= 1) penX_ = std::max(penX_, font_.leftMargin);
  lineTop_ = y;
  lineHeight_ = 1;
  lineBottom_ = y + 1;
  renderPass_ = false;
  lineStartFont_ = font_;
  textPos_ = 0;
  lineStartPos_ = 0;
  lineStartPenX_ = penX_;
  lineHasChar_ = false;
  stalledPos_ = SIZE_MAX;
  inLayout_ = true;
  const bool finished = LayoutText(text);
  inLayout_ = false;
  if (!finished) {
    SetFont(saved_);
    return false;
  }
  // Counted from the box's top: y 5 and one line of size 16 give 21. An unfinished layout leaves
  // 0.
  measuredHeight_ = lineBottom_;
  return true;
}

bool GlyphRenderer::LayoutText(const char* text) {
  size_t length = std::strlen(text);
  for (;;) {
    if (textPos_ >= length) {
      // The last line still needs its render pass.
      if (!measuring_ && !renderPass_) {
        NewLine();
        continue;
      }
      return true;
    }
    const char* at = text + textPos_;
    if (*at == '\n') {
      // In the first pass the rewind undoes this step, and the newline is met again in the render
      // pass.
      ++textPos_;
      NewLine();
      continue;
    }
    if (*at == '<' && parseTags_) {
      size_t end = 1;
      while (end <= kTagSearch && at[end] != 0 && at[end] != '>') ++end;
      const size_t body = end - 1;
      // For "<b>" end is 2 and body 1, and an accepted tag skips 3 bytes. A "<" that opens no
      // accepted tag falls through and is drawn.
      if (end <= kTagSearch && at[end] == '>' && body >= 1 && body <= kTagBodyMax &&
          ParseTag(at + 1, body)) {
        textPos_ += end + 1;
        if (penX_ >= WrapLimit()) NewLine();
        continue;
      }
    }
    const size_t count = GbkCharBytes(at);
    if (count == 0) {
      // A lead byte without its second byte ends the text.
      length = textPos_;
      // Going round again, not returning, gives the line so far its render pass.
      continue;
    }
    if (font_.size >= kGlyphBitmapSize) {
      // Too large for the glyph bitmap: neither drawn nor measured.
      textPos_ += count;
      continue;
    }
    const int32_t advance = count == 2 ? font_.lineSize : singleAdvance_;
    // A pitch of 2 puts 2 pixels before a single-byte character and 4 before a double-byte one,
    // but none is added at the line's start.
    const int64_t gap = count == 2 ? 2 * int64_t(font_.pitch) : font_.pitch;
    if (int64_t(penX_) + advance + gap <= WrapLimit()) {
      if (lineHasChar_) penX_ = Moved(penX_, gap);
      DrawChar(at, int(count));
      lineHasChar_ = true;
      textPos_ += count;
      measuredWidth_ = std::max(measuredWidth_, penX_ + font_.rightMargin);
      continue;
    }
    // Already met in the first pass, so no part of this line is drawn, while earlier lines stay.
    if (!font_.wrap) return false;
    if (!lineHasChar_) {
      // Nothing stands on this line and a new one starts no further left:
      // the character can never fit.
      if (font_.leftMargin >= penX_) return false;
      // The same character failed on an empty line before: the lines from
      // here on would repeat without end.
      if (renderPass_ || measuring_) {
        // Noted only in the pass that ends a line; noting it in the first would make the same
        // line's render pass look like a repeat.
        if (stalledPos_ == textPos_) return false;
        stalledPos_ = textPos_;
      }
    }
    // Asks for room for one more line: with size 16, rowSpace 0 and box height 40, top 0 needs 32
    // and goes on, top 16 needs 48 and stops. A "\n" does not come here.
    if (renderPass_ &&
        int64_t(lineTop_) + font_.size + lineHeight_ + font_.rowSpace > boxHeight_) {
      return false;
    }
    NewLine();
    if (int64_t(penX_) + advance > boxWidth_) return false;
  }
}

void GlyphRenderer::DrawText(uint32_t* pixels, int32_t boxWidth, int32_t boxHeight, int32_t x,
                             int32_t y, const char* text, uint32_t ownerId) {
  if (!text || font_.size >= kGlyphBitmapSize) return;
  measuring_ = false;
  pixels_ = pixels;
  inkLineStart_ = true;
  lastComplete_ = RunLayout(boxWidth, boxHeight, x, y, text, ownerId);
  // The surface is borrowed for this call only.
  pixels_ = nullptr;
}

void GlyphRenderer::MeasureText(int32_t x, int32_t y, const char* text, int32_t* width,
                                int32_t* height) {
  int32_t w = 0, h = 0;
  if (text && font_.size < kGlyphBitmapSize) {
    measuring_ = true;
    // Width and height count from the box's origin, so x and y are part of them.
    RunLayout(kMeasureBoxWidth, kMeasureBoxHeight, x, y, text, 0);
    measuring_ = false;
    w = measuredWidth_;
    h = measuredHeight_;
  }
  if (width) *width = w;
  if (height) *height = h;
}

int32_t GlyphRenderer::GetTextHeight(int32_t boxWidth, const char* text) {
  if (!text || font_.size >= kGlyphBitmapSize) return 0;
  measuring_ = true;
  // The real width makes lines wrap as in a drawing at x 0; a layout that cannot finish returns 0.
  RunLayout(boxWidth, kMeasureBoxHeight, 0, 0, text, 0);
  measuring_ = false;
  return measuredHeight_;
}
