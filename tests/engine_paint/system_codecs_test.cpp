// Tif and wmf pictures: the metafile record check (everywhere), and in the
// Windows build the decoding through the system's codecs, from files made
// here: tif pages of colour, alpha and palette indices, metafiles with and
// without a placeable header. Elsewhere both formats are refused as not
// decodable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/paint/ImageCacheRecord.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/util/NameKey.h"
#include "platform/imagedecoder/ImageDecoder.h"
#include "platform/imagedecoder/MetafileCheck.h"
#include "tests/engine_core/TempDir.h"
#include "tests/engine_paint/DecodeRefusal.h"
#include "tests/engine_paint/TestImages.h"

namespace {

// Appends the low 16 bits, low byte first, and drops anything above them, so 0x12345 is stored as
// 45 23.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// The low word goes first, which together with Put16 gives little-endian order, the order both
// file formats here use.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Overwrites four bytes in place, low byte first. The buffer is not grown, so at + 3 must already
// lie inside it.
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// ---- tif files: little-endian, one uncompressed strip a page ----

struct TifPage {
  // The size goes into the directory as given and is not compared with pixels, so a test can claim
  // a width that the strip does not hold.
  uint32_t width = 0, height = 0;
  uint32_t samples = 3;  // 1 for palette indices
  uint32_t bits = 8;
  uint32_t photometric = 2;  // 2 colour, 3 palette
  bool alpha = false;        // a fourth sample of unassociated alpha
  Bytes pixels;              // the strip as stored
  std::vector<uint16_t> colorMap;  // red entries, then green, then blue
};

// Values are held as 32 bits whatever the type. The type decides whether Tif writes each in two
// bytes or four, and so whether they fit inside the entry.
struct TifEntry {
  uint16_t tag, type;  // type 3 short, 4 long
  std::vector<uint32_t> values;
};

// Each page is written as its strip, then the values too long for an entry, then its directory.
// The directories form a chain: linkAt is the place of the offset still to be filled in, first the
// one in the file header, later the one behind the previous directory. A firstIfd other than 0
// replaces the header's offset at the end, which makes a file whose directory cannot be found.
Bytes Tif(const std::vector<TifPage>& pages, uint32_t firstIfd = 0) {
  Bytes b = {'I', 'I', 42, 0, 0, 0, 0, 0};
  size_t linkAt = 4;
  for (const TifPage& p : pages) {
    const uint32_t strip = uint32_t(b.size());
    b.insert(b.end(), p.pixels.begin(), p.pixels.end());
    // The entries stand in rising order of tag, as the format requires, and the two optional ones
    // added below keep that order. BadTifAndWmfFilesAreRefused counts on the strip offset (273)
    // being the sixth entry, so a new entry before it would break that test.
    std::vector<TifEntry> entries = {
        {256, 4, {p.width}},
        {257, 4, {p.height}},
        {258, 3, std::vector<uint32_t>(p.samples, p.bits)},
        {259, 3, {1}},
        {262, 3, {p.photometric}},
        {273, 4, {strip}},
        {277, 3, {p.samples}},
        {278, 4, {p.height}},
        {279, 4, {uint32_t(p.pixels.size())}},
        {284, 3, {1}},
    };
    if (!p.colorMap.empty()) entries.push_back({320, 3, std::vector<uint32_t>(p.colorMap.begin(), p.colorMap.end())});
    if (p.alpha) entries.push_back({338, 3, {2}});
    // Values that do not fit in an entry go before the directory.
    std::vector<uint32_t> at(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
      // An entry has room for four bytes. The bit depths of a colour page are three shorts, 6
      // bytes, and go outside; the single short of a palette page stays inside. An offset of 0 in
      // at marks values kept inside, which cannot clash with a real offset because the file header
      // fills the first eight bytes.
      const size_t bytes = entries[i].values.size() * (entries[i].type == 3 ? 2 : 4);
      if (bytes <= 4) continue;
      // Offsets in a tif must be even, so a byte is added after a strip of odd length. The
      // directory gets the same treatment below.
      if (b.size() % 2) b.push_back(0);
      at[i] = uint32_t(b.size());
      for (uint32_t v : entries[i].values) entries[i].type == 3 ? Put16(b, v) : Put32(b, v);
    }
    if (b.size() % 2) b.push_back(0);
    // The directory starts here, so the offset left open by the header or by the page before can
    // now be filled in.
    Set32(b, linkAt, uint32_t(b.size()));
    Put16(b, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      const TifEntry& e = entries[i];
      Put16(b, e.tag);
      Put16(b, e.type);
      Put32(b, uint32_t(e.values.size()));
      if (at[i]) {
        Put32(b, at[i]);
      } else if (e.type == 3) {
        // Shorts kept inside are one or two. The second is written as 0 when absent, so that the
        // value field stays four bytes and the entry twelve.
        Put16(b, e.values[0]);
        Put16(b, e.values.size() > 1 ? e.values[1] : 0);
      } else {
        Put32(b, e.values[0]);
      }
    }
    // The 0 written here ends the chain. If another page follows, its directory's offset replaces
    // it.
    linkAt = b.size();
    Put32(b, 0);
  }
  // Done last, since the loop has by then put the true offset of the first directory in the same
  // place.
  if (firstIfd) Set32(b, 4, firstIfd);
  return b;
}

// Each pixel follows from its place and the shade: x = 2, y = 1 with shade 5 gives 25, 20, 195.
// With alpha, the column x = 0 is transparent and the rest opaque.
// TifPagesDecodeToTheirColoursAlphaAndFrames works out the same formula again, so the two must
// change together.
TifPage ColourPage(uint32_t w, uint32_t h, uint8_t shade, bool alpha = false) {
  TifPage p;
  p.width = w;
  p.height = h;
  p.samples = alpha ? 4 : 3;
  p.alpha = alpha;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      p.pixels.insert(p.pixels.end(), {uint8_t(10 * x + shade), uint8_t(20 * y), uint8_t(200 - shade)});
      if (alpha) p.pixels.push_back(x == 0 ? 0 : 255);
    }
  return p;
}

