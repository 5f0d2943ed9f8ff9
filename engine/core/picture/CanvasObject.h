// A scene object that owns a 32-bit pixel buffer and draws into it: pixels,
// lines, rectangles, borders, fills, tint and darken passes, inversion,
// images (plain and stretched in three slices) and text through a shared
// glyph renderer (type code 3). Widgets and dialogs build their faces on it.
//
// Colours handed to a canvas are 0x00BBGGRR words; the pixels are
// 0xAARRGGBB words, rows top-down. The canvas font's colour is also the pen
// colour of every drawing operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene/SceneObject.h"
#include "engine/imaging/DrawnInk.h"
#include "engine/imaging/FontDesc.h"
#include "engine/imaging/ImageFrameHandle.h"

class GlyphRenderer;

using CanvasInk = DrawnInk;

// Bytes of the private copy of a text that is fitted into the canvas.
constexpr size_t kFittedTextBytes = 260;
// Longest tag body looked for while wrapping text.
constexpr size_t kWrapTagBytes = 255;

// What a canvas showed at one moment: its pixels, the ink that drew them
// and the font its drawing left behind. A widget keeps one per state and
// shows it again instead of drawing the state anew.
struct CanvasLook {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  std::vector<DrawnInk> ink;
  FontDesc font = MakeEmptyFontDesc();
};

#pragma push_macro("DrawText")
#undef DrawText

class CanvasObject : public SceneObject {
 public:
  CanvasObject() = default;
  // Hands the canvas record to the paint module (message 1035), which frees
  // it; frees it itself when no paint module is loaded.
  ~CanvasObject() override;

  int32_t GetType() const override { return 3; }
  CImageFrameHandle* GetImage() const override { return const_cast<CImageFrameHandle*>(&image_); }

  // Makes the pixel buffer and record (a canvas of 0 x 0 has neither) and
  // clears it to the back colour.
  virtual void Create(int32_t width, int32_t height, uint32_t backColor, GlyphRenderer* renderer);
  static uint32_t ToPixel(uint32_t color, uint32_t key);

