// The request catalogue: table, match, start, chat, leave and the small
// notices.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "client/CGameServerConn.h"
#include "client/ReplyData.h"
#include "net/QefLog.h"

namespace {

// MakeTextBody passes this plus one, 62, as the field size, so the text field of TableTextBody
// must hold at least 62 bytes.
constexpr size_t kMessageTextMax = 61;
// RequestExit uses this the same way: 64 bytes are given as the size of the reason field.
constexpr size_t kExitReasonMax = 63;

}  // namespace

// Shared by the requests whose whole body is the seat prefix. All the out parameters must point at
// real variables, because they are passed on without a check.
int CGameServerConn::AwaitSeatBody(int32_t id, std::string* text,
                                   int32_t* result, uint8_t** reply,
                                   int32_t* length) {
  SeatBody body = {};
  body.prefix = MakeSeatPrefix();
  *length = sizeof body;
  // The length goes in as the byte count of the body and comes back as that of the reply, so it
  // has to be set before the call, and callers may read it as a reply length only after a nonzero
  // return.
  return SendRequestAndWait(text, id, length, &body, result, reply, 1);
}

// A return of 0 covers both a request that got no answer and an answer other than
// kResultGameRunning; the caller cannot tell them apart.
int CGameServerConn::QueryGameRunning() {
  std::string text;
  int32_t length = 0;
  int32_t result = 0;
  OwnedReply reply;
  if (!AwaitSeatBody(kReqQueryGameRunning, &text, &result, &reply.data,
                     &length))
    return 0;
  // The option word is taken whatever the result code says. Fewer than four bytes cannot hold a
  // whole word, so a short reply leaves the room's options as they were.
  if (app_ && reply.data && length >= 4)
    app_->Room().options = ReplyWord(reply.data, length, 0);
  return result == kResultGameRunning ? 1 : 0;
}

// Returns 1 once the server has delivered a non-empty block with kResultOk, even when there is no
// table state to copy it into.
int CGameServerConn::RequestCardBlock() {
  std::string text;
  int32_t length = 0;
  int32_t result = 0;
  OwnedReply reply;
  if (!AwaitSeatBody(kReqCardBlock, &text, &result, &reply.data, &length))
    return 0;
  if (result != kResultOk || !reply.data || length <= 0) return 0;
  if (tableState_) tableState_->CopyCardBlock(reply.data, length);
  return 1;
}

// Returns 1 only when both numbers equal our own. The out parameters are written just where the
// player needs a newer program. With our version at 3.5, a server at 4.0 sets requiredMajor to 4
// and one at 3.7 sets requiredMinor to 7; a server at 3.2 or 2.9 sets neither and gives the text
// about an update in progress.
int CGameServerConn::CheckVersion(std::string* text, int32_t* requiredMajor,
                                  int32_t* requiredMinor) {
  // The wait cursor is ended by hand on both ways out below, so a new early return has to call
  // EndWaitCursor as well.
  platform_.BeginWaitCursor();
  std::string ignored;
  if (!text) text = &ignored;
  int32_t length = 0;
  int32_t result = 0;
  OwnedReply reply;
  const int sent = SendRequestAndWait(text, kReqCheckVersion, &length, nullptr,
                                      &result, &reply.data, 1);
  // Two whole words are needed, hence 8 bytes. The busy text replaces anything the wait may have
  // put into text.
  if (!sent || !reply.data || length < 8) {
    *text = "服务器繁忙，请稍候再试。";
    platform_.EndWaitCursor();
    return 0;
  }
  const int32_t major = ReplyWord(reply.data, length, 0);
  const int32_t minor = ReplyWord(reply.data, length, 1);
  // Without an application object the built-in protocol version stands in for the program's own.
  const int32_t ownMajor = app_ ? app_->GetVersionMajor() : kProtocolVersionMajor;
  const int32_t ownMinor = app_ ? app_->GetVersionMinor() : kProtocolVersionMinor;
  int answer = 0;
  if (major == ownMajor && minor == ownMinor) {
    answer = 1;
  } else if (major > ownMajor) {
    *text = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
    if (requiredMajor) *requiredMajor = major;
  } else if (major < ownMajor) {
    *text = "服务正在更新中，请稍候再试。";
  } else if (minor > ownMinor) {
    *text = "您的游戏程序需要更新。";
    if (requiredMinor) *requiredMinor = minor;
  } else {
    *text = "服务正在更新中，请稍候再试。";
  }
  platform_.EndWaitCursor();
  return answer;
}

