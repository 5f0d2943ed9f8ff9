// The receive state machine fed with bytes: frame cutting at any split,
// the length and CRC checks, message reassembly and reply matching.
#include <gtest/gtest.h>

#include "net/QefReceiver.h"
#include "tests/net_transport/WireTestUtil.h"

using namespace wiretest;

namespace {

// Feeds byte streams to a QefReceiver and compares the events a Recorder noted with the expected
// list. Frames, or Header with Frame, build the input, good or damaged; Feed answers false once
// the stream is broken for good, while a rejected frame is noted as a fault and the next one is
// still read. Messages are joined from parts that must arrive in order, and replies are matched to
// the serial set through SetPendingReply. Many cases append a good frame after the bad one, which
// shows whether the receiver kept its place in the stream.
class ReceiverTest : public ::testing::Test {
 protected:
  Recorder rec;
  QefReceiver rx{rec, kQefMaxPartLimit};
  QefFrameBuilder builder;

  bool Feed(const Bytes& b) { return rx.Feed(b.data(), b.size()); }
  Event Message(int32_t serial, const Bytes& payload) {
    return {"message", serial, payload};
  }
  Event Fault(QefFrameFault f, bool fatal = false) {
    Event e;
    e.kind = fatal ? "fatal" : "fault";
    e.fault = f;
    return e;
  }
};

TEST_F(ReceiverTest, SameRecordsWholeSplitAndByteByByte) {
  const Bytes a = Pattern(5000, 1);  // two parts
  const Bytes b = Pattern(37, 2);
  Bytes stream = Frames(builder, a, kQefPacketMessage, 1);
  const Bytes second = Frames(builder, b, kQefPacketMessage, 2);
  stream.insert(stream.end(), second.begin(), second.end());
  const std::vector<Event> expected = {Message(1, a), Message(2, b)};

  ASSERT_TRUE(Feed(stream));
  EXPECT_EQ(expected, rec.events);
  EXPECT_EQ(0u, rx.Buffered());

  // The stream has 5217 bytes: 5000 and 37 of payload and 60 bytes before each of the three parts.
  // A cut at 0 or at the end also checks a feed of no bytes.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    Recorder r;
    QefReceiver split(r, kQefMaxPartLimit);
    ASSERT_TRUE(split.Feed(stream.data(), cut));
    ASSERT_TRUE(split.Feed(stream.data() + cut, stream.size() - cut));
    ASSERT_EQ(expected, r.events) << "split at " << cut;
  }

  Recorder r;
  QefReceiver bytewise(r, kQefMaxPartLimit);
  for (uint8_t byte : stream) ASSERT_TRUE(bytewise.Feed(&byte, 1));
  EXPECT_EQ(expected, r.events);
}

