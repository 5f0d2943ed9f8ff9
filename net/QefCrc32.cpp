#include "net/QefCrc32.h"

#include "net/QefCrc32Worker.h"

#include <zlib.h>

QefCrc32::QefCrc32() { BuildTable(); }

uint32_t QefCrc32::Reflect(uint32_t value, int bits) {
  uint32_t out = 0;
  for (int i = 0; i < bits; ++i) {
    if (value & (1u << i)) out |= 1u << (bits - 1 - i);
  }
  return out;
}

void QefCrc32::BuildTable() {
  // The normal-form polynomial step applied to the reflected byte, then
  // reflected back: the classic derivation of the reflected table.
  const uint32_t poly = 0x04C11DB7u;
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = Reflect(i, 8) << 24;
    for (int k = 0; k < 8; ++k) c = (c << 1) ^ ((c & 0x80000000u) ? poly : 0);
    table_[i] = Reflect(c, 32);
  }
}

uint32_t QefCrc32::Update(const uint8_t* bytes, size_t n, uint32_t crc) const {
  // zlib's CRC is the same function with the complement applied on entry
  // and exit; it works on several bytes per step, which matters on the
  // frame path where every byte sent and received is checked.
  if (n == 0) return crc;
  return ~static_cast<uint32_t>(crc32_z(~crc & 0xFFFFFFFFul, bytes, n));
}

uint32_t QefCrc32::Compute(const uint8_t* bytes, size_t n,
                           uintptr_t window) const {
  if (bytes == nullptr || n == 0) return 0;
  if (QefCrc32IsWindow(window)) {
    return QefCrc32StartWorker(*this, bytes, n, window);
  }
  return ~Update(bytes, n, 0xFFFFFFFFu);
}

const QefCrc32& QefCrc32Table() {
  static const QefCrc32 table;
  return table;
}
