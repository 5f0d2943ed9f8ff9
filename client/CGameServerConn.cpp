// Connecting, the blocking request, time-outs and response times.
#include "client/CGameServerConn.h"

#include <cstdlib>
#include <cstring>

#include "net/QefLog.h"

const char kChannelGreeting[] = "Dpmfz! Ywgr Lkhkwqa.";
// The header declares the array without a size, so the length can be checked only here, where
// sizeof knows it.
static_assert(sizeof(kChannelGreeting) == kChannelGreetingLength,
              "the greeting goes with its zero");

// Reply blocks are released with free, so they must come from malloc and must not be passed to
// delete.
void FreeReplyData(uint8_t* data) { std::free(data); }

CGameServerConn::CGameServerConn(IServerLink& link, IClientPlatform& platform,
                                 CTableState* tableState, CGameAppData* app)
    : link_(link), platform_(platform), tableState_(tableState), app_(app) {}

CGameServerConn::~CGameServerConn() = default;

void CGameServerConn::InitCodec() {
  link_.SetKeySlot(kGameKeySlot, kGameCipherFlags, 0);
}

void CGameServerConn::Close() { link_.Close(); }

// The old link is closed before the attempt, so a failed connect leaves the client without one,
// while port, label and host still describe the last success. *proxyFailed is set but not cleared
// here; the caller must set it to 0 first.
int CGameServerConn::Connect(const char* label, const char* host, int port,
                             int* proxyFailed) {
  platform_.BeginWaitCursor();
  link_.Close();
  bool failed = false;
  // The notify thread and proxy settings are handed over here, so both must be set before
  // connecting.
  const bool up = link_.Connect(host ? host : "", port, notifyThread_, proxy_,
                                &failed);
  if (failed && proxyFailed) *proxyFailed = 1;
  if (up) {
    serverPort_ = uint32_t(port);
    CopyTextField(label_, sizeof label_, label, label ? strlen(label) : 0);
    CopyTextField(serverHost_, sizeof serverHost_, host,
                  host ? strlen(host) : 0);
  }
  platform_.EndWaitCursor();
  return up ? 1 : 0;
}

std::string CGameServerConn::GetProxyHost() const {
  return FieldText(proxy_.host);
}

// The settings are gathered in a local and assigned at the end, replacing the old ones as a whole.
// Each text is read with a limit of 31, which leaves room for the zero in its 32 bytes.
void CGameServerConn::LoadProxySettings(const std::string& iniPath) {
  HallProxySettings p;
  p.need = platform_.ReadIniInt(iniPath, "PROXY", "Need", 0);
  p.port = platform_.ReadIniInt(iniPath, "PROXY", "Port", 1080);
  p.kind = platform_.ReadIniInt(iniPath, "PROXY", "Sock", 3);
  struct {
    const char* key;
    char* field;
  } texts[] = {{"Host", p.host}, {"User", p.user}, {"pwd", p.password}};
  for (auto& t : texts) {
    const std::string value =
        platform_.ReadIniString(iniPath, "PROXY", t.key, "", 31);
    CopyTextField(t.field, 32, value.c_str(), value.size());
  }
  proxy_ = p;
}

int CGameServerConn::SendRequestAndWait(std::string* text, int32_t id,
                                        int32_t* length, const void* data,
                                        int32_t* result, uint8_t** reply,
                                        int wait) {
  // Null outputs are pointed at locals, so the code below can write through them without testing.
  // A null length also means that the body is sent with length 0.
  std::string localText;
  if (!text) text = &localText;
  int32_t localLength = 0;
  if (!length) length = &localLength;
  int32_t localResult = 0;
  if (!result) result = &localResult;
  // Cleared before the first exit, so each answer of 0 leaves the caller with nothing to free.
  if (reply) *reply = nullptr;
  platform_.BeginWaitCursor();
  if (!link_.IsConnected()) {
    *result = kResultNotConnected;
    *text = "与服务器连接断开。";
    platform_.EndWaitCursor();
    return 0;
  }
  QefRecordHead head;
  head.socket = link_.SocketWord();
  head.replyWanted = wait ? 1 : 0;
  QefRecordBody body;
  body.words[1] = uint32_t(id);
  body.length = *length;
  body.data = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
  // The table is in seconds and the link wants milliseconds: 10 becomes 10000.
  const uint32_t timeoutMs = uint32_t(GetRequestTimeout(id)) * 1000u;
  const uint32_t start = platform_.TickCount();
  QefRecordBody answer;
  bool timedOut = false;
  if (!link_.SendRequest(head, body, &answer, &timedOut, timeoutMs)) {
    // An answer may hold data even after a failure, so it is released before leaving.
    QefFreeRecordData(&answer);
    if (timedOut) {
      *result = kResultTimeout;
      *text = "请求处理超时。";
    } else {
      *text = "请求发送失败。";
    }
    platform_.EndWaitCursor();
    return 0;
  }
  if (wait) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    const uint32_t elapsed = platform_.TickCount() - start;
    // Counted before the result code is looked at, so a server text counts as a response too,
    // while time-outs and failed sends do not.
    ++responseCount_;
    responseSum_ += elapsed;
    if (elapsed > responseMax_) responseMax_ = elapsed;
  }
  *length = answer.data ? answer.length : 0;
  *result = int32_t(answer.words[1]);
  // Here the data is a message, not a reply body. It may come without a zero, so strnlen keeps the
  // read inside the block. It is copied and freed here, and *reply stays null.
  if (*result == kResultServerText) {
    const char* chars = reinterpret_cast<const char*>(answer.data);
    *text = chars ? std::string(chars, strnlen(chars, size_t(*length)))
                  : std::string();
    QefFreeRecordData(&answer);
    *length = 0;
    platform_.EndWaitCursor();
    return 0;
  }
  // Ownership passes to the caller, who releases the block with FreeReplyData; if no reply was
  // asked for, it is freed at once.
  if (reply) *reply = answer.data;
  else FreeReplyData(answer.data);
  GetResultText(text, *result);
  platform_.EndWaitCursor();
  return 1;
}

// Seconds for each request, with 10 for those not listed.
int CGameServerConn::GetRequestTimeout(int32_t id) const {
  switch (id) {
    case kReqEnterTable:
    case kReqEnterMatch:
    case kReqClaimRelief:
    case kReqClaimReliefEx:
    case kReqReliefConfig:
      return 30;
    case kReqCheckVersion:
      return 15;
    case kReqQueryGameRunning:
      return 5;
    default:
      return 10;
  }
}

// Built anew for each request, so it carries the ids and seat of that moment.
SeatPrefix CGameServerConn::MakeSeatPrefix() const {
  SeatPrefix p = {};
  if (app_) {
    p.userId = app_->GetUserId();
    p.roomId = app_->GetRoomId();
    p.tableId = app_->GetTableId();
    p.seat = app_->GetMySeat();
  }
  return p;
}

std::string CGameServerConn::MachineId() {
  char id[32];
  GetMachineUniqueId(platform_, id);
  return FieldText(id);
}

// length is a by-value copy because the request writes the reply length back through the pointer.
// An answer of 1 means the request was sent, not that the server accepted it.
int CGameServerConn::SendOnly(int32_t id, const void* body, int32_t length) {
  std::string text;
  int32_t result = 0;
  return SendRequestAndWait(&text, id, &length, body, &result, nullptr, 0);
}

// The body beyond the prefix goes out as zeros.
int CGameServerConn::SendSeatBody(int32_t id) {
  SeatBody body = {};
  body.prefix = MakeSeatPrefix();
  return SendOnly(id, &body, sizeof body);
}
