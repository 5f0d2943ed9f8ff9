/*
 * One heap block holds the bytes, and the cursor is a raw pointer into it that both Append and the
 * reading calls move. Whoever replaces the block must therefore set the cursor again. To read back
 * what was appended, Seek to the start first.
 */
#include "engine/core/util/ByteBuffer.h"

#include <cstring>
#include <new>

CByteBuffer::CByteBuffer() {
  data_ = new uint8_t[kInitialCapacity]();
  cursor_ = data_;
}

CByteBuffer::~CByteBuffer() { delete[] data_; }

int32_t CByteBuffer::Reset() {
  size_ = 0;
  std::memset(data_, 0, size_t(capacity_));
  cursor_ = data_;
  return 0;
}

int32_t CByteBuffer::Append(const void* bytes, int32_t n) {
  if (n <= 0 || !bytes) return size_;
  // Keeps the doubling inside 32 bits: the total stays below 1073741823, so capacity ends at 2^30
  // at most.
  if (int64_t(size_) + n >= int64_t(INT32_MAX) / 2) return size_;
  // With 30 bytes stored, adding 2 reaches 32 and already doubles the block to 64.
  while (int64_t(size_) + n >= capacity_) {
    const int32_t grown = capacity_ * 2;
    uint8_t* bigger = new (std::nothrow) uint8_t[size_t(grown)]();
    if (!bigger) return size_;
    std::memcpy(bigger, data_, size_t(capacity_));
    delete[] data_;
    data_ = bigger;
    capacity_ = grown;
    cursor_ = data_ + size_;
  }
  std::memcpy(cursor_, bytes, size_t(n));
  cursor_ += n;
  size_ += n;
  return size_;
}

uint8_t* CByteBuffer::GetAt(int32_t offset) const {
  if (offset < 0 || offset > size_) return nullptr;
  return data_ + offset;
}

void CByteBuffer::Seek(int32_t offset) {
  if (offset < 0) offset = 0;
  cursor_ = data_ + (offset < size_ ? offset : size_);
}

void CByteBuffer::Skip(int32_t n) {
  const int32_t remaining = GetRemaining();
  if (n > remaining) n = remaining;
  // A negative n moves back, at most to the start: at offset 3, -5 becomes -3.
  if (n < -GetCursorOffset()) n = -GetCursorOffset();
  cursor_ += n;
}

int32_t CByteBuffer::Read(void* out, int32_t n) {
  if (n <= 0) return 0;
  const int32_t remaining = GetRemaining();
  if (n > remaining) n = remaining;
  std::memcpy(out, cursor_, size_t(n));
  cursor_ += n;
  return n;
}
