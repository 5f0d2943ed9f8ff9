// The stand-in game server's logic without sockets: connections fed with
// bytes, requests dispatched, tables and bots run, accounts kept. The event
// loop (ServerLoop) owns the sockets and writes what Outgoing() holds; the
// tests and the fuzzer drive the same object directly.
//
// Every request that waits gets exactly one reply, carrying its serial; a
// request sent without wait never gets one. The seat of a request is always
// the seat of the connection, whatever seat number the body names.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "peers/server/AccountStore.h"
#include "peers/server/DeadlineHeap.h"
#include "peers/server/GameTable.h"
#include "peers/server/PeerLink.h"
#include "peers/server/ServerConfig.h"

struct MatchSeatRecord;

class GameServer : public TableHost {
 public:
  GameServer(const ServerConfig& config, AccountStore& accounts,
             const uint8_t channelKey[16]);
  ~GameServer() override;

  // A new client link; peer is its address for the log.
  ConnId Open(const std::string& peer);
  // Bytes from the client. False: the link must be closed (a log line has
  // been written).
  bool Feed(ConnId conn, const uint8_t* data, size_t size);
  // The link is gone (closed by the peer, an error, or after Feed failed).
  void Closed(ConnId conn);
  // Frames waiting to be written to the client, or null for a closed link.
  std::vector<uint8_t>* Outgoing(ConnId conn);
  // Connections with frames waiting since the last call.
  std::vector<ConnId> TakeDirty();
  // The owner stopped reading the link (its output is queued) or reads it
  // again. While it is held, the client can finish no message, so neither
  // the unfinished-message clock nor the idle clock runs; a link held for
  // the idle time without its output draining is closed for not reading.
  void HoldLink(ConnId conn, bool held);
  // Connections the server itself ends (a user who entered again on a new
  // link); the owner closes them and then calls Closed.
  std::vector<ConnId> TakeClosing();

  // Runs what is due: the tables' timers and the links' time-outs (no
  // greeting, nothing received, a message left unfinished); answers the
  // next deadline (0: none). Only what is due or was touched since the last
  // call is looked at, so idle links and tables cost nothing here.
  uint64_t Tick(uint64_t nowMs);
  void SetNow(uint64_t nowMs) { now_ = nowMs; }

  const ServerConfig& Config() const { return config_; }

  // Counters.
  uint64_t HandsFinished() const { return handsFinished_; }
  uint64_t RequestsHandled() const { return requestsHandled_; }
  size_t ConnectionCount() const { return conns_.size(); }
  // Bytes of unfinished messages held across all links.
  size_t UnfinishedBytes() const { return unfinished_; }
  GameTable* Table(int32_t tableId);
  // The table of that id, made on first use (ids 1 to the setting's most).
  GameTable* TableOrCreate(int32_t tableId);
  // A table other than `except` where a client may sit down now (a new
  // table when every one is taken); null when none can be made.
  GameTable* TableWithFreeSeat(const GameTable* except, int* seat);

  // TableHost.
  void Notify(ConnId conn, int32_t id, const void* data, size_t size) override;
  bool SettleHand(const std::vector<SettlementLine>& lines) override;
  bool LoadAccount(int32_t userId, Account* out) override;
  bool BotAccount(int32_t tableId, int seat, Account* out) override;
  uint64_t NowMs() override { return now_; }
  void HandFinished(int32_t tableId) override;
  void SeatLeft(int32_t tableId, ConnId conn) override;

 private:
  struct Connection;
  class Dispatch;

  void Handle(Connection& c, const ClientRequest& request);
  void Reply(Connection& c, const ClientRequest& request, int32_t result,
             const void* data = nullptr, size_t size = 0);
  void LeaveTable(Connection& c, bool linkLost);
  // Link time-outs: the connection's next deadline and its entry in the
  // heap; a due one closes the link with a log line.
  uint64_t LinkDeadline(const Connection& c) const;
  void ScheduleLink(Connection& c);
  void ExpireLink(Connection& c, uint64_t now);
  // Closes the links that hold the most unfinished bytes while the total
  // is above the setting's bound.
  void EnforceUnfinishedBound();
  void EndLink(Connection& c);
  // The table's timers are looked at on the next Tick.
  void Touch(GameTable* table);
  void ScheduleTable(int32_t tableId, uint64_t at);