int CGameServerConn::FillPlayerInfo(ServerUserRecord* out) {
  // Cleared before the lookup, so a caller that ignores the return value still sends zeros rather
  // than stray stack bytes.
  memset(out, 0, sizeof *out);
  const PlayerRecord* own = app_ ? app_->FindPlayer(app_->GetUserId()) : nullptr;
  if (!own) return 0;
  app_->ServerUserFromPlayer(out, *own);
  return 1;
}

namespace {

// The login and the enter record share their words; the enter record has
// the replay word at word 3 and everything after it one word later.
template <typename Record>
bool FillEntryWords(CGameAppData* app, const std::string& machineId,
                    Record* out) {
  // Clearing comes before the lookup because EnterTable and EnterMatch ignore the return value and
  // test userId for 0 instead; that only works if a failed fill leaves a zeroed record.
  memset(out, 0, sizeof *out);
  const PlayerRecord* own = app ? app->FindPlayer(app->GetUserId()) : nullptr;
  if (!own) return false;
  out->userId = own->userId;
  out->status = own->status;
  out->gameId = app->GetGameId();
  out->roomId = app->GetRoomId();
  out->tableId = app->GetTableId();
  out->seat = app->GetMySeat();
  CopyTextField(out->machineId, sizeof out->machineId, machineId.c_str(),
                machineId.size());
  out->ownTable = app->GetMyTable();
  out->roomWord76 = app->GetRoomWord76();
  return true;
}

}  // namespace

int CGameServerConn::FillLoginRecord(LoginRecord* out) {
  return FillEntryWords(app_, MachineId(), out) ? 1 : 0;
}

// The two extra words are read only after the shared fill has succeeded, which also proves that
// app_ is not null.
int CGameServerConn::FillEnterRecord(EnterMatchRecord* out) {
  if (!FillEntryWords(app_, MachineId(), out)) return 0;
  out->replayWord1 = app_->GetReplayBlockWord1();
  out->roomWord74 = app_->GetRoomWord74();
  return 1;
}

void CGameServerConn::StoreTableRecord(const void* data, int32_t length) {
  if (tableState_) tableState_->CopyTableRecord(data, length);
}

void CGameServerConn::StoreCardBlock(const void* data, int32_t length) {
  if (tableState_) tableState_->CopyCardBlock(data, length);
}

// The reply has two shapes. With room option Ex8 and own table 0 it is an EnterRunningHeader, then
// count seat records, then the card block; otherwise the whole reply is the card block.
void CGameServerConn::StoreLookerOnSnapshot(const void* data, int32_t length) {
  if (!data || length <= 0) return;
  if (app_ && app_->HasRoomOptionEx8() && app_->GetMyTable() == 0) {
    // The players are refreshed from the full reply first. If that fails, the card block is not
    // stored either.
    if (!app_->RefreshSeatedPlayers(data, size_t(length))) return;
    if (size_t(length) < sizeof(EnterRunningHeader)) return;
    int32_t n;
    // Copied out byte by byte, so the header's alignment inside the reply buffer does not matter.
    memcpy(&n, static_cast<const uint8_t*>(data) + offsetof(EnterRunningHeader, count), sizeof n);
    // Worked out in 64 bits, because a large count from the network times the record size would
    // overflow 32 bits and could land back inside the reply.
    const int64_t at =
        int64_t(sizeof(EnterRunningHeader)) + int64_t(n) * int64_t(sizeof(ServerUserRecord));
    // The card block follows the seat records; a count that puts it past
    // the reply (or before its head) leaves the card block alone.
    if (n < 0 || at > int64_t(length)) {
      QefLogWrite("Looker-on snapshot: %d seat records do not fit %d bytes; card block dropped",
                  n, length);
      return;
    }
    // When the reply ends exactly after the last seat record, the block handed on has length 0.
    StoreCardBlock(static_cast<const uint8_t*>(data) + at, int32_t(length - at));
    return;
  }
  StoreCardBlock(data, length);
}

