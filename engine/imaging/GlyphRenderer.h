// The engine's text renderer: lays out text with inline tags and GBK
// double-byte characters inside a box, and blends each character's coverage
// in the text colour into a 32-bit pixel buffer (0xAARRGGBB words).
//
// Tags are bodies between "<" and ">" (1 to 255 bytes):
//   color=N / c=N, rgb=R,G,B, /color     text colour (0x00BBGGRR)
//   size=N, /size                        font size (italic, underline off)
//   fontname=F, /fontname                face; F may be in double quotes
//   bold[=W], /bold                      weight (700 when no value)
//   underline, /underline, italic, /italic
//   rowspace=N, pitch=N, rightmargin=N, leftmargin=N (and their closing forms)
//   break                                ends the line after the tag
//   script:...                           collected into the script list
//   //...                                a comment
// Several items may share a body, separated by ";" (size=20;bold). A body
// whose first item is unknown is drawn as ordinary characters.
//
// Every line is laid out twice while drawing: a measuring pass finds the
// line's height (the largest size used), then a render pass draws the same
// characters with their bottoms on the common line bottom.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/imaging/FontDesc.h"
#include "engine/imaging/GlyphRendererRaster.h"

// The layout record that a canvas hands to DrawFittedText: its pixel box,
// then the font that the fitting fills in.
struct GlyphTextRecord {
  int32_t width;
  int32_t height;
  uint32_t* pixels;
  int32_t byteSize;
  int32_t reserved[5];
  FontDesc font;
};

// A run of characters that one drawing laid out on one line in one colour
// and size: the box of their cells in the buffer's coordinates, not cut to
// the buffer, so that a reader can tell a text that ran out of its box.
struct GlyphInk {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  uint32_t color = 0;  // 0x00BBGGRR
  int32_t size = 0;
  std::string text;
};

// windows.h defines DrawText as a macro; the member keeps its own name here
// and answers the macro's spelling too.
#pragma push_macro("DrawText")
#undef DrawText

class GlyphRenderer {
 public:
  // Draws with the platform's rasteriser (GDI in the Windows build).
  GlyphRenderer();
  explicit GlyphRenderer(std::unique_ptr<GlyphRasterizer> rasterizer);
  ~GlyphRenderer();
  GlyphRenderer(const GlyphRenderer&) = delete;
  GlyphRenderer& operator=(const GlyphRenderer&) = delete;

  // Clears the font and (re)makes the glyph bitmap; logs and shows the
  // system error when the bitmap cannot be made (the renderer then draws
  // nothing but still measures).
  void Init();
  void Release();

  void SetFont(const FontDesc& font);
  void GetFont(FontDesc* out) const;
  const FontDesc& Font() const { return font_; }

  // The renderer's lock; callers that share the renderer hold it around
  // their font save, drawing and font restore.
  void Lock();
  void Unlock();

  // Lays out and draws text at (x, y) into pixels, a buffer of boxWidth x
  // boxHeight words (boxWidth is also its row length). Nothing happens for a
  // font size of 300 or more. ownerId names the object whose text it is (the
  // script list remembers it).
  void DrawText(uint32_t* pixels, int32_t boxWidth, int32_t boxHeight, int32_t x, int32_t y,
                const char* text, uint32_t ownerId = 0);
#ifdef _WIN32
  void DrawTextA(uint32_t* pixels, int32_t boxWidth, int32_t boxHeight, int32_t x, int32_t y,
                 const char* text, uint32_t ownerId = 0) {
    DrawText(pixels, boxWidth, boxHeight, x, y, text, ownerId);
  }
#endif
  // The same layout without drawing in an unbounded box: width = the largest
  // pen x after a character plus the right margin, height = the bottom of
  // the last line.
  void MeasureText(int32_t x, int32_t y, const char* text, int32_t* width, int32_t* height);
  // The drawing calls that follow add the runs they lay out to sink (null:
  // none is kept); LastTextComplete tells whether the last call laid out
  // all of its text (a text stops early when a character cannot fit).
  void SetInkSink(std::vector<GlyphInk>* sink) { inkSink_ = sink; }
  bool LastTextComplete() const { return lastComplete_; }
  // The bottom of the last line of text wrapped at boxWidth from (0, 0).
  int32_t GetTextHeight(int32_t boxWidth, const char* text);

