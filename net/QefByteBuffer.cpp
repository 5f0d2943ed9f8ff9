/*
 * Keeps the bytes in one malloc block whose used part runs from begin_ to end_. Append, Prepend
 * and Resize get room through Reserve, Clear through Grow, and both end in Reallocate, which moves
 * the data and so invalidates pointers taken earlier from Data or At. Taking bytes from the front
 * shifts the rest down, so begin_ stays the start of the block and can be handed to free.
 */
#include "net/QefByteBuffer.h"

#include <cstdlib>
#include <cstring>

QefByteBuffer::~QefByteBuffer() { std::free(begin_); }

QefByteBuffer::QefByteBuffer(QefByteBuffer&& other) noexcept
    : begin_(other.begin_), end_(other.end_), capacity_(other.capacity_) {
  other.begin_ = other.end_ = nullptr;
  other.capacity_ = 0;
}

QefByteBuffer& QefByteBuffer::operator=(QefByteBuffer&& other) noexcept {
  if (this != &other) {
    std::free(begin_);
    begin_ = other.begin_;
    end_ = other.end_;
    capacity_ = other.capacity_;
    other.begin_ = other.end_ = nullptr;
    other.capacity_ = 0;
  }
  return *this;
}

bool QefByteBuffer::RoundUp(size_t n, size_t* rounded) {
  // Refuses sizes whose rounding would wrap; otherwise 1500 becomes (1500 + 1023) / 1024 * 1024 =
  // 2048.
  if (n > SIZE_MAX - (kGranule - 1)) return false;
  *rounded = (n + kGranule - 1) / kGranule * kGranule;
  return true;
}

bool QefByteBuffer::Reallocate(size_t capacity) {
  // A new allocation receives the data and replaces the old one.
  const size_t size = Size();
  uint8_t* block = static_cast<uint8_t*>(std::malloc(capacity));
  if (block == nullptr) return false;
  if (size) std::memcpy(block, begin_, size);
  std::free(begin_);
  begin_ = block;
  end_ = block + size;
  capacity_ = capacity;
  return true;
}

size_t QefByteBuffer::Reserve(size_t n) {
  size_t rounded = 0;
  if (n <= capacity_ || !RoundUp(n, &rounded)) return 0;
  return Reallocate(rounded) ? capacity_ : 0;
}

size_t QefByteBuffer::Grow(size_t n) {
  size_t rounded = 0;
  if (n <= Size() || !RoundUp(n, &rounded) || rounded <= capacity_) return 0;
  return Reallocate(rounded) ? capacity_ : 0;
}

void QefByteBuffer::Clear() {
  end_ = begin_;
  Grow(kGranule);
}

size_t QefByteBuffer::Append(const void* bytes, size_t n) {
  if (n == 0) return 0;
  const size_t size = Size();
  if (n > SIZE_MAX - size) return 0;
  Reserve(size + n);
  // Reserve answers 0 both when the room was already there and when growth failed, so the capacity
  // decides.
  if (capacity_ < size + n) return 0;
  std::memcpy(end_, bytes, n);
  end_ += n;
  return n;
}

size_t QefByteBuffer::Prepend(const void* bytes, size_t n) {
  if (n == 0) return 0;
  const size_t size = Size();
  if (n > SIZE_MAX - size) return 0;
  Reserve(size + n);
  if (capacity_ < size + n) return 0;
  if (size) std::memmove(begin_ + n, begin_, size);
  std::memcpy(begin_, bytes, n);
  end_ += n;
  return n;
}

size_t QefByteBuffer::Read(void* target, size_t n) {
  if (n > capacity_) return 0;
  const size_t size = Size();
  const size_t count = n < size ? n : size;
  if (count == 0) return 0;
  if (target) std::memcpy(target, begin_, count);
  // With 10 bytes held and n = 4, the remaining 6 move to the front; the two ranges may overlap,
  // hence memmove.
  if (count < size) std::memmove(begin_, begin_ + count, size - count);
  end_ -= count;
  return count;
}

size_t QefByteBuffer::Discard(size_t n) { return Read(nullptr, n); }

size_t QefByteBuffer::Assign(const void* bytes, size_t n) {
  // Emptying first spares a reallocation the copy of the old data; if growth fails, the buffer
  // stays empty.
  end_ = begin_;
  return Append(bytes, n);
}

bool QefByteBuffer::Resize(size_t n) {
  if (n > capacity_) {
    Reserve(n);
    if (n > capacity_) return false;
  }
  end_ = begin_ + n;
  return true;
}
