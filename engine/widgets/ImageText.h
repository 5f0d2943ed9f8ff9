// A line of text in an image font: each character (a single byte, or a GBK
// lead byte of 0x81 or above with its second byte) maps to an image cell,
// and the text is laid out cell by cell into the body canvas, placed by
// the alignment flags around the object's own position.
//
// Fixed mode: a single-byte character takes half the cell width, a
// double-byte one the whole, each glyph stretched to its cell. Glyph-width
// mode (flag 0x10): each glyph advances by its own width and is centred
// vertically. A lead byte that ends the text counts as one single-byte
// character; the terminator is never read as its partner.
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/object/ProxyObject.h"
#include "engine/imaging/ImageRecord.h"

class CanvasObject;

enum ImageTextFlag : uint32_t {
  kTextAlignLeft = 0x1,    // the text's left edge at the object's position
  kTextAlignRight = 0x4,   // the right edge there (when 0x1 is clear)
  kTextShowSuffix = 0x8,   // (ImageNumber) the suffix is shown
  kTextGlyphWidth = 0x10,  // glyph-width mode
};

class ImageText : public ProxyObject {
 public:
  ImageText() = default;
  ~ImageText() override = default;

  // Moves, then aligns the canvas again.
  void MoveBy(double dx, double dy) override;

  virtual void Create(int32_t cellWidth, int32_t cellHeight, uint32_t flags);
  // The glyph of the first character of charText (one byte when the text
  // is shorter than two, else the first two), replacing any earlier one.
  virtual void AddGlyph(const char* charText, const ImageInfo* image);
  // The strip's frames assigned to the characters in order; nothing when
  // the image is missing; stops at the strip's last frame.
  virtual void SetCharset(const char* chars, const char* imageName);
  virtual void SetCharset(const char* chars, const ImageInfo* image);
  virtual void SetText(const char* text);
  // Draws into any canvas at (x, y): align 1 from x, 2 and others from x
  // moved left by a quarter or a half of the text's estimated width.
  virtual void DrawString(CanvasObject* canvas, double x, double y, const char* text, int32_t align);
  virtual void Align();
  virtual void SetSpacing(int32_t spacing) { spacing_ = spacing; }

  // The names other callers use for the same two operations.
  void DrawTo(CanvasObject* canvas, double x, double y, const char* text, int32_t align) {
    DrawString(canvas, x, y, text, align);
  }

  CanvasObject* GetCanvas() const { return canvas_; }
  uint32_t GetTextFlags() const { return flags_; }
  int32_t GetCellWidth() const { return cellWidth_; }
  int32_t GetCellHeight() const { return cellHeight_; }
  // The text's width in pixels as SetText sizes the canvas.
  int32_t MeasureText(const char* text) const;
  // The glyph of a key (byte, or lead x 256 + second byte), or null.
  const ImageInfo* FindGlyph(uint32_t key) const;

 protected:
  void SetTextFlags(uint32_t flags) { flags_ = flags; }

 private:
  CanvasObject* canvas_ = nullptr;
  std::map<uint32_t, ImageInfo> glyphs_;
  uint32_t flags_ = 0;
  int32_t cellWidth_ = 0;
  int32_t cellHeight_ = 0;
  int32_t spacing_ = 0;
};

// One character of an image-font text: its key and byte count. A byte of
// 0x81 or above followed by another byte starts a double-byte character.
struct ImageTextChar {
  uint32_t key;
  int32_t bytes;
};
ImageTextChar NextImageTextChar(const char* text, size_t remaining);
