// Feeds arbitrary replay files to the loader: load, play to the end, seek to
// a time and step back. The first byte picks the variant and whether the rest
// is a whole file or a body that gets a sound header and zlib wrapping (so
// the body checks and the record cursor are reached without the fuzzer
// having to find a zlib stream).
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/util/CompressBuffer.h"
#include "table/dialogs/replay/ReplayStream.h"

namespace {

std::vector<uint8_t> WrapBody(ReplayVariant v, const uint8_t* body, size_t n, bool cut) {
  const int32_t h = ReplayLayoutOf(v).headerSize;
  std::vector<uint8_t> file(static_cast<size_t>(h), 0);
  std::memcpy(file.data(), kReplayMagic, sizeof(kReplayMagic));
  const size_t nameAt = v == ReplayVariant::kNormal ? offsetof(ReplayHeader, productName)
                                                    : offsetof(MatchReplayHeader, productName);
  std::memcpy(file.data() + nameAt, "hwmb", 4);
  const int32_t size = static_cast<int32_t>(n);
  const size_t sizeAt = v == ReplayVariant::kNormal ? offsetof(ReplayHeader, bodySize)
                                                    : offsetof(MatchReplayHeader, bodySize);
  std::memcpy(file.data() + sizeAt, &size, 4);
  uint32_t packedSize = 0;
  uint8_t* packed = CompressBuffer(&packedSize, body, static_cast<uint32_t>(n));
  if (packed) {
    if (cut) packedSize /= 2;
    file.insert(file.end(), packed, packed + packedSize);
    delete[] packed;
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t mode = data[0];
  const ReplayVariant v = (mode & 1) ? ReplayVariant::kMatch : ReplayVariant::kNormal;
  std::vector<uint8_t> file;
  if (mode & 2)
    file = WrapBody(v, data + 1, size - 1, (mode & 4) != 0);
  else
    file.assign(data + 1, data + size);

  ReplayReader r(v);
  if (r.Load(file.data(), static_cast<int64_t>(file.size()), "hwmb") != ReplayLoadError::kNone) {
    if (r.Loaded()) __builtin_trap();
    return 0;
  }
  for (int32_t i = -1; i <= kReplayMaxSeats + 1; ++i) {
    const void* seat = r.SeatBlock(i);
    if (seat) {
      volatile uint8_t last = static_cast<const uint8_t*>(seat)[ReplayLayoutOf(v).seatSize - 1];
      (void)last;
    }
  }
  int32_t markedLength = 0;
  if (const uint8_t* marked = r.MarkedRecord(&markedLength)) {
    volatile uint8_t last = marked[11 + markedLength];
    (void)last;
  }
  // Play to the end, checking every payload is readable.
  uint32_t sum = 0;
  auto dispatch = [&](const ReplayRecordView& rec) {
    if (rec.length < 0) __builtin_trap();
    for (int32_t k = 0; k < rec.length; ++k) sum += rec.payload[k];
  };
  r.Rewind();
  const int32_t all = PlayReplayRecordsUpTo(&r, INT32_MAX, dispatch);
  if (!r.AtEnd()) __builtin_trap();
  // Seek to the middle of the hand, then step back one record from there.
  const int32_t middle = r.LastRecordTime() / 2;
  r.Rewind();
  const int32_t half = PlayReplayRecordsUpTo(&r, middle, dispatch);
  r.Rewind();
  const int32_t back = half > 0 ? half - 1 : 0;
  ReplayRecordView rec;
  for (int32_t k = 0; k < back; ++k)
    if (!r.Next(&rec)) __builtin_trap();
  if (half > all) __builtin_trap();
  ReplayProgressPercent(middle, r.LastRecordTime());
  // A cursor put anywhere never reads outside the stream.
  r.SetCursorOffset(static_cast<int32_t>(sum % static_cast<uint32_t>(r.Stream().GetSize() + 1)));
  PlayReplayRecordsUpTo(&r, INT32_MAX, dispatch);
  return 0;
}
