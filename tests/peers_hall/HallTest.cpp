// The stand-in hall in a process of its own, with this process playing the
// client's main window and wait dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/HallCipher.h"
#include "client/HallRecords.h"
#include "client/PlayerRecord.h"
#include "net/QefCrc32.h"
#include "tests/peers_hall/HallProcess.h"

namespace {

// Runs the hall as a child process and checks the WM_COPYDATA records it sends to a window of this
// process. A test posts window messages or sends command texts to the hall. ClientProc stores each
// record in g_received, WaitKind pumps messages until one of the wanted kind is there, and Open
// deciphers it. The record list is shared by all tests and has no lock, since the window belongs
// to the test's own thread. It has to be cleared before a second wait for the same kind.
struct Received {
  uint32_t kind = 0;
  HWND sender = nullptr;
  std::vector<uint8_t> bytes;
};
std::vector<Received> g_received;

LRESULT CALLBACK ClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    Received r;
    r.kind = static_cast<uint32_t>(cds->dwData);
    r.sender = reinterpret_cast<HWND>(wParam);
    // lpData is valid only while this message is being handled, so the bytes are copied out here.
    const uint8_t* p = static_cast<const uint8_t*>(cds->lpData);
    r.bytes.assign(p, p + cds->cbData);
    g_received.push_back(r);
    // The hall's sending call returns only after this answer, so a record is in g_received before
    // the hall can log it as sent.
    return TRUE;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

void Pump(DWORD ms) {
  // The end may wrap past zero. The signed difference in the loop still works: with end 0x10 and a
  // current tick of 0xFFFFFFF0 it is 32, so 32 ms remain. The do loop drains the queue once even
  // for ms 0.
  DWORD end = ::GetTickCount() + ms;
  do {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(10);
  } while (static_cast<int32_t>(end - ::GetTickCount()) > 0);
}

// Returns the oldest record of the kind, at once if it is already stored, or nullptr after ms. The
// pointer leads into g_received, so a clear or a newly arriving record can invalidate it; use it
// before pumping again.
const Received* WaitKind(uint32_t kind, DWORD ms) {
  DWORD end = ::GetTickCount() + ms;
  for (;;) {
    for (const Received& r : g_received)
      if (r.kind == kind) return &r;
    // The list is scanned before the time is checked, so a record that came in during the last
    // Pump is still found.
    if (static_cast<int32_t>(end - ::GetTickCount()) <= 0) return nullptr;
    Pump(20);
  }
}

// The kind goes into the deciphering along with the bytes. A fault is reported by EXPECT, because
// gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> Open(const Received& r) {
  std::vector<uint8_t> plain;
  EXPECT_EQ(OpenHallPayload(r.kind, r.bytes.data(), r.bytes.size(), &plain),
            HallPayloadFault::None);
  return plain;
}

class HallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    // The class stays registered between tests. From the second test in one process on,
    // RegisterClassA fails because the name is taken, and CreateWindowA uses the class that is
    // already there.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ClientProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "HallTestClient";
    ::RegisterClassA(&wc);
    client_ = ::CreateWindowA("HallTestClient", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, nullptr);
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    // The hall ends while the client window still exists, so its last sends have a live target.
    // The Stop in the HallProcess destructor then finds no process handle and returns.
    hall_.Stop();
    ::DestroyWindow(client_);
  }
  // UserId is always 500, whatever the caller passes; the tests count on it. TestFolder returns
  // one folder for the whole process, so keys an earlier test wrote to the ini are still there. A
  // test that depends on a key must set it itself.
  void StartHall(std::map<std::string, std::string> settings = {}) {
    settings["UserId"] = "500";
    ASSERT_TRUE(hall_.Start(TestFolder("hwmb-hall"), settings));
  }
  HWND client_ = nullptr;
  HallProcess hall_;
};

