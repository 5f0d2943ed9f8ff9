// The client's one link to the game server: connecting (directly or
// through the hall's proxy), the blocking request operation through which
// every request goes, the per-request time-outs, the response-time report,
// and the request catalogue (one operation per request: its body, its
// reply and its result text). Portable: the link is an IServerLink, the
// clock, ini files and wait cursor an IClientPlatform; the application's
// data (GetApp, may be null: no application object) and the table state
// are the ones requests read and fill.
//
// Texts are GBK. Each request with a text argument empties it before it
// builds the body, except EnterTable, EnterMatch and CheckVersion, which
// set it on failure; a precondition that stops a request comes first and
// leaves the text as the caller set it. User-interface thread only; a
// request blocks it for at most its time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/CGameAppData.h"
#include "client/CTableState.h"
#include "client/ClientPlatform.h"
#include "client/GameProtocol.h"
#include "client/ServerLink.h"
#include "net/QefKeySettings.h"

struct OwnedReply;

// Frees a reply data block handed to the caller.
void FreeReplyData(uint8_t* data);

// The channel greeting, sent with its terminating zero (21 bytes).
extern const char kChannelGreeting[];
constexpr int kChannelGreetingLength = 21;
// Entry of the channel's key table and the cipher flags the game uses.
constexpr int kGameKeySlot = kQefGameChannelKeyEntry;
constexpr uint32_t kGameCipherFlags = 0x100;

class CGameServerConn {
 public:
  CGameServerConn(IServerLink& link, IClientPlatform& platform,
                  CTableState* tableState, CGameAppData* app);
  virtual ~CGameServerConn();
  CGameServerConn(const CGameServerConn&) = delete;
  CGameServerConn& operator=(const CGameServerConn&) = delete;

  // --- Machinery ---
  // Key table entry 2, AES on, compression off.
  virtual void InitCodec();
  virtual void Close();
  // Closes any earlier link, connects (through the proxy when its setting
  // says so) and keeps the port, label and host of a successful connect.
  // *proxyFailed := 1 when the proxy could not be used.
  virtual int Connect(const char* label, const char* host, int port,
                      int* proxyFailed);
  virtual std::string GetProxyHost() const;
  virtual void SetNotifyThread(uint32_t threadId) { notifyThread_ = threadId; }
  // Section PROXY of the hall's ini: Need (0), Port (1080), Sock (3), Host,
  // User, pwd (at most 31 characters each), taken as written.
  virtual void LoadProxySettings(const std::string& iniPath);
  // Sends a request and, with wait 1, waits for its reply. Answers 1 for a
  // reply (whatever its code: *result and the code's text in *text,
  // *length and *reply the reply data, which the caller frees) and for a
  // send without wait (code 0, text untouched). Answers 0 when not
  // connected (1031), on a time-out (1030), a failed send (code left as
  // the caller set it) and for a server text (60031, which becomes *text).
  virtual int SendRequestAndWait(std::string* text, int32_t id,
                                 int32_t* length, const void* data,
                                 int32_t* result, uint8_t** reply, int wait);
  virtual int GetRequestTimeout(int32_t id) const;
  // The general result texts; a code it does not know leaves the text.
  virtual void GetResultText(std::string* text, int32_t code) const;
  virtual CGameAppData* GetApp() const { return app_; }

