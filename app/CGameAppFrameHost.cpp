// The application's answers to the table window's scene: the exit-rule
// state of the table, the requests the frame makes, the shop host setting
// and the character folders.
#include <windows.h>

#include "app/CGameApp.h"
#include "client/CGameServerConn.h"
#include "client/CTableState.h"
#include "client/ClientRecords.h"
#include "client/ClientUtil.h"
#include "app/CGameTableEvents.h"
#include "client/GameProtocol.h"
#include "client/MatchList.h"
#include "client/MatchRecords.h"

#include <algorithm>
#include <cstring>

int32_t CGameApp::MatchStage() const {
  return const_cast<CGameApp*>(this)->GetMatchInfo().stage;
}

bool CGameApp::HandRunning() const { return IsGameRunning() != 0; }

bool CGameApp::AskGameRunning() {
  CGameServerConn* connection = GetServerConnection();
  return connection != nullptr && connection->QueryGameRunning() != 0;
}

// Returns false only when the request succeeds and leaves text in refusal. With a connection,
// refusal must not be null, since it is dereferenced after a successful request; without one the
// leave is granted and refusal stays untouched.
bool CGameApp::AskLeave(std::string* refusal) {
  CGameServerConn* connection = GetServerConnection();
  if (connection == nullptr) return true;
  // A failed request leaves as before; only the server's text refuses.
  if (connection->RequestLeave(refusal, GetUserId(), GetMySeat()) && !refusal->empty()) return false;
  return true;
}

uint32_t CGameApp::ForcedExitCount() const {
  CTableState* table = const_cast<CGameApp*>(this)->GetTableState();
  return table != nullptr ? table->GetExitRequestCount() : 0;
}

uint32_t CGameApp::ForcedExitTime() const {
  CTableState* table = const_cast<CGameApp*>(this)->GetTableState();
  return table != nullptr ? table->GetExitRequestTime() : 0;
}

void CGameApp::SendForcedExitRequest(const char* reason, uint32_t tick) {
  if (CGameServerConn* connection = GetServerConnection()) connection->RequestExit(reason);
  // Runs whether or not a connection took the request. A tick of 0 is handed over as 1, so the
  // time passed on differs from the 0 that ForcedExitTime returns without table state; 5000 stays
  // 5000.
  if (CTableState* table = GetTableState()) table->NoteExitRequest(tick != 0 ? tick : 1);
}

void CGameApp::AnswerExitRequest(int32_t userId, int32_t agree) {
  if (CGameServerConn* connection = GetServerConnection()) {
    connection->AnswerExitRequest(userId, agree);
  }
}

std::string CGameApp::ShopHost() const {
  // The call below writes at most 127 characters and a closing zero, so a longer host is cut. A
  // missing file or key gives the default.
  char host[128] = {};
  std::string ini = GetIniPath();
  ::GetPrivateProfileStringA("Shop", "Host", "shop.localhost", host, sizeof(host), ini.c_str());
  return host;
}

std::string CGameApp::CharacterFolder(int32_t characterId) const {
  return const_cast<CGameApp*>(this)->GetCharacterDir(characterId);
}

void CGameApp::RequestMatchTables() {
  if (CGameServerConn* connection = GetServerConnection()) connection->SendRoomNotice();
}

void CGameApp::RequestSignUp() {
  if (CGameServerConn* connection = GetServerConnection()) connection->SignUpMatch();
}

void CGameApp::RequestGiveUp() {
  if (CGameServerConn* connection = GetServerConnection()) connection->WithdrawMatch();
}

void CGameApp::RequestNextRound() {
  // Receives whatever text the request hands back; it is dropped on return, so the caller learns
  // nothing of the outcome.
  std::string ignored;
  if (CGameServerConn* connection = GetServerConnection()) connection->SendInGameNotice(&ignored);
}

void CGameApp::RequestMatchPlayerDetails(int32_t userId) {
  if (CGameServerConn* connection = GetServerConnection()) connection->SendRoomValue(userId);
}