TEST_F(HallTest, StartDataForTheAnnouncedWindowDeciphersToWhatTheHallLogged) {
  StartHall({{"Seat", "2"}, {"TableId", "3"}, {"Nickname", "Tester"}});
  ::PostMessageA(hall_.Window(), kWmHallGameWindow, reinterpret_cast<WPARAM>(client_), 7);
  // The request was posted, not sent, so this thread is free to pump and take the hall's
  // WM_COPYDATA.
  const Received* start = WaitKind(kHallStartData, 15000);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->sender, hall_.Window());
  std::vector<uint8_t> plain = Open(*start);
  // Three blocks, 940 bytes together. The first two make 620, the offset at which the PlayerRecord
  // is read below. The deciphered buffer may be longer, so the CRC covers just these 940 bytes.
  const size_t length = 444 + 176 + 320;
  ASSERT_GE(plain.size(), length);
  char expected[64];
  std::snprintf(expected, sizeof(expected), "sent kind=1 plain=%zu crc=%08lx", length,
                static_cast<unsigned long>(QefCrc32Table().Compute(plain.data(), length)));
  // The hall logs a send only after the call has returned, so the line may come later than the
  // record and has to be waited for.
  EXPECT_TRUE(hall_.WaitForLog(expected)) << hall_.Log();
  EXPECT_NE(hall_.Log().find("recv msg=37125"), std::string::npos);
  PlayerRecord own;
  std::memcpy(&own, plain.data() + 620, sizeof(own));
  EXPECT_EQ(own.userId, 500);
  EXPECT_EQ(own.seat, 2);
  EXPECT_STREQ(own.nickname, "Tester");
}

TEST_F(HallTest, MatchWindowGetsTheMatchStartData) {
  StartHall({{"NoticeInterval", "2"}, {"MatchName", "Cup"}});
  ::PostMessageA(hall_.Window(), kWmHallMatchWindow, reinterpret_cast<WPARAM>(client_), 500);
  const Received* start = WaitKind(kHallStartData, 15000);
  ASSERT_NE(start, nullptr);
  std::vector<uint8_t> plain = Open(*start);
  // Same record kind as for the game window, but a longer layout. This bound covers both reads
  // below, at offsets 288 (72 * 4) and 1140 (1068 + 72).
  ASSERT_GE(plain.size(), 2548u);
  int32_t interval;
  std::memcpy(&interval, plain.data() + 72 * 4, 4);
  EXPECT_EQ(interval, 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(plain.data() + 1068 + 72), "Cup");
}

TEST_F(HallTest, SignRequestsAreAnsweredAsTheModeSaysAndTheSignIsNeverLogged) {
  StartHall({{"SignPrefix", "SECRET"}});
  ::PostMessageA(hall_.Window(), kWmHallGetSign, reinterpret_cast<WPARAM>(client_), 41);
  const Received* sign = WaitKind(kHallSignReply, 15000);
  ASSERT_NE(sign, nullptr);
  std::vector<uint8_t> plain = Open(*sign);
  SignReply reply;
  std::memcpy(&reply, plain.data(), sizeof(reply));
  EXPECT_EQ(reply.userId, 500);
  EXPECT_EQ(reply.token, 41u);
  EXPECT_STREQ(reply.sign, "SECRET500");

  // Without this, WaitKind would return the reply to token 41 again. It also ends the life of the
  // record sign points to.
  g_received.clear();
  // Command returns after the hall's window has handled the text, so the new mode holds before the
  // next request is posted.
  ASSERT_TRUE(hall_.Command("signmode other"));
  ::PostMessageA(hall_.Window(), kWmHallGetSign, reinterpret_cast<WPARAM>(client_), 42);
  sign = WaitKind(kHallSignReply, 15000);
  ASSERT_NE(sign, nullptr);
  plain = Open(*sign);
  std::memcpy(&reply, plain.data(), sizeof(reply));
  // In this mode the reply carries the configured id plus one: 500 becomes 501.
  EXPECT_EQ(reply.userId, 501);

  g_received.clear();
  ASSERT_TRUE(hall_.Command("signmode never"));
  ::PostMessageA(hall_.Window(), kWmHallGetSign, reinterpret_cast<WPARAM>(client_), 43);
  // Showing that nothing comes costs the full wait, so it is kept short.
  EXPECT_EQ(WaitKind(kHallSignReply, 1500), nullptr);
  EXPECT_EQ(hall_.Log().find("SECRET"), std::string::npos);
}

