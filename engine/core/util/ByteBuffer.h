// Growable byte buffer of the engine (replay files and other writers):
// appends at the cursor, keeps at least one spare byte, reads through a
// cursor that never passes the stored bytes.
#pragma once

#include <cstdint>

class CByteBuffer {
 public:
  static constexpr int32_t kInitialCapacity = 32;

  CByteBuffer();
  ~CByteBuffer();
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;

  // Size 0, cursor at the start, data zero-filled, capacity kept. Returns 0.
  int32_t Reset();
  // Copies n bytes to the cursor, growing by doubling while
  // size + n >= capacity; returns the new size. A request that would pass
  // the 32-bit size, or whose memory cannot be had, appends nothing.
  int32_t Append(const void* bytes, int32_t n);

  uint8_t* GetData() const { return data_; }
  uint8_t* GetCursor() const { return cursor_; }
  int32_t GetSize() const { return size_; }
  int32_t GetCapacity() const { return capacity_; }
  // Offset of the cursor from the start of the data.
  int32_t GetCursorOffset() const { return static_cast<int32_t>(cursor_ - data_); }
  // Bytes between the cursor and the end of the stored data.
  int32_t GetRemaining() const { return size_ - GetCursorOffset(); }
  // Pointer to that byte; offset equal to the size is the end position;
  // null beyond it (or for a negative offset).
  uint8_t* GetAt(int32_t offset) const;
  // Cursor to data + min(offset, size) (a negative offset is 0).
  void Seek(int32_t offset);
  // Cursor forward by n, stopping at the end of the stored data.
  void Skip(int32_t n);
  // Copies up to n bytes from the cursor and advances it; returns the number
  // copied (fewer when the data ends first).
  int32_t Read(void* out, int32_t n);

 private:
  int32_t size_ = 0;
  int32_t capacity_ = kInitialCapacity;
  uint8_t* data_ = nullptr;
  uint8_t* cursor_ = nullptr;
};
