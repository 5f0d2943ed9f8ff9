/*
 * Keeps one memory device context with a bitmap whose pixels the caller reads directly. Open
 * builds both, Render wipes the rows last used, switches the font if its serial changed, and
 * draws. Close undoes it all and also runs at the start of Open and on destruction.
 */
#include "engine/imaging/GlyphRendererGdi.h"

#include <algorithm>
#include <cstring>

namespace {
// GB2312_CHARSET; the font quality and pitch the engine asks for.
constexpr DWORD kGbCharset = 134;
constexpr DWORD kFontQuality = 2;
constexpr DWORD kPitchAndFamily = 2;
}  // namespace

GlyphRendererGdi::~GlyphRendererGdi() { Close(); }

bool GlyphRendererGdi::Open() {
  Close();
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) return false;
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kGlyphBitmapSize;
  // A negative height makes the DIB top-down, so row 0 of bits_ is the top row.
  info.bmiHeader.biHeight = -kGlyphBitmapSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_ || !bits) {
    // Taken before Close, whose own calls may overwrite the error that the caller is to read.
    const DWORD error = GetLastError();
    Close();
    SetLastError(error);
    return false;
  }
  bits_ = static_cast<uint32_t*>(bits);
  previousBitmap_ = SelectObject(dc_, bitmap_);
  SetBkColor(dc_, RGB(0, 0, 0));
  SetBkMode(dc_, OPAQUE);
  ::SetTextColor(dc_, RGB(255, 255, 255));
  SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
  std::memset(bits_, 0, sizeof(uint32_t) * kGlyphBitmapSize * kGlyphBitmapSize);
  return true;
}

void GlyphRendererGdi::Close() {
  if (dc_) {
    // GDI does not delete an object properly while it is selected, so the context gets its
    // original font and bitmap back first.
    if (previousFont_) SelectObject(dc_, previousFont_);
    if (previousBitmap_) SelectObject(dc_, previousBitmap_);
  }
  if (font_) DeleteObject(font_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  bits_ = nullptr;
  font_ = nullptr;
  fontSerial_ = 0;
  cellHeight_ = 0;
  dirtyRows_ = 0;
  previousBitmap_ = nullptr;
  previousFont_ = nullptr;
}

void GlyphRendererGdi::SelectGlyphFont(const GlyphFont& font) {
  if (font_ && font.serial == fontSerial_) return;
  char face[kFontFaceBytes];
  std::memcpy(face, font.face, kFontFaceBytes);
  face[kFontFaceBytes - 1] = 0;
  // A negative height sets the character height without internal leading, so the cell can be
  // taller than font.size; cellHeight_ is read back for that reason.
  HFONT made = CreateFontA(-font.size, 0, 0, 0, font.weight, DWORD(font.italic != 0),
                           DWORD(font.underline != 0), 0, kGbCharset, 0, 0, kFontQuality,
                           kPitchAndFamily, face);
  // The earlier font and serial stay in place, so the next Render tries again.
  if (!made) return;
  HGDIOBJ old = SelectObject(dc_, made);
  // Only the first swap yields the context's original font; later ones return fonts made here.
  if (!previousFont_) previousFont_ = old;
  if (font_) DeleteObject(font_);
  font_ = made;
  fontSerial_ = font.serial;
  TEXTMETRICA metrics;
  cellHeight_ = GetTextMetricsA(dc_, &metrics) ? int32_t(metrics.tmHeight) : kGlyphBitmapSize;
}

const uint32_t* GlyphRendererGdi::Render(const GlyphFont& font, const char* bytes, int count) {
  if (!bits_) return nullptr;
  // GDI may batch its drawing, so it is flushed before the pixels are touched directly, and again
  // after TextOutA before they are read.
  GdiFlush();
  if (dirtyRows_ > 0) {
    std::memset(bits_, 0, sizeof(uint32_t) * size_t(dirtyRows_) * kGlyphBitmapSize);
  }
  SelectGlyphFont(font);
  TextOutA(dc_, 0, 0, bytes, count);
  GdiFlush();
  // Everything the call drew lies within the font's cell height (italic
  // overhang only reaches further right), so only those rows need clearing.
  dirtyRows_ = std::clamp(std::max(cellHeight_, font.size) + 2, 0, kGlyphBitmapSize);
  return bits_;
}

std::unique_ptr<GlyphRasterizer> MakeDefaultGlyphRasterizer() {
  return std::make_unique<GlyphRendererGdi>();
}
