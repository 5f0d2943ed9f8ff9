// The Win32 connection on loopback against a small server in the test:
// greeting, requests, time-outs, close, reopen, and notifications posted to
// an owner thread.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "net/GameChannelConnection.h"
#include "net/QefKeySettings.h"
#include "net/QefNet.h"
#include "tests/net_transport/LoopbackServer.h"
#include "tests/net_transport/OwnerThread.h"

namespace {

// Drives a GameChannelConnection over loopback sockets and checks what callers, the owner and the
// peer see of it. Open connects and greets, Request sends one record whose id picks the server's
// reaction, and Close in TearDown ends what a test left open. Replies come back through the
// caller's record, while notifications and link events are posted to the owner thread or window,
// so tests wait for them separately. Subclasses override Send or SocketThread to force failures
// that are hard to get from a real socket. The last tests check the address helpers and the choice
// of key slots.
class QefSocketTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    QefRegisterSocketWindowClass();
  }

  void SetUp() override { conn.SetKeySlot(kQefGameChannelKeyEntry, 0x100, 0); }
  void TearDown() override { conn.Close(); }

  bool Open() {
    // A null window with the thread's id makes the thread the owner; the 0 after it means that the
    // peer's greeting is not awaited.
    return conn.Connect("127.0.0.1", server.Port(), 10, nullptr, owner.Id(), 0,
                        kQefGameGreeting, kQefGameGreetingLength, 10000, 0);
  }

  // Sends request id with data; answers SendRequest's result.
  bool Request(uint32_t id, const std::vector<uint8_t>& data,
               QefRecordBody* reply, int* timedOut, DWORD timeoutMs = 5000,
               uint32_t wait = 1, uint32_t zlibFlags = 0) {
    QefRecordHead head;
    head.replyWanted = wait;
    QefRecordBody body;
    // The tests use id 1 for an echo, 2 for no reply, 3 for notifications and then a reply, 4 for
    // a late reply, 5 for a broken stream and 6 for a hang-up.
    body.words[1] = id;
    body.length = int32_t(data.size());
    // The body borrows the vector's bytes and is not freed; replies are different, their data is
    // released with QefFreeRecordData.
    body.data = const_cast<uint8_t*>(data.data());
    return conn.SendRequest(&head, &body, reply, timedOut, timeoutMs, 0,
                            zlibFlags, 1, nullptr, 0);
  }

  const uint8_t* key = QefGameChannelKeys().entry[kQefGameChannelKeyEntry];
  LoopbackServer server{key};
  OwnerThread owner;
  GameChannelConnection conn{nullptr, 0, 0, 0};
};

TEST_F(QefSocketTest, GreetingIsTheFirstTwentyFiveBytes) {
  ASSERT_TRUE(Open());
  EXPECT_TRUE(conn.IsConnected());
  QefRecordBody reply;
  int timedOut = 0;
  // The answered request makes sure that the server has read the greeting and the first frame
  // before its bytes are looked at.
  ASSERT_TRUE(Request(1, {7}, &reply, &timedOut));
  QefFreeRecordData(&reply);
  const auto seen = server.Connection(0);
  // 25 greeting bytes, then 60 for a frame up to its part: a 4-byte length word and the 56 bytes
  // that precede the part. The header below is therefore loaded from 25 + 4 = 29.
  ASSERT_GE(seen.firstBytes.size(), 25u + 60u);
  const uint8_t want[25] = {21,  0,   0,   0,   'D', 'p', 'm', 'f', 'z',
                            '!', ' ', 'Y', 'w', 'g', 'r', ' ', 'L', 'k',
                            'h', 'k', 'w', 'q', 'a', '.', 0};
  EXPECT_EQ(0, std::memcmp(want, seen.firstBytes.data(), 25));
  // Then the first packet: serial 1, message 1, part 1, last, CRC, wait.
  const QefPacketHeader h = QefPacketHeader::Load(seen.firstBytes.data() + 29);
  EXPECT_EQ(1u, h.type);
  EXPECT_EQ(1u, h.packetSerial);
  EXPECT_EQ(1u, h.messageSerial);
  EXPECT_EQ(1u, h.partNumber);
  EXPECT_EQ(1u, h.lastPart);
  EXPECT_EQ(1u, h.crcFlag);
  EXPECT_EQ(1u, h.replyWanted);
}