// ---- metafiles ----

struct Record {
  // The words after the function number, in stored order. Wmf works out the record's length from
  // their count, so a test makes a record too short by leaving words out.
  uint16_t function;
  std::vector<uint16_t> params;
};

// A metafile of the records (the end record added); with inch > 0 behind a
// placeable header whose bounding box is (0, 0)-(boxX, boxY).
Bytes Wmf(const std::vector<Record>& records, int inch = 0, int boxX = 0, int boxY = 0, uint16_t objects = 4) {
  Bytes b;
  // The placeable header takes 22 bytes, with the inch at bytes 14 and 15. Tests patch bytes by
  // these positions, so its layout must not shift.
  if (inch > 0) {
    Put32(b, 0x9AC6CDD7);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, uint32_t(boxX));
    Put16(b, uint32_t(boxY));
    Put16(b, uint32_t(inch));
    Put32(b, 0);
    uint16_t sum = 0;
    // The checksum is the exclusive or of the ten words before it, so it has to be worked out
    // after they are all written.
    for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(b[i] | b[i + 1] << 8);
    Put16(b, sum);
  }
  // 0 without a placeable header, 22 with one. The size field below counts from here and leaves
  // the placeable header out.
  const size_t header = b.size();
  Put16(b, 1);
  Put16(b, 9);
  Put16(b, 0x300);
  Put32(b, 0);  // the size in words, set below
  Put16(b, objects);
  Put32(b, 0);
  Put16(b, 0);
  std::vector<Record> all = records;
  // The end record is three words, 03 00 00 00 00 00 in bytes. The tests that remove or lengthen
  // it work on these last six bytes.
  all.push_back({0, {}});
  for (const Record& r : all) {
    // A record's length is counted in words and includes its own three: two for the length and one
    // for the function.
    Put32(b, uint32_t(3 + r.params.size()));
    Put16(b, r.function);
    for (uint16_t v : r.params) Put16(b, v);
  }
  // The size field lies six bytes into the metafile's 18-byte header. It can be set only now that
  // the records are written.
  Set32(b, header + 6, uint32_t((b.size() - header) / 2));
  return b;
}

