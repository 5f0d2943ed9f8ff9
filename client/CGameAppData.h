// The application's data: the start fields of the hall's command line, the
// mode flags, the records of the hall's start data (room, table, 8 seats,
// 64 lookers-on, the start list, the match block), the match and replay
// records, the last hand result, and the operations that change the roster
// from the server's records. The application class of the program derives
// from it and fills in the virtual hooks, which reach the table window,
// its side panel and the table view; here they do nothing.
//
// Every operation that reads a record from outside (the hall, the server,
// a file) takes its length, checks the fixed part and the counts it reads
// (at most 8 seats, 64 lookers-on), stores texts terminated and cut at a
// whole character, and refuses bad input with a log line, leaving the state
// as it was. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "client/ClientRecords.h"
#include "client/ClientUtil.h"
#include "client/GameProtocol.h"
#include "client/PlayerRecord.h"

constexpr int32_t kDefaultServerPort = 21660;
constexpr int kCommandLineFields = 30;
constexpr int kCommandLineFieldsNeeded = 9;

// The fields of the hall's command line (fields 12 to 14 live in the
// RoomRecord, words 4, 73 and 77).
struct StartFields {
  int32_t gameId = 0;            // 0
  char serverAddress[32] = {};   // 1
  int32_t field2 = 0;            // 2: passed back in the restart line
  uint32_t hallWindow = 0;       // 3: the hall window's handle
  int32_t field4 = 0;            // 4: passed back in the restart line
  int32_t userId = 0;            // 5
  int32_t hallTable = -1;        // 6: the table's hall-side number
  int32_t mySeat = -1;           // 7
  int32_t myTable = 0;           // 8: 0 plays, non-zero only watches
  int32_t field9 = 0;            // 9: 1 after a restart
  char title[128] = {};          // 10: window title and registry key
  int32_t port = 0;              // 11
};

class CGameAppData {
 public:
  CGameAppData();
  virtual ~CGameAppData();
  CGameAppData(const CGameAppData&) = delete;
  CGameAppData& operator=(const CGameAppData&) = delete;

  // --- Modes and state flags ---
  int IsOfflineMode() const { return offline_ ? 1 : 0; }
  void SetOfflineMode(bool on) { offline_ = on; }
  int IsSmallScreen() const { return smallScreen_ ? 1 : 0; }
  void SetSmallScreen(bool on) { smallScreen_ = on; }
  int IsReplayMode() const { return replay_ ? 1 : 0; }
  // On also sets offline mode.
  void SetReplayMode(bool on);
  // The match flag ([Test] IsMatch of the program ini); virtual.
  virtual int IsMatch() const { return match_ ? 1 : 0; }
  void SetMatchMode(bool on) { match_ = on; }
  // Seats at the table; 8 here, the game's application answers its own.
  virtual int GetSeatCount() const { return kClientSeats; }
  // The point that ranks 20 in the order the hands are sorted by (the
  // "2" in this game).
  virtual int32_t GetLevelRank() const { return 1; }
  // The version the program was built as (the application's constructor
  // arguments; the protocol's own by default).
  void SetVersion(int32_t major, int32_t minor) {
    versionMajor_ = major;
    versionMinor_ = minor;
  }
  int32_t GetVersionMajor() const { return versionMajor_; }
  int32_t GetVersionMinor() const { return versionMinor_; }
  void SetEnterState(int32_t state) { enterState_ = state; }
  int32_t GetEnterState() const { return enterState_; }
  void SetGameRunning() { gameRunning_ = true; }
  void ClearGameRunning() { gameRunning_ = false; }
  int IsGameRunning() const { return gameRunning_ ? 1 : 0; }

  // --- Command line and start data ---
  // Fills the start fields from the command line (the process's whole
  // line): quotes around it are removed, it is split on '|' into at most
  // 30 fields; fewer than 9 fail (the caller asks whether to start the
  // hall). Offline: success, nothing read.
  bool ParseHallCommandLine(const char* commandLine);
  // Sets start field 9 to 1 and field 8 to 0 and answers the restart
  // line: the start fields joined by '|' inside one pair of quotes.
  std::string BuildRestartCommandLine();
  // BuildRestartCommandLine, then LaunchRestart with the line.
  virtual int RestartSelf();
  // The deciphered kind-1 start data of a normal table: the room, the
  // table, the players (each into the seat its word 36 names) and the
  // lookers-on, and the start list when room word 80 is set. Refused
  // whole when the payload is shorter than its counts say; then, and when
  // the own record is missing or names another seat or table number, the
  // answer is false.
  bool ApplyGameStartData(const void* data, size_t length);
  // The start data of a match (2548 bytes): room, table, the own record in
  // seat 0, the match block; own seat 0; the window title becomes the match
  // name. False for a shorter payload.
  bool ApplyMatchStartData(const void* data, size_t length);
  // The start-list entry of that index, or an empty text.
  std::string GetStartListText(int index) const;

