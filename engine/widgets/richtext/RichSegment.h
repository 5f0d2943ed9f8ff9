// One character or embedded object of a rich text box: an in-process record
// from the box's segment pool, linked into one list per box. The words keep
// their documented order; the face and next words are pointers, so the
// record is 48 bytes on a 64-bit build and the pool's block size comes from
// sizeof.
#pragma once

#include <cstdint>

enum RichSegmentFlag : uint32_t {
  kRichSingleByte = 0x1,
  kRichDoubleByte = 0x2,
  kRichObject = 0x8,
  kRichItalic = 0x10,
  kRichUnderline = 0x20,
  kRichBold = 0x80,
  kRichTextLink = 0x100,     // part of a link whose text is its address
  kRichButton = 0x200,       // with kRichObject: a link button
  kRichLinkFirst = 0x400,    // first segment of a link run (a link-map key)
  kRichLinkLast = 0x800,     // last segment of a link run
  kRichLineBreak = 0x1000,
  kRichLinkRun = 0x2000,     // belongs to a link run
  kRichNotDrawn = 0x4000,
  kRichHidden = 0x8000,      // takes no room; skipped by layout, drawing, hit tests
};

// What an object counts for in a box's plain text: the bytes of "[控件]".
constexpr int32_t kRichObjectPlainBytes = 6;

struct RichSegment {
  int32_t x;            // left edge in content space
  int32_t y;            // top edge
  uint16_t width;
  uint16_t height;
  int32_t lineTop;      // top of the segment's line
  int32_t gap;          // pixels after the segment
  uint32_t flags;       // RichSegmentFlag bits
  uint32_t data;        // one or two character bytes then zeros, or an object id
  uint32_t color;       // 0x00BBGGRR
  const char* face;     // an entry of the box's face table
  RichSegment* next;    // null at the end of the list

  int32_t Bottom() const { return y + height; }
  int32_t Right() const { return x + width; }
  int32_t Advance() const { return width + gap; }
  bool IsHidden() const { return (flags & kRichHidden) != 0; }
  bool IsObject() const { return (flags & kRichObject) != 0; }
  bool IsChar() const { return (flags & (kRichSingleByte | kRichDoubleByte)) != 0; }
  // Bytes of the segment in the box's plain text.
  int32_t PlainBytes() const {
    if (flags & kRichDoubleByte) return 2;
    if (flags & kRichSingleByte) return 1;
    return kRichObjectPlainBytes;
  }
  // The character bytes as a zero-terminated text (the data word's bytes in
  // memory order, the unused ones zero).
  const char* Text() const { return reinterpret_cast<const char*>(&data); }
};

static_assert(sizeof(void*) != 8 || sizeof(RichSegment) == 48,
              "a segment is 48 bytes on a 64-bit build");
