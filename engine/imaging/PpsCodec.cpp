/*
 * Converts an ImageRecord to and from the bytes of a pps file. A file is a header, an optional
 * palette, then for each frame a header and up to two coded parts, and an optional trailer word.
 * EncodePps codes all frames first, because the header needs the total size, and then writes
 * everything in file order. DecodePps checks all sizes and frame positions, decodes the frames in
 * order, since a frame may be a difference from the one before, and fills the record last.
 * SavePpsFile writes an already encoded image to disk.
 */
#include "engine/imaging/PpsCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/util/FileUtil.h"

namespace {

// No coding of the format expands one file byte to more than this many
// decoded bytes (a long pixel run: 5 bytes for 16383 pixels of 4 bytes).
constexpr uint64_t kMaxExpansion = 16384;

// An undefined mode has to be refused before coding: the default branch in EncodePpsFrame would
// otherwise code it like PPS_MODE_SMALLER.
bool ModeIsDefined(uint8_t mode) {
  return mode == PPS_MODE_RAW || (mode >= PPS_MODE_RLE && mode <= PPS_MODE_SMALLER);
}

// What a frame looks like in memory, from the image flags.
struct FrameShape {
  bool indexed;
  bool alpha;
  uint32_t bytesPerPixel;
  uint32_t pixels;
  uint64_t decodedSize;
  // Members are initialised in declaration order, so pixels and bytesPerPixel must stay declared
  // before decodedSize. The largest pixel count, 65535 * 65535, still fits 32 bits; the byte size
  // may not, hence its 64 bits.
  FrameShape(uint32_t flags, uint16_t width, uint16_t height)
      : indexed((flags & (LUMENVAR_IMAGE_PALETTE_BLOCK | LUMENVAR_IMAGE_PALETTE_RGB)) != 0),
        alpha((flags & LUMENVAR_IMAGE_ALPHA) != 0),
        bytesPerPixel(ImageBytesPerPixel(flags)),
        pixels(uint32_t(width) * height),
        decodedSize(uint64_t(pixels) * bytesPerPixel) {}
  // Bytes a value of the leading plane (colour or index).
  uint32_t LeadBytes() const { return indexed ? 1 : 3; }
  // The layout bits stored in each frame header, which DecodePpsFrame compares with the image
  // flags.
  uint32_t Layout() const {
    return (indexed ? LUMENVAR_PPS_INDEXED : 0u) | (alpha ? LUMENVAR_PPS_ALPHA : 0u);
  }
};

// A coded frame kept in memory until the file size is known. part1 holds the leading plane, or the
// whole frame in raw mode; part2 holds the alpha plane and is empty without one.
struct CodedFrame {
  PpsFrameHeader head;
  PpsBytes part1, part2;
  uint64_t Size() const { return uint64_t(part1.size()) + part2.size(); }
};

// One frame, optionally as its difference from the previous frame.
CodedFrame EncodePpsFrame(const uint8_t* frame, const uint8_t* previous, const FrameShape& shape,
                          uint8_t mode) {
  CodedFrame out;
  const size_t size = size_t(shape.decodedSize);
  out.head.layout = shape.Layout();
  out.head.decodedSize = uint32_t(size);
  PpsBytes difference;
  const uint8_t* bytes = frame;
  if (previous) {
    out.head.layout |= LUMENVAR_PPS_XOR;
    difference.resize(size);
    // Bytes that did not change become 0, so a mostly still picture turns into long runs that code
    // well.
    for (size_t i = 0; i < size; ++i) difference[i] = frame[i] ^ previous[i];
    bytes = difference.data();
  }
  if (mode == PPS_MODE_RAW) {
    out.part1.assign(bytes, bytes + size);
    return out;
  }

  PpsBytes lead, alpha;
  const uint8_t* leadPlane = bytes;
  // Index pixels without alpha already form a single plane and are coded in place; other layouts
  // are split first. For 32-bit pixels without the alpha flag the split-off alpha is not stored.
  if (!shape.indexed || shape.alpha) {
    lead.resize(size_t(shape.pixels) * shape.LeadBytes());
    alpha.resize(shape.pixels);
    SplitPlanes(bytes, shape.pixels, shape.bytesPerPixel, lead.data(), alpha.data());
    leadPlane = lead.data();
  }
  const uint32_t leadSize = shape.pixels * shape.LeadBytes();
  switch (mode) {
    case PPS_MODE_RLE:
    case PPS_MODE_RLE_ZLIB:
      out.part1 = shape.indexed ? EncodeByteRle(leadPlane, shape.pixels)
                                : EncodePixelRle(leadPlane, shape.pixels);
      break;
    case PPS_MODE_ZLIB:
      out.part1 = CompressPlane(leadPlane, leadSize);
      break;
    default:
      // The layout word is passed along because in this mode the decoder looks there for
      // LUMENVAR_PPS_PLANE_ZLIB to know how the plane was coded.
      out.part1 = EncodeSmallerPlane(leadPlane, shape.pixels, shape.indexed, &out.head.layout);
      break;
  }
  // Only PPS_MODE_RLE run-codes the alpha plane; the other modes reaching this point compress it,
  // and the decoder makes the same choice.
  if (shape.alpha)
    out.part2 = mode == PPS_MODE_RLE ? EncodeByteRle(alpha.data(), shape.pixels)
                                     : CompressPlane(alpha.data(), shape.pixels);
  return out;
}

// Decodes one frame's parts into `out` (the frame's decoded size).
// `lead` and `alpha` are work planes of the right sizes.
bool DecodePpsFrame(uint8_t mode, const PpsFrameHeader& head, const uint8_t* part1,
                    const uint8_t* part2, const uint8_t* previous, const FrameShape& shape,
                    uint8_t* out, PpsBytes& lead, PpsBytes& alpha) {
  const uint32_t size = uint32_t(shape.decodedSize);
  // A frame whose planes differ from what the image flags promise would not match the work planes,
  // so it is refused.
  if ((head.layout & (LUMENVAR_PPS_INDEXED | LUMENVAR_PPS_ALPHA)) != shape.Layout()) return false;
  if (mode == PPS_MODE_RAW) {
    if (head.part1Size != size) return false;
    std::memcpy(out, part1, size);
  } else {
    // A lone index plane is decoded directly into the output; the others go through the work
    // planes and are merged.
    const bool straight = shape.indexed && !shape.alpha;
    uint8_t* leadPlane = straight ? out : lead.data();
    const uint32_t leadSize = shape.pixels * shape.LeadBytes();
    const bool zlibLead = mode == PPS_MODE_ZLIB ||
                          (mode == PPS_MODE_SMALLER && (head.layout & LUMENVAR_PPS_PLANE_ZLIB));
    const bool ok = zlibLead ? InflatePlane(part1, head.part1Size, leadPlane, leadSize)
                             : DecodeRle(part1, head.part1Size, shape.LeadBytes(), leadPlane, leadSize);
    if (!ok) return false;
    if (shape.alpha) {
      const bool alphaOk =
          mode == PPS_MODE_RLE ? DecodeRle(part2, head.part2Size, 1, alpha.data(), shape.pixels)
                               : InflatePlane(part2, head.part2Size, alpha.data(), shape.pixels);
      if (!alphaOk) return false;
    }
    if (!straight)
      MergePlanes(leadPlane, shape.alpha ? alpha.data() : nullptr, shape.pixels,
                  shape.bytesPerPixel, out);
  }
  // The previous frame is already restored, so a second XOR gives the original: 0x5A stored
  // against 0x0F is 0x55, and 0x55 ^ 0x0F is 0x5A again. The first frame has no previous one, so
  // its XOR bit has no effect.
  if (previous && (head.layout & LUMENVAR_PPS_XOR)) {
    for (uint32_t i = 0; i < size; ++i) out[i] ^= previous[i];
    // A 32-bit frame without an alpha plane is opaque: the difference covers
    // only its colour plane, so its alpha bytes are 255 after the XOR too.
    if (mode != PPS_MODE_RAW && !shape.indexed && !shape.alpha)
      for (uint32_t i = 3; i < size; i += 4) out[i] = 255;
  }
  return true;
}

// Buffers handed to an ImageRecord are released with std::free, so they must be held the same way
// until then.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using MallocPtr = std::unique_ptr<T, FreeDeleter>;

template <class T>
MallocPtr<T> Allocate(uint64_t bytes) {
  // At least one byte is requested, so a null result means failure and not an empty buffer.
  return MallocPtr<T>(static_cast<T*>(std::calloc(size_t(std::max<uint64_t>(bytes, 1)), 1)));
}

}  // namespace

