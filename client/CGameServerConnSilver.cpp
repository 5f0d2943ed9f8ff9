// Silver: the safe box, transfers, relief, rewards, and the result texts.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "client/CGameServerConn.h"
#include "client/ReplyData.h"
#include "net/QefLog.h"

namespace {

// The decimal text of a signed value that may not fit 64 bits.
std::string Decimal(__int128 value) {
  const bool negative = value < 0;
  // Negating the lowest 128-bit value directly would overflow, so one is added first and given
  // back in unsigned arithmetic. For -5 this is -(-4) + 1 = 5.
  unsigned __int128 v = negative ? (unsigned __int128)(-(value + 1)) + 1
                                 : (unsigned __int128)value;
  std::string digits;
  // The loop body runs at least once, so 0 gives "0" and not an empty string. Digits come out
  // lowest first and are put in front: 120 grows as 0, 20, 120.
  do {
    digits.insert(digits.begin(), char('0' + int(v % 10)));
    v /= 10;
  } while (v);
  return negative ? "-" + digits : digits;
}

// The attribute lets the compiler check the arguments against the format string. It needs this
// separate declaration because GCC does not accept it in that place on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Longer results are cut to 511 bytes, which vsnprintf still terminates. The cut counts bytes,
  // so keep the formats and the titles put into them well below that.
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

struct CodeText {
  int32_t code;
  const char* text;
};

// Searches from the front, so the first entry wins if a code is listed twice. Returns null for an
// unknown code, and each caller decides what that means.
const char* Lookup(const CodeText* table, size_t n, int32_t code) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].code == code) return table[i].text;
  return nullptr;
}

constexpr CodeText kGeneralTexts[] = {
    {1000, "对象不存在。"},
    {1001, "对象已存在。"},
    {1010, "请求处理失败。"},
    {10000, "不支持的请求。"},
    {210008, "用户认证失败。"},
    {210010, "游戏还没有准备好,请稍候再旁观。"},
    {210020, "没有空余的旁观位置。"},
    {210060, "进入游戏失败，请重新开始。"},
    {210070, "进入游戏失败，请重新开始。"},
    {210078, "进入游戏失败，请重新开始。"},
    {210535, "进入游戏失败，请重新开始。"},
};