  // --- Start fields and room, table, match accessors ---
  int32_t GetGameId() const { return start_.gameId; }
  std::string GetServerAddress() const { return FieldText(start_.serverAddress); }
  uint32_t GetHallWnd() const { return start_.hallWindow; }
  int32_t GetUserId() const { return start_.userId; }
  int32_t GetHallTable() const { return start_.hallTable; }
  int32_t GetMySeat() const { return start_.mySeat; }
  int32_t GetMyTable() const { return start_.myTable; }
  int32_t GetStartField9() const { return start_.field9; }
  std::string GetGameTitle() const { return FieldText(start_.title); }
  int32_t GetServerPort() const { return start_.port; }
  int32_t GetRoomId() const { return room_.roomId; }
  int32_t GetRoomWord3() const { return room_.word3; }
  int32_t GetRoomOptions() const { return room_.options; }
  int32_t GetRoomOptionsEx() const { return room_.optionsEx; }
  int32_t GetRoomWord74() const { return room_.word74; }
  int32_t GetRoomWord76() const { return room_.word76; }
  int32_t GetRoomFlags() const { return room_.flags; }
  int32_t GetSignInValue() const { return room_.signInValue; }
  int HasRoomOption4() const { return Bit(room_.options, 0x4); }
  int HasRoomOption4000() const { return Bit(room_.options, 0x4000); }
  int HasRoomOptionEx2() const { return Bit(room_.optionsEx, 0x2); }
  int HasRoomOptionEx8() const { return Bit(room_.optionsEx, 0x8); }
  int HasRoomOptionEx40() const { return Bit(room_.optionsEx, 0x40); }
  int HasRoomOptionEx80() const { return Bit(room_.optionsEx, 0x80); }
  // 0 at a watched table (start field 8 not 0) or without room option 0x4;
  // else bit 0x1000000 of room word 73.
  virtual int HasRoomOptionEx1000000() const;
  // The game's chain answers 0 (CReplayGameApp).
  virtual int HasRoomFlag20000() const { return Bit(room_.flags, 0x20000); }
  int HasRoomFlag40000() const { return Bit(room_.flags, 0x40000); }
  std::string GetRoomName() const { return FieldText(room_.name); }
  std::string GetRoomWebHost() const { return FieldText(room_.webHost); }
  std::string GetRoomString148() const { return FieldText(room_.text148); }
  std::string GetRoomString212() const { return FieldText(room_.text212); }
  std::string GetMatchName() const { return FieldText(matchBlock_.name); }
  std::string GetMatchUrl() const { return FieldText(matchBlock_.url); }
  int32_t GetTableId() const { return table_.tableId; }
  int32_t GetPlayerCount() const { return table_.playerCount; }
  int32_t GetReplayBlockWord1() const { return replayBlock_.value1; }
  // 0 in replay mode, else word 35 of the replay block.
  virtual int32_t GetReplayValue() const;
  int32_t GetMatchRound() const { return replayBlock_.round; }
  std::string GetMatchSystemName() const { return FieldText(replayBlock_.systemName); }
  std::string GetMatchSystemNote() const { return FieldText(replayBlock_.systemNote); }
  int IsMatchStageBelow500() const { return matchInfo_.stage < 500 ? 1 : 0; }
  int IsMatchStageAtLeast500() const { return matchInfo_.stage >= 500 ? 1 : 0; }
  int IsMatchStageAtLeast600() const { return matchInfo_.stage >= 600 ? 1 : 0; }