TEST_F(QefSocketTest, RequestRoundTrip) {
  ASSERT_TRUE(Open());
  // One part, several parts, and no data.
  for (size_t size : {size_t(5), size_t(9000), size_t(0)}) {
    std::vector<uint8_t> data(size);
    // Multiplying by the odd 13 gives 256 different bytes before the pattern repeats, and the
    // default part limit of 4000 is no multiple of 256, so full parts joined in the wrong order
    // would not compare equal.
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 13);
    QefRecordBody reply;
    int timedOut = 7;
    ASSERT_TRUE(Request(1, data, &reply, &timedOut)) << size;
    EXPECT_EQ(0, timedOut);
    EXPECT_EQ(1u, reply.words[1]);
    ASSERT_EQ(int32_t(size), reply.length);
    EXPECT_TRUE(size == 0 ? reply.data == nullptr
                          : std::memcmp(reply.data, data.data(), size) == 0);
    QefFreeRecordData(&reply);
  }
  // The zlib layer asked for by the request; the server follows the
  // layer flags it receives.
  std::vector<uint8_t> text(20000, 'z');
  QefRecordBody reply;
  int timedOut = 0;
  // The 0x400 goes in through zlibFlags, which the other requests here leave at 0; a reply length
  // of 20000 shows that the data was unpacked again.
  ASSERT_TRUE(Request(1, text, &reply, &timedOut, 5000, 1, 0x400));
  ASSERT_EQ(20000, reply.length);
  EXPECT_EQ('z', reply.data[19999]);
  QefFreeRecordData(&reply);
}

TEST_F(QefSocketTest, RequestWithoutWaitLeavesTheReplyAlone) {
  ASSERT_TRUE(Open());
  QefRecordBody reply;
  reply.words[0] = 0x5A5A;
  int timedOut = 3;
  ASSERT_TRUE(Request(2, {1, 2}, &reply, &timedOut, 5000, 0));
  EXPECT_EQ(0, timedOut);
  EXPECT_EQ(0x5A5Au, reply.words[0]);
  EXPECT_TRUE(server.WaitMessages(0, 1, 5000));
}

TEST_F(QefSocketTest, TimeOutThenLateReplyIsNotTakenForTheNext) {
  ASSERT_TRUE(Open());
  QefRecordBody reply;
  int timedOut = 0;
  const DWORD start = GetTickCount();
  EXPECT_FALSE(Request(2, {}, &reply, &timedOut, 300));
  EXPECT_EQ(1, timedOut);
  EXPECT_GE(GetTickCount() - start, 250u);

  // A reply that comes 400 ms late, while the next request waits.
  EXPECT_FALSE(Request(4, {}, &reply, &timedOut, 100));
  EXPECT_EQ(1, timedOut);
  ASSERT_TRUE(Request(1, {'n', 'e', 'w'}, &reply, &timedOut, 5000));
  // The late reply carries the serial of the request before, which is below the one now awaited,
  // so the receiver ignores it; id 1 and the new data show that the right reply was taken.
  EXPECT_EQ(1u, reply.words[1]);
  ASSERT_EQ(3, reply.length);
  EXPECT_EQ('n', reply.data[0]);
  QefFreeRecordData(&reply);
}

