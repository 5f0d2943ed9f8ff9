// The replay core: the recorder's stream against a fixed clock, and the
// loader against damaged files (one table of faults).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/util/CompressBuffer.h"
#include "table/dialogs/replay/ReplayStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Time stands still until a test writes tick, so the record times can be compared exactly.
class FixedClock : public IReplayClock {
 public:
  uint32_t tick = 1000;
  ReplayLocalTime now{20240305, 90703};
  uint32_t TickMs() override { return tick; }
  ReplayLocalTime LocalNow() override { return now; }
};

struct Rec {
  uint32_t tick;
  int32_t id;
  std::string payload;
};

// The name "hwmb" has to equal the one the tests pass to Load, or loading ends in kProduct. mySeat
// has to stay within 0 to 7, or it ends in kOwnSeat.
ReplayIdentity Identity() {
  ReplayIdentity id;
  id.productName = "hwmb";
  id.gameId = 77;
  id.versionMajor = 2;
  id.versionMinor = 0;
  id.userId = 4242;
  id.mySeat = 2;
  id.matchName = "spring cup";
  id.blockWord1 = 9;
  return id;
}

// A hand of `seats` seats with the given records, as the file bytes.
Bytes MakeFile(ReplayVariant v, int32_t seats, const std::vector<Rec>& recs,
               FixedClock* clock = nullptr) {
  // Callers that pass no clock get this one. The tick it shows when the hand begins, 1000 by
  // default, is time 0 of the hand, so a record at tick 1500 gets time 500.
  FixedClock local;
  if (!clock) clock = &local;
  ReplayWriter w(v, clock);
  // The order is fixed: Begin, the table block, one block per seat, then the records. The writer
  // refuses records before Begin, and the reader finds the first record by stepping over as many
  // seat blocks as the table block declares.
  w.Begin(Identity());
  if (v == ReplayVariant::kNormal) {
    ReplayTableBlock t{};
    t.roomId = 11;
    t.tableId = 12;
    t.seatCount = seats;
    t.roomOptionsEx = 0x1000000;
    w.AppendBlock(&t, sizeof(t));
    for (int32_t i = 0; i < seats; ++i) {
      ReplaySeatBlock s{};
      s.userId = 100 + i;
      s.seat = i;
      CopyReplayString(s.nickname, sizeof(s.nickname), "player");
      w.AppendBlock(&s, sizeof(s));
    }
  } else {
    MatchReplayTableBlock t{};
    t.roomId = 21;
    t.playerCount = seats;
    CopyReplayString(t.longText, 84, "round one");
    w.AppendBlock(&t, sizeof(t));
    for (int32_t i = 0; i < seats; ++i) {
      MatchReplaySeatBlock s{};
      s.words0to4[0] = 200 + i;
      w.AppendBlock(&s, sizeof(s));
    }
  }
  for (const Rec& r : recs) {
    // AddRecord takes no time argument and stamps the record from the clock, so the tick must be
    // set before the call.
    clock->tick = r.tick;
    w.AddRecord(r.id, r.payload.data(), static_cast<int32_t>(r.payload.size()));
  }
  Bytes file;
  EXPECT_TRUE(w.Finish(true, &file));
  return file;
}

// Two records share a tick to show that equal times keep their order. The last one, at 7000, gives
// the LastRecordTime of 6000 expected below.
std::vector<Rec> Hand() {
  return {{1000, 211040, "start"}, {1000, 229500, "same ms"},
          {1500, 223100, std::string(300, 'x')}, {7000, 211080, "end"}};
}

int32_t HeaderSize(ReplayVariant v) { return ReplayLayoutOf(v).headerSize; }