// Builds the login, waits for the answer and lets the result code choose which data is stored and
// which application handler runs. Returns 1 for the three codes that mean the player is in; text
// may be null.
int CGameServerConn::EnterTable(std::string* text) {
  std::string ignored;
  if (!text) text = &ignored;
  // The login comes first, so sending only its length sends a valid login without the player
  // record. The order of the two members is therefore part of the message format.
  struct {
    LoginRecord login;
    ServerUserRecord player;
  } body;
  static_assert(sizeof body == 244, "login and player record");
  FillLoginRecord(&body.login);
  FillPlayerInfo(&body.player);
  // A nonzero userId can only come from FillEntryWords with an application object present, so this
  // test is also what allows the unguarded uses of app_ below.
  if (body.login.userId == 0) {
    *text = "对象不存在。";
    return 0;
  }
  // Room option Ex40 decides whether the player record goes along: 244 bytes with it, the login
  // alone without it.
  int32_t length = app_->HasRoomOptionEx40() ? int32_t(sizeof body)
                                             : int32_t(sizeof body.login);
  int32_t result = 0;
  OwnedReply reply;
  if (!AwaitEntryReply(kReqEnterTable, text, &body, &length, &result, &reply)) return 0;
  const size_t size = ReplySize(reply, length);
  switch (result) {
    case kResultEnterWaiting:
      // In each of the three entered cases the enter state is set and the reply data stored before
      // the application handler is called, so the handler can already rely on both.
      app_->SetEnterState(0);
      StoreTableRecord(reply.data, length);
      app_->OnEnterTableWaiting(reply.data, size);
      return 1;
    case kResultEnterRunning:
      // The state is 1 only when joining a running game with own table 0; every other way in sets
      // 0.
      app_->SetEnterState(app_->GetMyTable() == 0 ? 1 : 0);
      StoreLookerOnSnapshot(reply.data, length);
      app_->OnEnterTableRunning(reply.data, size);
      return 1;
    case kResultEnterResumed:
      app_->SetEnterState(0);
      StoreCardBlock(reply.data, length);
      app_->OnEnterTableResumed(reply.data, size);
      return 1;
    case kResultWaitHandResult:
      *text = "进入游戏失败，请等待本局结果提交。";
      return 0;
    default:
      return 0;
  }
}

// Shared by EnterTable and EnterMatch, which both replace a null text before calling, since text
// is written here unchecked. On failure the fixed login text overrides whatever the wait left
// there.
bool CGameServerConn::AwaitEntryReply(int32_t id, std::string* text, const void* body,
                                      int32_t* length, int32_t* result, OwnedReply* reply) {
  if (SendRequestAndWait(text, id, length, body, result, &reply->data, 1)) return true;
  *text = "服务器未回应登入请求!";
  return false;
}

// Follows the same course as EnterTable, but each known result is passed to its own application
// handler and counts as handled with 1. An unknown code returns 0 and sets no text here.
int CGameServerConn::EnterMatch(std::string* text) {
  std::string ignored;
  if (!text) text = &ignored;
  EnterMatchRecord body;
  FillEnterRecord(&body);
  // As in EnterTable, passing this test guarantees that app_ is set for the handlers below.
  if (body.userId == 0) {
    *text = "对象不存在。";
    return 0;
  }
  int32_t length = sizeof body;
  int32_t result = 0;
  OwnedReply reply;
  if (!AwaitEntryReply(kReqEnterMatch, text, &body, &length, &result, &reply)) return 0;
  const size_t size = ReplySize(reply, length);
  switch (result) {
    case kResultMatchSeat: app_->OnMatchSeat(reply.data, size); return 1;
    case kResultMatchNoSignUp: app_->OnMatchNoSignUp(); return 1;
    case kResultMatchClosing: {
      const char* chars = reinterpret_cast<const char*>(reply.data);
      // The reply need not end in a zero byte, so the scan is bounded by its size. A missing reply
      // gives an empty string instead of reading through null.
      const std::string shown =
          chars ? std::string(chars, strnlen(chars, size)) : std::string();
      app_->ShowTextAndClose(shown.c_str());
      return 1;
    }
    case 210531: app_->OnMatchWashout(); return 1;
    case 210533: app_->OnMatchStarted(); return 1;
    case 210534: app_->OnMatchEnd(); return 1;
    case 210536: app_->OnMatchSystemCancel(); return 1;
    case 210537: app_->OnMatchSelfCancel(); return 1;
    case 210538: app_->OnMatchWaitSignUpCheck(); return 1;
    case 210539: app_->OnMatchSystemRejected(); return 1;
    case 210540: app_->OnMatchLate(); return 1;
    default: return 0;
  }
}