// Used for safe box queries and for the transfer codes that have no wording of their own.
constexpr CodeText kSafeBoxTexts[] = {
    {60017, "该功能暂不支持。"},
    {60019, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {60023, "请求失败，请您重新登录大厅进行身份验证。"},
    {60027, "请求失败，请您重新登录大厅进行身份验证。"},
    {60038, "密码位数不正确。"},
    {60039, "请先登录游戏大厅。"},
    {60040, "对不起，此房间已关闭，请到别的房间。"},
    {60050, "该房间暂时关闭，请换一个房间。"},
    {60078, "房间未开放。"},
    {60087, "服务器繁忙！"},
    {60101, "帐户已被禁用，请与管理员联系。"},
};

// Not simply a longer copy of the safe box table: 60023 asks the player to log in again there, but
// reports a lost connection here. Merging the two would change what players read.
constexpr CodeText kSilverTexts[] = {
    {1000, "对象不存在。"},
    {1001, "对象已存在。"},
    {1010, "请求处理失败。"},
    {1011, "无效的参数。"},
    {1020, "密码错误。"},
    {10000, "不支持的请求。"},
    {60017, "该功能暂不支持。"},
    {60019, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {60021, "密码太简单，容易被盗号，请换一个密码。"},
    {60023, "与服务器连接已经断开。"},
    {60027, "请求失败，请您重新登录大厅进行身份验证。"},
    {60035, "没有许可！"},
    {60038, "密码位数不正确。"},
    {60039, "请先登录游戏大厅。"},
    {60040, "对不起，此房间已关闭，请到别的房间。"},
    {60043, "用户名位数不正确。"},
    {60050, "该房间暂时关闭，请换一个房间。"},
    {60060, "身份证号码无效，请准确输入您本人的身份证号码。"},
    {60061, "真实姓名无效，请准确输入您本人的真实姓名。"},
    {60078, "房间未开放。"},
    {60087, "服务器繁忙！"},
    {60101, "帐户已被禁用，请与管理员联系。"},
};

// Takes the entry count from the array type, so a table can grow without a count to keep in step.
template <size_t N>
const char* Lookup(const CodeText (&table)[N], int32_t code) {
  return Lookup(table, N, code);
}

}  // namespace

// An unknown code leaves text as it was, so the caller has to clear or preset it.
void CGameServerConn::GetResultText(std::string* text, int32_t code) const {
  if (const char* t = Lookup(kGeneralTexts, code)) *text = t;
}

// Always writes a text: a code missing from the table gets the general failure wording, unlike in
// the other two result functions.
void CGameServerConn::ShowSafeBoxResult(std::string* text,
                                        int32_t code) const {
  const char* t = Lookup(kSafeBoxTexts, code);
  *text = t ? t : "操作失败！";
}

// Like GetResultText, keeps the present text when the code is unknown.
void CGameServerConn::ShowSilverResult(std::string* text, int32_t code) const {
  if (const char* t = Lookup(kSilverTexts, code)) *text = t;
}

// A negative amount is refused before anything is sent or text is cleared; 0 is let through.
// Returns 1 only for kResultOk, while the refusals listed below put their reason into text.
int CGameServerConn::ClaimSilverReward(std::string* text, int32_t amount) {
  if (amount < 0) return 0;
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  SilverRewardBody body = {};
  const SeatPrefix p = MakeSeatPrefix();
  body.userId = p.userId;
  body.gameId = app_ ? app_->GetGameId() : 0;
  body.roomId = p.roomId;
  body.tableId = p.tableId;
  body.seat = p.seat;
  body.amount = amount;
  const std::string id = MachineId();
  CopyTextField(body.machineId, sizeof body.machineId, id.c_str(), id.size());
  int32_t length = sizeof body;
  int32_t result = 0;
  OwnedReply reply;
  if (!SendRequestAndWait(text, kReqClaimSilverReward, &length, &body,
                          &result, &reply.data, 1))
    return 0;
  switch (result) {
    case kResultOk:
      return 1;
    case kResultRequestFailed:
      *text = "请求处理失败。";
      break;
    // For this code the first reply word is the room's maximum, which goes straight into the
    // message.
    case kResultAboveRoomMaximum:
      *text = Format("高于房间最高银子限制【%d两】。",
                     ReplyWord(reply.data, length, 0));
      break;
    case kResultRoomClosedToSilver:
      *text = Format("系统禁止在【%s】里存放银子。",
                     app_ ? app_->GetGameTitle().c_str() : "");
      break;
    default:
      // A code missing from the silver table too leaves text with whatever it held after the wait.
      ShowSilverResult(text, result);
      break;
  }
  return 0;
}

// Shared by the safe box and protection queries, which differ in request id and reply type. The
// result code goes to the caller if he asked for it, so he can act on a refusal as well as show
// its text.
int CGameServerConn::SendSafeBoxQuery(int32_t id, std::string* text,
                                      void* out, size_t outSize,
                                      int32_t* resultCode) {
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  SafeBoxQueryBody body = {};
  body.userId = app_ ? app_->GetUserId() : 0;
  body.gameId = app_ ? app_->GetGameId() : 0;
  const std::string machine = MachineId();
  CopyTextField(body.machineId, sizeof body.machineId, machine.c_str(),
                machine.size());
  int32_t length = sizeof body;
  int32_t localResult = 0;
  // Only the local variable starts at 0; a caller's own variable is not reset here before the
  // request.
  int32_t* result = resultCode ? resultCode : &localResult;
  OwnedReply reply;
  if (!SendRequestAndWait(text, id, &length, &body, result, &reply.data, 1))
    return 0;
  // An OK code without reply bytes counts as a failure, since there would be nothing to fill out
  // with.
  if (*result == kResultOk && reply.data && length > 0) {
    // The size of the caller's structure goes along with the reply's length, because the two need
    // not match.
    if (out) CopyReply(out, outSize, reply.data, length);
    return 1;
  }
  ShowSafeBoxResult(text, *result);
  return 0;
}

// Only possible while the own table is 0. A null out is allowed: sizeof does not evaluate it, and
// the copy is then skipped.
int CGameServerConn::QuerySafeBox(std::string* text, SafeBoxReply* out) {
  if (OwnTable() != 0) return 0;
  return SendSafeBoxQuery(kReqQuerySafeBox, text, out, sizeof *out, nullptr);
}

int CGameServerConn::QueryProtection(std::string* text, ProtectionReply* out,
                                     int32_t* resultCode) {
  return SendSafeBoxQuery(kReqQueryProtection, text, out, sizeof *out,
                          resultCode);
}

namespace {

// The refusals both transfer directions word alike.
bool TransferRefusalText(int32_t code, const std::string& title,
                         std::string* text) {
  // False means that the code is not one of these three and text is untouched, so the caller goes
  // on to its own switch.
  switch (code) {
    case kResultRoomClosedToSilver:
      *text = Format("系统禁止在【%s】里存放银子。", title.c_str());
      return true;
    case kResultTransferWhilePlaying:
      *text = "正在玩的游戏不能划帐。";
      return true;
    case kResultTransferWhileReady:
      *text = "已经准备的游戏不能划帐。";
      return true;
    default:
      return false;
  }
}

// Fills the one record used for both directions; direction tells the server which way the silver
// moves.
TransferRecord MakeTransfer(CGameAppData* app, const SeatPrefix& p,
                            const std::string& machineId, int32_t amount,
                            int32_t protection, int32_t direction) {
  TransferRecord t = {};
  t.userId = p.userId;
  t.gameId = app ? app->GetGameId() : 0;
  t.roomId = p.roomId;
  t.tableId = p.tableId;
  t.seat = p.seat;
  t.amount = amount;
  t.protection = protection;
  CopyTextField(t.machineId, sizeof t.machineId, machineId.c_str(),
                machineId.size());
  // The silver now held is read from the player's own seat record. Without an application object
  // or a record there it is sent as 0.
  const PlayerRecord* own = app ? app->SeatRecord(p.seat) : nullptr;
  t.silver = own ? own->silver : 0;
  t.direction = direction;
  return t;
}

}  // namespace

// amount works both ways: it brings the typed amount in, and on code 60092 it may take the amount
// the server allows back out. A null amount, a missing application object or a missing room option
// returns 0 before text is cleared.
int CGameServerConn::DepositSilver(std::string* text, int32_t* amount,
                                   int32_t* resultCode) {
  if (!app_ || !app_->HasRoomOptionEx1000000() || !amount) return 0;
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  // The protection value is fixed at 0 for this direction; only WithdrawSilver takes one from its
  // caller.
  const TransferRecord body = MakeTransfer(app_, MakeSeatPrefix(), MachineId(),
                                           *amount, 0, kTransferIn);
  int32_t length = sizeof body;
  int32_t localResult = 0;
  int32_t* result = resultCode ? resultCode : &localResult;
  OwnedReply reply;
  if (!SendRequestAndWait(text, kReqDepositSilver, &length, &body, result,
                          &reply.data, 1))
    return 0;
  // What the two words mean depends on the result code: w0 is a silver limit, a number of games or
  // a number of minutes in the cases below, and w1 is used only by 60092.
  const int32_t w0 = ReplyWord(reply.data, length, 0);
  const int32_t w1 = ReplyWord(reply.data, length, 1);
  const std::string title = app_->GetGameTitle();
  if (*result == kResultOk) return 1;
  if (TransferRefusalText(*result, title, text)) return 0;
  switch (*result) {
    case kResultNotEnough:
      *text = "您的划帐数额超过现在拥有的金额。";
      break;
    case kResultBelowRoomMinimum:
      *text = Format("低于房间最低银子限制【%d两】。", w0);
      break;
    case 60070:
      *text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n"
                     "请您至少玩 %d 局才能转出。", w0);
      break;
    case 60071:
      *text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n"
                     "请您至少玩 %d 分钟才能转出。", w0);
      break;
    case 60092: {
      // What the server allows is what is held less what must stay; from
      // the network, so computed in 64 bits and handed out only when an
      // amount input can hold it.
      const int64_t allowed = int64_t(w0) - int64_t(w1);
      *text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两,"
                     "系统只允许你转出%s两。(至少保留%d两)",
                     Decimal(allowed).c_str(), w1);
      // With w0 = 5000 and w1 = 3000 the allowed amount is 2000 and replaces the typed one. With
      // w0 = 1000 it is -2000: the message still shows that figure, but the typed amount stays.
      if (allowed >= 0 && allowed <= 99999999) {
        *amount = int32_t(allowed);
      } else {
        QefLogWrite("safe box: the allowed amount of 60092 is out of range; kept the typed amount");
      }
      break;
    }
    default:
      ShowSafeBoxResult(text, *result);
      break;
  }
  return 0;
}