// Copies bytes instead of writing through an int32_t pointer, because records follow each other
// without padding and a word can start at any offset. The caller must make sure that at + 4 lies
// within the buffer; nothing here checks it.
void PutWord(Bytes* b, size_t at, int32_t v) { std::memcpy(b->data() + at, &v, 4); }
int32_t GetWord(const Bytes& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

size_t BodySizeAt(ReplayVariant v) {
  return v == ReplayVariant::kNormal ? offsetof(ReplayHeader, bodySize)
                                     : offsetof(MatchReplayHeader, bodySize);
}

Bytes Inflate(ReplayVariant v, const Bytes& file) {
  // n goes in as the size the header declares and is then used as the number of bytes inflated.
  // The returned buffer belongs to the caller and is released with delete[].
  uint32_t n = static_cast<uint32_t>(GetWord(file, BodySizeAt(v)));
  const size_t h = static_cast<size_t>(HeaderSize(v));
  uint8_t* body = UncompressBuffer(&n, file.data() + h, static_cast<uint32_t>(file.size() - h));
  Bytes out(body, body + n);
  delete[] body;
  return out;
}

// The file with its body replaced (the declared size follows).
Bytes WithBody(ReplayVariant v, const Bytes& file, const Bytes& body) {
  const size_t h = static_cast<size_t>(HeaderSize(v));
  Bytes out(file.begin(), file.begin() + static_cast<long>(h));
  uint32_t n = 0;
  uint8_t* packed = CompressBuffer(&n, body.data(), static_cast<uint32_t>(body.size()));
  out.insert(out.end(), packed, packed + n);
  delete[] packed;
  // The header wants the size of the body before packing, not the packed length in n. Keeping it
  // in step means a test damages only what it changed in the body and not the declared size too.
  PutWord(&out, BodySizeAt(v), static_cast<int32_t>(body.size()));
  return out;
}

// Rewinds first, so it gives the whole hand whatever was read before. With a limit of INT32_MAX no
// record is held back by its time. The views carry a payload pointer, not the bytes, and callers
// read them while the reader still holds its file.
std::vector<ReplayRecordView> PlayAll(ReplayReader* r) {
  std::vector<ReplayRecordView> out;
  r->Rewind();
  PlayReplayRecordsUpTo(r, INT32_MAX, [&](const ReplayRecordView& v) { out.push_back(v); });
  return out;
}

TEST(ReplayRecorder, WritesTheHandAndReadsItBack) {
  for (ReplayVariant v : {ReplayVariant::kNormal, ReplayVariant::kMatch}) {
    SCOPED_TRACE(v == ReplayVariant::kNormal ? "normal" : "match");
    FixedClock clock;
    const Bytes file = MakeFile(v, 4, Hand(), &clock);
    ReplayReader r(v);
    ASSERT_EQ(r.Load(file.data(), static_cast<int64_t>(file.size()), "hwmb"),
              ReplayLoadError::kNone);
    EXPECT_TRUE(r.BodyComplete());
    // Normal: a header of 108, a table block of 216 and 4 seat blocks of 192 make 1092. Match: 172
    // + 252 + 4 * 180 = 1144.
    EXPECT_EQ(r.RecordsOffset(), v == ReplayVariant::kNormal ? 1092 : 1144);
    EXPECT_EQ(r.RecordCount(), 4);
    EXPECT_EQ(r.LastRecordTime(), 6000);
    EXPECT_EQ(r.UserId(), 4242);
    EXPECT_EQ(r.MySeat(), 2);
    EXPECT_FALSE(r.VersionDiffers(2, 0));
    EXPECT_EQ(r.SeatCount(), 4);
    EXPECT_NE(r.SeatBlock(3), nullptr);
    EXPECT_EQ(r.SeatBlock(4), nullptr);
    // Starts at 1 so that the 0 below proves MarkedRecord writes the length even when it finds no
    // record.
    int32_t len = 1;
    EXPECT_EQ(r.MarkedRecord(&len), nullptr);
    EXPECT_EQ(len, 0);
    const auto played = PlayAll(&r);
    const auto hand = Hand();
    ASSERT_EQ(played.size(), hand.size());
    for (size_t i = 0; i < hand.size(); ++i) {
      EXPECT_EQ(played[i].time, static_cast<int32_t>(hand[i].tick - 1000));
      EXPECT_EQ(played[i].id, hand[i].id);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(played[i].payload),
                            static_cast<size_t>(played[i].length)),
                hand[i].payload);
    }
  }
  // Header fields of the normal variant, as stored.
  const Bytes file = MakeFile(ReplayVariant::kNormal, 4, Hand());
  const ReplayHeader* h = reinterpret_cast<const ReplayHeader*>(file.data());
  // Six bytes are compared because the NUL counts: in the normal variant byte 5 is 0 and the
  // product name starts at byte 6.
  EXPECT_EQ(std::memcmp(h->magic, "ZqRep\0", 6), 0);
  EXPECT_STREQ(h->productName, "hwmb");
  EXPECT_EQ(h->gameId, 77);
  EXPECT_EQ(h->markedOffset, -1);
  EXPECT_EQ(h->startDate, 20240305);
  EXPECT_EQ(h->startTime, 90703);
  EXPECT_EQ(h->saveDate, 20240305);
  // Table block, seat blocks, four record heads of 12 bytes, then the four payload lengths: 1347
  // bytes. This is the size before packing, without the header.
  EXPECT_EQ(h->bodySize, 216 + 4 * 192 + 4 * 12 + 5 + 7 + 300 + 3);
  const Bytes match = MakeFile(ReplayVariant::kMatch, 4, {});
  const MatchReplayHeader* m = reinterpret_cast<const MatchReplayHeader*>(match.data());
  EXPECT_EQ(m->productName[0], 'h');  // byte 5 tells the variants apart
  EXPECT_STREQ(m->matchName, "spring cup");
  EXPECT_EQ(m->blockWord1, 9);
  EXPECT_EQ(m->markedOffset, -1);
}

