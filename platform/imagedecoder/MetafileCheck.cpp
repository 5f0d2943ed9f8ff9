#include "platform/imagedecoder/MetafileCheck.h"

#include <cstdlib>

namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }
int32_t Signed16(uint32_t v) { return int32_t(int16_t(uint16_t(v))); }

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;  // nine words
constexpr uint32_t kDibRgbColors = 0;

// How the rest of a record is read once its fixed words are there.
enum class Shape : uint8_t {
  kFixed,        // only the fixed words
  kPoints,       // word 0 a count of points, then the points
  kPolyPolygon,  // word 0 a count of polygons, their point counts, the points
  kPalette,      // word 1 a count of palette entries (two words each) after word 1
  kEscape,       // word 1 a count of bytes after word 1
  kTextOut,      // word 0 a count of bytes, the text, then two words
  kExtTextOut,   // words 2, 3 the count of bytes and the options, a rectangle, the text
  kFont,         // a font record: the face name must end inside the record
  kDib,          // a bitmap after the fixed words
  kDibOrNot,     // a bitmap after the fixed words when the record is longer than its plain form
  kDibToDevice,  // a bitmap after the fixed words, and its scan lines named
};

struct RecordKind {
  uint16_t function;
  uint8_t words;      // fixed words the kind reads
  Shape shape;
  int8_t objectWord;  // a word naming an object slot, or -1
  int8_t objectWord2;
  int8_t usageWord;   // the word telling palette indices from colours in a bitmap's table, or -1
};