// Common course of both start requests. The two silver refusals hand the reply to the application,
// which does the prompting, and still return 0; only kResultOk returns 1, after OnStartAccepted
// has run.
int CGameServerConn::SendStartRequest(int32_t id, std::string* text) {
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  int32_t length = 0;
  int32_t result = 0;
  OwnedReply reply;
  if (!AwaitSeatBody(id, text, &result, &reply.data, &length)) return 0;
  const size_t size = ReplySize(reply, length);
  switch (result) {
    case kResultSilverTooLow:
      if (app_) app_->PromptSilverTooLow(reply.data, size);
      return 0;
    case kResultSilverTooHigh:
      if (app_) app_->PromptSilverTooHigh(reply.data, size);
      return 0;
    case kResultOk:
      if (app_) app_->OnStartAccepted();
      return 1;
    default:
      return 0;
  }
}

int CGameServerConn::RequestStart(std::string* text) {
  return SendStartRequest(kReqStart, text);
}

// The conditions are checked before anything is sent: own table 0 and both room options Ex2 and
// Ex80. If one is missing, text is left untouched.
int CGameServerConn::RequestStartRandom(std::string* text) {
  if (!app_ || app_->GetMyTable() != 0 || !app_->HasRoomOptionEx2() ||
      !app_->HasRoomOptionEx80())
    return 0;
  return SendStartRequest(kReqStartRandom, text);
}

int CGameServerConn::SendReady(std::string* text) {
  if (text) text->clear();
  const int sent = SendSeatBody(kReqReady);
  // No reply comes: a failed send has the connection's own text.
  if (!sent && text) *text = "请求发送失败。";
  return sent;
}

// Unlike SendReady, a failed send sets no text here, so the return value is the only sign of it.
int CGameServerConn::SendInGameNotice(std::string* text) {
  if (text) text->clear();
  return SendSeatBody(kReqInGameNotice);
}

namespace {

// Describes a leave for the player himself or for someone else. With own user 100 and userId 200,
// userId is 200, ownUserId is 100 and otherUser is 1; room, table and seat are always the sender's
// own.
LeaveRecord MakeLeaveRecord(const SeatPrefix& own, int32_t userId,
                            int32_t value, const std::string& machineId) {
  LeaveRecord r = {};
  r.userId = userId;
  r.roomId = own.roomId;
  r.tableId = own.tableId;
  r.value = value;
  r.otherUser = userId != own.userId ? 1 : 0;
  r.tableId2 = own.tableId;
  r.seat = own.seat;
  r.ownUserId = own.userId;
  CopyTextField(r.machineId, sizeof r.machineId, machineId.c_str(),
                machineId.size());
  return r;
}

}  // namespace

// Sends the same record as RequestLeave but does not wait for an answer.
int CGameServerConn::SendLeaveNotice(int32_t userId, int32_t value) {
  const LeaveRecord body =
      MakeLeaveRecord(MakeSeatPrefix(), userId, value, MachineId());
  return SendOnly(kReqLeaveNotice, &body, sizeof body);
}

// Returns 1 when the server holds the player back, with the reason in text. A 0 covers any other
// answer as well as a request that failed, so it alone does not prove that the server agreed.
int CGameServerConn::RequestLeave(std::string* text, int32_t userId,
                                  int32_t value) {
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  const LeaveRecord body =
      MakeLeaveRecord(MakeSeatPrefix(), userId, value, MachineId());
  int32_t length = sizeof body;
  int32_t result = 0;
  OwnedReply reply;
  if (!SendRequestAndWait(text, kReqLeave, &length, &body, &result,
                          &reply.data, 1))
    return 0;
  switch (result) {
    case kResultLeaveRefused:
      *text = "生命不息，战斗不止，请继续游戏。\r\n"
              "(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
      return 1;
    case kResultLeaveWait: {
      char line[160];
      // The first reply word is the number of seconds still to wait: 15 reads as 15 秒钟. The buffer
      // cuts longer text off at 159 bytes.
      snprintf(line, sizeof line,
               "系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。",
               ReplyWord(reply.data, length, 0));
      *text = line;
      return 1;
    }
    case kResultWaitHandResult:
      *text = "离开游戏失败，请等待本局结果提交。";
      return 1;
    default:
      return 0;
  }
}

