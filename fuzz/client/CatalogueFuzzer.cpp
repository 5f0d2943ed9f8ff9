// Every request of the catalogue over a scripted link whose replies (result
// codes and data) come from the input; the application's state is set up
// from the input too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "client/CCardGameConnection.h"
#include "net/QefLog.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/FakeServerLink.h"

namespace {

// Reads the fuzz input from front to back. Past the end the reads give zeros or an empty vector
// instead of failing, so a step cut short still runs with defined values.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int32_t Word() {
    int32_t w = 0;
    // The lowest byte comes first, and missing bytes count as zero: with only 34 12 (hex) left the
    // result is 0x1234.
    for (int i = 0; i < 4 && at_ < size_; ++i) w |= int32_t(data_[at_++]) << (8 * i);
    return w;
  }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::vector<uint8_t> Bytes(size_t n) {
    // The position never passes the size, so the subtraction cannot wrap, and a request for too
    // much gives what is left.
    if (n > size_ - at_) n = size_ - at_;
    std::vector<uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }
  bool Empty() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Result codes the catalogue tells apart, and any word.
int32_t Code(Input& in) {
  static const int32_t kCodes[] = {
      10, 1000, 1010, 1011, 10100, 60005, 60023, 60029, 60031, 60042, 60070,
      60071, 60086, 60092, 60095, 210030, 210085, 210086, 210087, 210200,
      210210, 210220, 210500, 210521, 210530, 210531, 210540, 210541, 210542,
      210550, 229600, 229601, 229603, 229604};
  // Bytes 0 to 33 pick one of the 34 listed codes, so 0 gives 10 and 33 gives 229604. From 34 up
  // the next four bytes are the code. An input that has run out gives 10.
  const uint8_t pick = in.Byte();
  if (pick < sizeof kCodes / sizeof kCodes[0]) return kCodes[pick];
  return in.Word();
}

}  // namespace

// Refusals are logged; the log stays in memory here instead of a file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QefLogInit(nullptr, kQefLogLineEnd);
  return 0;
}

