// What the table window's scene asks of the application: who the user is,
// the room's options, the exit-rule state of the table, the requests to the
// server the frame makes, the hall's services and the skin's texts. The
// Win32 application implements it; tests give the scene a fake that
// records the requests and answers from a table.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

class HandScoreRing;
struct MatchPlayerDetail;
struct MatchRankEntry;
struct PlayerRecord;

// The skin colours of the lists ([CommColors], COLORREF 0x00BBGGRR).
struct ListColours {
  uint32_t advertHeader = 0x000000;
  uint32_t advertText = 0x000000;
  uint32_t advertBack = 0xFFFFFF;
  uint32_t advertGrid = 0x808080;
  uint32_t userListHeader = 0x000000;
  uint32_t userListText = 0x000000;
};

class GameFrameHost {
 public:
  virtual ~GameFrameHost() = default;

  // The table is ready: enter it at the server (201220 in a match, else
  // 200110).
  virtual void EnterGame() = 0;

  // --- Who and where ---
  virtual bool InMatch() const { return false; }
  virtual int32_t MatchStage() const { return 0; }
  // The user watches (own looker-on flag not 0).
  virtual bool IsLookerOn() const { return false; }
  virtual int32_t OwnUserId() const { return 0; }
  virtual int32_t OwnSeat() const { return 0; }
  // The roster's record of a seated player or looker-on; null when the
  // user is not at the table.
  virtual const PlayerRecord* FindPlayerRecord(int32_t userId) const {
    (void)userId;
    return nullptr;
  }
  // Room option word 4 (bit 0x4 a silver room, bit 0x4000 play on).
  virtual int32_t RoomOptions() const { return 0; }

  // --- Exit rules ---
  // A hand runs at this table in the client's own table state.
  virtual bool HandRunning() const { return false; }
  // 201130: does the server say the game at this table runs?
  virtual bool AskGameRunning() { return false; }
  // 201125: may the user leave? False with the server's refusal text.
  virtual bool AskLeave(std::string* refusal) {
    (void)refusal;
    return true;
  }
  // Forced-exit requests sent at this table, and the tick of the last one
  // (0: none).
  virtual uint32_t ForcedExitCount() const { return 0; }
  virtual uint32_t ForcedExitTime() const { return 0; }
  // 201212 with the reason; counts the request and stamps its tick.
  virtual void SendForcedExitRequest(const char* reason, uint32_t tick) {
    (void)reason, (void)tick;
  }
  // 201213: the answer to another player's request to leave.
  virtual void AnswerExitRequest(int32_t userId, int32_t agree) { (void)userId, (void)agree; }
  // The leave was granted: the closing report to the hall, then the
  // communication thread stops.
  virtual void ReportLeaveToHall() {}
  virtual void StopCommunication() {}

  // --- Match requests (their outcome comes as notifications) ---
  virtual void RequestMatchState() {}                  // 201220
  virtual void RequestMatchTables() {}                 // 201221
  virtual void RequestSignUp() {}                      // 201231
  virtual void RequestGiveUp() {}                      // 201232
  virtual void RequestNextRound() {}                   // 201161
  virtual void RequestMatchPlayerDetails(int32_t userId) { (void)userId; }  // 201230
  // The own match state and rank of the result, and the own seat's match
  // record words 24, 25 and 66.
  virtual void ApplyMatchResult(int32_t state, int32_t rank, int32_t userId, int32_t word24,
                                int32_t word25, int32_t word66) {
    (void)state, (void)rank, (void)userId, (void)word24, (void)word25, (void)word66;
  }
  // The own match standing: rank points still needed (word 9 of the match
  // state less word 25 of the own seat's match record) and the rank level
  // (word 24). False without an own match record.
  virtual bool OwnMatchStanding(int32_t* needed, int32_t* level) const {
    (void)needed, (void)level;
    return false;
  }
  // A match player's details from the application's match record of the
  // seat; false when it has none.
  virtual bool BuildMatchPlayerDetail(int32_t userId, MatchPlayerDetail* out) const {
    (void)userId, (void)out;
    return false;
  }
  // Orders the match ranking and has the match list rebuilt.
  virtual void SortMatchList() {}