TEST_F(QefSocketTest, CloseDuringAWaitEndsTheRequest) {
  ASSERT_TRUE(Open());
  std::atomic<int> result{-1};
  std::atomic<int> flag{-1};
  std::thread waiter([&] {
    QefRecordBody reply;
    int timedOut = 0;
    // The 20 s time-out is far above the 3 s checked below, so an early return comes from Close
    // and not from the time-out.
    result = Request(2, {}, &reply, &timedOut, 20000) ? 1 : 0;
    flag = timedOut;
  });
  // Close must meet a request that is already out; the server having the message shows that.
  ASSERT_TRUE(server.WaitMessages(0, 1, 5000));
  const DWORD start = GetTickCount();
  conn.Close();
  waiter.join();
  EXPECT_LT(GetTickCount() - start, 3000u);
  EXPECT_EQ(0, result);
  // A wait ended by Close reports the time-out flag as 1, unlike a request refused on a closed
  // connection, which sets it to 0.
  EXPECT_EQ(1, flag);
  EXPECT_FALSE(conn.IsConnected());
  EXPECT_EQ(0, conn.GetConnectionId());
  EXPECT_EQ(0, conn.BusyCount());
}

TEST_F(QefSocketTest, ReopenStartsSerialsAgainWithANewConnectionId) {
  ASSERT_TRUE(Open());
  const int32_t first = conn.GetConnectionId();
  QefRecordBody reply;
  int timedOut = 0;
  ASSERT_TRUE(Request(1, {1}, &reply, &timedOut));
  ASSERT_TRUE(Request(1, {2}, &reply, &timedOut));
  QefFreeRecordData(&reply);
  conn.Close();
  ASSERT_TRUE(Open());
  EXPECT_GT(conn.GetConnectionId(), first);
  ASSERT_TRUE(Request(1, {3}, &reply, &timedOut));
  QefFreeRecordData(&reply);
  EXPECT_EQ((std::vector<int32_t>{1, 2}), server.Connection(0).serials);
  EXPECT_EQ((std::vector<int32_t>{1}), server.Connection(1).serials);
  const auto seen = server.Connection(1);
  const QefPacketHeader h = QefPacketHeader::Load(seen.firstBytes.data() + 29);
  EXPECT_EQ(1u, h.packetSerial);
}

TEST_F(QefSocketTest, NotificationsReachTheOwnerThreadAndAreFreedByIt) {
  ASSERT_TRUE(Open());
  QefRecordBody reply;
  int timedOut = 0;
  // Five notifications of 4 KiB of 0xAB (two parts each), then the reply.
  ASSERT_TRUE(Request(3, {5, 0xAB, 16}, &reply, &timedOut));
  EXPECT_EQ(3u, reply.words[1]);
  // Notifications reach the owner as posted messages, so they may still be under way when the
  // reply has woken this thread.
  ASSERT_TRUE(owner.WaitRecords(5, 5000));
  const auto records = owner.Records();
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(900u + i, records[i].id);
    EXPECT_EQ(conn.GetConnectionId(), records[i].connectionId);
    EXPECT_EQ(4096, records[i].length);
    EXPECT_EQ(0xAB, records[i].firstByte);
  }
  // The receiver of a record owns it, so the owner thread has to free as many as it got.
  EXPECT_EQ(5, owner.Freed());
}

TEST_F(QefSocketTest, BrokenFrameClosesTheLinkWithAnErrorRecord) {
  ASSERT_TRUE(Open());
  QefRecordBody reply;
  int timedOut = 0;
  const DWORD start = GetTickCount();
  // The request waits; the broken stream wakes it at once.
  EXPECT_FALSE(Request(5, {}, &reply, &timedOut, 10000));
  EXPECT_LT(GetTickCount() - start, 5000u);
  ASSERT_TRUE(owner.WaitRecords(1, 5000));
  EXPECT_EQ(kQefEventError, owner.Records()[0].id);
  EXPECT_FALSE(conn.IsConnected());
  // The flag starts at 5 so that the 0 below is a written value: a request on a broken link is
  // refused, not timed out.
  timedOut = 5;
  EXPECT_FALSE(Request(1, {1}, &reply, &timedOut));
  EXPECT_EQ(0, timedOut);
}

