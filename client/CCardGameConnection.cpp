/*
 * Turns the game's calls into request bodies and reduces each awaited outcome to one value for the
 * caller. The play, pass, seat pair and table action requests go through SendRequestAndWait, which
 * hands over to ProcessRequest and from there to the CGameServerConn implementation. A request
 * that got no answer and one the server refused are kept apart by kResultRequestFailed, except
 * where a sender only answers 1 or 0. The failure report and the card view request go out through
 * SendOnly and SendSeatBody instead.
 */
#include "client/CCardGameConnection.h"

#include <cstring>
#include <vector>

#include "net/QefLog.h"

namespace {

// The bound is exclusive: id 220000 itself still gets the base class's answer and timeout, 220001
// the game's.
constexpr int32_t kGameRequestIds = 220000;
// Bounds a count that SendPlay reads out of the message itself, so the card part is at most 4 * 64
// = 256 bytes.
constexpr int32_t kMaxPlayCards = 64;

}  // namespace

int CCardGameConnection::SendRequestAndWait(std::string* text, int32_t id,
                                            int32_t* length, const void* data,
                                            int32_t* result, uint8_t** reply,
                                            int wait) {
  return ProcessRequest(text, id, length, data, result, reply, wait);
}

int CCardGameConnection::ProcessRequest(std::string* text, int32_t id,
                                        int32_t* length, const void* data,
                                        int32_t* result, uint8_t** reply,
                                        int wait) {
  int32_t localResult = 0;
  // The log lines below read *result, so a null pointer from the caller is replaced first.
  if (!result) result = &localResult;
  // The qualified name bypasses virtual dispatch; a plain SendRequestAndWait would come back to
  // this class's override and recurse without end.
  const int answer = CGameServerConn::SendRequestAndWait(
      text, id, length, data, result, reply, wait);
  if (id <= kGameRequestIds) return answer;
  if (!answer) {
    if (wait) {
      QefLogWrite("ProcoessRequest Faild,ReQuestid:%ld,nResponse:%ld", long(id),
                  long(*result));
      return 0;
    }
    QefLogWrite("Request %d sent without reply failed (result %d)", id,
                *result);
  }
  // Reached on success and also after a failed send without reply, so a caller that does not wait
  // cannot learn of the failure from the answer.
  return 1;
}

int CCardGameConnection::GetRequestTimeout(int32_t id) const {
  return id > kGameRequestIds ? 5 : CGameServerConn::GetRequestTimeout(id);
}

int CCardGameConnection::ReportNotifyFailure(int32_t notifyId,
                                             const void* data,
                                             int32_t length) {
  NotifyFailureRecord body = MakeFailureRecord(notifyId, length);
  // Word 2 occupies bytes 8 to 11, hence the minimum of 12 bytes; shorter data leaves innerId as
  // MakeFailureRecord set it.
  if (notifyId == kNtfTableAction && data && length >= 12)
    memcpy(&body.innerId, static_cast<const uint8_t*>(data) + 8, 4);
  return SendOnly(kReqNotifyFailure, &body, sizeof body);
}

int CCardGameConnection::AskCardView() {
  SendSeatBody(kReqAskCardView);
  return 1;
}

int32_t CCardGameConnection::SendPlay(std::string* text,
                                      const ThrowMessage& record) {
  int32_t count;
  memcpy(&count, reinterpret_cast<const uint8_t*>(&record) + 15 * 4, 4);
  // Checked before the length is computed, as a negative or huge count would give a wrong body
  // size. Five cards give kThrowBodyFixed + 20 bytes.
  if (count < 0 || count > kMaxPlayCards) {
    QefLogWrite("Throw with %d cards not sent", count);
    return kResultRequestFailed;
  }
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  int32_t length = int32_t(kThrowBodyFixed) + 4 * count;
  int32_t result = 0;
  // The result counts only when the request was answered; otherwise its content is dropped for the
  // fixed failure code.
  if (!SendRequestAndWait(text, kReqPlay, &length, &record, &result, nullptr,
                          1))
    return kResultRequestFailed;
  return result;
}