  void OnEnterTable(Connection& c, const ClientRequest& r);
  void OnThrow(Connection& c, const ClientRequest& r);
  void OnPass(Connection& c, const ClientRequest& r);
  void OnTableAction(Connection& c, const ClientRequest& r);
  void OnChat(Connection& c, const ClientRequest& r);
  // Protection password: whether a take carries the key pad's result for
  // the connection's last challenge (always, for an account without a
  // password). kResultOk when it passes, kResultBadArgument when it is
  // wrong, kResultProtectionLocked while the account is locked out (the
  // third wrong result in a row locks it).
  int32_t CheckProtection(Connection& c, int32_t result);
  void OnLeave(Connection& c, const ClientRequest& r);
  void OnTransfer(Connection& c, const ClientRequest& r, bool into);
  void OnRelief(Connection& c, const ClientRequest& r);
  void OnChangeTable(Connection& c, const ClientRequest& r);
  void OnExitRequest(Connection& c, const ClientRequest& r);
  void OnExitAnswer(Connection& c, const ClientRequest& r);
  void OnCardView(Connection& c, const ClientRequest& r, bool answer);
  // The side panel's news (GameServerPanel.cpp): a seated player's silver
  // changed (211600 to the table, with the kind of change), the advert
  // address after an entry (211400, with --advert), a reward claim (201303,
  // with --reward-silver).
  void SendSeatSilver(Connection& c, int32_t kind, int64_t amount, int64_t silverNow);
  void SendAdvertAddress(Connection& c);
  void OnSilverReward(Connection& c, const ClientRequest& r);

  // --- Sign-in (GameServerSignIn.cpp) ---
  // At table entry: the game record 19840343 (the sign-in key, the share
  // addresses) and the campaign's status 19840345 for the user.
  void SendSignIn(Connection& c);
  // 19840344 inside 229510: a claim for the connection's account (the
  // body's seat is not trusted); granted: 19840344 with the new status,
  // else 19840345.
  void OnSignInClaim(Connection& c);
  int32_t SignInToday() const;
  int32_t signInFirstDay_ = 0;

  // --- Match mode (GameServerMatch.cpp) ---
  enum class MatchPhase { kSignUp, kRunning, kOver };
  struct MatchPlayer {
    int32_t userId = 0;
    std::string nickname;
    int32_t baseScore = 0;   // the account's score when the match began
    int32_t score = 0;       // the score gained in the match
    int32_t hands = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t tableId = 0;     // the match table of the last round
    bool handOver = false;   // its client reported the hand's end shown
                             // (201221) since its table's hand ended
  };
  struct MatchState {
    MatchPhase phase = MatchPhase::kSignUp;
    uint64_t startAt = 0;    // set by the first request for the state
    uint64_t startedAt = 0;
    uint64_t nextRoundAt = 0;
    uint64_t endAt = 0;
    int round = 0;
    int32_t roomId = 0;
    std::vector<MatchPlayer> players;  // in sign-up order
    std::set<int32_t> lobby;           // users who asked for the match state
    std::set<int32_t> playing;         // match tables of the round still playing
  };
  void OnEnterMatch(Connection& c, const ClientRequest& r);
  void OnSignUpMatch(Connection& c, const ClientRequest& r, bool signUp);
  void OnMatchDetails(Connection& c, const ClientRequest& r);
  // The match's own clock: the start, the rounds, the end; answers its
  // next deadline (0: none).
  uint64_t TickMatch(uint64_t now);
  void StartMatch();
  void StartMatchRound();
  void MatchHandFinished(int32_t tableId);
  // 201221: the client has shown the round's result and goes on.
  void OnMatchHandOver(Connection& c);
  // Every player with a link has reported its hand-over.
  bool AllHandedOver() const;
  void EndMatch();
  void SendMatchRanking();
  void BroadcastSignUps();
  MatchPlayer* FindMatchPlayer(int32_t userId);
  MatchSeatRecord MatchSeatOf(const MatchPlayer& p) const;
  // Indexes of the players by score, best first (sign-up order on ties).
  std::vector<size_t> MatchOrder() const;
  // Seconds to the start; negative, the seconds the match has run.
  int32_t MatchSecondsToStart() const;
  // To every open link of the user.
  void NotifyUser(int32_t userId, int32_t id, const void* data, size_t size);
  MatchState match_;

  const ServerConfig& config_;
  AccountStore& accounts_;
  uint8_t key_[16];
  std::map<ConnId, std::unique_ptr<Connection>> conns_;
  std::map<int32_t, std::unique_ptr<GameTable>> tables_;
  uint32_t seed_ = 0;
  std::vector<ConnId> dirty_;
  std::vector<ConnId> closing_;
  ConnId nextConn_ = 1;
  uint64_t now_ = 0;
  uint64_t handsFinished_ = 0;
  uint64_t requestsHandled_ = 0;
  DeadlineHeap linkTimers_;   // key: ConnId
  DeadlineHeap tableTimers_;  // key: table id
  std::map<int32_t, uint64_t> tableDue_;  // the entry each table scheduled
  std::vector<int32_t> touched_;
  size_t unfinished_ = 0;
};

// Bot accounts use user ids from here on (one a seat of a table).
constexpr int32_t kBotUserIdBase = 1900000000;