TEST_F(QefSocketTest, PeerHangUpPostsTheClosedEvent) {
  ASSERT_TRUE(Open());
  QefRecordBody reply;
  int timedOut = 0;
  EXPECT_TRUE(Request(6, {}, &reply, &timedOut, 5000, 0));
  ASSERT_TRUE(owner.WaitRecords(1, 5000));
  EXPECT_EQ(kQefEventClosed, owner.Records()[0].id);
  // The id outlives the peer's hang-up; it is Close that sets it to 0.
  EXPECT_EQ(conn.GetConnectionId(), owner.Records()[0].connectionId);
}

TEST_F(QefSocketTest, OpenFailures) {
  // Both owners.
  HWND window = CreateWindowExA(0, kQefSocketWindowClass, "", WS_POPUP, 0, 0,
                                0, 0, nullptr, nullptr, nullptr, nullptr);
  // An owner is a window or a thread; giving both is refused, and no socket is left behind.
  EXPECT_FALSE(conn.Connect("127.0.0.1", server.Port(), 10, window, owner.Id(),
                            0, kQefGameGreeting, 21, 10000, 0));
  DestroyWindow(window);
  EXPECT_EQ(INVALID_SOCKET, conn.GetSocket());
  // A port nobody listens on, and a name that does not resolve.
  const DWORD start = GetTickCount();
  EXPECT_FALSE(conn.Connect("127.0.0.1", ClosedLoopbackPort(), 2, nullptr,
                            owner.Id(), 0, kQefGameGreeting, 21, 10000, 0));
  EXPECT_LT(GetTickCount() - start, 4000u);
  EXPECT_FALSE(conn.Connect("no-such-host.invalid", 1, 2, nullptr, owner.Id(),
                            0, kQefGameGreeting, 21, 10000, 0));
  EXPECT_EQ(0, conn.GetConnectionId());
  // Close of a connection that is not open does nothing harmful.
  conn.Close();
  conn.Close();
  // Requests on a closed connection fail without waiting.
  QefRecordBody reply;
  int timedOut = 9;
  EXPECT_FALSE(Request(1, {1}, &reply, &timedOut));
  EXPECT_EQ(0, timedOut);
}

TEST_F(QefSocketTest, RecordsReachAnOwnerWindow) {
  HWND window = CreateWindowExA(0, kQefSocketWindowClass, "", WS_POPUP, 0, 0,
                                0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  ASSERT_TRUE(conn.Connect("127.0.0.1", server.Port(), 10, window, 0, 0,
                           kQefGameGreeting, kQefGameGreetingLength, 10000, 0));
  QefRecordBody reply;
  int timedOut = 0;
  ASSERT_TRUE(Request(3, {2, 0x11, 1}, &reply, &timedOut));
  std::vector<uint32_t> ids;
  // At most 500 rounds of 10 ms, so about 5 s, for messages that were posted and are still to
  // come.
  for (int i = 0; i < 500 && ids.size() < 2; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, window, WM_PACKET_RECEIVED, WM_PACKET_RECEIVED,
                        PM_REMOVE)) {
      // wParam and lParam carry the pointers to head and body; whoever takes the message owns
      // both, so they are freed right after reading.
      auto* head = reinterpret_cast<QefRecordHead*>(msg.wParam);
      auto* body = reinterpret_cast<QefRecordBody*>(msg.lParam);
      EXPECT_EQ(uint32_t(conn.GetConnectionId()), head->connectionId);
      ids.push_back(body->words[1]);
      QefFreeRecord(head, body);
    }
    Sleep(10);
  }
  EXPECT_EQ((std::vector<uint32_t>{900, 901}), ids);
  EXPECT_TRUE(owner.Records().empty());
  // The connection is closed while its owner window still exists, so that it does not post to a
  // destroyed window.
  conn.Close();
  DestroyWindow(window);
}