// Works like DepositSilver in the other direction, but takes amount by value, so no refusal
// changes what was typed, and it sets a text on success too.
int CGameServerConn::WithdrawSilver(std::string* text, int32_t amount,
                                    int32_t protection) {
  if (!app_ || !app_->HasRoomOptionEx1000000()) return 0;
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  const TransferRecord body = MakeTransfer(app_, MakeSeatPrefix(), MachineId(),
                                           amount, protection, kTransferOut);
  int32_t length = sizeof body;
  int32_t result = 0;
  OwnedReply reply;
  if (!SendRequestAndWait(text, kReqWithdrawSilver, &length, &body, &result,
                          &reply.data, 1))
    return 0;
  // All four words are read up front, though only 60095 uses them all; their meaning changes with
  // the result code.
  const int32_t w[4] = {ReplyWord(reply.data, length, 0),
                        ReplyWord(reply.data, length, 1),
                        ReplyWord(reply.data, length, 2),
                        ReplyWord(reply.data, length, 3)};
  const std::string title = app_->GetGameTitle();
  if (result == kResultOk) {
    *text = "银子已经成功划入您指定的游戏。";
    return 1;
  }
  if (TransferRefusalText(result, title, text)) return 0;
  switch (result) {
    case kResultNotEnough:
      *text = "您的保险箱里的银子不够。";
      break;
    case kResultBadArgument:
      *text = "保护密码计算结果错误。";
      break;
    case kResultAboveRoomMaximum:
      *text = Format("高于房间最高银子限制【%d两】。", w[0]);
      break;
    case 60029:
      *text = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。";
      break;
    case 60086: {
      // Here w[1] is the daily limit and w[0] what has already been moved. A limit of 10000 with
      // 4000 moved leaves 6000; a difference of 0 or less gives the text that sends the player to
      // tomorrow. The 64-bit subtraction cannot overflow.
      const int64_t left = int64_t(w[1]) - int64_t(w[0]);
      if (left > 0)
        *text = Format("系统限定每日划入【%s】不能超过%d两，\r\n"
                       "今天您最多还可以划入%s两。", title.c_str(), w[1],
                       Decimal(left).c_str());
      else
        *text = Format("系统限定每日划入【%s】不能超过%d两，\r\n"
                       "今天您已经超限，到明天才能划银。", title.c_str(), w[1]);
      break;
    }
    case 60095: {
      // Each total comes as two words, low word first. Going through uint32_t stops a low word
      // with its top bit set from spreading ones into the high half: words -1 and 0 give
      // 4294967295, words 0 and 1 give 4294967296.
      const int64_t moved = int64_t(uint64_t(uint32_t(w[0])) |
                                    uint64_t(uint32_t(w[1])) << 32);
      const int64_t limit = int64_t(uint64_t(uint32_t(w[2])) |
                                    uint64_t(uint32_t(w[3])) << 32);
      // Both totals come from the network and may lie anywhere in the 64-bit range, so their
      // difference can need one bit more. That is why Decimal takes 128 bits.
      const __int128 left = (__int128)limit - moved;
      if (left > 0)
        *text = Format("系统限定每月划入游戏总额不能超过%s两，\r\n"
                       "本月您最多还可以划入%s两。", Decimal(limit).c_str(),
                       Decimal(left).c_str());
      else
        *text = Format("系统限定每月划入游戏不能超过%s两，\r\n"
                       "本月您已经超限，到下个月才能划银。",
                       Decimal(limit).c_str());
      break;
    }
    default:
      ShowSafeBoxResult(text, result);
      break;
  }
  return 0;
}

