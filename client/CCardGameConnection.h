// The game's connection chain: CCardGameConnection adds the game's own
// requests and its request rule (ids above 220000 wait 5 s, an awaited one
// that fails is logged, one sent without a reply answers 1 even when its
// send failed, with a log line); CGameConnection is the application's
// member.
#pragma once

#include "client/CGameServerConn.h"
#include "rules/GameMessages.h"

class CCardGameConnection : public CGameServerConn {
 public:
  using CGameServerConn::CGameServerConn;

  // The game chain's request operation (ProcessRequest).
  int SendRequestAndWait(std::string* text, int32_t id, int32_t* length,
                         const void* data, int32_t* result, uint8_t** reply,
                         int wait) override;
  int ProcessRequest(std::string* text, int32_t id, int32_t* length,
                     const void* data, int32_t* result, uint8_t** reply,
                     int wait);
  int GetRequestTimeout(int32_t id) const override;
  // Word 6 carries data word 2 of a 229500 (read only from 12 bytes on).
  int ReportNotifyFailure(int32_t notifyId, const void* data,
                          int32_t length) override;

  // 229550; answers 1.
  virtual int AskCardView();
  // 221080 with the first 64 + 4 x word 15 bytes of the throw; answers the
  // result code, 10100 when the request failed or word 15 lies outside
  // 0..64 (then nothing is sent).
  virtual int32_t SendPlay(std::string* text, const ThrowMessage& record);
  // 223000 with the 56-byte record; the result code, 10100 on failure.
  virtual int32_t SendRecord223000(std::string* text, const PassBody& record);
  // 221070; 1 for result 10.
  virtual int SendSeatPair221070(int32_t a, int32_t b);
  // 229510: the 20-byte header and length bytes of data. Answers the
  // result code (0 for a send without reply), 10100 when an awaited
  // request failed or the length is negative.
  int32_t SendTableAction(int32_t innerId, int32_t length, const void* data,
                          int wait);
  // The same, awaited, handing back the reply data (the caller frees it)
  // and its length; null, length 0 and result 10100 when it failed.
  uint8_t* SendTableActionEx(int32_t innerId, int32_t* result,
                             int32_t* length, const void* data);
};

class CGameConnection : public CCardGameConnection {
 public:
  using CCardGameConnection::CCardGameConnection;
  ~CGameConnection() override;
};