  // --- Match list (the side panel's match list bar) ---
  // The ordered ranking (at most 100 rows), the number of places that
  // advance and whether the leading rows rank first (the promotion flag).
  struct MatchRanking {
    const MatchRankEntry* rows = nullptr;
    int32_t count = 0;
    int32_t advancing = 0;
    bool promotion = false;
  };
  virtual MatchRanking GetMatchRanking() const { return MatchRanking(); }
  // The match's name from the start data (GBK).
  virtual std::string MatchName() const { return std::string(); }
  // Hands the user has played in the match less 1 (word 52 of the user's
  // match record); false when the user has no match record.
  virtual bool MatchHandIndex(int32_t userId, int32_t* index) const {
    (void)userId, (void)index;
    return false;
  }
  // 201200 for a user at this table, then the call line in the chat as if
  // the server had sent the call back.
  virtual void CallPlayer(int32_t userId) { (void)userId; }

  // --- Chat and pages ---
  virtual void AddSystemLine(const char* text) { (void)text; }
  // Asks the hall to open the address (kind 11); without the hall the
  // application's worker opens it in the browser.
  virtual void OpenPage(const std::string& address) { (void)address; }
  virtual bool OfflineMode() const { return false; }
  virtual void OpenPageInBrowser(const std::string& address) { (void)address; }
  // The shop service's host name (no scheme, no path).
  virtual std::string ShopHost() const { return std::string(); }
  // The match web address (byte 200 of the match block).
  virtual std::string MatchUrl() const { return std::string(); }

  // The wealth title of a silver amount (GBK).
  virtual std::string WealthTitle(int32_t silver) const {
    (void)silver;
    return std::string();
  }

  // --- The user list and the advert bar ---
  // Seats at the table (the game has 4).
  virtual int32_t TableSeatCount() const { return 4; }
  // The record of a taken seat (0..7) and of a looker-on slot (0..63);
  // null when the seat or slot is empty or out of range.
  virtual const PlayerRecord* SeatedPlayer(int32_t seat) const {
    (void)seat;
    return nullptr;
  }
  virtual const PlayerRecord* LookerOnAt(int32_t slot) const {
    (void)slot;
    return nullptr;
  }
  // Room option word 73, the extra options (bit 0x2: no forced-exit
  // requests; bit 0x8: the table is hidden).
  virtual int32_t RoomOptionsEx() const { return 0; }
  // The seat of a seated player or the watched seat of a looker-on; -1
  // when the user is not at the table.
  virtual int32_t PlayerSeatOf(int32_t userId) const {
    (void)userId;
    return -1;
  }
  virtual bool UserLooksOn(int32_t userId) const {
    (void)userId;
    return false;
  }
  // 229560: lets a looker-on watch the own cards (1) or forbids it (0);
  // false when the request could not be sent.
  virtual bool AnswerCardView(int32_t userId, int32_t allow) {
    (void)userId, (void)allow;
    return false;
  }
  virtual ListColours GetListColours() const { return ListColours(); }
  // The table's score history; null without one.
  virtual const HandScoreRing* ScoreHistory() const { return nullptr; }
  // The advert page's address and the allowed-domain list file.
  virtual std::string AdvertUrl() const { return std::string(); }
  virtual std::string AdvertDomainFile() const { return std::string(); }
  // An integer of the program ini, or the fallback.
  virtual int32_t ProgramIniInt(const char* section, const char* key, int32_t fallback) const {
    (void)section, (void)key;
    return fallback;
  }

  // --- Skin and files ---
  virtual std::string GameTitle() const { return std::string(); }
  // [CommColors] TitleText of the skin, a COLORREF.
  virtual uint32_t TitleTextColour() const { return 0xFFFFFF; }
  // The hall's shared folder of a character, ending in a separator; empty
  // without an application.
  virtual std::string CharacterFolder(int32_t characterId) const {
    (void)characterId;
    return std::string();
  }
};