// Returns 1 only for kResultOk with a non-empty reply. On failure out is not written and no text
// is chosen from the result code here.
int CGameServerConn::QueryReliefConfig(std::string* text, int32_t value,
                                       ReliefConfigReply* out) {
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  ReliefConfigBody body = {};
  body.prefix = MakeSeatPrefix();
  body.value = value;
  int32_t length = sizeof body;
  int32_t result = 0;
  OwnedReply reply;
  if (!SendRequestAndWait(text, kReqReliefConfig, &length, &body, &result,
                          &reply.data, 1))
    return 0;
  if (result != kResultOk || !reply.data || length <= 0) return 0;
  if (out) CopyReply(out, sizeof *out, reply.data, length);
  return 1;
}

// Common course of both relief claims, allowed only at own table 0 and for kind 0 or 1. Those
// checks come first, so when they refuse, neither text nor amount has been changed.
int CGameServerConn::SendClaimRelief(int32_t id, std::string* text,
                                     int32_t value, int32_t kind,
                                     int32_t* amount, bool withMachineId) {
  if (!app_ || app_->GetMyTable() != 0 || (kind != 0 && kind != 1)) return 0;
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  ReliefClaimExBody body = {};
  body.prefix = MakeSeatPrefix();
  const std::string name = app_->GetPlayerNickname(app_->GetUserId());
  CopyTextField(body.nickname, sizeof body.nickname, name.c_str(), name.size());
  body.value = value;
  body.kind = kind;
  if (withMachineId) {
    const std::string machine = MachineId();
    CopyTextField(body.machineId, sizeof body.machineId, machine.c_str(),
                  machine.size());
  }
  // The longer body is always the one filled, and the short request sends only its front part.
  // That needs the fields up to kind to sit at the same place in both types, so a field added
  // before kind in just one of them stops the build.
  static_assert(offsetof(ReliefClaimExBody, kind) ==
                offsetof(ReliefClaimBody, kind), "one layout, two lengths");
  int32_t length = withMachineId ? int32_t(sizeof(ReliefClaimExBody))
                                 : int32_t(sizeof(ReliefClaimBody));
  int32_t result = 0;
  // Set to 0 before sending, so a failed or refused claim never leaves an old amount behind.
  if (amount) *amount = 0;
  OwnedReply reply;
  if (!SendRequestAndWait(text, id, &length, &body, &result, &reply.data, 1))
    return 0;
  if (result != kResultOk) return 0;
  if (amount) *amount = ReplyWord(reply.data, length, 0);
  return 1;
}

// Sends the short form, without the machine id.
int CGameServerConn::ClaimRelief(std::string* text, int32_t value,
                                 int32_t kind, int32_t* amount) {
  return SendClaimRelief(kReqClaimRelief, text, value, kind, amount, false);
}

// Sends the long form, with the machine id added; the checks and the handling of the reply are the
// same as for ClaimRelief.
int CGameServerConn::ClaimReliefEx(std::string* text, int32_t value,
                                   int32_t kind, int32_t* amount) {
  return SendClaimRelief(kReqClaimReliefEx, text, value, kind, amount, true);
}