// Stores a player's result in the seat record; the first two arguments are unused.
// OwnMatchStanding reads extraValue and word25[0] back, so a result for the own user changes that
// answer. A user without a record is skipped.
void CGameApp::ApplyMatchResult(int32_t, int32_t, int32_t userId, int32_t word24, int32_t word25,
                                int32_t word66) {
  MatchSeatRecord* seat = FindSeatExtra(userId);
  if (seat == nullptr) return;
  seat->extraValue = word24;
  seat->word25[0] = word25;
  seat->entryValue = word66;
}

// The difference is not clamped: with pointsNeeded 100, a word25[0] of 30 gives 70 and one of 120
// gives -20. On false neither output is written.
bool CGameApp::OwnMatchStanding(int32_t* needed, int32_t* level) const {
  auto* self = const_cast<CGameApp*>(this);
  MatchSeatRecord* seat = self->FindSeatExtra(GetUserId());
  if (seat == nullptr) return false;
  *needed = self->GetMatchInfo().pointsNeeded - seat->word25[0];
  *level = seat->extraValue;
  return true;
}

bool CGameApp::BuildMatchPlayerDetail(int32_t userId, MatchPlayerDetail* out) const {
  MatchSeatRecord* seat = const_cast<CGameApp*>(this)->FindSeatExtra(userId);
  if (seat == nullptr) return false;
  int32_t from[72];
  // Zeroed because the steps below fill words 0 to 33 only; words 34 to 39 reach the caller as 0.
  int32_t to[40] = {};
  // Reads 288 bytes by position, so the seat record must be at least that long, and moving a field
  // in it shifts what the copies below pick up.
  std::memcpy(from, seat, sizeof(from));
  // Words 0..16 carry the ids and both texts (bytes 20..67).
  for (int i = 0; i <= 16; ++i) to[i] = from[i];
  to[17] = from[24];
  to[18] = from[25];
  to[19] = from[66];
  for (int i = 0; i < 5; ++i) to[20 + i] = from[27 + i];
  to[25] = 0;
  for (int i = 0; i < 8; ++i) to[26 + i] = from[46 + i];
  // Writes 160 bytes over out, whose field order must match the word order built above.
  std::memcpy(out, to, sizeof(to));
  return true;
}

GameFrameHost::MatchRanking CGameApp::GetMatchRanking() const {
  const MatchList& list = const_cast<CGameApp*>(this)->GetMatchList();
  MatchRanking ranking;
  ranking.rows = list.rows;
  // Keeps the count within the row table: -1 becomes 0, and a header claiming more than
  // kMatchListRows is cut to that number.
  ranking.count = list.header.rows < 0 ? 0 : std::min(list.header.rows, kMatchListRows);
  ranking.advancing = list.header.rankedFirst;
  ranking.promotion = list.header.rankFlag != 0;
  return ranking;
}

bool CGameApp::MatchHandIndex(int32_t userId, int32_t* index) const {
  MatchSeatRecord* seat = const_cast<CGameApp*>(this)->FindSeatExtra(userId);
  if (seat == nullptr) return false;
  *index = seat->hands[3];
  return true;
}

void CGameApp::CallPlayer(int32_t userId) {
  if (CGameServerConn* connection = GetServerConnection()) connection->CallPlayer(userId);
  // The call line comes from the notification's own handler, fed with the
  // body of the request as if the server had sent it back.
  SeatPairBody echo = {};
  // The prefix names the caller, while a and b name the player being called and that player's
  // seat.
  echo.prefix.userId = GetUserId();
  echo.prefix.roomId = GetRoomId();
  echo.prefix.tableId = GetTableId();
  echo.prefix.seat = GetMySeat();
  echo.a = userId;
  echo.b = GetPlayerSeat(userId);
  if (CGameTableEvents* handler = GetNotifyHandler()) {
    // The handler gets the address of a local, so it must not keep the pointer after Dispatch
    // returns.
    handler->Dispatch(kNtfPlayerCalled, reinterpret_cast<const uint8_t*>(&echo), sizeof(echo));
  }
}

std::string CGameApp::WealthTitle(int32_t silver) const {
  char title[128];
  // The returned string is built before title goes out of scope, so a result pointing into the
  // buffer is copied in time.
  return GetWealthTitle(silver, title, sizeof(title));
}