// The records played here. Kinds not listed (bitmaps of the 16-bit form,
// regions, and the rare rest) refuse the file.
constexpr RecordKind kRecordKinds[] = {
    {0x001E, 0, Shape::kFixed, -1, -1, -1},        // save the state
    {0x0035, 0, Shape::kFixed, -1, -1, -1},        // realize the palette
    {0x0037, 2, Shape::kPalette, -1, -1, -1},      // set palette entries
    {0x00F7, 2, Shape::kPalette, -1, -1, -1},      // create a palette
    {0x0102, 1, Shape::kFixed, -1, -1, -1},        // background mode
    {0x0103, 1, Shape::kFixed, -1, -1, -1},        // mapping mode
    {0x0104, 1, Shape::kFixed, -1, -1, -1},        // drawing mode
    {0x0105, 1, Shape::kFixed, -1, -1, -1},        // relative or absolute
    {0x0106, 1, Shape::kFixed, -1, -1, -1},        // polygon fill mode
    {0x0107, 1, Shape::kFixed, -1, -1, -1},        // stretch mode
    {0x0108, 1, Shape::kFixed, -1, -1, -1},        // character spacing
    {0x0127, 1, Shape::kFixed, -1, -1, -1},        // restore the state
    {0x012A, 1, Shape::kFixed, 0, -1, -1},         // invert a region
    {0x012B, 1, Shape::kFixed, 0, -1, -1},         // paint a region
    {0x012C, 1, Shape::kFixed, 0, -1, -1},         // select a clip region
    {0x012D, 1, Shape::kFixed, 0, -1, -1},         // select an object
    {0x012E, 1, Shape::kFixed, -1, -1, -1},        // text alignment
    {0x0139, 1, Shape::kFixed, -1, -1, -1},        // resize the palette
    {0x0142, 2, Shape::kDib, -1, -1, 1},           // pattern brush of a bitmap
    {0x0149, 2, Shape::kFixed, -1, -1, -1},        // layout
    {0x01F0, 1, Shape::kFixed, 0, -1, -1},         // delete an object
    {0x0201, 2, Shape::kFixed, -1, -1, -1},        // background colour
    {0x0209, 2, Shape::kFixed, -1, -1, -1},        // text colour
    {0x020A, 2, Shape::kFixed, -1, -1, -1},        // text justification
    {0x020B, 2, Shape::kFixed, -1, -1, -1},        // window origin
    {0x020C, 2, Shape::kFixed, -1, -1, -1},        // window extent
    {0x020D, 2, Shape::kFixed, -1, -1, -1},        // viewport origin
    {0x020E, 2, Shape::kFixed, -1, -1, -1},        // viewport extent
    {0x020F, 2, Shape::kFixed, -1, -1, -1},        // offset the window origin
    {0x0211, 2, Shape::kFixed, -1, -1, -1},        // offset the viewport origin
    {0x0213, 2, Shape::kFixed, -1, -1, -1},        // line to
    {0x0214, 2, Shape::kFixed, -1, -1, -1},        // move to
    {0x0220, 2, Shape::kFixed, -1, -1, -1},        // offset the clip region
    {0x0228, 2, Shape::kFixed, 0, 1, -1},          // fill a region
    {0x0231, 2, Shape::kFixed, -1, -1, -1},        // font mapper flags
    {0x0234, 1, Shape::kFixed, 0, -1, -1},         // select a palette
    {0x02FA, 5, Shape::kFixed, -1, -1, -1},        // create a pen
    {0x02FB, 9, Shape::kFont, -1, -1, -1},         // create a font
    {0x02FC, 4, Shape::kFixed, -1, -1, -1},        // create a brush
    {0x0324, 1, Shape::kPoints, -1, -1, -1},       // polygon
    {0x0325, 1, Shape::kPoints, -1, -1, -1},       // polyline
    {0x0410, 4, Shape::kFixed, -1, -1, -1},        // scale the window extent
    {0x0412, 4, Shape::kFixed, -1, -1, -1},        // scale the viewport extent
    {0x0415, 4, Shape::kFixed, -1, -1, -1},        // exclude a clip rectangle
    {0x0416, 4, Shape::kFixed, -1, -1, -1},        // intersect the clip rectangle
    {0x0418, 4, Shape::kFixed, -1, -1, -1},        // ellipse
    {0x0419, 4, Shape::kFixed, -1, -1, -1},        // flood fill
    {0x041B, 4, Shape::kFixed, -1, -1, -1},        // rectangle
    {0x041F, 4, Shape::kFixed, -1, -1, -1},        // set a pixel
    {0x0429, 4, Shape::kFixed, 0, 1, -1},          // frame a region
    {0x0436, 2, Shape::kPalette, -1, -1, -1},      // animate the palette
    {0x0521, 1, Shape::kTextOut, -1, -1, -1},      // text
    {0x0538, 1, Shape::kPolyPolygon, -1, -1, -1},  // several polygons
    {0x0548, 5, Shape::kFixed, -1, -1, -1},        // extended flood fill
    {0x061C, 6, Shape::kFixed, -1, -1, -1},        // rounded rectangle
    {0x061D, 6, Shape::kFixed, -1, -1, -1},        // pattern fill
    {0x0626, 2, Shape::kEscape, -1, -1, -1},       // escape
    {0x0817, 8, Shape::kFixed, -1, -1, -1},        // arc
    {0x081A, 8, Shape::kFixed, -1, -1, -1},        // pie
    {0x0830, 8, Shape::kFixed, -1, -1, -1},        // chord
    {0x0940, 8, Shape::kDibOrNot, -1, -1, -1},     // bit block transfer of a bitmap
    {0x0A32, 4, Shape::kExtTextOut, -1, -1, -1},   // text with options
    {0x0B41, 10, Shape::kDibOrNot, -1, -1, -1},    // stretched transfer of a bitmap
    {0x0D33, 9, Shape::kDibToDevice, -1, -1, 0},   // bitmap to the device
    {0x0F43, 11, Shape::kDib, -1, -1, 2},          // stretched bitmap
};

const RecordKind* FindKind(uint32_t function) {
  for (const RecordKind& k : kRecordKinds)
    if (k.function == function) return &k;
  return nullptr;
}