// Gives an empty result when the record cannot be coded. With LUMENVAR_IMAGE_PALETTE_BLOCK the
// palette is taken from block, or written as zeros when block is null; record.palette is not used.
PpsBytes EncodePps(const ImageRecord& record, const uint8_t* block, uint8_t mode) {
  if (!ModeIsDefined(mode) || !record.pixels || record.frameWidth == 0 || record.frameHeight == 0)
    return {};
  // The changed mark is run-time state and does not go into the file.
  const uint32_t flags = record.flags & ~uint32_t(LUMENVAR_IMAGE_CHANGED);
  const FrameShape shape(flags, record.frameWidth, record.frameHeight);
  // Only frames wholly present in the buffer are written. With 400 bytes a frame, dataSize 1000
  // and frameCount 3, two frames are kept. The zero-size test above keeps the divisor from being
  // 0.
  const uint64_t frames = std::min<uint64_t>(std::max<uint16_t>(record.frameCount, 1),
                                             record.dataSize / shape.decodedSize);
  if (frames == 0) return {};

  static const uint8_t kZeroBlock[kImagePaletteBlockSize] = {};
  const uint8_t* palette = nullptr;
  uint32_t paletteBytes = 0;
  if (flags & LUMENVAR_IMAGE_PALETTE_BLOCK) {
    palette = block ? block : kZeroBlock;
    paletteBytes = kImagePaletteBlockSize;
  } else if (flags & LUMENVAR_IMAGE_PALETTE_RGB) {
    paletteBytes = uint32_t(record.paletteCount) * 3;
    palette = record.palette;
    if (paletteBytes && !palette) return {};
  }

  std::vector<CodedFrame> coded;
  coded.reserve(size_t(frames));
  uint64_t fileSize = kPpsHeaderSize + paletteBytes;
  for (uint64_t f = 0; f < frames; ++f) {
    const uint8_t* frame = record.pixels + f * shape.decodedSize;
    CodedFrame plain = EncodePpsFrame(frame, nullptr, shape, mode);
    if (f > 0 && (flags & LUMENVAR_IMAGE_XOR_FRAMES)) {
      CodedFrame diff = EncodePpsFrame(frame, frame - shape.decodedSize, shape, mode);
      // Both forms carry a frame header of equal size, so comparing the parts is enough. On a tie
      // the plain form stays, which needs no previous frame to decode.
      if (diff.Size() < plain.Size()) plain = std::move(diff);
    }
    plain.head.value = frames > 1 && record.frameValues ? record.frameValues[f] : 0;
    plain.head.part1Size = uint32_t(plain.part1.size());
    plain.head.part2Size = uint32_t(plain.part2.size());
    fileSize += kPpsFrameHeaderSize + plain.Size();
    coded.push_back(std::move(plain));
  }
  if (flags & LUMENVAR_IMAGE_TRAILER) fileSize += kPpsTrailerSize;
  // The header stores both sizes in 32 bits. Each part is counted in fileSize, so this also covers
  // the part sizes narrowed above.
  if (fileSize > 0xFFFFFFFFu || frames * shape.decodedSize > 0xFFFFFFFFu) return {};

  PpsHeader header;
  header.mode = mode;
  header.flags = flags;
  header.frameCount = uint16_t(frames);
  header.width = record.frameWidth;
  header.height = record.frameHeight;
  header.colorKey = record.colorKey;
  header.decodedSize = uint32_t(frames * shape.decodedSize);
  header.fileSize = uint32_t(fileSize);
  header.paletteCount = record.paletteCount;

  // The buffer has exactly the counted size, so the writes below must follow the same pieces as
  // the sum in fileSize.
  PpsBytes out(static_cast<size_t>(fileSize));
  uint8_t* p = out.data();
  WritePpsHeader(header, p);
  p += kPpsHeaderSize;
  if (paletteBytes) std::memcpy(p, palette, paletteBytes);
  p += paletteBytes;
  for (const CodedFrame& c : coded) {
    WritePpsFrameHeader(c.head, p);
    p += kPpsFrameHeaderSize;
    if (!c.part1.empty()) std::memcpy(p, c.part1.data(), c.part1.size());
    p += c.part1.size();
    if (!c.part2.empty()) std::memcpy(p, c.part2.data(), c.part2.size());
    p += c.part2.size();
  }
  if (flags & LUMENVAR_IMAGE_TRAILER) {
    // The casts to uint16_t stop a negative low half from spreading its sign into the high half.
    // High 1 and low 2 give the bytes 2, 0, 1, 0.
    const uint32_t word = (uint32_t(uint16_t(record.trailerHigh)) << 16) | uint16_t(record.trailerLow);
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(word >> (8 * i));
  }
  return out;
}