// Draws the logical rectangle (0, 0)-(right, bottom) red with no outline.
std::vector<Record> RedBox(uint16_t right, uint16_t bottom) {
  // The brush and the pen are created in this order and so take object slots 0 and 1, which the
  // two select records name. A record that creates an object ahead of them would shift those
  // numbers.
  return {
      {0x02FC, {0, 0x00FF, 0, 0}},  // a solid brush of 0x0000FF (red)
      {0x012D, {0}},
      {0x02FA, {5, 0, 0, 0, 0}},  // a pen that draws nothing
      {0x012D, {1}},
      {0x041B, {bottom, right, 0, 0}},  // rectangle: bottom, right, top, left
  };
}

// A record carrying a 24-bit bitmap of w x h (rows of grey 0x40, or fewer
// bytes than they need), stretched to twice its size.
Record StretchDib(int16_t w, int16_t h, size_t rowBytesGiven) {
  // The source size is w x h and the target 2w x 2h, with heights placed before widths. The bitmap
  // follows as further parameter words.
  Record r{0x0F43,
           {0x0020, 0x00CC, 0, uint16_t(h), uint16_t(w), 0, 0, uint16_t(2 * h), uint16_t(2 * w), 0, 0}};
  Bytes dib;
  Put32(dib, 40);
  Put32(dib, uint32_t(w));
  Put32(dib, uint32_t(h));
  Put16(dib, 1);
  Put16(dib, 24);
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  // Rows of a 24-bit bitmap are padded to four bytes: 2 pixels take 6 bytes, stored as 8, so 2 x 2
  // needs 16. A 100 x 100 bitmap needs 30000, and the bad case passes 40.
  dib.resize(dib.size() + rowBytesGiven, 0x40);
  // Parameters are whole words and the loop below reads bytes in pairs, so an odd length would
  // make it read past the end.
  if (dib.size() % 2) dib.push_back(0);
  for (size_t i = 0; i < dib.size(); i += 2) r.params.push_back(uint16_t(dib[i] | dib[i + 1] << 8));
  return r;
}