int32_t CCardGameConnection::SendRecord223000(std::string* text,
                                              const PassBody& record) {
  std::string ignored;
  if (!text) text = &ignored;
  text->clear();
  int32_t length = sizeof record;
  int32_t result = 0;
  if (!SendRequestAndWait(text, kReqPass, &length, &record, &result, nullptr,
                          1))
    return kResultRequestFailed;
  return result;
}

// A failed request and any result other than kResultOk both answer 0, so the caller cannot tell
// them apart.
int CCardGameConnection::SendSeatPair221070(int32_t a, int32_t b) {
  SeatPairBody body = {};
  body.prefix = MakeSeatPrefix();
  body.a = a;
  body.b = b;
  std::string text;
  int32_t length = sizeof body;
  int32_t result = 0;
  if (!SendRequestAndWait(&text, kReqSeatPair, &length, &body, &result,
                          nullptr, 1))
    return 0;
  return result == kResultOk ? 1 : 0;
}

namespace {

// The length must not be negative, since size_t(length) would then ask for an enormous buffer;
// both callers check it first. Without an application object the room and user ids are sent as 0.
std::vector<uint8_t> TableActionBody(CGameAppData* app, int32_t innerId,
                                     int32_t length, const void* data) {
  TableActionHeader header = {};
  header.roomId = app ? app->GetRoomId() : 0;
  header.userId = app ? app->GetUserId() : 0;
  header.messageId = innerId;
  header.length = length;
  std::vector<uint8_t> body(sizeof header + size_t(length));
  memcpy(body.data(), &header, sizeof header);
  if (length > 0 && data) memcpy(body.data() + sizeof header, data, size_t(length));
  return body;
}

}  // namespace

int32_t CCardGameConnection::SendTableAction(int32_t innerId, int32_t length,
                                             const void* data, int wait) {
  // Length 0 with null data is valid and sends the header alone.
  if (length < 0 || (length > 0 && !data)) {
    QefLogWrite("Game message %d with %d bytes not sent", innerId, length);
    return kResultRequestFailed;
  }
  std::vector<uint8_t> body = TableActionBody(app_, innerId, length, data);
  std::string text;
  int32_t size = int32_t(body.size());
  int32_t result = 0;
  const int answer = SendRequestAndWait(&text, kReqTableAction, &size,
                                        body.data(), &result, nullptr, wait);
  // Nothing was awaited, so there is no server result to hand back, and 0 comes back whether or
  // not the send worked.
  if (!wait) return 0;
  return answer ? result : kResultRequestFailed;
}

// *length is both input and output: the size of the data on entry, the size of the reply on
// return.
uint8_t* CCardGameConnection::SendTableActionEx(int32_t innerId,
                                                int32_t* result,
                                                int32_t* length,
                                                const void* data) {
  int32_t localResult = 0;
  if (!result) result = &localResult;
  int32_t localLength = 0;
  if (!length) length = &localLength;
  if (*length < 0 || (*length > 0 && !data)) {
    QefLogWrite("Game message %d with %d bytes not sent", innerId, *length);
    *length = 0;
    *result = kResultRequestFailed;
    return nullptr;
  }
  std::vector<uint8_t> body = TableActionBody(app_, innerId, *length, data);
  std::string text;
  // A separate variable because the body is longer than the caller's data by the header: 12 data
  // bytes make a 32-byte body. After an answered request it is read as the reply's length.
  int32_t size = int32_t(body.size());
  uint8_t* reply = nullptr;
  if (!SendRequestAndWait(&text, kReqTableAction, &size, body.data(), result,
                          &reply, 1)) {
    // The caller receives null on this path and could not free a reply left behind, so it is
    // released here.
    FreeReplyData(reply);
    *length = 0;
    *result = kResultRequestFailed;
    return nullptr;
  }
  *length = reply ? size : 0;
  return reply;
}

CGameConnection::~CGameConnection() = default;