  virtual void ClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void Clear();
  virtual void SetPixel(int32_t x, int32_t y, uint32_t color);
  virtual void SetPixelAlpha(int32_t x, int32_t y, double alpha);
  virtual void DrawBorder(uint32_t color, int32_t thickness);
  virtual void DrawDottedBorder(uint32_t color);
  virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  virtual void DrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool fill);
  virtual void DrawDottedRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Draws the image's current frame into the box at (x, y) of w x h (0: the
  // canvas size, negative: the image's size), turned and faded.
  virtual void DrawImage(const ImageInfo* info, int32_t x, int32_t y, int32_t w, int32_t h,
                         double angle, double alpha);
  virtual void DrawVerticalParts(const ImageInfo* a, const ImageInfo* b, const ImageInfo* c);
  virtual void StretchVertical(ImageInfo info);
  virtual void StretchHorizontal(ImageInfo info);
  virtual void InvertRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  virtual void FitHeightToText(const char* text, int32_t width);
  virtual void Resample(int32_t width, int32_t height);
  // Resample followed by Clear, without scaling pixels that the clear
  // overwrites: a new buffer of the size (the same one when the size does
  // not change), cleared to the back colour.
  void ResizeCleared(int32_t width, int32_t height);
  virtual void ApplyColorKey();
  virtual void Tint(uint32_t color, double amount);
  // Keeps canvas alpha only where the mask image's current frame (of the
  // canvas's size) is not transparent.
  virtual void MaskAlpha(const ImageInfo* mask);
  virtual void Darken();
  virtual void SetBackColor(uint32_t color) { backColor_ = color; }
  virtual void SetTint(uint32_t color) { image_.SetTint(color); }
  virtual void SetColorKey(uint32_t key);
  virtual void SetColor(uint32_t color, double alpha);
  // Face names longer than the font's field are cut.
  virtual void SetFont(int32_t size, int32_t weight, const char* face);
  virtual void SetSpacing(int32_t pitch, int32_t rowSpace);
  virtual void SetItalic(int32_t flag) { font_.italic = flag; }
  virtual void SetUnderline(int32_t flag) { font_.underline = flag; }
  virtual void SetMargins(int32_t left, int32_t right);
  virtual void SetFontDesc(const FontDesc* font);
  // Off: the canvas's text drawing takes "<" as an ordinary character, so
  // a name or phrase from the network is never read as markup.
  void SetTagParsing(bool on) { tagParsing_ = on; }
  bool TagParsing() const { return tagParsing_; }
  virtual void DrawText(int32_t x, int32_t y, const char* text);
  virtual void DrawTextCentered(int32_t cx, int32_t cy, const char* text);
  virtual void DrawWrappedText(const char* text, int32_t y);
  virtual void DrawFittedText(const char* text, int32_t size, int32_t marginX, int32_t marginY);
  virtual uint32_t GetColor() const { return font_.color; }
  virtual int32_t GetTextHeight(const char* text, int32_t width);
  virtual uint32_t GetColorKey() const { return image_.GetColorKey(); }
  virtual uint32_t GetBackColor() const { return backColor_; }
  virtual uint32_t GetTint() const { return image_.GetTint(); }
  // The pixel as red + green * 256 + blue * 65536, and its alpha; 0 for a
  // point outside the canvas.
  virtual uint32_t GetPixel(int32_t x, int32_t y) const;
  virtual uint32_t GetPixelAlpha(int32_t x, int32_t y) const;
  virtual int32_t GetPixelWidth() const { return image_.GetWidth(); }
  virtual int32_t GetPixelHeight() const { return image_.GetHeight(); }
  virtual ImageInfo* GetImageInfo(ImageInfo* out) const { return image_.GetAttributes(out); }
  virtual uint32_t* GetPixels() const { return pixels_; }
  virtual FontDesc* GetFontDesc(FontDesc* out) const;
  // What the canvas drew, in drawing order; clearing drops what it covers.
  const std::vector<CanvasInk>& Ink() const { return ink_; }
  // Keeps the ink of pixels copied into the canvas from elsewhere (a frame
  // it drew before), so that a reader sees them as drawn.
  void KeepCopiedInk(CanvasInk ink) { KeepDrawnInk(&ink_, std::move(ink)); }
  // Copies the pixels, ink and font into the look (its storage reused).
  void SaveLook(CanvasLook* look) const;
  // Puts a saved look back as it was saved and marks the image changed;
  // false (the canvas unchanged) when the look has another size.
  bool ShowLook(const CanvasLook& look);

 private:
  struct WrappedLine {
    std::string text;
    int32_t centreY;
  };
  bool Inside(int32_t x, int32_t y) const;
  // The image cut in three bands along one axis: both ends at their size,
  // the middle stretched over the rest (or two halves when they do not fit).
  void StretchBands(const ImageInfo& info, bool vertical);
  // Normalises a rectangle and clamps it into the canvas (inclusive
  // corners); false when nothing is left to draw.
  bool ClampRect(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;
  // ApplyColorKey within the inclusive rectangle (clamped to the canvas).
  void ApplyColorKeyIn(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void MakeRecord(int32_t width, int32_t height, uint32_t* pixels);
  void ReleaseRecord();
  void DropInk(const EngineRect& cover);
  // The canvas pixels of a grid of 8 x 8 points over the box.
  std::vector<uint32_t> SampleBox(const EngineRect& box) const;
  // The width the text estimate gives one character starting at text.
  int32_t CharWidth(const char* text, int* bytes) const;

  CImageFrameHandle image_;
  uint32_t* pixels_ = nullptr;
  FontDesc font_ = MakeEmptyFontDesc();
  GlyphRenderer* renderer_ = nullptr;
  uint32_t backColor_ = 0xFF00FF;
  bool tagParsing_ = true;
  std::vector<CanvasInk> ink_;
  ImageRecord* record_ = nullptr;  // new'ed; its pixels are pixels_
};

#pragma pop_macro("DrawText")
