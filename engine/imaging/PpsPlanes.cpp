/*
 * Codes and decodes the planes of a frame. A frame is split into a leading plane and an alpha
 * plane, each is packed as run-length items or zlib data, and decoding fills the planes before
 * they are merged again. The run-length encoder marks the values that equal a neighbour, then
 * walks the same segments twice, first to measure and then to write. Both decoders accept only
 * input that fills the plane exactly.
 */
#include "engine/imaging/PpsPlanes.h"

#include <zlib.h>

#include <cstring>
#include <memory>

#include "engine/core/util/CompressBuffer.h"
#include "engine/imaging/PpsFormat.h"

namespace {

// The largest count two bytes can carry: 63 in the control byte plus 64 * 255 in the next. From
// kShortLimit on, a count no longer fits the control byte's six bits.
constexpr uint32_t kMaxSegment = 16383;
constexpr uint32_t kShortLimit = 64;

// Cuts n values of VB bytes into run and literal segments: a value equal to
// a neighbour belongs to a run; a segment ends where membership or the run's
// value changes, or after kMaxSegment values. emit(run, first, length).
template <uint32_t VB, class Emit>
void WalkSegments(const uint8_t* v, uint32_t n, const std::vector<uint8_t>& inRun, Emit emit) {
  auto same = [v](uint32_t a, uint32_t b) { return std::memcmp(v + a * VB, v + b * VB, VB) == 0; };
  uint32_t i = 0;
  while (i < n) {
    const bool run = inRun[i] != 0;
    uint32_t len = 1;
    while (i + len < n && len < kMaxSegment) {
      const uint32_t k = i + len;
      // The flag alone can't part two runs that touch: A A B B C is flagged 1 1 1 1 0, and the
      // value test cuts it into run 2, run 2, literal 1.
      if ((inRun[k] != 0) != run || (run && !same(k, i))) break;
      ++len;
    }
    emit(run, i, len);
    i += len;
  }
}

template <uint32_t VB>
PpsBytes EncodeRle(const uint8_t* v, uint32_t n) {
  std::vector<uint8_t> inRun(n, 0);
  // Written as i + 1 < n because n - 1 would wrap for an empty plane.
  for (uint32_t i = 0; i + 1 < n; ++i)
    if (std::memcmp(v + i * VB, v + (i + 1) * VB, VB) == 0) inRun[i] = inRun[i + 1] = 1;

  // This sum must mirror the writing pass below, or the reserved size is no longer exact.
  size_t total = 0;
  WalkSegments<VB>(v, n, inRun, [&](bool run, uint32_t, uint32_t len) {
    total += (len < kShortLimit ? 1 : 2) + (run ? VB : size_t(len) * VB);
  });
  PpsBytes out;
  out.reserve(total);
  WalkSegments<VB>(v, n, inRun, [&](bool run, uint32_t first, uint32_t len) {
    const uint8_t kind = run ? 0 : 1;
    if (len < kShortLimit) {
      out.push_back(uint8_t(len << 2 | kind));
    } else {
      // A run of 200 gives (200 & 63) << 2 | 2 = 34, then 200 >> 6 = 3; DecodeRle reads back 8 +
      // 64 * 3 = 200.
      out.push_back(uint8_t((len & 63) << 2 | (kind + 2)));
      out.push_back(uint8_t(len >> 6));
    }
    const uint8_t* src = v + size_t(first) * VB;
    out.insert(out.end(), src, src + (run ? VB : size_t(len) * VB));
  });
  return out;
}

}  // namespace

PpsBytes EncodeByteRle(const uint8_t* bytes, uint32_t n) { return EncodeRle<1>(bytes, n); }

PpsBytes EncodePixelRle(const uint8_t* pixels, uint32_t n) { return EncodeRle<3>(pixels, n); }

bool DecodeRle(const uint8_t* in, uint32_t inSize, uint32_t valueBytes, uint8_t* out,
               uint32_t outSize) {
  if (valueBytes != 1 && valueBytes != 3) return false;
  // 64-bit positions keep the bounds sums below from wrapping near the 32-bit limit.
  uint64_t ip = 0, op = 0;
  while (ip < inSize) {
    const uint8_t c = in[ip++];
    uint64_t count = c >> 2;
    if (c & 2) {
      if (ip >= inSize) return false;
      count += 64u * in[ip++];
    }
    if (count == 0) return false;
    const uint64_t bytes = count * valueBytes;
    // Tested before either copy branch, so nothing is written past outSize; items before a bad one
    // have already been written.
    if (op + bytes > outSize) return false;
    if (c & 1) {
      if (ip + bytes > inSize) return false;
      std::memcpy(out + op, in + ip, size_t(bytes));
      ip += bytes;
    } else {
      if (ip + valueBytes > inSize) return false;
      if (valueBytes == 1) {
        std::memset(out + op, in[ip], size_t(count));
      } else {
        for (uint64_t k = 0; k < count; ++k) std::memcpy(out + op + k * 3, in + ip, 3);
      }
      ip += valueBytes;
    }
    op += bytes;
  }
  return op == outSize;
}

PpsBytes CompressPlane(const uint8_t* bytes, uint32_t n) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> z(CompressBuffer(&size, bytes, n));
  if (!z) return {};
  return PpsBytes(z.get(), z.get() + size);
}

bool InflatePlane(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize) {
  uLongf length = outSize;
  // length goes in as the room available and comes back as the bytes produced. A stream that is
  // too short still gives Z_OK, hence the comparison after it.
  if (uncompress(out, &length, in, inSize) != Z_OK) return false;
  return length == outSize;
}

PpsBytes EncodeSmallerPlane(const uint8_t* plane, uint32_t values, bool indexed,
                            uint32_t* layout) {
  PpsBytes rle = indexed ? EncodeByteRle(plane, values) : EncodePixelRle(plane, values);
  PpsBytes z = CompressPlane(plane, values * (indexed ? 1 : 3));
  // An empty z means compression failed; without that test its size of 0 would beat the run-length
  // code. Equal sizes keep run-length.
  if (!z.empty() && rle.size() > z.size()) {
    *layout |= LUMENVAR_PPS_PLANE_ZLIB;
    return z;
  }
  *layout |= LUMENVAR_PPS_PLANE_RLE;
  return rle;
}

void SplitPlanes(const uint8_t* frame, uint32_t pixels, uint32_t bytesPerPixel, uint8_t* lead,
                 uint8_t* alpha) {
  // Alpha is the last byte of a pixel, so 4 bytes split 3 + 1 and 2 bytes split 1 + 1.
  const uint32_t leadBytes = bytesPerPixel - 1;
  for (uint32_t i = 0; i < pixels; ++i) {
    const uint8_t* p = frame + size_t(i) * bytesPerPixel;
    std::memcpy(lead + size_t(i) * leadBytes, p, leadBytes);
    alpha[i] = p[leadBytes];
  }
}

void MergePlanes(const uint8_t* lead, const uint8_t* alpha, uint32_t pixels,
                 uint32_t bytesPerPixel, uint8_t* frame) {
  const uint32_t leadBytes = bytesPerPixel - 1;
  for (uint32_t i = 0; i < pixels; ++i) {
    uint8_t* p = frame + size_t(i) * bytesPerPixel;
    std::memcpy(p, lead + size_t(i) * leadBytes, leadBytes);
    p[leadBytes] = alpha ? alpha[i] : 255;
  }
}