// Returns the decoded size, or 0 on failure with the record untouched. Buffers the record already
// points to are overwritten without being freed, so the caller must deal with them first.
uint32_t DecodePps(const uint8_t* data, uint32_t size, ImageRecord* record) {
  PpsHeader h;
  if (!record || !ReadPpsHeader(data, size, &h)) return 0;
  if (!ModeIsDefined(h.mode) || h.frameCount == 0 || h.width == 0 || h.height == 0) return 0;
  const uint32_t flags = h.flags & ~uint32_t(LUMENVAR_IMAGE_CHANGED);
  const FrameShape shape(flags, h.width, h.height);
  // The header's sizes must agree before any pixel is addressed.
  if (uint64_t(h.frameCount) * shape.decodedSize != h.decodedSize) return 0;
  // Bytes after fileSize are allowed and ignored; a file shorter than its stated size is refused.
  if (h.fileSize < kPpsHeaderSize || h.fileSize > size) return 0;
  // Keeps a tiny file from demanding a huge buffer: 100 bytes may claim at most 1638400 decoded
  // bytes.
  if (h.decodedSize > uint64_t(h.fileSize) * kMaxExpansion) return 0;
  // The trailer is set aside first, so neither the palette nor a frame can reach into it.
  const uint64_t end = h.fileSize - ((flags & LUMENVAR_IMAGE_TRAILER) ? kPpsTrailerSize : 0);
  if (end < kPpsHeaderSize) return 0;
  uint64_t pos = kPpsHeaderSize;

  MallocPtr<uint8_t> palette;
  uint32_t paletteBytes = 0;
  if (flags & LUMENVAR_IMAGE_PALETTE_BLOCK)
    paletteBytes = kImagePaletteBlockSize;
  else if (flags & LUMENVAR_IMAGE_PALETTE_RGB)
    paletteBytes = uint32_t(h.paletteCount) * 3;
  if (paletteBytes) {
    if (pos + paletteBytes > end) return 0;
    palette = Allocate<uint8_t>(paletteBytes);
    if (!palette) return 0;
    std::memcpy(palette.get(), data + pos, paletteBytes);
    pos += paletteBytes;
  }
  MallocPtr<uint32_t> values;
  // Without this flag the values in the frame headers are dropped and the record's frameValues is
  // null.
  if (flags & LUMENVAR_IMAGE_FRAME_VALUES) {
    values = Allocate<uint32_t>(uint64_t(h.frameCount) * 4);
    if (!values) return 0;
  }
  // Every frame header and part must lie inside the file before the pixel
  // buffer is taken.
  std::vector<uint64_t> frameAt(h.frameCount);
  for (uint32_t f = 0; f < h.frameCount; ++f) {
    if (pos + kPpsFrameHeaderSize > end) return 0;
    const PpsFrameHeader fh = ReadPpsFrameHeader(data + pos);
    if (fh.decodedSize != shape.decodedSize) return 0;
    // A raw frame is its decoded bytes: the file must hold all of them.
    if (h.mode == PPS_MODE_RAW && fh.part1Size != shape.decodedSize) return 0;
    // The sum is 64-bit, so part sizes close to the 32-bit limit cannot wrap back inside the file.
    const uint64_t next = pos + kPpsFrameHeaderSize + fh.part1Size + fh.part2Size;
    if (next > end) return 0;
    frameAt[f] = pos;
    pos = next;
  }

  MallocPtr<uint8_t> pixels = Allocate<uint8_t>(h.decodedSize);
  if (!pixels) return 0;
  // The work planes are allocated once and reused by every frame, as all frames share one shape.
  PpsBytes lead(size_t(shape.pixels) * shape.LeadBytes()), alpha(shape.alpha ? shape.pixels : 0);
  for (uint32_t f = 0; f < h.frameCount; ++f) {
    const PpsFrameHeader fh = ReadPpsFrameHeader(data + frameAt[f]);
    const uint8_t* part1 = data + frameAt[f] + kPpsFrameHeaderSize;
    uint8_t* out = pixels.get() + f * shape.decodedSize;
    // Points into the same pixel buffer, which is why the frames must be decoded from first to
    // last.
    const uint8_t* previous = f > 0 ? out - shape.decodedSize : nullptr;
    if (!DecodePpsFrame(h.mode, fh, part1, part1 + fh.part1Size, previous, shape, out, lead, alpha))
      return 0;
    if (values) values.get()[f] = fh.value;
  }

  // The trailer follows the last frame (inside the file: pos <= end).
  int16_t trailerHigh = 0, trailerLow = 0;
  if (flags & LUMENVAR_IMAGE_TRAILER) {
    const uint8_t* t = data + pos;
    trailerLow = int16_t(uint16_t(t[0] | (t[1] << 8)));
    trailerHigh = int16_t(uint16_t(t[2] | (t[3] << 8)));
  }
  // Nothing below can fail, so the record is never left half filled.
  record->trailerHigh = trailerHigh;
  record->trailerLow = trailerLow;
  record->frameCount = h.frameCount;
  record->frameWidth = h.width;
  record->frameHeight = h.height;
  record->colorKey = h.colorKey;
  // With a palette block and no colour key in force, the key becomes 256, which no index byte can
  // equal.
  if ((flags & LUMENVAR_IMAGE_PALETTE_BLOCK) && !(flags & LUMENVAR_IMAGE_COLORKEY))
    record->colorKey = kImageNoKeyIndex;
  record->dataSize = h.decodedSize;
  record->flags = flags;
  record->paletteCount = h.paletteCount;
  // Ownership passes to the record here; on every earlier return the holders free the buffers
  // themselves.
  record->palette = palette.release();
  record->frameValues = values.release();
  record->pixels = pixels.release();
  return h.decodedSize;
}

// Writes the fileSize bytes named by the header, which may be fewer than the vector holds. Returns
// 1 when written, 0 when the header is unreadable, claims more than is there, or the write fails.
int32_t SavePpsFile(const PpsBytes& image, const char* path) {
  PpsHeader h;
  if (!ReadPpsHeader(image.data(), uint32_t(image.size()), &h) || h.fileSize > image.size())
    return 0;
  return WriteWholeFile(path, image.data(), h.fileSize) ? 1 : 0;
}