  // --- Request catalogue ---
  virtual int QueryGameRunning();
  virtual int RequestCardBlock();
  virtual int CheckVersion(std::string* text, int32_t* requiredMajor,
                           int32_t* requiredMinor);
  virtual int EnterMatch(std::string* text);
  virtual int EnterTable(std::string* text);
  virtual int RequestStart(std::string* text);
  virtual int ClaimSilverReward(std::string* text, int32_t amount);
  virtual int SendReady(std::string* text);
  virtual int SendInGameNotice(std::string* text);
  virtual int SendLeaveNotice(int32_t userId, int32_t value);
  virtual int RequestLeave(std::string* text, int32_t userId, int32_t value);
  // The message is cut to 61 bytes at a whole character.
  virtual int SendTableText(const char* message);
  virtual int SendChatText(const char* message);
  virtual int CallPlayer(int32_t userId);
  virtual int SendTableValue(int32_t value);
  virtual int SendNetSpeed();
  virtual int SendRoomNotice();
  virtual int ReportNotifyFailure(int32_t notifyId, const void* data,
                                  int32_t length);
  virtual int SendRoomValue(int32_t value);
  virtual int SignUpMatch();
  virtual int WithdrawMatch();
  // The reason is cut to 63 bytes at a whole character.
  virtual int RequestExit(const char* reason);
  virtual int AnswerExitRequest(int32_t a, int32_t b);
  virtual int AnswerCardView(int32_t a, int32_t b);
  virtual int SendIdentity214102();
  virtual int SendIdentity214104();
  virtual int SendIdentity214110(int32_t value);
  virtual int FillPlayerInfo(ServerUserRecord* out);
  virtual int FillLoginRecord(LoginRecord* out);
  virtual int FillEnterRecord(EnterMatchRecord* out);
  virtual void StoreTableRecord(const void* data, int32_t length);
  virtual void StoreLookerOnSnapshot(const void* data, int32_t length);
  virtual void StoreCardBlock(const void* data, int32_t length);
  virtual int ChangeTable(std::string* text);
  virtual int RequestStartRandom(std::string* text);
  virtual int QuerySafeBox(std::string* text, SafeBoxReply* out);
  virtual int DepositSilver(std::string* text, int32_t* amount,
                            int32_t* resultCode);
  virtual int WithdrawSilver(std::string* text, int32_t amount,
                             int32_t protection);
  virtual int QueryProtection(std::string* text, ProtectionReply* out,
                              int32_t* resultCode);
  virtual void ShowSafeBoxResult(std::string* text, int32_t code) const;
  virtual void ShowSilverResult(std::string* text, int32_t code) const;
  virtual int QueryReliefConfig(std::string* text, int32_t value,
                                ReliefConfigReply* out);
  virtual int ClaimRelief(std::string* text, int32_t value, int32_t kind,
                          int32_t* amount);
  virtual int ClaimReliefEx(std::string* text, int32_t value, int32_t kind,
                            int32_t* amount);

  // Response times measured since the last report.
  uint32_t ResponseTimeSum() const { return responseSum_; }
  uint32_t ResponseTimeCount() const { return responseCount_; }
  uint32_t ResponseTimeMax() const { return responseMax_; }
  const HallProxySettings& Proxy() const { return proxy_; }
  int32_t ServerPort() const { return serverPort_; }
  std::string ServerHost() const { return FieldText(serverHost_); }

 protected:
  // The seat prefix of the application (zeros without one).
  SeatPrefix MakeSeatPrefix() const;
  std::string MachineId();
  // Sends a body without waiting and answers the send result.
  int SendOnly(int32_t id, const void* body, int32_t length);
  int SendSeatBody(int32_t id);
  // Sends a table or match entry request and waits for its reply; without
  // one, *text says the server did not answer and the answer is false.
  bool AwaitEntryReply(int32_t id, std::string* text, const void* body, int32_t* length,
                       int32_t* result, OwnedReply* reply);
  // Sends the 32-byte seat body and waits; the reply data to *reply.
  int AwaitSeatBody(int32_t id, std::string* text, int32_t* result,
                    uint8_t** reply, int32_t* length);
  int32_t OwnTable() const { return app_ ? app_->GetMyTable() : 0; }
  // The failure record of 201162, word 6 left 0.
  NotifyFailureRecord MakeFailureRecord(int32_t notifyId, int32_t length);
  int SendClaimRelief(int32_t id, std::string* text, int32_t value,
                      int32_t kind, int32_t* amount, bool withMachineId);
  int SendMatchSignUp(int32_t id);
  int SendIdentity(int32_t id);
  // 201165 and 201302 and their results.
  int SendStartRequest(int32_t id, std::string* text);
  // 200040 and 200043: the query body, the reply copied into out.
  int SendSafeBoxQuery(int32_t id, std::string* text, void* out,
                       size_t outSize, int32_t* resultCode);

  IServerLink& link_;
  IClientPlatform& platform_;
  CTableState* tableState_;
  CGameAppData* app_;

 private:
  uint32_t serverPort_ = 0;
  char label_[32] = {};
  char serverHost_[104] = {};
  HallProxySettings proxy_;
  uint32_t notifyThread_ = 0;
  uint32_t responseSum_ = 0;
  uint32_t responseCount_ = 0;
  uint32_t responseMax_ = 0;
};
