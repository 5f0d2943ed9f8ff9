// One table of the stand-in game server: four seats held by clients or
// bots, lookers-on, ready marks, and the course of a hand as the clients
// expect it: 201160 ready marks, 211040 hand header (each seat only its own
// cards), the deal end of the clients (19840340), 19840341 that lets play
// begin, 221170 / 223100 for each throw and pass, 211080 hand result with
// the settlement of silver, then the next hand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/GameProtocol.h"
#include "client/PlayerRecord.h"
#include "peers/server/AccountStore.h"
#include "peers/server/HandEngine.h"
#include "peers/server/ServerConfig.h"

using ConnId = uint64_t;

// What a table needs from the server around it.
class TableHost {
 public:
  virtual ~TableHost() = default;
  virtual void Notify(ConnId conn, int32_t id, const void* data,
                      size_t size) = 0;
  virtual bool SettleHand(const std::vector<SettlementLine>& lines) = 0;
  virtual bool LoadAccount(int32_t userId, Account* out) = 0;
  // The account of the bot for a seat of a table (created when missing).
  virtual bool BotAccount(int32_t tableId, int seat, Account* out) = 0;
  virtual uint64_t NowMs() = 0;
  // A hand finished (counters for the benchmark and the log).
  virtual void HandFinished(int32_t tableId) { (void)tableId; }
  // The client of a seat left the table (a free leave the others agreed
  // to): the server forgets the connection's seat.
  virtual void SeatLeft(int32_t tableId, ConnId conn) { (void)tableId, (void)conn; }
};

enum class SeatKind { kEmpty, kClient, kBot };

struct TableSeat {
  SeatKind kind = SeatKind::kEmpty;
  int32_t userId = 0;
  ConnId conn = 0;           // 0 while the client is off line
  std::string nickname;
  int64_t silver = 0;
  int32_t score = 0;
  bool ready = false;
  bool offline = false;
  bool autoPlay = false;
};

struct TableLooker {
  int32_t userId = 0;
  ConnId conn = 0;
  int seat = 0;
};

enum class TablePhase {
  kWaiting,   // seats get ready
  kDealing,   // hand header sent; waiting for the clients' deal end
  kShowing,   // 19840341 sent; play begins after the delay
  kPlaying,
};

class GameTable {
 public:
  GameTable(int32_t tableId, const ServerConfig& config, TableHost& host,
            std::unique_ptr<HandEngine> engine);

  int32_t Id() const { return id_; }
  TablePhase Phase() const { return phase_; }
  bool HandRunning() const { return phase_ != TablePhase::kWaiting; }
  const TableSeat& Seat(int seat) const { return seats_[seat]; }
  HandEngine& Engine() { return *engine_; }
  int ClientCount() const;
  int FreeSeatFor(int wanted) const;  // a seat a client may take, or -1
  int SeatOfUser(int32_t userId) const;
  bool HasLooker(ConnId conn) const;

  // Fills the seats that no client holds with bots (up to the setting).
  void FillBots();

  // Entry. Seats a client (the reply is the table record) or gives an
  // off-line seat back to its client (the reply is its card block).
  // Answers the result code and fills the reply data.
  int32_t SeatClient(ConnId conn, const Account& account, int seat,
                     std::vector<uint8_t>* reply);
  int32_t ResumeClient(ConnId conn, int seat, std::vector<uint8_t>* reply);
  int32_t AddLooker(ConnId conn, int32_t userId, int seat,
                    std::vector<uint8_t>* reply);
  // After the entry reply: the roster and the ready marks to conn.
  void SendRoster(ConnId conn);

  // A client left or its link closed. While a hand runs, a lost link takes
  // the seat off line (it is played for until the client comes back); a
  // client that leaves is settled as a leaver, and the hand is over.
  bool CanLeave(int seat) const;
  // Exit requests of a running hand (GameTableExit.cpp): a seated player
  // asks at most twice a hand; the others answer, bots agree after their
  // think time; when all others agree the asker leaves free.
  void RequestExit(int seat, const ExitRequestBody& body);
  void AnswerExit(int seat, int32_t answererId, int32_t askerId, bool yes);
  void RemoveClient(int seat, bool linkLost);
  void RemoveLooker(ConnId conn);

  // Requests of a seated client (the seat comes from the connection).
  int32_t Ready(int seat);
  int32_t Throw(int seat, const ThrowBody& body);
  int32_t Pass(int seat);
  void GameMessage(int seat, int32_t messageId, const uint8_t* data,
                   size_t size);
  // A chat line (211200, kind 8) or, for 201210, a table text (201210
  // with the text at byte 48) to every seat and looker-on.
  void Chat(int32_t userId, int seat, const char* text, size_t size,
            bool tableText = false);
  void Broadcast(int32_t id, const void* data, size_t size,
                 ConnId except = 0);

  // Runs the timers; answers the time of the next deadline (0: none).
  uint64_t Tick(uint64_t now);

 private:
  void SeatBot(int seat);
  // Puts the account in the seat (a bot, or a client on conn) and tells the
  // rules; answers the seat's record for the table.
  ServerUserRecord TakeSeat(int seat, SeatKind kind, const Account& account,
                            ConnId conn);
  // The seat becomes empty and the table hears 211010.
  void VacateSeat(int seat, bool agreed = false);
  void ScheduleBotsReady();
  void MaybeStartHand();
  void StartHand();
  void EnterShowing();
  void EnterPlaying();
  void ScheduleTurn();
  void PlayFor(int seat);  // a bot's move (or the server's for a seat)
  void AfterPlay(HandEngine::Outcome outcome);
  void EndHand();
  void SettleLeaver(int seat, bool free = false);
  // The hand's silver and scores into the accounts (every seat), and the
  // seats' balances read back.
  void SettleAccounts(const HandResultRecord& result, int64_t silver[4]);
  // After the result: the rules end the hand and the table waits.
  void CloseHand();
  void NotifySeat(int seat, int32_t id, const void* data, size_t size);
  bool SeatPlaysItself(int seat) const;
  void SendReadyMark(int seat, ConnId only);

  int32_t id_;
  const ServerConfig& config_;
  TableHost& host_;
  std::unique_ptr<HandEngine> engine_;
  TableSeat seats_[4];
  std::vector<TableLooker> lookers_;
  // Chat: the time of each sender's last line that went out.
  static constexpr uint64_t kChatGateMs = 2000;
  std::unordered_map<int32_t, uint64_t> lastChat_;
  TablePhase phase_ = TablePhase::kWaiting;
  bool dealDone_[4] = {};
  uint64_t phaseDeadline_ = 0;  // dealing, showing: when the phase moves on
  uint64_t turnDeadline_ = 0;   // playing: when the seat on turn is played for
  // The pending exit request of this hand and the requests per seat.
  struct ExitAsk {
    int seat = -1;
    uint8_t agreed = 0;      // seats that said yes
    uint64_t botsAt = 0;     // when the bots answer
  };
  uint64_t TickExit(uint64_t now);
  void ResetExitRequests();
  void GrantFreeLeave(int seat);
  ExitAsk exitAsk_;
  int exitRequests_[4] = {0, 0, 0, 0};
  bool botsPending_ = false;     // waiting: the bots get ready at botReadyAt_
  uint64_t botReadyAt_ = 0;
  int turnSeat_ = -1;
};
