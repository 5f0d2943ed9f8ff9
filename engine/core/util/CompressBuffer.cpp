/*
 * Runs zlib's one-call compress and uncompress into arrays allocated without throwing. Both clear
 * the size word before anything can fail, so a null result comes with size 0.
 */
#include "engine/core/util/CompressBuffer.h"

#include <zlib.h>

#include <cstring>
#include <new>

uint8_t* CompressBuffer(uint32_t* outSize, const void* bytes, uint32_t n) {
  *outSize = 0;
  // compressBound always suffices, so one attempt is enough (and an empty
  // input cannot make a growing retry loop spin).
  uLongf length = compressBound(n);
  uint8_t* work = new (std::nothrow) uint8_t[length];
  if (!work) return nullptr;
  // Gives compress a valid address for an empty input, so bytes may be null when n is 0.
  static const uint8_t kEmpty = 0;
  if (compress(work, &length, n ? static_cast<const Bytef*>(bytes) : &kEmpty, n) != Z_OK) {
    delete[] work;
    return nullptr;
  }
  // The worst-case block is swapped for one of the real length.
  uint8_t* out = new (std::nothrow) uint8_t[length ? length : 1];
  if (out) {
    std::memcpy(out, work, length);
    *outSize = static_cast<uint32_t>(length);
  }
  delete[] work;
  return out;
}

uint8_t* UncompressBuffer(uint32_t* size, const void* bytes, uint32_t n) {
  // Taken first, because the same word carries the answer back.
  const uint32_t stated = *size;
  *size = 0;
  if (!bytes || n == 0) return nullptr;
  uint8_t* out = new (std::nothrow) uint8_t[stated ? stated : 1]();
  if (!out) return nullptr;
  uLongf length = stated;
  if (uncompress(out, &length, static_cast<const Bytef*>(bytes), n) != Z_OK) {
    delete[] out;
    return nullptr;
  }
  *size = static_cast<uint32_t>(length);
  return out;
}
