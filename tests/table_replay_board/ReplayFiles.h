// Replay files made for tests with the recorder's own writer: a table of
// four seats and records at chosen times.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "table/dialogs/replay/ReplayStream.h"

// Builds a complete replay file in memory: it runs the writer on a clock the test controls,
// appends the table block, then the seat blocks, then the records. The options choose the variant
// and header values, and can cut a match body short. Record times are offsets from the clock's
// first tick, not gaps between records.
struct TestRecord {
  int32_t time;
  int32_t id;
  std::vector<uint8_t> payload;
};

// Time stands still until a caller assigns tick, so the same input gives the same times; the local
// time is fixed at 2024-03-05 09:07:03.
class FixedClock : public IReplayClock {
 public:
  uint32_t TickMs() override { return tick; }
  ReplayLocalTime LocalNow() override { return ReplayLocalTime{20240305, 90703}; }
  uint32_t tick = 7000;
};

struct TestFileOptions {
  ReplayVariant variant = ReplayVariant::kNormal;
  const char* product = "hwmb";
  int32_t major = 2;
  int32_t minor = 0;
  // Sets both the count in the table block and the number of seat blocks written.
  int32_t seats = 4;
  // Bytes of the match seat blocks the body keeps (-1: all): a body cut
  // inside its seat blocks, with no records after it.
  int32_t matchSeatBytes = -1;
};

inline std::vector<uint8_t> MakeReplayFile(const std::vector<TestRecord>& records,
                                           const TestFileOptions& o = TestFileOptions()) {
  FixedClock clock;
  // The writer holds a pointer to the clock, which is declared first so that it outlives the
  // writer.
  ReplayWriter w(o.variant, &clock);
  ReplayIdentity id;
  id.productName = o.product;
  id.gameId = 31;
  id.versionMajor = o.major;
  id.versionMinor = o.minor;
  id.userId = 777;
  id.mySeat = 2;
  id.matchName = "周末赛";
  id.blockWord1 = 9;
  w.Begin(id);
  if (o.variant == ReplayVariant::kNormal) {
    ReplayTableBlock t{};
    t.roomId = 5;
    t.tableId = 12;
    t.seatCount = o.seats;
    t.roomOptions = 0x4;
    t.roomOptionsEx = 0x1000000;
    w.AppendBlock(&t, sizeof t);
    for (int32_t s = 0; s < o.seats; ++s) {
      ReplaySeatBlock b{};
      b.userId = 700 + s + (s == 2 ? 77 : 0);
      b.seat = s;
      std::snprintf(b.nickname, sizeof b.nickname, "玩家%d", static_cast<int>(s));
      b.silver = 1000 * (s + 1);
      w.AppendBlock(&b, sizeof b);
    }
  } else {
    MatchReplayTableBlock t{};
    t.roomId = 6;
    t.blockWord1 = 9;
    t.tableId = 13;
    t.playerCount = o.seats;
    // Index 6 of words 29 to 35 is word 35, hence the value.
    t.words29to35[6] = 35;
    std::snprintf(t.shortText, sizeof t.shortText, "淘汰赛");
    std::memset(t.longText, 'L', 150);  // longer than the block's 84 bytes
    w.AppendBlock(&t, sizeof t);
    // Gathered in one buffer so that the cut below can fall inside a block.
    std::vector<uint8_t> seats;
    for (int32_t s = 0; s < o.seats; ++s) {
      MatchReplaySeatBlock b{};
      b.words0to4[0] = 800 + s;
      std::snprintf(b.name, sizeof b.name, "选手%d", static_cast<int>(s));
      b.word24 = 24;
      b.word66 = 66;
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
      seats.insert(seats.end(), p, p + sizeof b);
    }
    if (o.matchSeatBytes >= 0) {
      // The minimum keeps resize from growing the buffer with zeros. With four blocks of 180
      // bytes, 590 keeps three whole and 50 bytes of the fourth.
      seats.resize(std::min(seats.size(), static_cast<size_t>(o.matchSeatBytes)));
      w.AppendBlock(seats.data(), static_cast<int32_t>(seats.size()));
      std::vector<uint8_t> file;
      w.Finish(true, &file);
      return file;
    }
    w.AppendBlock(seats.data(), static_cast<int32_t>(seats.size()));
  }
  const uint32_t start = clock.tick;
  for (const TestRecord& r : records) {
    // From a start of 7000, a record at 1500 is added at tick 8500.
    clock.tick = start + static_cast<uint32_t>(r.time);
    w.AddRecord(r.id, r.payload.data(), static_cast<int32_t>(r.payload.size()));
  }
  std::vector<uint8_t> file;
  w.Finish(true, &file);
  return file;
}

// Bytes({1}) is one byte of value 1, where a vector built from the number 1 would hold a zero.
inline std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return std::vector<uint8_t>(b); }