TEST_F(QefSocketTest, WaitingForThePeerGreetingKeepsWhatFollowsIt) {
  // A peer that greets first and sends a notification in the same write.
  sockaddr_in a;
  SOCKET listener = OpenLoopbackListener(1, &a);
  std::thread peer([&] {
    SOCKET c = accept(listener, nullptr, nullptr);
    std::vector<uint8_t> out;
    QefAppendGreeting(reinterpret_cast<const uint8_t*>("hello"), 5, out);
    QefFrameBuilder builder;
    QefRecordBody note;
    note.words[1] = 777;
    // The peer encodes with the key, bits and flags that conn got through SetKeySlot; with others
    // the record would not decode.
    QefCodecSettings codec;
    codec.key = key;
    codec.keyBits = 128;
    codec.cipherFlags = 0x100;
    QefAppendMessageFrames(builder, kQefPacketMessage, 1, 0, true, note, codec,
                           4000, &out);
    // Greeting and frame go out in one call, so that bytes after the greeting can already be in
    // the buffer when the greeting is read.
    send(c, reinterpret_cast<const char*>(out.data()), int(out.size()), 0);
    char buf[64];
    // Reads until the other side closes, so conn.Close has to come before peer.join below, or the
    // join would not end.
    while (recv(c, buf, sizeof(buf), 0) > 0) {
    }
    closesocket(c);
  });
  // The 1 makes Connect wait for the peer's greeting; the null pointer and 0 mean that it sends
  // none itself.
  EXPECT_TRUE(conn.Connect("127.0.0.1", ntohs(a.sin_port), 10, nullptr,
                           owner.Id(), 1, nullptr, 0, 5000, 0));
  EXPECT_TRUE(owner.WaitRecords(1, 5000));
  ASSERT_FALSE(owner.Records().empty());
  EXPECT_EQ(777u, owner.Records()[0].id);
  conn.Close();
  peer.join();
  closesocket(listener);
}

TEST_F(QefSocketTest, UnansweredConnectEndsAtItsTimeOut) {
  // A listener whose queue is full answers no further connection attempt.
  sockaddr_in a;
  SOCKET listener = OpenLoopbackListener(1, &a);
  std::vector<SOCKET> fillers;
  // Eight attempts against a queue of length 1; they are non-blocking, so connect returns at once,
  // and the handles stay open to hold the queue full.
  for (int i = 0; i < 8; ++i) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    fillers.push_back(s);
  }
  Sleep(200);
  const DWORD start = GetTickCount();
  const bool opened =
      conn.Connect("127.0.0.1", ntohs(a.sin_port), 1, nullptr, owner.Id(), 0,
                   kQefGameGreeting, kQefGameGreetingLength, 10000, 0);
  const DWORD took = GetTickCount() - start;
  for (SOCKET s : fillers) closesocket(s);
  closesocket(listener);
  if (opened) GTEST_SKIP() << "this system answered a full listen queue";
  EXPECT_GE(took, 900u);
  EXPECT_LT(took, 3000u);
}

// A connection whose socket takes part of a frame and then fails.
class CutShortConnection : public GameChannelConnection {
 public:
  CutShortConnection() : GameChannelConnection(nullptr, 0, 0, 0) {}
  std::atomic<bool> cut{false};

 protected:
  // Until cut is set the sends pass through. The first send after that takes half, for example 30
  // of 60 bytes, and the later ones fail, so the peer holds a frame whose length word promises
  // more than will come.
  int Send(SOCKET socket, const uint8_t* bytes, int n) override {
    if (!cut) return GameChannelConnection::Send(socket, bytes, n);
    if (taken_++ == 0) return GameChannelConnection::Send(socket, bytes, n / 2);
    WSASetLastError(WSAECONNABORTED);
    return SOCKET_ERROR;
  }

 private:
  int taken_ = 0;
};