namespace {

// The body starts zeroed, so the bytes behind a short text go out as zeros. A null message is
// passed on with length 0.
TableTextBody MakeTextBody(const SeatPrefix& prefix, const std::string& id,
                           const char* message) {
  TableTextBody body = {};
  body.prefix = prefix;
  CopyTextField(body.machineId, sizeof body.machineId, id.c_str(), id.size());
  CopyTextField(body.text, kMessageTextMax + 1, message,
                message ? strlen(message) : 0);
  return body;
}

}  // namespace

int CGameServerConn::SendTableText(const char* message) {
  const TableTextBody body = MakeTextBody(MakeSeatPrefix(), MachineId(), message);
  return SendOnly(kReqTableText, &body, sizeof body);
}

int CGameServerConn::SendChatText(const char* message) {
  const TableTextBody body = MakeTextBody(MakeSeatPrefix(), MachineId(), message);
  return SendOnly(kReqChatText, &body, sizeof body);
}

// The seat goes along with the user id; without an application object it is sent as -1.
int CGameServerConn::CallPlayer(int32_t userId) {
  SeatPairBody body = {};
  body.prefix = MakeSeatPrefix();
  body.a = userId;
  body.b = app_ ? app_->GetPlayerSeat(userId) : -1;
  return SendOnly(kReqCallPlayer, &body, sizeof body);
}

int CGameServerConn::SendTableValue(int32_t value) {
  TableValueBody body = {};
  body.prefix = MakeSeatPrefix();
  body.value = value;
  return SendOnly(kReqTableValue, &body, sizeof body);
}

// Reports the mean and the longest response time gathered since the last report. A sum of 900 over
// 3 responses gives 300; with no responses the mean is 0, which also avoids dividing by zero.
int CGameServerConn::SendNetSpeed() {
  constexpr uint32_t kCap = 60000;
  NetSpeedBody body = {};
  body.userId = app_ ? app_->GetUserId() : 0;
  const uint32_t mean = responseCount_ ? responseSum_ / responseCount_ : 0;
  // Capping at 60000 while still unsigned keeps the conversion to a signed word from turning a
  // huge value negative.
  body.meanMs = int32_t(mean < kCap ? mean : kCap);
  body.maxMs = int32_t(responseMax_ < kCap ? responseMax_ : kCap);
  // The counters start over before the send, so each report covers its own period whether or not
  // the send succeeds.
  responseSum_ = responseCount_ = responseMax_ = 0;
  return SendOnly(kReqNetSpeed, &body, sizeof body);
}

// Without an application object the notice is still sent, with all words zero.
int CGameServerConn::SendRoomNotice() {
  RoomNoticeBody body = {};
  if (app_) {
    body.userId = app_->GetUserId();
    body.replayWord1 = app_->GetReplayBlockWord1();
    body.roomId = app_->GetRoomId();
    body.roomWord76 = app_->GetRoomWord76();
  }
  return SendOnly(kReqRoomNotice, &body, sizeof body);
}

// Collects where the player was, which notice failed, its length, the current tick and what the
// application last handled. Without an application object lastHandled stays zero.
NotifyFailureRecord CGameServerConn::MakeFailureRecord(int32_t notifyId,
                                                       int32_t length) {
  NotifyFailureRecord r = {};
  const SeatPrefix p = MakeSeatPrefix();
  r.userId = p.userId;
  r.roomId = p.roomId;
  r.tableId = p.tableId;
  r.tableId2 = p.tableId;
  r.ownTable = OwnTable();
  r.notifyId = notifyId;
  r.length = length;
  r.tick = int32_t(platform_.TickCount());
  if (app_) app_->GetLastHandledNotice(r.lastHandled);
  return r;
}

