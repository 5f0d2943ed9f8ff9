// CRC-32 of IEEE 802.3 as used by zlib and PNG: reflected, polynomial
// 0x04C11DB7 (0xEDB88320 reflected), initial value 0xFFFFFFFF, final
// complement. The table is read-only once built, so one object may be shared
// by threads; the bulk update runs on zlib's multi-byte implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class QefCrc32 {
 public:
  // Builds the table.
  QefCrc32();

  // The raw CRC register after n more bytes, as if stepped byte by byte:
  // crc := table[(crc ^ byte) & 0xFF] ^ (crc >> 8). No initial value and no
  // final complement are applied.
  uint32_t Update(const uint8_t* bytes, size_t n, uint32_t crc) const;

  // The CRC-32 of n bytes; 0 for null bytes or n = 0.
  //
  // With a progress window (the handle of an existing window): the CRC is
  // taken on a worker thread that reports its progress to the window and
  // posts the result to the window's parent (see QefCrc32Worker.h); the
  // answer is the worker's thread handle (its 32 significant bits; the
  // caller closes it), or 0 when the thread cannot start. A handle that is
  // not a window's is ignored: the CRC is answered at once.
  uint32_t Compute(const uint8_t* bytes, size_t n, uintptr_t window = 0) const;

  // The reflected CRC step of byte i.
  uint32_t Entry(uint8_t i) const { return table_[i]; }

  // The low `bits` bits of value in reverse order.
  static uint32_t Reflect(uint32_t value, int bits);

 private:
  void BuildTable();

  uint32_t table_[256];
};

// The process-wide table (built on first use, thread-safe).
const QefCrc32& QefCrc32Table();