// Checks a device-independent bitmap of avail bytes at p: a header of the
// 40-byte form or a later one, one plane, no compression (or bit fields),
// within the largest picture taken, and its colour table and rows all
// there. Its scan-line count goes to *rows.
bool DibSound(const uint8_t* p, uint64_t avail, uint32_t usage, uint32_t* rows) {
  if (avail < 40) return false;
  const uint32_t headerSize = Le32(p);
  const int32_t width = int32_t(Le32(p + 4));
  const int32_t height = int32_t(Le32(p + 8));
  const uint32_t planes = Le16(p + 12), bits = Le16(p + 14), compression = Le32(p + 16);
  const uint32_t used = Le32(p + 32);
  if (headerSize < 40 || headerSize > avail || planes != 1) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;
  const int64_t rowsCount = std::llabs(int64_t(height));
  if (!ImageClaimWithinLimits(width, rowsCount, 1)) return false;
  uint64_t entries = used;
  if (bits <= 8) {
    if (used > (1u << bits)) return false;
    if (used == 0) entries = 1u << bits;
  } else if (used > 256) {
    return false;
  }
  const uint64_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
  const uint64_t table = entries * (usage == kDibRgbColors ? 4 : 2);
  const uint64_t need = headerSize + masks + table + BitmapRowBytes(width, bits) * uint64_t(rowsCount);
  *rows = uint32_t(rowsCount);
  return need <= avail;
}

// Checks the part of a record after its fixed words.
MetafileFault CheckRecord(const RecordKind& kind, const uint8_t* params, uint64_t words, uint32_t objects) {
  auto word = [&](uint64_t i) { return Le16(params + 2 * i); };
  if (words < kind.words) return MetafileFault::kRecordTooShort;
  for (int8_t w : {kind.objectWord, kind.objectWord2})
    if (w >= 0 && word(uint64_t(w)) >= objects) return MetafileFault::kBadObject;
  uint64_t need = kind.words;
  switch (kind.shape) {
    case Shape::kFixed:
      break;
    case Shape::kPoints:
      need = 1 + 2 * uint64_t(word(0));
      break;
    case Shape::kPolyPolygon: {
      const uint64_t polygons = word(0);
      if (words < 1 + polygons) return MetafileFault::kRecordTooShort;
      uint64_t points = 0;
      for (uint64_t i = 0; i < polygons; ++i) points += word(1 + i);
      need = 1 + polygons + 2 * points;
      break;
    }
    case Shape::kPalette:
      need = 2 + 2 * uint64_t(word(1));
      break;
    case Shape::kEscape:
      need = 2 + (uint64_t(word(1)) + 1) / 2;
      break;
    case Shape::kTextOut:
      need = 1 + (uint64_t(word(0)) + 1) / 2 + 2;
      break;
    case Shape::kExtTextOut: {
      const uint64_t rectangle = (word(3) & 0x6) ? 4 : 0;  // opaque or clipped
      need = 4 + rectangle + (uint64_t(word(2)) + 1) / 2;
      break;
    }
    case Shape::kFont: {
      // The face name is read up to its terminator.
      bool ended = false;
      for (uint64_t at = 2 * uint64_t(kind.words); at < 2 * words && !ended; ++at) ended = params[at] == 0;
      if (!ended) return MetafileFault::kRecordTooShort;
      break;
    }
    case Shape::kDib:
    case Shape::kDibOrNot:
    case Shape::kDibToDevice: {
      // The plain form of a transfer record is one word longer than its
      // fixed words and carries no bitmap.
      if (kind.shape == Shape::kDibOrNot && words <= uint64_t(kind.words) + 1) {
        need = uint64_t(kind.words) + 1;
        break;
      }
      const uint32_t usage = kind.usageWord >= 0 ? word(uint64_t(kind.usageWord)) : kDibRgbColors;
      uint32_t rows = 0;
      if (!DibSound(params + 2 * uint64_t(kind.words), 2 * (words - kind.words), usage, &rows))
        return MetafileFault::kBadBitmap;
      // Scan lines to the device: the start and count name lines of the bitmap.
      if (kind.shape == Shape::kDibToDevice && uint64_t(word(1)) + word(2) > rows) return MetafileFault::kBadBitmap;
      break;
    }
  }
  return need <= words ? MetafileFault::kNone : MetafileFault::kRecordTooShort;
}

}  // namespace

const char* MetafileFaultName(MetafileFault fault) {
  switch (fault) {
    case MetafileFault::kNone: return "sound";
    case MetafileFault::kHeader: return "no metafile header";
    case MetafileFault::kNoSize: return "no picture size";
    case MetafileFault::kRecordOutside: return "a record runs past the file";
    case MetafileFault::kNoEnd: return "no end record";
    case MetafileFault::kUnknownRecord: return "a record of a kind not played";
    case MetafileFault::kRecordTooShort: return "a record shorter than it reads";
    case MetafileFault::kBadBitmap: return "a bitmap in a record is damaged or of no supported form";
    case MetafileFault::kBadObject: return "a record names an object slot the file does not have";
  }
  return "?";
}

