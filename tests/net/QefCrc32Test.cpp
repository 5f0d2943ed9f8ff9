// CRC-32: the check value, agreement with zlib, and the worker's reports.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "net/QefCrc32.h"
#include "net/QefCrc32Worker.h"

namespace {

TEST(QefCrc32, CheckValueAndEmptyInput) {
  const QefCrc32& crc = QefCrc32Table();
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(crc.Compute(check, 9), 0xCBF43926u);
  EXPECT_EQ(crc.Compute(check, 0), 0u);
  // A null pointer gives 0 even with a length of 9, the same answer as for empty input.
  EXPECT_EQ(crc.Compute(nullptr, 9), 0u);
  EXPECT_EQ(crc.Entry(1), 0x77073096u);
  EXPECT_EQ(crc.Entry(255), 0x2D02EF8Du);
  // Reflect mirrors the lowest bits: in a width of 8, bit 0 moves to bit 7, so 0x1 becomes 0x80.
  EXPECT_EQ(QefCrc32::Reflect(0x1, 8), 0x80u);
  EXPECT_EQ(QefCrc32::Reflect(0x04C11DB7u, 32), 0xEDB88320u);
}

TEST(QefCrc32, AgreesWithZlibAndComposes) {
  QefCrc32 crc;
  std::mt19937 g(7);
  for (size_t n : {size_t(1), size_t(3), size_t(52), size_t(4056), size_t(100001)}) {
    std::vector<uint8_t> data(n);
    for (auto& b : data) b = static_cast<uint8_t>(g());
    const uint32_t expected =
        static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(n)));
    EXPECT_EQ(crc.Compute(data.data(), n), expected) << n;
    // Update in two steps equals one step.
    const size_t half = n / 2;
    // Update works on the raw state: the caller supplies the starting 0xFFFFFFFF and inverts the
    // end result, which Compute does itself. For n = 1 the first half is empty and must leave the
    // state as it was.
    uint32_t state = crc.Update(data.data(), half, 0xFFFFFFFFu);
    state = crc.Update(data.data() + half, n - half, state);
    EXPECT_EQ(~state, expected) << n;
  }
}

// Keeps the worker's messages in one list, so their order across both targets can be checked;
// parent tells which target each one went to.
class RecordingProgress : public QefCrc32Progress {
 public:
  struct Message {
    bool parent;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const Message& o) const {
      return parent == o.parent && message == o.message && wParam == o.wParam &&
             lParam == o.lParam;
    }
  };
  bool WindowExists() override { return exists; }
  void Post(uint32_t m, uintptr_t w, intptr_t l) override {
    messages.push_back({false, m, w, l});
  }
  void PostToParent(uint32_t m, uintptr_t w, intptr_t l) override {
    messages.push_back({true, m, w, l});
  }
  bool exists = true;
  std::vector<Message> messages;
};

TEST(QefCrc32Worker, ReportsProgressPerChunkThenTheResult) {
  std::vector<uint8_t> data(250000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  const uint32_t expected = QefCrc32Table().Compute(data.data(), data.size());
  RecordingProgress progress;
  EXPECT_EQ(QefCrc32RunWorker(QefCrc32Table(), data.data(), data.size(), 77,
                              progress),
            expected);
  // The third to fifth messages carry whole percentages, rounded down, of the bytes done before
  // each chunk. 0, 40 and 81 match chunks of 102400 bytes: 102400 * 100 / 250000 = 40.96 and
  // 204800 * 100 / 250000 = 81.92. The last message goes to the parent with the caller's 77 and
  // the CRC.
  const std::vector<RecordingProgress::Message> want = {
      {false, 0x402, 0, 0},   {false, 0x406, 0, 100}, {false, 0x402, 0, 0},
      {false, 0x402, 40, 0},  {false, 0x402, 81, 0},
      {true, 0x400 + 43441, 77, static_cast<intptr_t>(expected)}};
  EXPECT_EQ(progress.messages, want);

  RecordingProgress gone;
  // With the window gone nothing is posted, not even to the parent, yet the CRC is still computed
  // and returned.
  gone.exists = false;
  EXPECT_EQ(QefCrc32RunWorker(QefCrc32Table(), data.data(), data.size(), 1, gone),
            expected);
  EXPECT_TRUE(gone.messages.empty());
}

}  // namespace
