// A growable byte buffer: the data always starts at the beginning of the
// allocation, the capacity is a whole multiple of 1024 bytes and only grows,
// and a buffer that never held data has no allocation. No lock: a buffer
// belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

class QefByteBuffer {
 public:
  static constexpr size_t kGranule = 1024;

  QefByteBuffer() = default;
  virtual ~QefByteBuffer();

  QefByteBuffer(const QefByteBuffer&) = delete;
  QefByteBuffer& operator=(const QefByteBuffer&) = delete;
  QefByteBuffer(QefByteBuffer&& other) noexcept;
  QefByteBuffer& operator=(QefByteBuffer&& other) noexcept;

  size_t Size() const { return static_cast<size_t>(end_ - begin_); }
  size_t Capacity() const { return capacity_; }
  // begin + offset (null without allocation).
  uint8_t* At(size_t offset) { return begin_ ? begin_ + offset : nullptr; }
  const uint8_t* At(size_t offset) const {
    return begin_ ? begin_ + offset : nullptr;
  }
  uint8_t* Data() { return begin_; }
  const uint8_t* Data() const { return begin_; }

  // When n exceeds the capacity, moves the data into a new allocation of
  // ceil(n / 1024) * 1024 bytes and answers the new capacity; else 0 (also
  // when the allocation fails, which leaves the buffer as it was).
  size_t Reserve(size_t n);
  // When n exceeds the size and its rounded size exceeds the capacity, grows
  // the allocation to that and answers the new capacity; else 0.
  size_t Grow(size_t n);
  // Size 0, then Grow(1024): a cleared buffer holds at least 1 KiB.
  void Clear();
  // Adds n bytes at the end; answers n, or 0 when the buffer cannot grow.
  size_t Append(const void* bytes, size_t n);
  // Adds n bytes at the front; answers n, or 0 when the buffer cannot grow.
  size_t Prepend(const void* bytes, size_t n);
  // n above the capacity: 0. Else copies min(n, size) bytes from the front
  // to target, removes them and answers their count.
  size_t Read(void* target, size_t n);
  // As Read without copying.
  size_t Discard(size_t n);
  // Replaces the content with n bytes; answers n, or 0 when it cannot grow.
  size_t Assign(const void* bytes, size_t n);
  // Makes the size n, growing the allocation when needed (bytes beyond the
  // old size are unspecified until written through At). False when the
  // buffer cannot grow.
  bool Resize(size_t n);

 private:
  static bool RoundUp(size_t n, size_t* rounded);
  bool Reallocate(size_t capacity);

  uint8_t* begin_ = nullptr;
  uint8_t* end_ = nullptr;
  size_t capacity_ = 0;
};