// Only the id and length of the failed notice are reported; its bytes are not sent.
int CGameServerConn::ReportNotifyFailure(int32_t notifyId, const void* /*data*/,
                                         int32_t length) {
  const NotifyFailureRecord body = MakeFailureRecord(notifyId, length);
  return SendOnly(kReqNotifyFailure, &body, sizeof body);
}

int CGameServerConn::SendRoomValue(int32_t value) {
  RoomValueBody body = {};
  if (app_) {
    body.roomId = app_->GetRoomId();
    body.userId = app_->GetUserId();
  }
  body.value = value;
  return SendOnly(kReqRoomValue, &body, sizeof body);
}

// Sign-up and withdrawal share one body, so the request id is all that tells them apart.
int CGameServerConn::SendMatchSignUp(int32_t id) {
  MatchSignUpBody body = {};
  if (app_) {
    body.userId = app_->GetUserId();
    body.gameId = app_->GetGameId();
    body.roomId = app_->GetRoomId();
  }
  return SendOnly(id, &body, sizeof body);
}

int CGameServerConn::SignUpMatch() { return SendMatchSignUp(kReqSignUpMatch); }
int CGameServerConn::WithdrawMatch() {
  return SendMatchSignUp(kReqWithdrawMatch);
}

// A null reason is allowed and is passed on with length 0.
int CGameServerConn::RequestExit(const char* reason) {
  ExitRequestBody body = {};
  body.prefix = MakeSeatPrefix();
  CopyTextField(body.reason, kExitReasonMax + 1, reason,
                reason ? strlen(reason) : 0);
  return SendOnly(kReqExit, &body, sizeof body);
}

int CGameServerConn::AnswerExitRequest(int32_t a, int32_t b) {
  SeatPairBody body = {};
  body.prefix = MakeSeatPrefix();
  body.a = a;
  body.b = b;
  return SendOnly(kReqAnswerExit, &body, sizeof body);
}

int CGameServerConn::AnswerCardView(int32_t a, int32_t b) {
  SeatPairBody body = {};
  body.prefix = MakeSeatPrefix();
  body.a = a;
  body.b = b;
  return SendOnly(kReqAnswerCardView, &body, sizeof body);
}

// Returns 1 whatever the send reports, so the callers cannot see a failed send here. Without an
// application object the nickname is empty, but the message still goes out.
int CGameServerConn::SendIdentity(int32_t id) {
  IdentityBody body = {};
  body.prefix = MakeSeatPrefix();
  const std::string name =
      app_ ? app_->GetPlayerNickname(app_->GetUserId()) : std::string();
  CopyTextField(body.nickname, sizeof body.nickname, name.c_str(), name.size());
  const std::string machine = MachineId();
  CopyTextField(body.machineId, sizeof body.machineId, machine.c_str(),
                machine.size());
  SendOnly(id, &body, sizeof body);
  return 1;
}

int CGameServerConn::SendIdentity214102() {
  return SendIdentity(kReqIdentity214102);
}
int CGameServerConn::SendIdentity214104() {
  return SendIdentity(kReqIdentity214104);
}

// Differs from SendIdentity in that it carries a value instead of the machine id, needs an
// application object and returns the result of the send.
int CGameServerConn::SendIdentity214110(int32_t value) {
  if (!app_) return 0;
  IdentityValueBody body = {};
  body.prefix = MakeSeatPrefix();
  const std::string name = app_->GetPlayerNickname(app_->GetUserId());
  CopyTextField(body.nickname, sizeof body.nickname, name.c_str(), name.size());
  body.value = value;
  return SendOnly(kReqIdentity214110, &body, sizeof body);
}

// Allowed only while the own table is 0; otherwise nothing is sent and text keeps its contents.
int CGameServerConn::ChangeTable(std::string* text) {
  if (OwnTable() != 0) return 0;
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  int32_t length = 0;
  int32_t result = 0;
  OwnedReply reply;
  if (!AwaitSeatBody(kReqChangeTable, text, &result, &reply.data, &length))
    return 0;
  if (result == kResultOk) return 1;
  // This refusal is both returned in text and shown by the application. Other refusals return 0
  // with nothing added here.
  if (result == kResultChangeTooOften) {
    *text = " <z=zq系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n";
    if (app_) app_->ShowSystemText(text->c_str());
  }
  return 0;
}