TEST_F(QefSocketTest, PartialSendGivesTheLinkUp) {
  CutShortConnection cut;
  cut.SetKeySlot(kQefGameChannelKeyEntry, 0x100, 0);
  ASSERT_TRUE(cut.Connect("127.0.0.1", server.Port(), 10, nullptr, owner.Id(),
                          0, kQefGameGreeting, kQefGameGreetingLength, 10000,
                          0));
  cut.cut = true;
  QefRecordHead head;
  head.replyWanted = 1;
  QefRecordBody body;
  body.words[1] = 1;
  QefRecordBody reply;
  int timedOut = 5;
  EXPECT_FALSE(cut.SendRequest(&head, &body, &reply, &timedOut, 5000, 0, 0, 1,
                               nullptr, 0));
  EXPECT_EQ(0, timedOut);
  EXPECT_FALSE(cut.IsConnected());
  ASSERT_TRUE(owner.WaitRecords(1, 5000));
  EXPECT_EQ(kQefEventError, owner.Records()[0].id);
  // Nothing more goes out on the broken stream.
  cut.cut = false;
  // Send works again here, yet the request must fail: the peer would read new bytes as the rest of
  // the cut frame.
  EXPECT_FALSE(cut.SendRequest(&head, &body, &reply, &timedOut, 5000, 0, 0, 1,
                               nullptr, 0));
  cut.Close();
}

// Connections whose socket thread never returns, or whose sending never
// returns, until the test releases them.
class StuckConnection : public GameChannelConnection {
 public:
  enum class Stuck { Thread, Send };
  explicit StuckConnection(Stuck where)
      : GameChannelConnection(nullptr, 0, 0, 0),
        where_(where),
        release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        entered_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~StuckConnection() override {
    // A thread may still wait without limit on release_, so it is let go before the handle is
    // closed.
    Release();
    CloseHandle(release_);
    CloseHandle(entered_);
  }
  // The event is a manual-reset one: once set it stays set, so a thread that comes to the wait
  // later passes too.
  void Release() { SetEvent(release_); }
  bool WaitEntered(DWORD ms) {
    return WaitForSingleObject(entered_, ms) == WAIT_OBJECT_0;
  }
  // Set after Connect, so that the sends made while connecting pass through.
  std::atomic<bool> stick{false};

 protected:
  DWORD SocketThread() override {
    if (where_ != Stuck::Thread) return GameChannelConnection::SocketThread();
    MSG msg;
    // Looking for a message makes Windows create this thread's message queue; without one, posting
    // a message to the thread would fail.
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    SetEvent(entered_);
    WaitForSingleObject(release_, INFINITE);
    return 0;
  }
  int Send(SOCKET socket, const uint8_t* bytes, int n) override {
    if (where_ == Stuck::Send && stick) {
      SetEvent(entered_);
      WaitForSingleObject(release_, INFINITE);
      WSASetLastError(WSAECONNABORTED);
      return SOCKET_ERROR;
    }
    return GameChannelConnection::Send(socket, bytes, n);
  }

 private:
  Stuck where_;
  HANDLE release_;
  HANDLE entered_;
};