  // Fits a short one-line (or two-line) text into a box: writes size, pitch,
  // row space and left margin into record->font, shortens text in place
  // (".." in place of its tail) when it cannot fit, and answers where to
  // draw it. fixedSize 0 lets the box choose the size; margins 0 choose
  // their own.
  void DrawFittedText(int32_t boxWidth, int32_t boxHeight, char* text, GlyphTextRecord* record,
                      int32_t marginX, int32_t marginY, int32_t fixedSize, int32_t* x, int32_t* y);

  // With tag parsing off, "<" is an ordinary character: text from the
  // network is drawn as it is, never as markup. On by default.
  void SetTagParsing(bool on) { parseTags_ = on; }
  bool TagParsing() const { return parseTags_; }

  // Applies a tag body (without its brackets); true when it is a tag.
  bool ParseTag(const char* body, size_t length);
  // Applies one tag item; 1 when applied, 0 for an unknown name or a bad value.
  int ApplyTag(const char* name, const char* value);

  // Texts of the "script:" tags of the last layout call, each once, and the
  // owner id that call was given; the read position is -1 when empty.
  const std::vector<std::string>& Scripts() const { return scripts_; }
  int32_t ScriptPosition() const { return scriptPosition_; }
  uint32_t ScriptOwner() const { return scriptOwner_; }

 private:
  void CreateFontIfChanged(int32_t size, int32_t weight, const char* face, int32_t italic,
                           int32_t underline);
  void UpdateCharWidth();
  void SetColor(uint32_t color);
  void SetTextColor(uint32_t color);
  void SetFontSize(int32_t size);
  void DrawChar(const char* bytes, int count);
  void BlendGlyph(const char* bytes, int count, int32_t advance);
  void KeepInk(const char* bytes, int count, int32_t advance);
  void NewLine();
  void NextLine();
  void RewindLine();
  void ClearScripts();
  int32_t WrapLimit() const { return boxWidth_ - font_.rightMargin; }
  // Runs the layout; false when the text stopped early (its start font is
  // then back).
  bool RunLayout(int32_t boxWidth, int32_t boxHeight, int32_t x, int32_t y, const char* text,
                 uint32_t ownerId);
  bool LayoutText(const char* text);

  std::unique_ptr<GlyphRasterizer> rasterizer_;
  int32_t singleAdvance_ = 0;
  FontDesc font_;       // the current font
  FontDesc saved_;      // the font when the running call began
  bool fontMade_ = false;
  GlyphFont glyphFont_;  // the font the rasteriser draws with
  uint32_t fontSerial_ = 0;
  uint32_t colorWord_ = 0;
  uint8_t colorBlue_ = 0, colorGreen_ = 0, colorRed_ = 0, colorTop_ = 0;

  // Layout state of the running call.
  int32_t boxWidth_ = 0;
  int32_t boxHeight_ = 0;
  uint32_t* pixels_ = nullptr;
  int32_t penX_ = 0;
  int32_t lineTop_ = 0;
  int32_t lineHeight_ = 0;
  int32_t lineBottom_ = 0;
  size_t textPos_ = 0;
  size_t lineStartPos_ = 0;
  int32_t lineStartPenX_ = 0;
  bool lineHasChar_ = false;
  size_t stalledPos_ = SIZE_MAX;  // text position that failed on an empty line
  bool renderPass_ = false;
  bool measuring_ = false;
  bool parseTags_ = true;
  bool inLayout_ = false;
  FontDesc lineStartFont_;
  int32_t measuredWidth_ = 0;
  int32_t measuredHeight_ = 0;

  // A semaphore of one: Unlock may come from another thread than Lock.
  std::mutex lockMutex_;
  std::condition_variable lockFree_;
  bool locked_ = false;

  std::vector<GlyphInk>* inkSink_ = nullptr;
  bool lastComplete_ = true;
  bool inkLineStart_ = true;  // the next drawn character starts a new run

  std::vector<std::string> scripts_;
  int32_t scriptPosition_ = -1;
  uint32_t scriptOwner_ = 0;
};

#pragma pop_macro("DrawText")