TEST(ReplayRecorder, TimesSurviveTheTickCounterWrapping) {
  FixedClock clock;
  // The counter wraps between the two records. Unsigned subtraction still gives the right
  // distance: 0x100 - 0xFFFFFF00 is 0x200 modulo 2^32, so the second record lies 512 ms after the
  // first.
  clock.tick = 0xFFFFFF00u;
  const Bytes file = MakeFile(ReplayVariant::kNormal, 4, {{0xFFFFFF00u, 1, ""}, {0x100u, 2, ""}},
                              &clock);
  ReplayReader r(ReplayVariant::kNormal);
  ASSERT_EQ(r.Load(file.data(), static_cast<int64_t>(file.size()), "hwmb"), ReplayLoadError::kNone);
  const auto played = PlayAll(&r);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].time, 0);
  EXPECT_EQ(played[1].time, 0x200);
}

TEST(ReplayRecorder, NothingWithoutHeaderAndNothingPastTheCap) {
  FixedClock clock;
  ReplayWriter w(ReplayVariant::kNormal, &clock);
  const char b[4] = {1, 2, 3, 4};
  EXPECT_FALSE(w.AddRecord(1, b, 4));
  EXPECT_FALSE(w.MarkAndAppend(b, 4));
  EXPECT_EQ(w.Stream().GetSize(), 0);
  w.Begin(Identity());
  const int32_t before = w.Stream().GetSize();
  // b holds four bytes only, so the refusal has to come before anything is copied from it.
  EXPECT_FALSE(w.AddRecord(1, b, kReplayMaxBodyBytes));  // the claimed length alone passes it
  EXPECT_FALSE(w.AddRecord(1, b, -1));
  EXPECT_EQ(w.Stream().GetSize(), before);
  // A refused record must not raise the stored record count either, or the header would announce
  // records that the stream lacks.
  EXPECT_EQ(GetWord(Bytes(w.Stream().GetData(), w.Stream().GetData() + before),
                    offsetof(ReplayHeader, recordCount)),
            0);
}

