// The growable byte buffer: whole-kilobyte capacity that only grows, the
// front-removing reads and the front insertion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/QefByteBuffer.h"

namespace {

// Reading from a buffer that has no memory yet must return 0 rather than touch a null pointer.
TEST(QefByteBuffer, FreshBufferHasNoAllocation) {
  QefByteBuffer b;
  EXPECT_EQ(b.Size(), 0u);
  EXPECT_EQ(b.Capacity(), 0u);
  EXPECT_EQ(b.Data(), nullptr);
  uint8_t x[4];
  EXPECT_EQ(b.Read(x, 0), 0u);
  EXPECT_EQ(b.Read(x, 4), 0u);  // above the capacity 0
}

TEST(QefByteBuffer, CapacityGrowsInKilobytesAndNeverShrinks) {
  QefByteBuffer b;
  std::vector<uint8_t> data(1025, 7);
  // One byte over 1024 takes a second kilobyte, hence 2048.
  EXPECT_EQ(b.Append(data.data(), 1025), 1025u);
  EXPECT_EQ(b.Capacity(), 2048u);
  b.Clear();
  EXPECT_EQ(b.Size(), 0u);
  EXPECT_EQ(b.Capacity(), 2048u);
  EXPECT_EQ(b.Reserve(100), 0u);       // within the capacity
  // Reserve and Grow return the new capacity, or 0 when nothing had to change. The argument is the
  // total wanted, not an increase: 2049 rounds up to 3 * 1024 = 3072.
  EXPECT_EQ(b.Reserve(2049), 3072u);
  EXPECT_EQ(b.Grow(10), 0u);           // never shrinks
  EXPECT_EQ(b.Grow(5000), 5120u);
  QefByteBuffer fresh;
  fresh.Clear();
  EXPECT_EQ(fresh.Capacity(), 1024u);  // a cleared buffer has 1 KiB
}

TEST(QefByteBuffer, ReadAndDiscardRemoveFromTheFront) {
  QefByteBuffer b;
  b.Append("abcd", 4);
  char out[10] = {};
  // Asking for more than is stored, but within the capacity, returns what is there.
  EXPECT_EQ(b.Read(out, 10), 4u);
  EXPECT_EQ(std::string(out, 4), "abcd");
  EXPECT_EQ(b.Size(), 0u);

  b.Append("0123456789", 10);
  EXPECT_EQ(b.Discard(3), 3u);
  EXPECT_EQ(b.Read(out, 2), 2u);
  EXPECT_EQ(std::string(out, 2), "34");
  // The remaining bytes start at index 0 again after a removal. They have no terminator, so the
  // size is passed along.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.At(0)), b.Size()), "56789");
  EXPECT_EQ(b.Read(out, 1025), 0u);  // above the capacity: nothing
  EXPECT_EQ(b.Size(), 5u);
}

TEST(QefByteBuffer, PrependMovesTheDataUp) {
  QefByteBuffer b;
  std::vector<uint8_t> tail(3000);
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = uint8_t(i);
  b.Append(tail.data(), tail.size());
  const uint8_t head[20] = {0xAA, 0xBB};
  EXPECT_EQ(b.Prepend(head, 20), 20u);
  ASSERT_EQ(b.Size(), 3020u);
  // 3000 bytes already took 3072, and 3020 still fit, so the data moves up within the same
  // capacity.
  EXPECT_EQ(b.Capacity(), 3072u);
  EXPECT_EQ(0, std::memcmp(b.At(0), head, 20));
  EXPECT_EQ(0, std::memcmp(b.At(20), tail.data(), tail.size()));
}

TEST(QefByteBuffer, MovesHandOverTheAllocation) {
  QefByteBuffer a;
  a.Append("xyz", 3);
  QefByteBuffer b(std::move(a));
  // The source is left like a fresh buffer, with neither size nor capacity.
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(a.Capacity(), 0u);
  EXPECT_EQ(b.Size(), 3u);
  QefByteBuffer c;
  c = std::move(b);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(c.Data()), 3), "xyz");
}

}  // namespace