  // --- Roster accessors (seats outside 0..7 read as empty) ---
  int32_t GetSeatPlayer(int seat) const;
  int IsSeatTaken(int seat) const { return GetSeatPlayer(seat) != 0 ? 1 : 0; }
  std::string GetSeatNickname(int seat) const;
  // "%s[%s]" of nickname and second name, the nickname alone without one.
  std::string GetSeatDisplayName(int seat) const;
  // The 8 seats in seat order, then the 64 looker-on slots; null when
  // absent (and for user id 0).
  PlayerRecord* FindPlayer(int32_t userId);
  const PlayerRecord* FindPlayer(int32_t userId) const;
  int IsSeatedPlayer(int32_t userId) const;
  int IsLookerOn(int32_t userId) const;
  int32_t GetPlayerSeat(int32_t userId) const;
  std::string GetPlayerNickname(int32_t userId) const;
  std::string GetPlayerDisplayName(int32_t userId) const;
  int IsPlayerFlag1(int32_t userId) const;
  int IsPlayerFlag1000(int32_t userId) const;
  int32_t GetPlayerWord41(int32_t userId) const;
  MatchSeatRecord* FindSeatExtra(int32_t userId);
  // In a match, when the seat's match record has word 22 set: its word 24;
  // otherwise -1.
  int32_t GetSeatExtraValue(int seat) const;

  // --- Records in place ---
  StartFields& Start() { return start_; }
  RoomRecord& Room() { return room_; }
  StartTableRecord& Table() { return table_; }
  // Null outside 0..7 and 0..63.
  PlayerRecord* SeatRecord(int seat);
  const PlayerRecord* SeatRecord(int seat) const;
  PlayerRecord* LookerOnRecord(int slot);
  MatchSeatRecord* MatchSeat(int seat);
  MatchBlock& Match() { return matchBlock_; }
  MatchInfo& GetMatchInfo() { return matchInfo_; }
  ReplayBlock& Replay() { return replayBlock_; }
  HandResult& LastHandResult() { return handResult_; }

  // --- Roster updates from the server's records ---
  virtual void ServerUserFromPlayer(ServerUserRecord* out,
                                    const PlayerRecord& player);
  // Also the level title from the start list entry of record word 22 and
  // player word 27 := record word 29 / 60.
  virtual void PlayerFromServerUser(PlayerRecord* player,
                                    const ServerUserRecord& record);
  virtual void PlayerFromServerRecord(PlayerRecord* player,
                                      const ServerPlayerRecord& record);
  // Notification 211028: the own seat found in the id list, the table ids,
  // seat i := the i-th record.
  virtual bool SetRosterFromList(const void* data, size_t length);
  // Where the tail of a 211028 (a running hand's header) starts; false
  // when the list itself does not check out.
  static bool TablePlayersTail(const void* data, size_t length,
                               size_t* tailOffset);
  // Reply 210210 of the table entry: its seat list, all but the own seat.
  virtual bool RefreshSeatedPlayers(const void* data, size_t length);
  // Notification 211700: own seat, table ids, each record into the seat
  // its word 4 names.
  virtual bool SetRosterFromSeatList(const void* data, size_t length);
  // A replay's (or match's) table block and its match seat records.
  virtual bool ApplyReplayStartBlock(const void* data, size_t length);
  // The 108-word hand result (211080 and the replay code).
  virtual bool ApplyHandResult(const void* data, size_t length);
  virtual bool SetTableIds(const void* data, size_t length);
  // Notification 211510.
  virtual bool ApplySeatResult(const void* data, size_t length);
  // Notification 211600.
  virtual bool SetSeatSilver(const void* data, size_t length);
  // Notification 211930.
  virtual bool ApplySeatValue(const void* data, size_t length);
  // Notification 211910: a 52-byte entry per seat.
  virtual bool SetSeatTexts(const void* data, size_t length);
  // Notification 211430: answers 1 when a seated player's word 19 changed.
  virtual int SetPlayerWord19(const void* data, size_t length);
  // Notification 211440: answers 1 when status bit 0x1 changed.
  virtual int SetPlayerReadyBit(const void* data, size_t length);
  void SetReplayPlayer(PlayerRecord* player, const MatchSeatRecord& record,
                       int seat, int32_t tableNumber);