TEST_F(HallTest, PlayerDetailsAndTestCommandsReachTheClientWindow) {
  StartHall();
  ::PostMessageA(hall_.Window(), kWmHallShowPlayerInfo, reinterpret_cast<WPARAM>(client_), 777);
  const Received* info = WaitKind(kHallPlayerInfo, 15000);
  ASSERT_NE(info, nullptr);
  std::vector<uint8_t> plain = Open(*info);
  PlayerRecord record;
  std::memcpy(&record, plain.data(), sizeof(record));
  EXPECT_EQ(record.userId, 777);

  g_received.clear();
  std::string to = std::to_string(HandleToULong(client_));
  // The target window is given as a decimal number. With "raw other" the five bytes arrive
  // unchanged and the sender is a window handle other than the hall's.
  ASSERT_TRUE(hall_.Command("send " + to + " 6 0102030405 raw other"));
  const Received* raw = WaitKind(6, 15000);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_NE(raw->sender, hall_.Window());
  EXPECT_NE(raw->sender, nullptr);

  g_received.clear();
  // Without those words the hall is the sender, and the 16 bytes given here arrive as 32.
  ASSERT_TRUE(hall_.Command("send " + to + " 13 00112233445566778899aabbccddeeff"));
  const Received* sealed = WaitKind(13, 15000);
  ASSERT_NE(sealed, nullptr);
  EXPECT_EQ(sealed->sender, hall_.Window());
  EXPECT_EQ(sealed->bytes.size(), 32u);

  // A looker-on joins: kind 4, enciphered, a whole PlayerRecord.
  g_received.clear();
  ASSERT_TRUE(hall_.Command("lookeron " + to + " 4242 2 watcher"));
  const Received* looker = WaitKind(kHallLookerOnJoined, 15000);
  ASSERT_NE(looker, nullptr);
  plain = Open(*looker);
  ASSERT_GE(plain.size(), sizeof(PlayerRecord));
  std::memcpy(&record, plain.data(), sizeof(record));
  EXPECT_EQ(record.userId, 4242);
  EXPECT_EQ(record.seat, 2);
  EXPECT_NE(record.tableNumber, 0) << "the looker-on flag";
  EXPECT_STREQ(record.nickname, "watcher");
  // A bad command sends nothing.
  g_received.clear();
  // Command is true once the hall's window has answered, even if the hall refuses the text; only
  // the missing record shows the refusal.
  ASSERT_TRUE(hall_.Command("lookeron " + to + " 0 9 nobody"));
  EXPECT_EQ(WaitKind(kHallLookerOnJoined, 500), nullptr);

  // TearDown's Stop then finds the process ended, sends no second close and just releases the
  // handles.
  ASSERT_TRUE(hall_.Command("close"));
  EXPECT_TRUE(hall_.Ended(15000));
  EXPECT_FALSE(::IsWindow(hall_.Window()));
}

TEST_F(HallTest, ReportsAndAddressRequestsAreLoggedWithTheirWords) {
  StartHall();
  // The report travels as the bare struct, while the address request below is enciphered first.
  // The fields set here appear in the logged words: window as the first, userId as the second,
  // requiredMajor as the fifth.
  HallReportRecord report = {};
  report.window = 0;
  report.userId = 500;
  report.requiredMajor = 3;
  COPYDATASTRUCT cds = {kHallReport, sizeof(report), &report};
  DWORD_PTR result = 0;
  ASSERT_TRUE(::SendMessageTimeoutA(hall_.Window(), WM_COPYDATA,
                                    reinterpret_cast<WPARAM>(client_),
                                    reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &result));
  HallUrlRequest url = {};
  url.window = HandleToULong(client_);
  std::strcpy(url.url, "http://127.0.0.1/pay");
  std::vector<uint8_t> wire = EncryptHallRecord(&url, kHallUrlPlainSize);
  COPYDATASTRUCT open = {kHallOpenUrl, static_cast<DWORD>(wire.size()), wire.data()};
  ASSERT_TRUE(::SendMessageTimeoutA(hall_.Window(), WM_COPYDATA,
                                    reinterpret_cast<WPARAM>(client_),
                                    reinterpret_cast<LPARAM>(&open), SMTO_NORMAL, 5000,
                                    &result));
  // Both records were sent, not posted, so the hall's window procedure has returned for each and
  // the log is read without a wait.
  std::string log = hall_.Log();
  EXPECT_NE(log.find("recv copydata kind=2 size=188 from=" + std::to_string(HandleToULong(client_)) +
                     " words 0 500 0 0 3 0 0 0 0"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("url=http://127.0.0.1/pay"), std::string::npos) << log;
}

}  // namespace