// Link, application, table and connection are built anew for each input, so nothing carries over
// and a failing input can be replayed alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  FakePlatform platform;
  platform.adaptersReadable = in.Byte() & 1;
  FakeServerLink link(&platform);
  CGameAppData app;
  CTableState table;
  // The command line is well formed, but its numbers come from the input. The one before last runs
  // from -1 (byte 0) to 8 (byte 9), and the last is 0 or 1.
  const std::string line = "30|h|0|1|1|" + std::to_string(in.Word()) + "|" +
                           std::to_string(in.Word()) + "|" +
                           std::to_string(in.Byte() % 10 - 1) + "|" +
                           std::to_string(in.Byte() % 2);
  app.ParseHallCommandLine(line.c_str());
  StartData d;
  d.room.options = in.Word();
  d.room.optionsEx = in.Word();
  // The player is made from the ids the command line has just set, so the line must be parsed
  // first for the start data to contain the application's own user.
  d.players.push_back(MakePlayer(app.GetUserId(), app.GetMySeat(), "me",
                                 app.GetMyTable()));
  const auto start = d.Bytes();
  app.ApplyGameStartData(start.data(), start.size());
  // An even byte leaves the connection without an application, so requests are also run with a
  // null one.
  CGameConnection conn(link, platform, &table, in.Byte() & 1 ? &app : nullptr);
  // Each round takes at least the operation byte, so the loop ends with the input.
  while (!in.Empty()) {
    const uint8_t op = in.Byte();
    const uint8_t kind = in.Byte();
    // Three kinds in eight are failures: a timeout, a failed send, a lost link. The rest script a
    // reply, and only that branch marks the link connected again, so a loss can last over several
    // requests.
    if (kind % 8 == 0) link.Fail(ScriptedReply::Kind::kTimeout);
    else if (kind % 8 == 1) link.Fail(ScriptedReply::Kind::kSendFails);
    else if (kind % 8 == 2) link.connected = false;
    else {
      link.connected = true;
      const int32_t code = Code(in);
      // The code is read in a statement of its own because the order in which arguments are
      // evaluated is not fixed. The data is mostly up to 255 bytes long; a first byte of 200 or
      // more allows up to 16383.
      link.Reply(code, in.Bytes(in.Byte() < 200 ? in.Byte() : in.Word() & 0x3FFF));
    }
    std::string text = "x";
    int32_t a = in.Word(), b = in.Word(), amount = a, result = 0, length = 0;
    SafeBoxReply box;
    ProtectionReply protection;
    ReliefConfigReply relief;
    uint8_t message[300] = {};
    ThrowMessage play = {};
    // The remainder keeps the sign of b, so lengths run from -69 to 69 and negative ones are tried
    // too.
    play.play.length = b % 70;
    PassBody pass = {};
    switch (op % 44) {
      case 0: conn.QueryGameRunning(); break;
      case 1: conn.RequestCardBlock(); break;
      case 2: conn.CheckVersion(&text, &a, &b); break;
      case 3: conn.EnterMatch(&text); break;
      case 4: conn.EnterTable(&text); break;
      case 5: conn.RequestStart(&text); break;
      case 6: conn.ClaimSilverReward(&text, a); break;
      case 7: conn.SendReady(&text); break;
      case 8: conn.SendInGameNotice(&text); break;
      case 9: conn.SendLeaveNotice(a, b); break;
      case 10: conn.RequestLeave(&text, a, b); break;
      case 11: conn.SendTableText("text"); break;
      case 12: conn.SendChatText("chat"); break;
      case 13: conn.CallPlayer(a); break;
      case 14: conn.SendTableValue(a); break;
      case 15: conn.SendNetSpeed(); break;
      case 16: conn.SendRoomNotice(); break;
      case 17: {
        const auto bytes = in.Bytes(in.Byte());
        // An empty body is passed as null with length 0.
        conn.ReportNotifyFailure(a, bytes.empty() ? nullptr : bytes.data(),
                                 int32_t(bytes.size()));
        break;
      }
      case 18: conn.SendRoomValue(a); break;
      case 19: conn.SignUpMatch(); break;
      case 20: conn.WithdrawMatch(); break;
      case 21: conn.RequestExit("reason"); break;
      case 22: conn.AnswerExitRequest(a, b); break;
      case 23: conn.AnswerCardView(a, b); break;
      case 24: conn.SendIdentity214102(); break;
      case 25: conn.SendIdentity214104(); break;
      case 26: conn.SendIdentity214110(a); break;
      case 27: conn.ChangeTable(&text); break;
      case 28: conn.RequestStartRandom(&text); break;
      case 29: conn.QuerySafeBox(&text, &box); break;
      case 30: conn.DepositSilver(&text, &amount, &result); break;
      case 31: conn.WithdrawSilver(&text, a, b); break;
      case 32: conn.QueryProtection(&text, &protection, &result); break;
      case 33: conn.QueryReliefConfig(&text, a, &relief); break;
      case 34: conn.ClaimRelief(&text, a, b % 3, &amount); break;
      case 35: conn.ClaimReliefEx(&text, a, b % 3, &amount); break;
      case 36: conn.AskCardView(); break;
      case 37: conn.SendPlay(&text, play); break;
      case 38: conn.SendRecord223000(&text, pass); break;
      case 39: conn.SendSeatPair221070(a, b); break;
      // The length stays between -299 and 299, so it never exceeds the 300 bytes of the message.
      case 40: conn.SendTableAction(a, b % 300, message, kind & 1); break;
      case 41: {
        length = b % 100;
        // The reply data returned here is the caller's to release, which is done at once so that
        // it does not show up as a leak.
        FreeReplyData(conn.SendTableActionEx(a, &result, &length, message));
        break;
      }
      case 42: {
        uint8_t* reply = nullptr;
        conn.SendRequestAndWait(&text, a, &length, nullptr, &result, &reply,
                                kind & 1);
        FreeReplyData(reply);
        break;
      }
      case 43: conn.StoreLookerOnSnapshot(nullptr, 0); break;
    }
    // A request may return without using its scripted reply. Clearing the script keeps that reply
    // from answering the next request.
    link.script.clear();
  }
  return 0;
}