TEST(SystemCodecs, MetafileRecordsAreCheckedBeforeAnyIsPlayed) {
  std::vector<Record> polygonShort = RedBox(10, 10);
  polygonShort.push_back({0x0324, {5, 0, 0, 1, 1}});  // five points, two given
  std::vector<Record> fontOpen = RedBox(10, 10);
  // The last two words are the face name, four letters A with no zero byte after them inside the
  // record.
  fontOpen.push_back({0x02FB, {12, 0, 0, 0, 400, 0, 0, 0, 0, 0x4141, 0x4141}});
  Bytes outside = Wmf(RedBox(10, 10), 96, 20, 10);
  // 22 bytes of placeable header and 18 of metafile header come before the first record, whose
  // length is its first field. 5000 words is far more than the file holds.
  Set32(outside, 22 + 18, 5000);  // the first record's length past the end
  Bytes noEnd = Wmf(RedBox(10, 10), 96, 20, 10);
  noEnd.resize(noEnd.size() - 6);
  Bytes longEnd = Wmf(RedBox(10, 10), 96, 20, 10);
  // The end record's length goes from 3 words to 4 and the two bytes added below supply the
  // fourth, so the record lies inside the file and is wrong only in its length.
  longEnd[longEnd.size() - 6] = 4;  // an end record with a word after it
  longEnd.insert(longEnd.end(), {0, 0});
  // Sizes are expected in pixels at 96 to the inch: a box of 300 x 150 at 1440 to the inch gives
  // 300 * 96 / 1440 = 20 by 10. They are compared only for sound files; the zeros in the other
  // rows are fillers.
  const struct {
    const char* name;
    Bytes bytes;
    MetafileFault fault;
    int64_t width, height;
  } cases[] = {
      {"placeable, 96 to the inch", Wmf(RedBox(10, 10), 96, 20, 10), MetafileFault::kNone, 20, 10},
      {"placeable, 1440 to the inch", Wmf(RedBox(10, 10), 1440, 300, 150), MetafileFault::kNone, 20, 10},
      {"window extent only", Wmf([] {
         // The extent is stored height first, so {10, 20} means 20 wide and 10 high.
         std::vector<Record> r = {{0x020C, {10, 20}}};
         for (const Record& x : RedBox(10, 10)) r.push_back(x);
         return r;
       }()),
       MetafileFault::kNone, 20, 10},
      {"a sound bitmap record", Wmf({StretchDib(2, 2, 16)}, 96, 4, 4), MetafileFault::kNone, 4, 4},
      {"not a metafile", Bytes(40, 0x11), MetafileFault::kHeader, 0, 0},
      {"placeable header cut short", Bytes{0xD7, 0xCD, 0xC6, 0x9A, 0, 0}, MetafileFault::kHeader, 0, 0},
      {"no window extent", Wmf(RedBox(10, 10)), MetafileFault::kNoSize, 0, 0},
      {"inch of 0", [] {
         Bytes b = Wmf(RedBox(10, 10), 96, 20, 10);
         // Only the inch is cleared and the checksum stays as it was. The expected fault is still
         // the missing size, not a bad header.
         b[14] = b[15] = 0;
         return b;
       }(),
       MetafileFault::kNoSize, 0, 0},
      {"empty bounding box", Wmf(RedBox(10, 10), 96, 0, 10), MetafileFault::kNoSize, 0, 0},
      {"a record past the end", outside, MetafileFault::kRecordOutside, 0, 0},
      {"no end record", noEnd, MetafileFault::kNoEnd, 0, 0},
      {"an end record longer than its three words", longEnd, MetafileFault::kNoEnd, 0, 0},
      {"a region record", Wmf({{0x06FF, std::vector<uint16_t>(12, 0)}}, 96, 4, 4), MetafileFault::kUnknownRecord,
       0, 0},
      {"more points than the record holds", Wmf(polygonShort, 96, 20, 10), MetafileFault::kRecordTooShort, 0, 0},
      {"a rectangle of three words", Wmf({{0x041B, {1, 1, 0}}}, 96, 4, 4), MetafileFault::kRecordTooShort, 0, 0},
      {"text longer than its record", Wmf({{0x0521, {40, 0x4141, 0, 0}}}, 96, 4, 4),
       MetafileFault::kRecordTooShort, 0, 0},
      {"a face name without its end", Wmf(fontOpen, 96, 20, 10), MetafileFault::kRecordTooShort, 0, 0},
      {"an object slot beyond the header's", Wmf({{0x012D, {4}}}, 96, 4, 4, 4), MetafileFault::kBadObject, 0, 0},
      {"a bitmap with rows missing", Wmf({StretchDib(100, 100, 40)}, 96, 4, 4), MetafileFault::kBadBitmap, 0, 0},
      {"a bitmap wider than the largest picture", Wmf({StretchDib(5000, 1, 15000)}, 96, 4, 4),
       MetafileFault::kBadBitmap, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MetafilePicture picture;
    ImageClaim claim;
    EXPECT_EQ(c.fault, ReadMetafilePicture(c.bytes.data(), c.bytes.size(), &picture, &claim));
    // After a fault only the fault itself is checked, and picture and claim are not read.
    if (c.fault != MetafileFault::kNone) continue;
    EXPECT_EQ(c.width, claim.width);
    EXPECT_EQ(c.height, claim.height);
    EXPECT_EQ(1, claim.frames);
    // The metafile proper ends with the end record.
    ASSERT_GE(picture.size, 24u);
    EXPECT_EQ(0, std::memcmp(picture.records + picture.size - 6, "\x03\x00\x00\x00\x00\x00", 6));
  }
}

#ifdef _WIN32

// A palette page of the given index bits: entry i = {i, 2 i, 255 - i},
// indices packed from the high bit, rows padded to a byte.
TifPage PalettePage(uint32_t bits, uint32_t w, const std::vector<uint8_t>& indices) {
  TifPage p;
  p.width = w;
  // The number of indices must be a multiple of w, or the last part row is lost.
  p.height = uint32_t(indices.size() / w);
  p.samples = 1;
  p.bits = bits;
  p.photometric = 3;
  const uint32_t entries = 1u << bits;
  for (int c = 0; c < 3; ++c)
    for (uint32_t i = 0; i < entries; ++i) {
      const uint32_t v = c == 0 ? i : c == 1 ? (2 * i) & 0xFF : 255 - i;
      // Colour map entries are 16 bits wide. Multiplying by 257 puts the value in both bytes, so
      // 255 becomes 65535 and 200 becomes 0xC8C8.
      p.colorMap.push_back(uint16_t(v * 257));
    }
  // Rounds up to whole bytes: 3 pixels of 4 bits are 12 bits, so 2 bytes a row.
  const uint32_t stride = (w * bits + 7) / 8;
  p.pixels.assign(size_t(stride) * p.height, 0);
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t bit = x * bits;
      // Moves the index to its place counted from the high bit. With 4 bits, x = 0 shifts by 4 and
      // x = 1 by 0, so 1, 15, 2 are stored as 1F 20. This holds for 1, 4 and 8 bits, where no
      // index crosses a byte, and each index must be below 1 << bits.
      p.pixels[y * stride + bit / 8] |= uint8_t(indices[y * w + x] << (8 - bits - bit % 8));
    }
  return p;
}