MetafileFault ReadMetafilePicture(const uint8_t* d, size_t n, MetafilePicture* picture, ImageClaim* claim,
                                  uint16_t* function) {
  if (!d || !picture || !claim) return MetafileFault::kHeader;
  *picture = MetafilePicture();
  *claim = ImageClaim();
  size_t at = 0;
  bool placeable = false;
  int32_t inch = 0;
  if (n >= 4 && Le32(d) == kPlaceableKey) {
    if (n < kPlaceableSize) return MetafileFault::kHeader;
    placeable = true;
    const int32_t left = Signed16(Le16(d + 6)), top = Signed16(Le16(d + 8));
    const int32_t right = Signed16(Le16(d + 10)), bottom = Signed16(Le16(d + 12));
    inch = int32_t(Le16(d + 14));
    picture->left = left;
    picture->top = top;
    picture->extentX = right - left;
    picture->extentY = bottom - top;
    at = kPlaceableSize;
  }
  if (n - at < kHeaderSize) return MetafileFault::kHeader;
  const uint8_t* header = d + at;
  const uint32_t type = Le16(header), headerWords = Le16(header + 2), version = Le16(header + 4);
  if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x100 && version != 0x300))
    return MetafileFault::kHeader;
  const uint32_t objects = Le16(header + 10);

  bool haveOrigin = false, haveExtent = false;
  int32_t originX = 0, originY = 0, extentX = 0, extentY = 0;
  size_t record = at + kHeaderSize;
  for (;;) {
    if (n - record < 6) return MetafileFault::kNoEnd;
    const uint64_t recordWords = Le32(d + record);
    const uint32_t kindNumber = Le16(d + record + 4);
    if (function) *function = uint16_t(kindNumber);
    if (recordWords < 3 || recordWords * 2 > n - record) return MetafileFault::kRecordOutside;
    const uint8_t* params = d + record + 6;
    const uint64_t words = recordWords - 3;
    record += size_t(recordWords * 2);
    if (kindNumber == 0) {
      // The end record is three words: nothing after its kind.
      if (recordWords != 3) return MetafileFault::kNoEnd;
      break;
    }
    const RecordKind* kind = FindKind(kindNumber);
    if (!kind) return MetafileFault::kUnknownRecord;
    const MetafileFault fault = CheckRecord(*kind, params, words, objects);
    if (fault != MetafileFault::kNone) return fault;
    // The first window origin and extent give the size of a file without
    // a placeable header (both stored y first).
    if (kindNumber == 0x020B && !haveOrigin) {
      haveOrigin = true;
      originY = Signed16(Le16(params));
      originX = Signed16(Le16(params + 2));
    } else if (kindNumber == 0x020C && !haveExtent) {
      haveExtent = true;
      extentY = Signed16(Le16(params));
      extentX = Signed16(Le16(params + 2));
    }
  }
  if (function) *function = 0;
  picture->records = header;
  picture->size = record - at;

  if (placeable) {
    if (inch <= 0) return MetafileFault::kNoSize;
    const int64_t ex = std::llabs(int64_t(picture->extentX)), ey = std::llabs(int64_t(picture->extentY));
    picture->width = (ex * kMetafilePixelsPerInch + inch / 2) / inch;
    picture->height = (ey * kMetafilePixelsPerInch + inch / 2) / inch;
  } else {
    if (!haveExtent) return MetafileFault::kNoSize;
    picture->left = originX;
    picture->top = originY;
    picture->extentX = extentX;
    picture->extentY = extentY;
    picture->width = std::llabs(int64_t(extentX));
    picture->height = std::llabs(int64_t(extentY));
  }
  if (picture->width <= 0 || picture->height <= 0 || picture->extentX == 0 || picture->extentY == 0)
    return MetafileFault::kNoSize;
  claim->width = picture->width;
  claim->height = picture->height;
  claim->frames = 1;
  return MetafileFault::kNone;
}