// Close gives a stuck socket thread 200 ms and a stuck request 30 x 100 ms,
// then returns; the busy count comes back to 0 when the request leaves.
TEST_F(QefSocketTest, CloseIsBoundedWhenTheThreadOrARequestDoesNotReturn) {
  struct Case {
    StuckConnection::Stuck where;
    DWORD boundMs;
  };
  for (const Case& c : {Case{StuckConnection::Stuck::Thread, 200},
                        Case{StuckConnection::Stuck::Send, 3000}}) {
    SCOPED_TRACE(c.boundMs);
    StuckConnection stuck(c.where);
    stuck.SetKeySlot(kQefGameChannelKeyEntry, 0x100, 0);
    ASSERT_TRUE(stuck.Connect("127.0.0.1", server.Port(), 10, nullptr,
                              owner.Id(), 0, kQefGameGreeting,
                              kQefGameGreetingLength, 10000, 0));
    std::thread request;
    if (c.where == StuckConnection::Stuck::Send) {
      stuck.stick = true;
      request = std::thread([&] {
        QefRecordHead head;
        head.replyWanted = 1;
        QefRecordBody body;
        body.words[1] = 1;
        QefRecordBody reply;
        int timedOut = 0;
        // The 60 s are longer than the waits below, so the request leaves through Release and not
        // through its time-out.
        stuck.SendRequest(&head, &body, &reply, &timedOut, 60000, 0, 0, 1,
                          nullptr, 0);
      });
    }
    // Close must find the thread or the send already stuck, or the time taken would say nothing.
    ASSERT_TRUE(stuck.WaitEntered(10000));
    // Close on a thread of its own, so that an unbounded close fails the
    // test instead of hanging it.
    HANDLE closed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> took{0};
    std::thread closer([&] {
      const DWORD start = GetTickCount();
      stuck.Close();
      took = GetTickCount() - start;
      SetEvent(closed);
    });
    const bool returned =
        WaitForSingleObject(closed, c.boundMs + 20000) == WAIT_OBJECT_0;
    EXPECT_TRUE(returned) << "Close did not return";
    // The time must reach the bound less 50 ms: 2950 ms is enough for the 3000 of a stuck send.
    EXPECT_GE(took.load() + 50, c.boundMs);
    EXPECT_EQ(0, stuck.GetConnectionId());
    EXPECT_FALSE(stuck.IsConnected());
    // Release comes before the joins: the request thread stays in Send until then.
    stuck.Release();
    closer.join();
    if (request.joinable()) request.join();
    EXPECT_EQ(0, stuck.BusyCount());
    CloseHandle(closed);
  }
}

TEST(QefNetTest, Helpers) {
  EXPECT_EQ("host:80", QefMakePeerKey("host", 80));
  EXPECT_EQ(":0", QefMakePeerKey(nullptr, 0));
  const int32_t a = QefNextConnectionId();
  EXPECT_EQ(a + 1, QefNextConnectionId());
  sockaddr_in addr;
  ASSERT_TRUE(QefResolveAddress("", 21660, &addr));
  EXPECT_EQ(0u, addr.sin_addr.s_addr);
  EXPECT_EQ(htons(21660), addr.sin_port);
  ASSERT_TRUE(QefResolveAddress("10.0.0.2", 1, &addr));
  EXPECT_EQ(inet_addr("10.0.0.2"), addr.sin_addr.s_addr);
  EXPECT_FALSE(QefResolveAddress(std::string(130, 'a').c_str(), 1, &addr));
  EXPECT_EQ(WSAEINVAL, WSAGetLastError());
  EXPECT_EQ(-1, QefGetConnectTime(INVALID_SOCKET));
  EXPECT_EQ(-1, QefGetConnectTime(0));
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_FALSE(QefIsSocketConnected(s));
  closesocket(s);
}

TEST(GameChannelConnectionTest, KeySlots) {
  struct Probe : GameChannelConnection {
    Probe() : GameChannelConnection(nullptr, 0, 0, 0) {}
    const uint8_t* Key() const { return key_; }
    int Bits() const { return keyBits_; }
    uint32_t Crc() const { return crcFlag_; }
    uint32_t Limit() const { return partLimit_; }
  } p;
  EXPECT_EQ(1u, p.Crc());
  EXPECT_EQ(4000u, p.Limit());
  // A null key selects entry 0 and 128 bits, so the 99 passed here is not used.
  EXPECT_EQ(1, p.SetCodecParams(nullptr, 99, 0x100, 0));
  EXPECT_EQ(QefGameChannelKeys().entry[0], p.Key());
  EXPECT_EQ(128, p.Bits());
  EXPECT_EQ(1, p.SetKeySlot(2, 0x100, 0));
  EXPECT_EQ(QefGameChannelKeys().entry[2], p.Key());
  // Slots 4 and -1 are out of range: the call answers 0 and the key of slot 2 stays in place.
  EXPECT_EQ(0, p.SetKeySlot(4, 0x100, 0));
  EXPECT_EQ(0, p.SetKeySlot(-1, 0x100, 0));
  EXPECT_EQ(QefGameChannelKeys().entry[2], p.Key());
}

}  // namespace