// Packs a pixel with red in the top byte and alpha in the lowest. Frames lie one after another in
// pixels. It expects four bytes a pixel and checks no bounds, so callers first assert the size,
// and it does not suit palette images.
uint32_t Rgba(const DecodedImage& image, int x, int y, int frame = 0) {
  const size_t at = ((size_t(frame) * image.height + y) * image.width + x) * 4;
  return uint32_t(image.pixels[at]) << 24 | uint32_t(image.pixels[at + 1]) << 16 |
         uint32_t(image.pixels[at + 2]) << 8 | image.pixels[at + 3];
}

TEST(SystemCodecs, TifPagesDecodeToTheirColoursAlphaAndFrames) {
  const struct {
    const char* name;
    std::vector<TifPage> pages;
    int32_t frames;
    bool alpha;
  } cases[] = {
      {"one colour page", {ColourPage(3, 2, 0)}, 1, false},
      {"a page with alpha", {ColourPage(3, 2, 0, true)}, 1, true},
      {"two pages of one size", {ColourPage(3, 2, 0), ColourPage(3, 2, 5)}, 2, false},
      {"a later page of another size ends the frames",
       {ColourPage(3, 2, 0), ColourPage(3, 2, 5), ColourPage(4, 2, 0)}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes tif = Tif(c.pages);
    DecodedImage image;
    ASSERT_EQ(ImageDecodeResult::kDecoded, DecodeImageBytes(tif.data(), uint32_t(tif.size()), kImageFormatTif, &image));
    EXPECT_EQ(3, image.width);
    EXPECT_EQ(2, image.height);
    ASSERT_EQ(c.frames, image.frameCount);
    EXPECT_EQ(std::vector<uint32_t>(size_t(c.frames), 0), image.delays);
    EXPECT_TRUE(image.palette.empty());
    EXPECT_EQ(c.alpha, image.hasAlpha);
    ASSERT_EQ(size_t(c.frames) * 3 * 2 * 4, image.pixels.size());
    for (int f = 0; f < c.frames; ++f) {
      // Matches the shades given to ColourPage in the table: 0 for the first page, 5 for the
      // second.
      const uint8_t shade = f == 0 ? 0 : 5;
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
          const uint32_t alpha = c.alpha && x == 0 ? 0 : 255;
          const uint32_t want = uint32_t(10 * x + shade) << 24 | uint32_t(20 * y) << 16 |
                                uint32_t(200 - shade) << 8 | alpha;
          // Under an alpha of 0 only the alpha is compared, so the colour left in a transparent
          // pixel is not fixed by this test.
          if (alpha) {
            EXPECT_EQ(want, Rgba(image, x, y, f)) << "frame " << f << " at " << x << "," << y;
          }
          else EXPECT_EQ(0u, Rgba(image, x, y, f) & 0xFF);
        }
    }
  }
}