  // --- Results of the table and match entry (the connection calls them) ---
  // Each fixes an own seat still at -1 to 0, does the entry's state work,
  // then calls its frame hook.
  virtual void OnEnterTableWaiting(const void* data, size_t length);
  virtual void OnEnterTableRunning(const void* data, size_t length);
  virtual void OnEnterTableResumed(const void* data, size_t length);
  // Reply 210500: match seat record 0 := reply words 0-64, the match info
  // := words 65-81, match seat record 0 word 66 := word 74, seat 0 from it.
  // A reply under 82 words is refused (logged) before the frame hook.
  virtual void OnMatchSeat(const void* data, size_t length);
  virtual void OnMatchNoSignUp() {}
  virtual void OnMatchWashout() {}
  virtual void OnMatchEnd() {}
  virtual void OnMatchLate() {}
  virtual void OnMatchStarted() {}
  virtual void OnMatchSystemCancel() {}
  virtual void OnMatchSelfCancel() {}
  virtual void OnMatchWaitSignUpCheck() {}
  virtual void OnMatchSystemRejected() {}

  // --- Hooks: the table window, side panel and view (nothing here) ---
  virtual void ShowSystemText(const char* /*text*/) {}
  // command: four words {target id, code, parameter, data} or null.
  virtual void ShowNotice(const char* /*text*/, const int32_t* /*command*/,
                          int /*a*/, int /*b*/, int /*c*/,
                          const char* /*icon*/) {}
  virtual void ShowNoticeEx(const char* /*text*/, int /*a*/, int /*b*/,
                            const char* /*icon*/) {}
  // Reply 210530 of the match entry: the text, then the table closes.
  virtual void ShowTextAndClose(const char* /*text*/) {}
  // Replies 210541 and 210542 of a start request.
  virtual void PromptSilverTooLow(const void* /*data*/, size_t /*length*/) {}
  virtual void PromptSilverTooHigh(const void* /*data*/, size_t /*length*/) {}
  // A start request was accepted (result 10): the MainGame view stops what
  // it keeps pending (its idle-kick timer).
  virtual void OnStartAccepted() {}
  virtual void FrameEnterTableWaiting(const void* /*data*/, size_t /*length*/) {}
  virtual void FrameEnterTableRunning(const void* /*data*/, size_t /*length*/) {}
  virtual void FrameEnterTableResumed(const void* /*data*/, size_t /*length*/) {}
  virtual void FrameMatchSeat() {}
  virtual void ResetHandScores() {}
  // One signed word per seat (GetSeatCount of them).
  virtual void AddHandScores(const int32_t* /*values*/) {}
  virtual void RefreshAdvertBar() {}
  virtual void RefreshUserList() {}
  virtual void UpdateUserList() {}
  virtual void RefreshPlayerDetail() {}
  virtual void OnSeatSilverChanged(const SeatSilverNotice& /*record*/) {}
  virtual void OnSeatValueChanged(const SeatValueNotice& /*record*/) {}
  virtual void OnSeatNicknamesChanged(const void* /*texts*/,
                                      size_t /*length*/) {}
  virtual void SetMainWindowTitle(const char* /*title*/) {}
  // The notification handler's last handled notification: id, inner id,
  // length, tick (zeros here).
  virtual void GetLastHandledNotice(int32_t out[4]) const {
    out[0] = out[1] = out[2] = out[3] = 0;
  }
  // Starts the program again with the line; answers the process-creation
  // result (0: not started).
  virtual int LaunchRestart(const std::string& /*line*/) { return 0; }

 private:
  static int Bit(int32_t word, int32_t bit) { return (word & bit) ? 1 : 0; }
  // Seat records first, then lookers-on; null when absent.
  const PlayerRecord* FindSeated(int32_t userId) const;
  const PlayerRecord* FindLookerOn(int32_t userId) const;
  void ClearSeats();
  void FixOwnSeat();
  void SanitizePlayer(PlayerRecord* player);
  void ReadStartList(const char* list);
  std::string DisplayName(const PlayerRecord* player) const;

  bool offline_ = false;
  bool smallScreen_ = false;
  bool replay_ = false;
  bool match_ = false;
  bool gameRunning_ = false;
  int32_t enterState_ = 0;
  int32_t versionMajor_ = kProtocolVersionMajor;
  int32_t versionMinor_ = kProtocolVersionMinor;
  StartFields start_;
  RoomRecord room_;
  StartTableRecord table_;
  PlayerRecord seats_[kClientSeats];
  PlayerRecord lookersOn_[kClientLookersOn];
  std::map<int, std::string> startList_;
  MatchBlock matchBlock_;
  MatchInfo matchInfo_;
  MatchSeatRecord matchSeats_[kClientSeats];
  ReplayBlock replayBlock_;
  HandResult handResult_;
};