TEST(ReplayRecorder, MarkedRecordCountsOnlyWhollyInsideTheStream) {
  FixedClock clock;
  ReplayWriter w(ReplayVariant::kNormal, &clock);
  w.Begin(Identity());
  ReplayTableBlock t{};
  w.AppendBlock(&t, sizeof(t));
  // Taken before the append, this is the offset of the marked record counted from the start of the
  // header, the same base that markedOffset uses.
  const int32_t markAt = w.Stream().GetSize();
  // A complete record: time 0, id 1 and length 5 as little-endian words, then the five payload
  // bytes. MarkAndAppend takes the head from the caller, unlike AddRecord.
  const uint8_t marked[12 + 5] = {0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 'h', 'a', 'n', 'd', 's'};
  ASSERT_TRUE(w.MarkAndAppend(marked, sizeof(marked)));
  Bytes file;
  ASSERT_TRUE(w.Finish(true, &file));
  ReplayReader r(ReplayVariant::kNormal);
  ASSERT_EQ(r.Load(file.data(), static_cast<int64_t>(file.size()), "hwmb"), ReplayLoadError::kNone);
  int32_t len = 0;
  const uint8_t* rec = r.MarkedRecord(&len);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(std::memcmp(rec + 12, "hands", 5), 0);

  // One byte further on, the length word is read from 0, 0, 0, 'h' and becomes 0x68000000, far
  // past the end. Ten bytes further on, only 7 of the 17 bytes are left, too few for a head of 12.
  struct Case {
    const char* name;
    int32_t mark;
  } cases[] = {{"payload past the end", markAt + 1}, {"head past the end", markAt + 10},
               {"far beyond", INT32_MAX}, {"negative", -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes f = file;
    PutWord(&f, offsetof(ReplayHeader, markedOffset), c.mark);
    ASSERT_EQ(r.Load(f.data(), static_cast<int64_t>(f.size()), "hwmb"), ReplayLoadError::kNone);
    len = 7;
    EXPECT_EQ(r.MarkedRecord(&len), nullptr);
    EXPECT_EQ(len, 0);
  }
}

// Each fault a file can carry, in either variant.
TEST(ReplayLoader, RefusesDamagedFiles) {
  using V = ReplayVariant;
  // damage turns a good file into the faulty one. A null damage leaves the file whole and hands it
  // to the loader of the other variant.
  struct Case {
    const char* name;
    V variant;
    std::function<Bytes(Bytes)> damage;
    ReplayLoadError want;
  };
  auto header = [](size_t at, int32_t value) {
    return [=](Bytes f) {
      PutWord(&f, at, value);
      return f;
    };
  };
  // Unpacks the body, changes it and packs it again, so that the loader gets through inflating and
  // meets the fault in the blocks themselves.
  auto body = [](V v, std::function<void(Bytes*)> change) {
    return [=](Bytes f) {
      Bytes b = Inflate(v, f);
      change(&b);
      return WithBody(v, f, b);
    };
  };
  // The two 108s cancel out: the table block opens the body, so the offset of a field in the block
  // is also its offset in the inflated body.
  const size_t nSeat = 108 + offsetof(ReplayTableBlock, seatCount) - 108;
  const size_t mCount = offsetof(MatchReplayTableBlock, playerCount);
  // The short sizes lie just under a limit: 100 is less than the normal header of 108, 150 less
  // than the match header of 172, and a body of 100 less than the table block of 216.
  const Case cases[] = {
      {"magic", V::kNormal, [](Bytes f) { f[1] = 'Q'; return f; }, ReplayLoadError::kMagic},
      {"short header", V::kNormal, [](Bytes f) { f.resize(100); return f; },
       ReplayLoadError::kTooShort},
      {"short match header", V::kMatch, [](Bytes f) { f.resize(150); return f; },
       ReplayLoadError::kTooShort},
      {"empty", V::kNormal, [](Bytes) { return Bytes(); }, ReplayLoadError::kTooShort},
      {"other product", V::kNormal, [](Bytes f) { f[6] = 'x'; return f; },
       ReplayLoadError::kProduct},
      {"product without NUL", V::kNormal, [](Bytes f) { std::memset(&f[6], 'h', 10); return f; },
       ReplayLoadError::kProduct},
      {"normal file to the match loader", V::kNormal, nullptr, ReplayLoadError::kVariant},
      {"match file to the normal loader", V::kMatch, nullptr, ReplayLoadError::kVariant},
      {"negative body size", V::kNormal, header(offsetof(ReplayHeader, bodySize), -1),
       ReplayLoadError::kBodySize},
      {"body size past 64 MiB", V::kMatch,
       header(offsetof(MatchReplayHeader, bodySize), kReplayMaxBodyBytes + 1),
       ReplayLoadError::kBodySize},
      {"own seat 8", V::kNormal, header(offsetof(ReplayHeader, mySeat), 8),
       ReplayLoadError::kOwnSeat},
      {"own seat -1", V::kMatch, header(offsetof(MatchReplayHeader, mySeat), -1),
       ReplayLoadError::kOwnSeat},
      {"seat count -1", V::kNormal, body(V::kNormal, [=](Bytes* b) { PutWord(b, nSeat, -1); }),
       ReplayLoadError::kSeatCount},
      {"player count -200", V::kMatch, body(V::kMatch, [=](Bytes* b) { PutWord(b, mCount, -200); }),
       ReplayLoadError::kSeatCount},
      {"no table block", V::kNormal, body(V::kNormal, [](Bytes* b) { b->resize(100); }),
       ReplayLoadError::kTableBlock},
      {"body is not zlib", V::kNormal,
       [](Bytes f) { std::fill(f.begin() + 108, f.end(), 0xAB); return f; },
       ReplayLoadError::kTableBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes good = MakeFile(c.variant, 4, Hand());
    const Bytes bad = c.damage ? c.damage(good) : good;
    const V loader = c.damage ? c.variant : (c.variant == V::kNormal ? V::kMatch : V::kNormal);
    ReplayReader r(loader);
    EXPECT_EQ(r.Load(bad.data(), static_cast<int64_t>(bad.size()), "hwmb"), c.want);
    // After a refused load the reader must give out nothing, neither records nor seat blocks,
    // rather than parts of the bad file.
    EXPECT_FALSE(r.Loaded());
    ReplayRecordView v;
    EXPECT_FALSE(r.Next(&v));
    EXPECT_EQ(r.SeatBlock(0), nullptr);
  }
  EXPECT_FALSE(ReplayReader::FileSizeAcceptable(-1));
  // 2^31 is the first size that no longer fits an int32_t. The cap itself is still accepted, as
  // the next line shows.
  EXPECT_FALSE(ReplayReader::FileSizeAcceptable(int64_t{1} << 31));
  EXPECT_TRUE(ReplayReader::FileSizeAcceptable(kReplayMaxBodyBytes));
}

// Seat counts beyond the application's 8 seats and seat blocks that the
// stream does not hold: the file loads, its first 8 seats (those whose
// blocks are there) are used, and records that lie past the stream are not
// played.
TEST(ReplayLoader, UsesAtMostEightSeatsAndOnlyTheBlocksTheStreamHolds) {
  using V = ReplayVariant;
  struct Case {
    const char* name;
    V variant;
    int32_t seats;      // seat blocks written
    int32_t declared;   // the count the table block then says
    size_t cutBody;     // body bytes kept (0: all)
    int32_t used;       // UsedSeatCount
    int32_t blocks;     // seat blocks readable
    bool records;       // a first record there
  } cases[] = {
      {"nine seats", V::kNormal, 9, 9, 0, 8, 8, true},
      {"nine players", V::kMatch, 9, 9, 0, 8, 8, true},
      {"count 200 over four blocks and no records", V::kMatch, 4, 200, 0, 8, 4, false},
      {"two of four blocks", V::kNormal, 4, 4, 216 + 2 * 192, 4, 2, false},
      {"three and a bit of four", V::kMatch, 4, 4, 252 + 3 * 180 + 1, 4, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row that declares more seats than it writes gets no records, since their bytes would be
    // taken for seat blocks. The hand's 363 record bytes would fill two more match blocks of 180
    // and make 6 readable instead of 4.
    Bytes f = MakeFile(c.variant, c.seats, c.declared == c.seats ? Hand() : std::vector<Rec>());
    Bytes b = Inflate(c.variant, f);
    const size_t countAt = c.variant == V::kNormal ? offsetof(ReplayTableBlock, seatCount)
                                                   : offsetof(MatchReplayTableBlock, playerCount);
    PutWord(&b, countAt, c.declared);
    // 216 + 2 * 192 keeps the table block and exactly two seat blocks. 252 + 3 * 180 + 1 leaves a
    // single byte of the fourth, which must not count as a block.
    if (c.cutBody != 0) b.resize(c.cutBody);
    f = WithBody(c.variant, f, b);
    ReplayReader r(c.variant);
    ASSERT_EQ(ReplayLoadError::kNone, r.Load(f.data(), static_cast<int64_t>(f.size()), "hwmb"));
    // SeatCount gives the declared number as stored, even 200; UsedSeatCount is the one limited to
    // 8 and fit for indexing seats.
    EXPECT_EQ(c.declared, r.SeatCount());
    EXPECT_EQ(c.used, r.UsedSeatCount());
    int32_t readable = 0;
    // Runs past seat 7 on purpose: seats 8 and 9 must give null even where the file holds a ninth
    // block.
    for (int32_t s = 0; s < 10; ++s) readable += r.SeatBlock(s) != nullptr;
    EXPECT_EQ(c.blocks, readable);
    ReplayRecordView v;
    EXPECT_EQ(c.records, r.Next(&v));
  }
}

// Files that load but whose records stop early: playback ends at the first
// record that is not wholly there, after playing those before it.
TEST(ReplayLoader, PlaysUpToTheFirstBrokenRecord) {
  using V = ReplayVariant;
  std::vector<Rec> recs;
  std::string noise;
  // Computed, so the same on each run, yet varied enough to pack poorly. Half of the zlib stream
  // then yields some of the records but not all.
  for (int i = 0; i < 2000; ++i) noise.push_back(static_cast<char>((i * 7919 + i / 3) ^ (i >> 2)));
  // Payloads grow from 100 to 100 + 37 * 39 = 1543 bytes, within the 2000 bytes of noise, so
  // substr never comes up short and recordAt can rely on the sizes.
  for (int i = 0; i < 40; ++i) recs.push_back({1000u + 10u * i, 300 + i, noise.substr(0, 100 + 37 * i)});
  const Bytes good = MakeFile(V::kNormal, 4, recs);
  const size_t first = 1092;
  struct Case {
    const char* name;
    std::function<Bytes(Bytes)> damage;
    size_t wantPlayed;
    bool wantComplete;
  };
  auto body = [](std::function<void(Bytes*)> change) {
    return [=](Bytes f) {
      Bytes b = Inflate(V::kNormal, f);
      change(&b);
      return WithBody(V::kNormal, f, b);
    };
  };
  // Stream offset of record i's head in the good file.
  auto recordAt = [&](size_t i) {
    // Adds a head of 12 and the payload for each earlier record. Record 0 is at 1092 - 108 = 984
    // in the body, record 1 at 984 + 112 = 1096.
    size_t at = first;
    for (size_t k = 0; k < i; ++k) at += 12 + recs[k].payload.size();
    return at - 108;  // as a body offset
  };
  // Offset 8 in a record head is the length word. A length of -12 would cancel the head and lead
  // back to the same record forever, while 0x7FFFFFF0 plus the offset passes INT32_MAX, so a
  // 32-bit sum would overflow. The body cut at + 20 keeps the head of record 7 and 8 of its 359
  // payload bytes.
  const Case cases[] = {
      {"whole", nullptr, recs.size(), true},
      {"negative length of record 3",
       body([&](Bytes* b) { PutWord(b, recordAt(3) + 8, -12); }), 3, true},
      {"record 5 reaching past the stream",
       body([&](Bytes* b) { PutWord(b, recordAt(5) + 8, 0x7FFFFFF0); }), 5, true},
      {"body cut inside record 7", body([&](Bytes* b) { b->resize(recordAt(7) + 20); }), 7, true},
      {"declared size smaller: inflate stops there",
       [&](Bytes f) {
         // Five bytes into the head of record 9, so records 0 to 8 are whole. The body still
         // counts as complete, because the declared size was reached.
         PutWord(&f, offsetof(ReplayHeader, bodySize), static_cast<int32_t>(recordAt(9) + 5));
         return f;
       },
       9, true},
      {"zlib stream truncated",
       [](Bytes f) { f.resize(108 + (f.size() - 108) / 2); return f; }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes f = c.damage ? c.damage(good) : good;
    ReplayReader r(V::kNormal);
    ASSERT_EQ(r.Load(f.data(), static_cast<int64_t>(f.size()), "hwmb"), ReplayLoadError::kNone);
    EXPECT_EQ(r.BodyComplete(), c.wantComplete);
    const auto played = PlayAll(&r);
    if (c.wantComplete) {
      EXPECT_EQ(played.size(), c.wantPlayed);
    } else {
      // What inflated plays: a non-empty prefix of the hand, short of all.
      EXPECT_GT(played.size(), 0u);
      EXPECT_LT(played.size(), recs.size());
    }
    for (size_t i = 0; i < played.size(); ++i) {
      ASSERT_EQ(played[i].id, recs[i].id);
      ASSERT_EQ(std::memcmp(played[i].payload, recs[i].payload.data(), recs[i].payload.size()), 0);
    }
    // Stopping at a broken record counts as the end too, so a caller that waits for AtEnd does not
    // wait forever.
    EXPECT_TRUE(r.AtEnd());
  }
}

// A different version is reported through VersionDiffers and does not stop the load; what to do
// about it is left to the caller.
TEST(ReplayLoader, OtherVersionStillLoads) {
  Bytes f = MakeFile(ReplayVariant::kNormal, 4, Hand());
  PutWord(&f, offsetof(ReplayHeader, versionMajor), 1);
  PutWord(&f, offsetof(ReplayHeader, versionMinor), 9);
  ReplayReader r(ReplayVariant::kNormal);
  ASSERT_EQ(r.Load(f.data(), static_cast<int64_t>(f.size()), "hwmb"), ReplayLoadError::kNone);
  EXPECT_TRUE(r.VersionDiffers(2, 0));
  EXPECT_EQ(r.FileVersionMajor(), 1);
  EXPECT_EQ(r.FileVersionMinor(), 9);
  EXPECT_EQ(PlayAll(&r).size(), Hand().size());
}

TEST(ReplayPlayback, ManyEqualTimesPlayInOneStepWithoutRecursion) {
  FixedClock clock;
  ReplayWriter w(ReplayVariant::kNormal, &clock);
  w.Begin(Identity());
  ReplayTableBlock t{};
  w.AppendBlock(&t, sizeof(t));
  // All of these get time 0, with no payload. A player that called itself for each record of equal
  // time would nest 200000 calls deep here.
  for (int i = 0; i < 200000; ++i) w.AddRecord(i, nullptr, 0);
  clock.tick += 5;
  w.AddRecord(-1, nullptr, 0);
  Bytes file;
  ASSERT_TRUE(w.Finish(true, &file));
  ReplayReader r(ReplayVariant::kNormal);
  ASSERT_EQ(r.Load(file.data(), static_cast<int64_t>(file.size()), "hwmb"), ReplayLoadError::kNone);
  int32_t last = -2;
  // The limit is inclusive: records at time 0 play, the one at time 5 stays for Peek. The result
  // is the number of records played.
  EXPECT_EQ(PlayReplayRecordsUpTo(&r, 0, [&](const ReplayRecordView& v) { last = v.id; }), 200000);
  EXPECT_EQ(last, 199999);
  ReplayRecordView next;
  ASSERT_TRUE(r.Peek(&next));
  EXPECT_EQ(next.time, 5);
}

TEST(ReplayPlayback, ProgressNeverDividesByAnEmptyHand) {
  // A last time of 0 or less gives 0 percent, and a position past the end stops at 100. The last
  // row yields 99 by truncation, and its product with 100 would not fit in 32 bits.
  struct Case {
    int32_t current, last, want;
  } cases[] = {{0, 0, 0}, {10, 0, 0}, {10, -5, 0}, {0, 60000, 0},
               {30000, 60000, 50}, {70000, 60000, 100}, {INT32_MAX - 1, INT32_MAX, 99}};
  for (const Case& c : cases)
    EXPECT_EQ(ReplayProgressPercent(c.current, c.last), c.want) << c.current << "/" << c.last;
}

TEST(ReplayStrings, StayWithinTheirFields) {
  struct Case {
    const char* text;
    int32_t n;
    const char* want;
  } cases[] = {
      {"hwmb", 10, "hwmb"},
      {"0123456789abc", 10, "012345678"},
      // "\xb1\xa6" is one GBK character: it goes in whole or not at all.
      {"12345678\xb1\xa6", 10, "12345678"},
      {"1234567\xb1\xa6", 10, "1234567\xb1\xa6"},
      {"", 4, ""},
      {nullptr, 4, ""},
  };
  for (const Case& c : cases) {
    char field[16];
    // The fill shows both limits of the copy: bytes up to n must become 0, and the byte at n must
    // keep 0x55.
    std::memset(field, 0x55, sizeof(field));
    // At most n - 1 bytes of text fit, so a field of 10 takes 9. "12345678" plus a two-byte
    // character would need 10 and loses the whole character, while seven digits plus the character
    // make exactly 9.
    CopyReplayString(field, c.n, c.text);
    EXPECT_STREQ(field, c.want);
    for (int32_t i = static_cast<int32_t>(std::strlen(c.want)); i < c.n; ++i) EXPECT_EQ(field[i], 0);
    EXPECT_EQ(field[c.n], 0x55);
  }
  // A full field has no NUL, so the length must stop at the given size instead of reading on.
  const char full[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(ReplayStringLength(full, 4), 4);
}

}  // namespace