// Length words and part lengths: what is accepted, consumed or fatal.
TEST_F(ReceiverTest, LengthTable) {
  struct Case {
    int32_t length;   // frame length word
    int32_t partLen;  // part length word (-1: L - 56)
    bool fatal;
    bool delivered;
  };
  // The 56 bytes in front of a part make 57 the smallest message frame and 4056, with a 4000-byte
  // part, the largest. 24 is the one shorter length in the table that is taken: its frame is
  // consumed without an event. In the last two rows the part length must be 100 - 56 = 44, so 43
  // and 45 break the stream.
  const Case cases[] = {
      {0, -1, true, false},     {-1, -1, true, false},
      {23, -1, true, false},    {24, -1, false, false},
      {25, -1, true, false},    {56, -1, true, false},
      {57, -1, false, true},    {4056, -1, false, true},
      {4057, -1, true, false},  {100, 43, true, false},
      {100, 45, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Recorder r;
    QefReceiver rx2(r, kQefMaxPartLimit);
    Bytes f;
    QefAppend32(f, uint32_t(c.length));
    const size_t body = c.length > 0 ? size_t(c.length) : 60;
    f.resize(4 + body, 0);
    if (c.length >= 57) {
      QefPacketHeader h = Header(kQefPacketMessage, 1, 1, 1);
      h.Store(f.data() + 4);
      // The part length word stands at offset 56 of the buffer, length word included, and the part
      // begins at 60; -1 takes the fitting value, 1 for a length of 57.
      QefWriteLe32(f.data() + 56,
                 uint32_t(c.partLen >= 0 ? c.partLen : c.length - 56));
    }
    // A good frame after it shows whether the stream goes on.
    const Bytes next = Frames(builder, Pattern(3), kQefPacketMessage, 2);
    f.insert(f.end(), next.begin(), next.end());
    const bool ok = rx2.Feed(f.data(), f.size());
    EXPECT_EQ(!c.fatal, ok);
    EXPECT_EQ(c.fatal, rx2.Broken());
    if (c.fatal) {
      ASSERT_EQ(1u, r.events.size());
      EXPECT_EQ("fatal", r.events[0].kind);
      // A broken stream reads nothing more, not even good frames.
      EXPECT_FALSE(rx2.Feed(next.data(), next.size()));
      EXPECT_EQ(1u, r.events.size());
      continue;
    }
    ASSERT_EQ(c.delivered ? 2u : 1u, r.events.size());
    EXPECT_EQ(Message(2, Pattern(3)), r.events.back());
    if (c.delivered) {
      EXPECT_EQ(size_t(c.length - 56), r.events[0].payload.size());
    }
  }
}

TEST_F(ReceiverTest, LengthWordIsCheckedBeforeTheFrameArrives) {
  // An oversized length word breaks the stream at once instead of waiting
  // for bytes that never come.
  Bytes f;
  QefAppend32(f, 100000);
  f.push_back(1);
  EXPECT_FALSE(Feed(f));
  EXPECT_EQ(std::vector<Event>{Fault(QefFrameFault::kLength, true)},
            rec.events);
}

TEST_F(ReceiverTest, FlippedByteWithAndWithoutCrc) {
  const Bytes payload = Pattern(200);
  for (bool crc : {true, false}) {
    // The frame has 260 bytes, 4 + 56 + 200, so the last index flipped is 259. The length word at
    // 0 to 3 is left alone, because a change there would move the start of the next frame.
    const Bytes good = Frames(builder, payload, kQefPacketMessage, 1, 0, crc);
    // Flip one byte of the part (so the frame stays parseable), and, with
    // the CRC, every other byte of the frame that the length test passes.
    for (size_t at : {size_t(60), size_t(150), good.size() - 1, size_t(5),
                      size_t(30), size_t(50)}) {
      SCOPED_TRACE(testing::Message() << "crc " << crc << " at " << at);
      Bytes bad = good;
      bad[at] ^= 0x10;
      Recorder r;
      QefReceiver rx2(r, kQefMaxPartLimit);
      const Bytes next = Frames(builder, Pattern(3), kQefPacketMessage, 9);
      bad.insert(bad.end(), next.begin(), next.end());
      EXPECT_TRUE(rx2.Feed(bad.data(), bad.size()));
      ASSERT_FALSE(r.events.empty());
      if (crc) {
        // With the CRC the first event is kCrc wherever the flipped byte lies, in the header as
        // well as in the part.
        EXPECT_EQ(Fault(QefFrameFault::kCrc), r.events[0]);
      } else if (at >= 60) {
        // Without the CRC a changed part byte goes unnoticed and the message arrives with other
        // bytes; for header bytes the outcome depends on the field, so there the check is on the
        // frame after it.
        EXPECT_EQ("message", r.events[0].kind);
        EXPECT_NE(payload, r.events[0].payload);
      }
      // The frame after the damaged one is still delivered.
      EXPECT_EQ(Message(9, Pattern(3)), r.events.back());
    }
  }
}

TEST_F(ReceiverTest, CrcFlagWithAnyCrcWordIsChecked) {
  Bytes f = Frames(builder, Pattern(10), kQefPacketMessage, 1, 0, true);
  EXPECT_EQ(1u, QefReadLe32(f.data() + 12));
  // Offset 12 holds the CRC flag and 16 the CRC; computed over the finished frame it gives the
  // stored word again, so a check can run on the received bytes as they are.
  EXPECT_EQ(QefFrameCrc(f.data(), f.size()), QefReadLe32(f.data() + 16));
  EXPECT_EQ(QefFrameFault::kNone, QefCheckFrame(f.data(), 4000));
  QefWriteLe32(f.data() + 16, QefReadLe32(f.data() + 16) + 1);
  EXPECT_EQ(QefFrameFault::kCrc, QefCheckFrame(f.data(), 4000));
}

TEST_F(ReceiverTest, BadTypeAndSerialAreRejectedNotFatal) {
  const Bytes part = Pattern(5);
  struct Case {
    uint32_t type, serial, number;
    QefFrameFault fault;
  };
  // Types 1 and 2 are the accepted ones. Serial and part number must be above 0 as signed values:
  // 0x80000000 and 0xFFFFFFFF are negative in 32 bits and fail like 0.
  const Case cases[] = {
      {0, 1, 1, QefFrameFault::kType},
      {3, 1, 1, QefFrameFault::kType},
      {1, 0, 1, QefFrameFault::kSerial},
      {1, 0x80000000u, 1, QefFrameFault::kSerial},
      {1, 1, 0, QefFrameFault::kSerial},
      {2, 1, 0xFFFFFFFFu, QefFrameFault::kSerial},
  };
  for (const Case& c : cases) {
    Recorder r;
    QefReceiver rx2(r, kQefMaxPartLimit);
    Bytes s = Frame(Header(c.type, c.serial, c.number, 1), part, true);
    const Bytes next = Frames(builder, part, kQefPacketMessage, 4);
    s.insert(s.end(), next.begin(), next.end());
    EXPECT_TRUE(rx2.Feed(s.data(), s.size()));
    EXPECT_EQ((std::vector<Event>{Fault(c.fault), Message(4, part)}), r.events);
  }
}

TEST_F(ReceiverTest, PartGapsAndForeignSerials) {
  const Bytes p1 = Pattern(10, 1), p2 = Pattern(10, 2), p3 = Pattern(10, 3);
  auto frame = [&](uint32_t serial, uint32_t number, uint32_t last,
                   const Bytes& part) {
    return Frame(Header(kQefPacketMessage, serial, number, last), part, true);
  };
  struct Case {
    const char* name;
    std::vector<Bytes> frames;
    std::vector<Event> expected;
  };
  Bytes joined = p1;
  joined.insert(joined.end(), p2.begin(), p2.end());
  // A message needs parts 1, 2 and so on under one serial. A break in that order drops it without
  // a fault event, and a later part does not revive it: after serial 6 has cut into 5, both are
  // lost and 7 is the first to be delivered.
  const Case cases[] = {
      {"part 2 without part 1", {frame(5, 2, 1, p2)}, {}},
      {"two parts in order", {frame(5, 1, 0, p1), frame(5, 2, 1, p2)},
       {Message(5, joined)}},
      {"a gap drops the message",
       {frame(5, 1, 0, p1), frame(5, 3, 1, p3), frame(5, 2, 1, p2)}, {}},
      {"a repeated part drops it",
       {frame(5, 1, 0, p1), frame(5, 1, 0, p1), frame(5, 2, 1, p2)}, {}},
      {"a foreign serial drops both",
       {frame(5, 1, 0, p1), frame(6, 1, 1, p3), frame(5, 2, 1, p2)}, {}},
      {"a new message after a drop",
       {frame(5, 1, 0, p1), frame(6, 1, 1, p3), frame(7, 1, 1, p3)},
       {Message(7, p3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    QefReceiver rx2(r, kQefMaxPartLimit);
    for (const Bytes& f : c.frames) ASSERT_TRUE(rx2.Feed(f.data(), f.size()));
    EXPECT_EQ(c.expected, r.events);
  }
}

TEST_F(ReceiverTest, ReplyTable) {
  const Bytes part = Pattern(20);
  auto reply = [&](uint32_t serial, uint32_t number, uint32_t last) {
    return Frame(Header(kQefPacketReply, serial, number, last), part, true);
  };
  Bytes two = part;
  two.insert(two.end(), part.begin(), part.end());
  struct Case {
    const char* name;
    int32_t awaited;
    std::vector<Bytes> frames;
    std::vector<Event> expected;
    int32_t awaitedAfter;
  };
  const Event reply10{"reply", 10, part};
  // A completed reply sets the awaited serial to 0, so a second copy is a fault. With 10 awaited,
  // 9 is an old reply and changes nothing, while 11 or a skipped part gives a fault and ends the
  // waiting. A repeated part is passed over here, where a message would be dropped.
  const Case cases[] = {
      {"equal", 10, {reply(10, 1, 1)}, {reply10}, 0},
      {"below is ignored", 10, {reply(9, 1, 1)}, {}, 10},
      {"above forgets the awaited serial", 10, {reply(11, 1, 1)},
       {Fault(QefFrameFault::kReplyNewer)}, 0},
      {"nothing awaited", 0, {reply(10, 1, 1)},
       {Fault(QefFrameFault::kReplyNotAwaited)}, 0},
      {"duplicate after completion", 10, {reply(10, 1, 1), reply(10, 1, 1)},
       {reply10, Fault(QefFrameFault::kReplyNotAwaited)}, 0},
      {"two parts", 10, {reply(10, 1, 0), reply(10, 2, 1)},
       {Event{"reply", 10, two}}, 0},
      {"a repeated part is ignored", 10,
       {reply(10, 1, 0), reply(10, 1, 0), reply(10, 2, 1)},
       {Event{"reply", 10, two}}, 0},
      {"a skipped part", 10, {reply(10, 1, 0), reply(10, 3, 1)},
       {Fault(QefFrameFault::kReplyGap)}, 0},
      {"a reply does not reach the message path", 10,
       {reply(10, 1, 0), Frame(Header(1, 10, 2, 1), part, true)}, {}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    QefReceiver rx2(r, kQefMaxPartLimit);
    rx2.SetPendingReply(c.awaited);
    for (const Bytes& f : c.frames) ASSERT_TRUE(rx2.Feed(f.data(), f.size()));
    EXPECT_EQ(c.expected, r.events);
    int32_t awaited = -1, parts = -1;
    rx2.GetPendingReply(&awaited, &parts);
    EXPECT_EQ(c.awaitedAfter, awaited);
  }
}

TEST_F(ReceiverTest, LateReplyAfterTimeOutThenNextRequest) {
  const Bytes late = Pattern(8, 1), fresh = Pattern(8, 2);
  // Request 3 timed out (its serial stays awaited); its late reply is taken.
  rx.SetPendingReply(3);
  ASSERT_TRUE(Feed(Frame(Header(kQefPacketReply, 3, 1, 1), late, true)));
  // Request 4 is armed; a second copy of reply 3 is below it and ignored.
  rx.SetPendingReply(4);
  ASSERT_TRUE(Feed(Frame(Header(kQefPacketReply, 3, 1, 1), late, true)));
  ASSERT_TRUE(Feed(Frame(Header(kQefPacketReply, 4, 1, 1), fresh, true)));
  EXPECT_EQ((std::vector<Event>{{"reply", 3, late}, {"reply", 4, fresh}}),
            rec.events);
}

TEST_F(ReceiverTest, UndecodableReplyKeepsTheAwaitedSerial) {
  // OnReply then answers false for this reply, and the receiver keeps serial 7 awaited instead of
  // setting it to 0.
  rec.replyAccepted = false;
  rx.SetPendingReply(7);
  ASSERT_TRUE(Feed(Frame(Header(kQefPacketReply, 7, 1, 1), Pattern(4), true)));
  int32_t awaited = 0;
  rx.GetPendingReply(&awaited, nullptr);
  EXPECT_EQ(7, awaited);
}

TEST_F(ReceiverTest, AssembledMessageIsBounded) {
  // 262 parts of 4000 bytes pass 1 MiB; the link breaks at the part that
  // crosses it.
  const uint32_t parts = uint32_t(kQefMessageBound / 4000) + 1;
  const Bytes part = Pattern(4000);
  for (uint32_t n = 1; n <= parts; ++n) {
    const Bytes f = Frame(Header(kQefPacketMessage, 1, n, 0), part, false);
    const bool ok = Feed(f);
    if (n < parts) {
      ASSERT_TRUE(ok) << n;
    } else {
      EXPECT_FALSE(ok);
    }
  }
  EXPECT_EQ(std::vector<Event>{Fault(QefFrameFault::kMessageTooLarge, true)},
            rec.events);

  // Exactly the bound is accepted.
  Recorder r;
  QefReceiver rx2(r, kQefMaxPartLimit);
  const Bytes payload = Pattern(kQefMessageBound);
  const Bytes s = Frames(builder, payload, kQefPacketMessage, 1, 0, false);
  ASSERT_TRUE(rx2.Feed(s.data(), s.size()));
  ASSERT_EQ(1u, r.events.size());
  EXPECT_EQ(payload, r.events[0].payload);
}

TEST_F(ReceiverTest, RecordHeadBlockCarriesSocketSerialFlagAndId) {
  struct Head : QefReceiverHandler {
    Bytes head;
    void OnMessage(const uint8_t* p, size_t) override {
      head.assign(p, p + QefReceiver::kRecordHeadSize);
    }
    bool OnReply(const uint8_t*, size_t) override { return true; }
    void OnFault(QefFrameFault, bool, const QefPacketHeader*) override {}
  } h;
  QefReceiver rx2(h, kQefMaxPartLimit);
  // The two words have to be set before Feed, because they go into the head block that stands in
  // front of the message: 0x1234 as word 0 and 77 as word 3.
  rx2.SetRecordHeadWords(0x1234, 77);
  const Bytes s = Frames(builder, Pattern(3), kQefPacketMessage, 42, 1);
  ASSERT_TRUE(rx2.Feed(s.data(), s.size()));
  ASSERT_EQ(24u, h.head.size());
  // Six 32-bit words: the two set above, between them the message serial 42 and the reply flag 1,
  // then two zeros.
  EXPECT_EQ(0x1234u, QefReadLe32(&h.head[0]));
  EXPECT_EQ(42u, QefReadLe32(&h.head[4]));
  EXPECT_EQ(1u, QefReadLe32(&h.head[8]));
  EXPECT_EQ(77u, QefReadLe32(&h.head[12]));
  EXPECT_EQ(0u, QefReadLe32(&h.head[16]));
  EXPECT_EQ(0u, QefReadLe32(&h.head[20]));
}

TEST_F(ReceiverTest, GreetingThenFramesInOneRead) {
  Recorder r;
  QefReceiver server(r, kQefMaxPartLimit, true);
  Bytes s;
  QefAppendGreeting(reinterpret_cast<const uint8_t*>(kQefGameGreeting),
                    kQefGameGreetingLength, s);
  ASSERT_EQ(25u, s.size());
  const Bytes f = Frames(builder, Pattern(9), kQefPacketMessage, 1, 1);
  s.insert(s.end(), f.begin(), f.end());
  for (size_t cut = 0; cut <= s.size(); ++cut) {
    Recorder rr;
    // The third argument makes the receiver expect a greeting ahead of the frames. A new one is
    // needed for each cut, as the greeting is read once per stream.
    QefReceiver sv(rr, kQefMaxPartLimit, true);
    ASSERT_TRUE(sv.Feed(s.data(), cut));
    ASSERT_TRUE(sv.Feed(s.data() + cut, s.size() - cut));
    ASSERT_EQ(2u, rr.events.size()) << cut;
    EXPECT_EQ("greeting", rr.events[0].kind);
    EXPECT_EQ(Bytes(kQefGameGreeting, kQefGameGreeting + 21),
              rr.events[0].payload);
    EXPECT_EQ(Message(1, Pattern(9)), rr.events[1]);
  }

  Bytes huge;
  // The greeting's length word is judged as soon as its four bytes are there, one byte earlier
  // than a frame's.
  QefAppend32(huge, kQefMaxGreeting + 1);
  EXPECT_FALSE(server.Feed(huge.data(), huge.size()));
  EXPECT_EQ(std::vector<Event>{Fault(QefFrameFault::kGreetingLength, true)},
            r.events);
}

// A stream of greeting, messages, a rejected frame, a partial frame and
// then a broken length word gives the same events however the reads cut
// it, and the bytes of an unfinished frame stay buffered until the break.
TEST_F(ReceiverTest, ReadsOfEverySizeGiveTheSameEvents) {
  Bytes s;
  QefAppendGreeting(reinterpret_cast<const uint8_t*>(kQefGameGreeting),
                    kQefGameGreetingLength, s);
  auto add = [&s](const Bytes& b) { s.insert(s.end(), b.begin(), b.end()); };
  add(Frames(builder, Pattern(5000, 1), kQefPacketMessage, 1));
  Bytes flipped = Frames(builder, Pattern(300, 2), kQefPacketMessage, 2);
  // Index 100 is byte 40 of the part, which begins at 60, so the framing holds and the CRC fails.
  flipped[100] ^= 1;
  add(flipped);
  add(Frames(builder, Pattern(37, 3), kQefPacketMessage, 3));
  // 25 bytes of greeting and then 5120 (two frames), 360 and 97 bytes make 5602.
  const size_t whole = s.size();
  const Bytes unfinished = Frames(builder, Pattern(90, 4), kQefPacketMessage, 4);
  // 70 of the frame's 150 bytes: the 60 in front of the part and 10 of its 90.
  s.insert(s.end(), unfinished.begin(), unfinished.begin() + 70);
  const std::vector<Event> expected = {
      {"greeting", 0, Bytes(kQefGameGreeting, kQefGameGreeting + 21)},
      Message(1, Pattern(5000, 1)), Fault(QefFrameFault::kCrc),
      Message(3, Pattern(37, 3))};
  Bytes broken;
  QefAppend32(broken, 7);
  broken.push_back(0);

  // The sizes lie at the edges: 24 and 25 around the end of the greeting, 59 and 61 around the 60
  // bytes before a part, 4060 and 4061 around a full frame; 100000 takes everything in one read.
  for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(5), size_t(24),
                       size_t(25), size_t(59), size_t(61), size_t(4060),
                       size_t(4061), size_t(100000)}) {
    Recorder r;
    QefReceiver server(r, kQefMaxPartLimit, true);
    for (size_t pos = 0; pos < s.size(); pos += chunk) {
      const size_t n = s.size() - pos < chunk ? s.size() - pos : chunk;
      ASSERT_TRUE(server.Feed(s.data() + pos, n)) << chunk << " at " << pos;
      // Reached when a read ends just at the last whole frame, as with chunks of 1 and 2; nothing
      // may be left over then.
      if (pos + n == whole) {
        EXPECT_EQ(0u, server.Buffered()) << chunk;
      }
    }
    EXPECT_EQ(expected, r.events) << chunk;
    EXPECT_EQ(70u, server.Buffered()) << chunk;
    // The unfinished frame's length word is good; the next one is not,
    // once a byte beyond it is there.
    const Bytes rest(unfinished.begin() + 70, unfinished.end());
    ASSERT_TRUE(server.Feed(rest.data(), rest.size()));
    EXPECT_EQ(Message(4, Pattern(90, 4)), r.events.back());
    // Four bytes are held, not judged; the fifth makes the length 7 fatal and empties the buffer.
    EXPECT_TRUE(server.Feed(broken.data(), 4));
    EXPECT_EQ(4u, server.Buffered());
    EXPECT_FALSE(server.Feed(broken.data() + 4, 1));
    EXPECT_EQ(Fault(QefFrameFault::kLength, true), r.events.back());
    EXPECT_EQ(0u, server.Buffered());
    EXPECT_FALSE(server.Feed(s.data(), 10));
  }
}

TEST_F(ReceiverTest, ResetStartsAFreshStream) {
  Bytes bad;
  QefAppend32(bad, 0);
  bad.push_back(0);
  EXPECT_FALSE(Feed(bad));
  // Without the Reset, Feed would go on answering false; after it the receiver takes a good frame
  // again.
  rx.Reset();
  EXPECT_FALSE(rx.Broken());
  const Bytes f = Frames(builder, Pattern(2), kQefPacketMessage, 1);
  EXPECT_TRUE(Feed(f));
  EXPECT_EQ(Message(1, Pattern(2)), rec.events.back());
}

}  // namespace