TEST(SystemCodecs, TifPaletteIndicesArriveAsAPaletteRecord) {
  const struct {
    const char* name;
    uint32_t bits, width;
    std::vector<uint8_t> indices;
  } cases[] = {
      {"8-bit", 8, 2, {0, 200, 7, 255}},
      {"4-bit, odd width", 4, 3, {1, 15, 2, 9, 0, 14}},
      {"1-bit", 1, 10, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes tif = Tif({PalettePage(c.bits, c.width, c.indices)});
    DecodedImage image;
    ASSERT_EQ(ImageDecodeResult::kDecoded, DecodeImageBytes(tif.data(), uint32_t(tif.size()), kImageFormatTif, &image));
    EXPECT_EQ(int32_t(c.width), image.width);
    // The decoder gives one byte a pixel for each depth, with packed 1-bit and 4-bit indices
    // spread out and the row padding gone.
    EXPECT_EQ(c.indices, image.pixels);
    // Three bytes for each possible index, used or not: 6 for 1 bit, 48 for 4 bits, 768 for 8.
    ASSERT_EQ(size_t(3) << c.bits, image.palette.size());
    for (uint8_t i : c.indices) {
      EXPECT_EQ(i, image.palette[3 * i]);
      // The doubled value wraps at 256 just as in PalettePage: index 200 has green 400 - 256 =
      // 144.
      EXPECT_EQ(uint8_t(2 * i), image.palette[3 * i + 1]);
      EXPECT_EQ(uint8_t(255 - i), image.palette[3 * i + 2]);
    }
  }
  // Through the image cache's decoding: a palette record.
  MemoryPaintModule paint;
  const Bytes tif = Tif({PalettePage(8, 2, {0, 200, 7, 255})});
  ImageRecord record;
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  ASSERT_EQ(1u, paint.DecodeImage(tif.data(), uint32_t(tif.size()), NameHash(".tif"), &record));
  EXPECT_NE(0u, record.flags & LUMENVAR_IMAGE_PALETTE_RGB);
  EXPECT_EQ(256, record.paletteCount);
  // Four pixels at one byte each; the colours are not part of this size.
  ASSERT_EQ(4u, record.dataSize);
  EXPECT_EQ(200, record.pixels[1]);
  // Comes after the last look at record.pixels, since the data is released here.
  FreeImageRecordData(&record);
}

TEST(SystemCodecs, MetafilesPlayAtTheirSizeWithUntouchedPixelsClear) {
  std::vector<Record> extentOnly = {{0x020C, {10, 20}}};
  for (const Record& r : RedBox(10, 10)) extentOnly.push_back(r);
  // All three must come out as 20 x 10 with the red box on the left 10 x 10 pixels. At 192 to the
  // inch a box of 40 x 20 units is halved to that size, and so is the 20-unit rectangle.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"placeable, 96 to the inch", Wmf(RedBox(10, 10), 96, 20, 10)},
      {"placeable, 192 to the inch, drawn at half", Wmf(RedBox(20, 20), 192, 40, 20)},
      {"window extent only", Wmf(extentOnly)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    ASSERT_EQ(ImageDecodeResult::kDecoded,
              DecodeImageBytes(c.bytes.data(), uint32_t(c.bytes.size()), kImageFormatWmf, &image));
    ASSERT_EQ(20, image.width);
    ASSERT_EQ(10, image.height);
    EXPECT_EQ(1, image.frameCount);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(0xFF0000FFu, Rgba(image, 2, 2));
    EXPECT_EQ(0xFF0000FFu, Rgba(image, 7, 7));
    // Nothing is drawn right of the box, so these pixels must keep an alpha of 0. Their colour is
    // left open.
    EXPECT_EQ(0u, Rgba(image, 15, 5) & 0xFF);
    EXPECT_EQ(0u, Rgba(image, 19, 9) & 0xFF);
  }
  // A bitmap record is played: its grey covers the whole picture.
  const Bytes dib = Wmf({StretchDib(2, 2, 16)}, 96, 4, 4);
  DecodedImage image;
  ASSERT_EQ(ImageDecodeResult::kDecoded, DecodeImageBytes(dib.data(), uint32_t(dib.size()), kImageFormatWmf, &image));
  EXPECT_EQ(0x404040FFu, Rgba(image, 1, 1));
  // The 2 x 2 bitmap stretched to 4 x 4 leaves no pixel untouched, so unlike the red boxes the
  // picture reports no alpha.
  EXPECT_FALSE(image.hasAlpha);
}

TEST(SystemCodecs, BadTifAndWmfFilesAreRefused) {
  TifPage wide = ColourPage(2, 2, 0);
  // Only the claimed width changes, while the strip still holds 2 x 2 pixels. The result must be
  // kOverLimit, not kDamaged, so the size limit has to win over the short strip.
  wide.width = 5000;
  // A strip whose rows run past the end of the file: its offset moved to
  // five bytes before the end (the directory's sixth entry).
  Bytes shortStrip = Tif({ColourPage(3, 2, 0)});
  // Reads just the low two bytes of the directory's offset, which is enough for a file of this
  // small size.
  const uint32_t ifd = uint32_t(shortStrip[4] | shortStrip[5] << 8);
  // Skips the two-byte entry count, five entries of twelve bytes, and the tag, type and count of
  // the sixth. The strip needs 18 bytes and finds five.
  Set32(shortStrip, ifd + 2 + 5 * 12 + 8, uint32_t(shortStrip.size() - 5));
  // The results differ by how far reading gets: kNotDecodable when the bytes are not recognised as
  // the format, kDamaged when the content breaks its rules, kOverLimit when the size is too large.
  // The last case claims 50 inches, 50 * 96 = 4800 pixels a side.
  const RefusalCase cases[] = {
      {"tif header only", kImageFormatTif, Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, ImageDecodeResult::kDamaged},
      {"tif directory past the end", kImageFormatTif, Tif({ColourPage(3, 2, 0)}, 4000), ImageDecodeResult::kDamaged},
      {"tif strip shorter than its rows", kImageFormatTif, shortStrip, ImageDecodeResult::kDamaged},
      {"tif wider than the largest picture", kImageFormatTif, Tif({wide}), ImageDecodeResult::kOverLimit},
      {"a png named tif", kImageFormatTif, EncodePng(QuarterPicture(2, 2), 4), ImageDecodeResult::kNotDecodable},
      {"wmf placeable header cut short", kImageFormatWmf, Bytes{0xD7, 0xCD, 0xC6, 0x9A, 0, 0},
       ImageDecodeResult::kNotDecodable},
      {"wmf with a record past the end", kImageFormatWmf, [] {
         Bytes b = Wmf(RedBox(10, 10), 96, 20, 10);
         Set32(b, 22 + 18, 5000);
         return b;
       }(),
       ImageDecodeResult::kDamaged},
      {"wmf larger than the largest picture", kImageFormatWmf, Wmf(RedBox(10, 10), 1, 50, 50),
       ImageDecodeResult::kOverLimit},
  };
  for (const RefusalCase& c : cases) ExpectDecodeRefused(c);
  // The image cache's decoding refuses each with a line in the day log.
  TestFolderGuard folder(MakeTestDir("system_codecs"));
  const std::string& dir = folder.path();
  // Set before the first decode, so that the log lines land in the test folder, where they are
  // read back below.
  SetAppDir(dir.c_str());
  MemoryPaintModule paint;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* extension = c.format == kImageFormatTif ? ".tif" : ".wmf";
    ImageRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    EXPECT_EQ(0u, paint.DecodeImage(c.bytes.data(), uint32_t(c.bytes.size()), NameHash(extension), &record));
    // The line is recognised by extension and byte count. The reason after the colon is not
    // compared.
    const std::string line =
        std::string(extension) + " image of " + std::to_string(c.bytes.size()) + " bytes refused: ";
    EXPECT_NE(std::string::npos, ReadText(dir + GameLogFileName()).find(line)) << line;
  }
}

#else

// Both files are ones that the Windows tests expect to decode, so the refusal here comes from the
// build and not from the bytes.
TEST(SystemCodecs, WithoutTheSystemsCodecsTifAndWmfAreNotDecodable) {
  const Bytes tif = Tif({ColourPage(3, 2, 0)});
  const Bytes wmf = Wmf(RedBox(10, 10), 96, 20, 10);
  for (const auto& [format, bytes] : {std::pair{kImageFormatTif, tif}, std::pair{kImageFormatWmf, wmf}}) {
    DecodedImage image;
    EXPECT_EQ(ImageDecodeResult::kNotDecodable, DecodeImageBytes(bytes.data(), uint32_t(bytes.size()), format, &image));
    EXPECT_TRUE(image.pixels.empty());
  }
}

#endif

}  // namespace
