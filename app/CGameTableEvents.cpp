/*
 * Turns server notifications, given as an id with a raw payload, into changes of client state,
 * notices, and events for the table view and side panel. Three Dispatch switches are chained:
 * CGameNotifyHandler looks first, passes unknown ids to CCardGameLogic, and that one to
 * CGameTableEvents, which ignores what is left. The handlers are mostly virtual, so a case in a
 * base switch still reaches a derived override. Shared state lives behind app_; handlers update it
 * before they tell the view or the panel, so that those read the new values. AfterDispatch then
 * stores the id, inner id, length and tick of the notification.
 */
#include "app/CGameTableEvents.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/CGameClient.h"
#include "client/CTableState.h"
#include "client/GameNotifyRecords.h"
#include "client/ClientPlatform.h"
#include "client/ClientUtil.h"
#include "client/GameProtocol.h"
#include "client/MatchList.h"
#include "client/PlayerRecord.h"
#include "engine/core/object/AreaObject.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/util/EventRecord.h"
#include "engine/widgets/richtext/EscapeMarkup.h"
#include "net/QefLog.h"
#include "table/frame/GameFrame.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"

namespace {

// Notifications of the base class that the protocol header does not name.
enum : int32_t {
  kNtfHallForward = 211025,
  kNtfSeatsNotFilled = 211120,
  kNtfScoreShort = 211130,
  kNtfScoreOverLimit = 211132,
  kNtfPlayerHandLimit = 211134,
  kNtfTableHandLimit = 211136,
  kNtfOutsideOpenHours = 211137,
  kNtfTableClosedText = 211138,
  kNtfMatchTableStart = 211150,
  kNtfMatchRanking = 211170,
  kNtfMatchWaitStart = 211190,
  kNtfMatchWaitUpdate = 211191,
  kNtfMatchBegin = 211199,
  kNtfMatchSystemCancel = 211201,
  kNtfMatchNotice211202 = 211202,
  kNtfMatchSignedUp = 211203,
  kNtfMatchWithdrawn = 211204,
  kNtfMatchSignUpFailed = 211205,
  kNtfMatchWithdrawFailed = 211206,
  kNtfMatchOutFull = 211210,
  kNtfMatchTablesLeft = 211220,
  kNtfGameTimeout = 211230,
  kNtfMatchNotice211241 = 211241,
  kNtfMatchEvent211242 = 211242,
  kNtfMatchBoardText = 211243,
  kNtfMatchFinished = 211410,
  kNtfPlayerWord19 = 211430,
  kNtfPlayerReadyBit = 211440,
  kNtfSeatResult = 211510,
  kNtfMatchPlayers = 211700,
  kNtfIdleWarning = 211800,
  kNtfEvent211900 = 211900,
  kNtfSeatTexts = 211910,
  kNtfEvent211920 = 211920,
  kNtfSeatValue = 211930,
  kNtfServerMessageBox = 210530,
  kNtfEvent214100 = 214100,
  kNtfEvent214101 = 214101,
  kNtfEvent214102 = 214102,
  kNtfEvent214103 = 214103,
  kNtfEvent214110 = 214110,
  kNtfIgnored211090 = 211090,
};

// Codes carried by the engine events that the handlers below hand out. They form a number range
// separate from the notification ids; the five codes for 214100 to 214110 are written out at their
// handlers instead.
constexpr uint32_t kEventTableText = 80000058;
constexpr uint32_t kEventChat = 80000059;
constexpr uint32_t kEventSystemNotice = 80000060;
constexpr uint32_t kEvent211900 = 80000061;
constexpr uint32_t kEvent211920 = 80000063;
constexpr uint32_t kEventWord19 = 80000064;
constexpr uint32_t kEventReadyBit = 80000065;
constexpr uint32_t kEventServerText = 80000070;
constexpr uint32_t kEventMatchWait = 80000026;
constexpr uint32_t kEventMatchSignUps = 80000028;

// Smallest payload OnCardBlockSnapshot accepts; anything shorter is dropped before the table is
// reset.
constexpr size_t kCardBlockBytes = 8240;
// The open-hours payload holds eight start words (7 to 14) followed by eight end words (15 to 22).
// A larger count would make start words run into the end words.
constexpr int kMaxOpenHours = 8;
// Bytes in one entry of the player statistics list, that is 13 words of 4 bytes.
constexpr int kPlayerStatEntry = 52;

// Reads 32-bit word i, so W(d, 7) covers bytes 28 to 31. The copy through memcpy keeps the read
// valid for an unaligned payload. No length is checked here: the caller must first have made sure
// that 4 * (i + 1) bytes are present.
int32_t W(const uint8_t* d, size_t i) {
  int32_t w;
  std::memcpy(&w, d + 4 * i, 4);
  return w;
}

// The zero-terminated text at offset, read within the payload.
std::string TextAt(const uint8_t* d, size_t n, size_t offset) {
  // The offset test comes before the subtraction below, so n - offset is at least 1 and cannot
  // wrap around. A null or too short payload gives an empty string, which some callers replace
  // with a default text.
  if (d == nullptr || offset >= n) return {};
  const char* p = reinterpret_cast<const char*>(d + offset);
  // strnlen stops at the payload's end, so a text without a terminator is taken up to the last
  // byte.
  return std::string(p, strnlen(p, n - offset));
}

// Declared apart from its definition so that the compiler can check the arguments against the
// format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // Longer results are cut: at most 1023 bytes and the terminator fit. The text is copied into the
  // returned string, so the local buffer does not outlive the call.
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return text;
}

}  // namespace

// --- CGameTableEvents ---

void CGameTableEvents::Send(SceneObject* target, uint32_t code, const void* data,
                            size_t length) {
  if (target == nullptr) return;
  // The record carries the address of the data, not a copy. HandleEvent runs before Send returns,
  // so the payload has to live just that long, and a receiver that wants it later must copy it.
  EventRecord record = MakeEventRecord(0, code, reinterpret_cast<intptr_t>(data),
                                       static_cast<intptr_t>(length));
  target->HandleEvent(&record);
}

// Handlers call this before the first W read, with need set to the end of the last word they use
// or to the full fixed size. Returning false means the handler must leave without changing
// anything.
bool CGameTableEvents::Need(int32_t id, size_t length, size_t need) {
  if (length >= need) return true;
  QefLogWrite("notification %d: payload of %zu bytes is shorter than the %zu it needs; dropped",
              id, length, need);
  return false;
}

void CGameTableEvents::SetLastRecord(int32_t id, int32_t inner, size_t length) {
  lastId_ = id;
  lastInner_ = inner;
  lastLength_ = static_cast<uint32_t>(length);
  // Without an application object there is no platform clock, and the tick is stored as 0.
  lastTick_ = app_ ? app_->Platform().TickCount() : 0;
}

void CGameTableEvents::GetLastRecord(int32_t out[4]) const {
  out[0] = lastId_;
  out[1] = lastInner_;
  // Length and tick are kept unsigned and handed out as signed words; a tick count above
  // 2147483647 therefore shows as a negative number.
  out[2] = static_cast<int32_t>(lastLength_);
  out[3] = static_cast<int32_t>(lastTick_);
}

void CGameTableEvents::FeedRecorder(int32_t id, const uint8_t* data, size_t length) {
  if (app_ == nullptr || app_->IsReplayMode() || !app_->IsRecordingEnabled()) return;
  // A null payload is recorded with length 0, whatever length came with it, so the view is not
  // told of bytes that do not exist.
  if (CMainGameView* view = app_->GetMainGameView()) view->RecordNotification(id, data, data ? length : 0);
}

void CGameTableEvents::AfterDispatch(int32_t id, const uint8_t*, size_t length) {
  // The base class knows no nested ids, so the inner id is 0; CCardGameLogic overrides this to
  // fill it in.
  SetLastRecord(id, 0, length);
}

void CGameTableEvents::Dispatch(int32_t id, const uint8_t* d, size_t n) {
  // Forcing the length to 0 lets the handlers test the length alone: Need and TextAt then refuse a
  // null payload without a separate pointer check.
  if (d == nullptr) n = 0;
  switch (id) {
    // The calls below go through virtual functions. A derived class that overrides a handler, as
    // CGameNotifyHandler does with OnChatMessage, needs no case of its own for that id.
    case kNtfPlayerCalled: OnPlayerCalled(d, n); break;
    case kNtfSystemNotice: OnSystemNotice(d, n); break;
    case kNtfTableText: OnTableText(d, n); break;
    case kNtfPlayerStats: OnPlayerStats(d, n); break;
    case kNtfGameAbandoned: OnGameAbandoned(d, n); break;
    case kNtfExitRequested: OnExitRequested(d, n); break;
    case kNtfExitAnswered: OnExitAnswered(d, n); break;
    case kNtfHallForward: OnHallForward(d, n); break;
    case kNtfPlayerUpdated: OnPlayerUpdated(d, n); break;
    case kNtfSeatsNotFilled: OnSeatsNotFilled(d, n); break;
    case kNtfSilverShort: OnSilverShort(d, n); break;
    case kNtfScoreShort: OnScoreShort(d, n); break;
    case kNtfScoreOverLimit: OnScoreOverLimit(d, n); break;
    case kNtfPlayerHandLimit: OnPlayerHandLimit(d, n); break;
    case kNtfTableHandLimit: OnTableHandLimit(d, n); break;
    case kNtfOutsideOpenHours: OnOutsideOpenHours(d, n); break;
    case kNtfTableClosedText: OnTableClosedText(d, n); break;
    case kNtfChatMessage: OnChatMessage(d, n); break;
    case kNtfMatchFinished: OnMatchFinished(d, n); break;
    case kNtfIdleWarning: OnIdleWarning(d, n); break;
    case kNtfEvent211900: OnEvent211900(d, n); break;
    case kNtfSeatTexts: OnSeatTexts(d, n); break;
    case kNtfEvent211920: OnEvent211920(d, n); break;
    case kNtfPlayerSeated: OnPlayerSeated(d, n); break;
    case kNtfPlayerLeft: OnPlayerLeft(d, n); break;
    case kNtfTablePlayers: OnTablePlayers(d, n); break;
    case kNtfMatchTableStart: OnMatchTableStart(d, n); break;
    case kNtfMatchRanking: OnMatchRanking(d, n); break;
    case kNtfServerMessageBox: OnServerMessageBox(d, n); break;
    case kNtfMatchBegin: OnMatchBegin(d, n); break;
    case kNtfMatchTablesLeft: OnMatchTablesLeft(d, n); break;
    case kNtfMatchNotice211241: OnMatchNotice211241(d, n); break;
    case kNtfMatchWaitStart: OnMatchWaitStart(d, n); break;
    case kNtfMatchWaitUpdate: OnMatchWaitUpdate(d, n); break;
    case kNtfMatchOutFull: OnMatchOutFull(d, n); break;
    case kNtfGameTimeout: OnGameTimeout(); break;
    case kNtfMatchSystemCancel: OnMatchSystemCancel(d, n); break;
    case kNtfMatchNotice211202: OnMatchNotice211202(d, n); break;
    case kNtfMatchSignedUp: OnMatchSignedUp(d, n); break;
    case kNtfMatchWithdrawn: OnMatchWithdrawn(d, n); break;
    case kNtfMatchSignUpFailed: OnMatchSignUpFailed(d, n); break;
    case kNtfMatchWithdrawFailed: OnMatchWithdrawFailed(d, n); break;
    case kNtfMatchEvent211242: OnMatchEvent211242(d, n); break;
    case kNtfMatchBoardText: OnMatchBoardText(d, n); break;
    case kNtfSeatResult: OnSeatResult(d, n); break;
    case kNtfSeatSilver: OnSeatSilver(d, n); break;
    case kNtfSeatValue: OnSeatValue(d, n); break;
    case kNtfMatchPlayers: OnMatchPlayers(d, n); break;
    case kNtfPlayerWord19: OnPlayerWord19(d, n); break;
    case kNtfPlayerReadyBit: OnPlayerReadyBit(d, n); break;
    case kNtfEvent214100: OnEvent214100(d, n); break;
    case kNtfEvent214101: OnEvent214101(d, n); break;
    case kNtfEvent214102: OnEvent214102(d, n); break;
    case kNtfEvent214103: OnEvent214103(d, n); break;
    case kNtfEvent214110: OnEvent214110(d, n); break;
    case kNtfServerText: OnServerText(d, n); break;
    default: break;
  }
}

void CGameTableEvents::OnPlayerCalled(const uint8_t* d, size_t n) {
  // Asks for the full 20 bytes of the record, although just the first two words, caller and
  // called, are used.
  if (!Need(kNtfPlayerCalled, n, 20)) return;
  int32_t caller = W(d, 0), called = W(d, 4);
  // Names are players' own texts: shown as typed, never as markup.
  const std::string from = EscapeMarkup(app_->GetPlayerDisplayName(caller).c_str(), KeepFaceCodes::kNo);
  const std::string to = EscapeMarkup(app_->GetPlayerDisplayName(called).c_str(), KeepFaceCodes::kNo);
  std::string line = Format(" %s呼叫 <c=%d>%s\n", from.c_str(), 32768, to.c_str());
  app_->ShowSystemText(line.c_str());
  // The line of text appears for whoever is called, but the sound plays just when the local user
  // is the one called.
  if (called == app_->GetUserId()) {
    if (GameFrame* root = app_->GetRootScene()) root->PlaySound("SndAhoo", 1, nullptr);
  }
}

void CGameTableEvents::OnTableText(const uint8_t* d, size_t n) {
  Send(app_->GetSidePanel(), kEventTableText, d, n);
}

void CGameTableEvents::OnExitRequested(const uint8_t* d, size_t n) {
  if (GameFrame* root = app_->GetRootScene()) root->ShowExitRequest(d, n);
}

void CGameTableEvents::OnExitAnswered(const uint8_t* d, size_t n) {
  // The answer is word 5, bytes 20 to 23, hence 24 bytes. Any nonzero value counts as consent.
  if (!Need(kNtfExitAnswered, n, 24)) return;
  int32_t asker = W(d, 0), answerer = W(d, 4);
  bool yes = W(d, 5) != 0;
  const std::string by = EscapeMarkup(app_->GetPlayerNickname(answerer).c_str(), KeepFaceCodes::kNo);
  const std::string of = EscapeMarkup(app_->GetPlayerNickname(asker).c_str(), KeepFaceCodes::kNo);
  std::string line =
      Format(" <c=%d>%s%s%s的退出请求 \r\n", 2906200, by.c_str(), yes ? "答应" : "拒绝", of.c_str());
  app_->ShowSystemText(line.c_str());
  // A refusal clears the stored request time in the table state; consent leaves it alone.
  if (!yes) {
    if (CTableState* table = app_->GetTableState()) table->ClearExitRequestTime();
  }
}

void CGameTableEvents::OnServerMessageBox(const uint8_t* d, size_t n) {
  // The text starts at the first byte, with no fixed part before it, so no Need check is made; an
  // empty payload gives an empty box.
  std::string text = TextAt(d, n, 0);
  app_->ShowMessageBox(text.c_str());
}

// Common part of ending an abandoned game, which works without the payload. CGameNotifyHandler
// runs it first and then adds a notice that names the player.
void CGameTableEvents::OnGameAbandoned(const uint8_t*, size_t) {
  app_->ClearActiveTableFlag();
  app_->ShowWaitText(nullptr, 0);
  app_->CloseServerConnection();
}

void CGameTableEvents::OnPlayerLeft(const uint8_t* d, size_t n) {
  if (!Need(kNtfPlayerLeft, n, 36)) return;
  // During a running game a departure is ignored unless bit 0x1000 of the extended room options is
  // set. OnPlayerSeated applies the same rule, so that joining and leaving stay in step.
  if (app_->IsGameRunning() && !(app_->GetRoomOptionsEx() & 0x1000)) return;
  int32_t userId = W(d, 0), seat = W(d, 1);
  if (seat < 0 || seat > 7) return;
  // The departure counts just when the user is known and the stored record agrees on hall table
  // and seat and has table number 0. A notice about another table or an outdated seat thus cannot
  // empty the seat of someone else.
  PlayerRecord* found = app_->FindPlayer(userId);
  if (found == nullptr || found->hallTable != W(d, 7) || found->seat != seat ||
      found->tableNumber != 0) {
    return;
  }
  // The name has to be fetched now, because the seat record it belongs to is zeroed further down.
  std::string name = app_->GetSeatDisplayName(seat);
  if (seat == app_->GetMySeat()) {
    // For the local seat, a nonzero own table number leads to the text that watching has ended;
    // with 0, the notice that the others agreed to the exit appears if word 8 is set.
    if (app_->GetMyTable() != 0) {
      app_->ShowNoticeEx(Format("%s 已经离开，旁观结束。", name.c_str()).c_str(), 10, 48, "kjf抱歉");
    } else if (W(d, 8) != 0) {
      app_->ShowNoticeEx("其他玩家同意您退出游戏！", 10, 48, "kjf胜利");
    }
  }
  PlayerRecord* seatRecord = app_->SeatRecord(seat);
  if (seatRecord != nullptr && seatRecord->userId != 0) {
    // The root scene is told while the record still holds the player's data. The record is wiped
    // right after this call returns, so the pointer is of no use to it later.
    if (GameFrame* root = app_->GetRootScene()) root->NotifyPlayerLeft(seatRecord);
  }
  if (seatRecord != nullptr) std::memset(seatRecord, 0, sizeof(*seatRecord));
  StartTableRecord& table = app_->Table();
  // Guarded so that a repeated departure cannot take the count below zero.
  if (table.playerCount > 0) --table.playerCount;
  // The found record may have been the seat's own, already cleared.
  std::memset(found, 0, sizeof(*found));
}

void CGameTableEvents::OnPlayerSeated(const uint8_t* d, size_t n) {
  if (!Need(kNtfPlayerSeated, n, sizeof(ServerUserRecord))) return;
  // Same gate as in OnPlayerLeft: closed while a game runs unless option bit 0x1000 is set.
  if (app_->IsGameRunning() && !(app_->GetRoomOptionsEx() & 0x1000)) return;
  ServerUserRecord record;
  std::memcpy(&record, d, sizeof(record));
  // User id 0 marks an empty seat in the seat records, so an id of 0 or less must not be stored.
  // Seats run from 0 to 7.
  if (record.userId <= 0 || record.seat < 0 || record.seat > 7) return;
  PlayerRecord* seat = app_->SeatRecord(record.seat);
  if (seat == nullptr) return;
  StartTableRecord& table = app_->Table();
  // The count grows just when the seat was empty, and not beyond the number of seats. With 4 seats
  // and 3 players, filling an empty seat gives 4, while replacing the record of an occupied seat
  // leaves 3. The test must precede the memset, which erases the old user id.
  if (seat->userId == 0 && table.playerCount < app_->GetSeatCount()) ++table.playerCount;
  // Cleared first so that nothing of the previous occupant remains in fields the conversion does
  // not fill.
  std::memset(seat, 0, sizeof(*seat));
  app_->PlayerFromServerUser(seat, record);
  if (GameFrame* root = app_->GetRootScene()) root->NotifyPlayerEntered(seat);
}

void CGameTableEvents::OnPlayerUpdated(const uint8_t* d, size_t n) {
  if (!Need(kNtfPlayerUpdated, n, 4)) return;
  // Word 0 is the user id; an id that FindPlayer does not know is dropped silently.
  PlayerRecord* record = app_->FindPlayer(W(d, 0));
  if (record == nullptr) return;
  if (GameFrame* root = app_->GetRootScene()) root->NotifyLookerOnLeft(record);
}

void CGameTableEvents::OnHallForward(const uint8_t* d, size_t n) {
  if (!Need(kNtfHallForward, n, 4)) return;
  app_->ForwardToHall(W(d, 0));
}

void CGameTableEvents::OnTablePlayers(const uint8_t* d, size_t n) {
  // The roster is replaced first. If the list is refused, neither the scene nor the tail handler
  // is called, since both come after the new roster and own seat are in place.
  if (!app_->SetRosterFromList(d, n)) return;
  QefLogWrite("table %d: %d players, own seat %d", app_->GetTableId(), app_->GetPlayerCount(),
              app_->GetMySeat());
  if (GameFrame* root = app_->GetRootScene()) root->NotifyRandomSeat();
  size_t tail = 0;
  // Bytes after the player list are a separate block. It is passed on just when it is not empty;
  // CGameNotifyHandler uses it to enter a hand already in progress.
  if (CGameAppData::TablePlayersTail(d, n, &tail) && tail < n) {
    OnTablePlayersTail(d + tail, n - tail);
  }
}

void CGameTableEvents::OnPlayerStats(const uint8_t* d, size_t n) {
  if (!Need(kNtfPlayerStats, n, 4)) return;
  int32_t count = W(d, 0);
  // Has to be caught before the cast to size_t below, where a negative count would become a huge
  // one and then be cut to the number of entries present instead of being dropped.
  if (count < 0) {
    QefLogWrite("notification %d: negative entry count %d; dropped", kNtfPlayerStats, count);
    return;
  }
  // Number of complete entries after the 4-byte count; Need has ensured that n - 4 does not wrap.
  // A payload of 108 bytes gives (108 - 4) / 52 = 2, so a count of 5 is logged and lowered to 2.
  size_t whole = (n - 4) / kPlayerStatEntry;
  if (static_cast<size_t>(count) > whole) {
    QefLogWrite("notification %d: %d entries named, %zu in the payload", kNtfPlayerStats,
                count, whole);
    count = static_cast<int32_t>(whole);
  }
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = d + 4 + kPlayerStatEntry * i;
    // Words are counted from the start of the entry, so word 4 is its bytes 16 to 19, the user id.
    // Entries of players who are not known here are skipped and the rest are still applied.
    PlayerRecord* record = app_->FindPlayer(W(e, 4));
    if (record == nullptr) continue;
    record->silver = W(e, 7);
    record->score = W(e, 6);
    record->level = W(e, 8);
    // The title takes bytes 36 to 50 of the entry and may fill them without a terminator. Copying
    // 15 bytes into 16 zeroed ones guarantees the ending zero.
    char title[16] = {};
    std::memcpy(title, e + 36, 15);
    CopyTextField(record->levelTitle, sizeof(record->levelTitle), title, 15);
  }
}

void CGameTableEvents::OnSilverShort(const uint8_t* d, size_t n) {
  // The window test comes first, so without a main window the notification is passed over without
  // a log line about its length. The other notices of this group are built the same way.
  if (!app_->HasMainWindow() || !Need(kNtfSilverShort, n, 4)) return;
  app_->ShowNoticeEx(Format("%s的银子不够了，这一桌游戏结束。",
                            app_->GetPlayerNickname(W(d, 0)).c_str()).c_str(), 5, 1, nullptr);
}

void CGameTableEvents::OnSeatsNotFilled(const uint8_t*, size_t) {
  if (!app_->HasMainWindow()) return;
  app_->ShowNoticeEx("有玩家未入座，游戏结束。", 5, 1, nullptr);
}

void CGameTableEvents::OnScoreShort(const uint8_t* d, size_t n) {
  if (!app_->HasMainWindow() || !Need(kNtfScoreShort, n, 4)) return;
  app_->ShowNoticeEx(Format("%s的积分不够了，这一桌游戏结束。",
                            app_->GetPlayerNickname(W(d, 0)).c_str()).c_str(), 5, 1, nullptr);
}

void CGameTableEvents::OnScoreOverLimit(const uint8_t* d, size_t n) {
  if (!app_->HasMainWindow() || !Need(kNtfScoreOverLimit, n, 4)) return;
  app_->ShowNoticeEx(Format("%s的积分超出限制，这一桌游戏结束。",
                            app_->GetPlayerNickname(W(d, 0)).c_str()).c_str(), 5, 1, nullptr);
}

void CGameTableEvents::OnPlayerHandLimit(const uint8_t* d, size_t n) {
  if (!app_->HasMainWindow() || !Need(kNtfPlayerHandLimit, n, 16)) return;
  // Word 0 names the player and word 3 is the limit shown, which is why 16 bytes are required.
  app_->ShowNoticeEx(Format("%s的总局数超出限制(%d局)，这一桌游戏结束。",
                            app_->GetPlayerNickname(W(d, 0)).c_str(), W(d, 3)).c_str(),
                     30, 1, nullptr);
}

void CGameTableEvents::OnTableHandLimit(const uint8_t* d, size_t n) {
  if (!app_->HasMainWindow() || !Need(kNtfTableHandLimit, n, 12)) return;
  app_->ShowNoticeEx(Format("这一桌的局数超出限制(%d局)，游戏结束。", W(d, 2)).c_str(), 30, 1,
                     nullptr);
}

void CGameTableEvents::OnOutsideOpenHours(const uint8_t* d, size_t n) {
  // Twelve bytes are enough for the count in word 2. The hour words beyond it are tested pair by
  // pair, so a short payload still yields the notice without the hours.
  if (!app_->HasMainWindow() || !Need(kNtfOutsideOpenHours, n, 12)) return;
  std::string text = "已超出限定时间，不能继续游戏。";
  int32_t count = W(d, 2);
  if (count > 0) {
    text += "下列时间段开放：\r\n\r\n";
    // Must stay ahead of the loop: the start words of a ninth pair would already be the end word
    // of the first.
    if (count > kMaxOpenHours) count = kMaxOpenHours;
    // The end word of pair i lies after its start word, so testing the end covers both. With n =
    // 68, pair 0 needs 64 bytes and pair 1 needs 68; pair 2 would need 72 and stops the loop,
    // keeping the two pairs already written.
    for (int32_t i = 0; i < count; ++i) {
      // Each pair is read only when the payload holds its end word.
      if (static_cast<size_t>(15 + i + 1) * 4 > n) {
        QefLogWrite("notification %d: open hours cut at pair %d by the payload",
                    kNtfOutsideOpenHours, i);
        break;
      }
      // Times are written as hour * 100 + minute: 905 splits into 905 / 100 = 9 and 905 % 100 = 5,
      // printed as hour 9 and minute 05.
      int32_t start = W(d, 7 + i), end = W(d, 15 + i);
      text += Format("%d点%02d分 ~ %d点%02d分\r\n", start / 100, start % 100, end / 100,
                     end % 100);
    }
  }
  app_->ShowNoticeEx(text.c_str(), 60, 1, nullptr);
}

void CGameTableEvents::OnTableClosedText(const uint8_t* d, size_t n) {
  if (!app_->HasMainWindow()) return;
  // The text begins after 8 bytes of fixed data; a payload of 8 bytes or fewer shows an empty
  // notice.
  app_->ShowNoticeEx(TextAt(d, n, 8).c_str(), 60, 1, nullptr);
}

void CGameTableEvents::OnMatchTableStart(const uint8_t* d, size_t n) {
  // The block must be accepted before anything else happens: the round shown below comes from the
  // state it fills, and a refused block does not mark the game as running.
  if (!app_->ApplyReplayStartBlock(d, n)) return;
  if (GameFrame* root = app_->GetRootScene()) {
    root->Match().round = app_->GetMatchRound();
    root->ShowRoundNotice();
  }
  app_->SetGameRunning();
}

void CGameTableEvents::OnMatchRanking(const uint8_t* d, size_t n) {
  MatchList& list = app_->GetMatchList();
  if (!LoadMatchList(&list, d, n)) {
    QefLogWrite("notification %d: ranking of %zu bytes refused", kNtfMatchRanking, n);
    return;
  }
  // Copies each ranking row to the seat data of the same user. Rows are matched by user id, not by
  // position, and users without a seat record here are skipped.
  for (int i = 0; i < list.header.rows; ++i) {
    const MatchRankEntry& row = list.rows[i];
    MatchSeatRecord* extra = app_->FindSeatExtra(row.userId);
    if (extra == nullptr) continue;
    // The record is written as an array of words, so indices 46 to 48 depend on the layout of
    // MatchSeatRecord. Inserting or moving fields ahead of them requires changing these numbers.
    int32_t* words = reinterpret_cast<int32_t*>(extra);
    words[47] = row.score;
    words[48] = row.word2;
    words[46] = row.rank;
  }
  if (GameFrame* root = app_->GetRootScene()) root->Match().remaining = list.header.remaining;
  // Sorting comes last, after the rows have been copied in the order the server sent them.
  app_->SortMatchList();
}

void CGameTableEvents::OnMatchWaitStart(const uint8_t* d, size_t n) {
  // The stage is set before the event goes out, so a panel that asks for it while handling the
  // event sees 600. OnMatchBegin later moves it to 500.
  app_->GetMatchInfo().stage = 600;
  Send(app_->GetSidePanel(), kEventMatchWait, nullptr, 0);
  if (GameFrame* root = app_->GetRootScene()) root->PostMatchFinished(d, n);
}

void CGameTableEvents::OnMatchWaitUpdate(const uint8_t* d, size_t n) {
  if (GameFrame* root = app_->GetRootScene()) root->PostMatchResult(d, n);
}

void CGameTableEvents::OnMatchBegin(const uint8_t* d, size_t n) {
  // Set before the root scene is told, so that the scene already finds the new stage.
  app_->GetMatchInfo().stage = 500;
  if (GameFrame* root = app_->GetRootScene()) root->OnMatchBegin(d, n);
}

void CGameTableEvents::OnChatMessage(const uint8_t* d, size_t n) {
  Send(app_->GetSidePanel(), kEventChat, d, n);
}

void CGameTableEvents::OnMatchSystemCancel(const uint8_t*, size_t) {
  if (GameFrame* root = app_->GetRootScene()) root->ShowSystemCancelBoard();
}

void CGameTableEvents::OnMatchSignedUp(const uint8_t*, size_t) {
  if (GameFrame* root = app_->GetRootScene()) root->OnSignUpConfirmed();
}

void CGameTableEvents::OnMatchWithdrawn(const uint8_t*, size_t) {
  if (GameFrame* root = app_->GetRootScene()) root->OnWithdrawn();
}

void CGameTableEvents::OnMatchSignUpFailed(const uint8_t* d, size_t n) {
  std::string text = TextAt(d, n, 16);
  // An empty text, whether sent that way or because the payload ends before byte 16, is replaced
  // so that the board still tells the player something.
  if (text.empty()) text = "报名失败,请重试!";
  if (GameFrame* root = app_->GetRootScene()) root->ShowSystemBoard(text.c_str(), 0xFFFFFF, 16);
}

void CGameTableEvents::OnMatchWithdrawFailed(const uint8_t* d, size_t n) {
  std::string text = TextAt(d, n, 16);
  if (text.empty()) text = "退赛失败,请重试!";
  if (GameFrame* root = app_->GetRootScene()) root->ShowSystemBoard(text.c_str(), 0xFFFFFF, 16);
}

void CGameTableEvents::OnMatchOutFull(const uint8_t* d, size_t n) {
  if (!Need(kNtfMatchOutFull, n, 12)) return;
  app_->ShowSystemText(
      Format(" <z=zq系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前%d名晋级者。\r\n",
             W(d, 2)).c_str());
}

void CGameTableEvents::OnMatchTablesLeft(const uint8_t* d, size_t n) {
  if (GameFrame* root = app_->GetRootScene()) root->ShowTablesWaiting(d, n);
}

void CGameTableEvents::OnGameTimeout() {
  app_->ShowSystemText(" <z=zq系统通知>#r 游戏超时，本局结束!\r\n");
}

void CGameTableEvents::OnMatchNotice211241(const uint8_t* d, size_t n) {
  if (GameFrame* root = app_->GetRootScene()) root->ShowMatchPlayerBoard(d, n);
}

void CGameTableEvents::OnMatchEvent211242(const uint8_t* d, size_t n) {
  if (!Need(kNtfMatchEvent211242, n, 12)) return;
  // Here the event parameter is the number itself, with data word 0, unlike events made by Send,
  // whose parameter is an address and whose data word is a length.
  intptr_t signUps = W(d, 2);
  if (GameFrame* root = app_->GetRootScene()) root->Match().signUpCount = W(d, 2);
  EventRecord record = MakeEventRecord(0, kEventMatchSignUps, signUps, 0);
  if (CMainGameView* view = app_->GetMainGameView()) view->HandleEvent(&record);
  // HandleEvent receives a pointer it may write through, so the record is built anew for the panel
  // instead of reusing what the view leaves behind.
  record = MakeEventRecord(0, kEventMatchSignUps, signUps, 0);
  if (SubSystem* panel = app_->GetSidePanel()) panel->HandleEvent(&record);
}

void CGameTableEvents::OnMatchBoardText(const uint8_t* d, size_t n) {
  if (GameFrame* root = app_->GetRootScene()) {
    root->ShowSystemBoard(TextAt(d, n, 24).c_str(), 0xFFFFFF, 16);
  }
}

void CGameTableEvents::OnSystemNotice(const uint8_t* d, size_t n) {
  std::string text = TextAt(d, n, 32);
  // The notice is stored in the application before the panel is looked up, so it is kept even when
  // there is no panel to show it.
  app_->SetSystemNotice(text.data(), text.size());
  const std::string& kept = app_->GetSystemNotice();
  SubSystem* panel = app_->GetSidePanel();
  if (panel == nullptr) return;
  // The panel owns and frees the copy.
  char* copy = static_cast<char*>(std::malloc(kept.size() + 1));
  if (copy == nullptr) return;
  // Copies the stored notice, not the local text, together with its terminator. The length sent in
  // the event leaves the terminator out.
  std::memcpy(copy, kept.c_str(), kept.size() + 1);
  EventRecord record = MakeEventRecord(0, kEventSystemNotice, reinterpret_cast<intptr_t>(copy),
                                       static_cast<intptr_t>(kept.size()));
  // Ownership of the copy passes to the panel with this call, so it must not be freed or used here
  // afterwards.
  panel->HandleEvent(&record);
}

void CGameTableEvents::OnMatchFinished(const uint8_t* d, size_t n) {
  app_->CloseServerConnection();
  std::string text = TextAt(d, n, 32);
  // Splits at the first bar: "A|B|C" gives title "A" and body "B|C". Without a bar the whole text
  // is the body and the title is empty.
  size_t bar = text.find('|');
  std::string title = bar == std::string::npos ? std::string() : text.substr(0, bar);
  std::string body = bar == std::string::npos ? text : text.substr(bar + 1);
  app_->ShowNoticeBox(title.c_str(), body.c_str(), 1, 60, 1, nullptr, "查看成绩", "退出");
}

void CGameTableEvents::OnPlayerWord19(const uint8_t* d, size_t n) {
  // A result of 0 stops the notification here; view and panel hear of it just after the player
  // data has taken the value. OnPlayerReadyBit follows the same pattern.
  if (app_->SetPlayerWord19(d, n) == 0) return;
  Send(app_->GetMainGameView(), kEventWord19, d, n);
  Send(app_->GetSidePanel(), kEventWord19, d, n);
}

void CGameTableEvents::OnPlayerReadyBit(const uint8_t* d, size_t n) {
  if (app_->SetPlayerReadyBit(d, n) == 0) return;
  Send(app_->GetMainGameView(), kEventReadyBit, d, n);
  Send(app_->GetSidePanel(), kEventReadyBit, d, n);
}

// These four pass the payload on with its length and make no length check of their own.
void CGameTableEvents::OnSeatResult(const uint8_t* d, size_t n) { app_->ApplySeatResult(d, n); }
void CGameTableEvents::OnSeatSilver(const uint8_t* d, size_t n) { app_->SetSeatSilver(d, n); }
void CGameTableEvents::OnSeatValue(const uint8_t* d, size_t n) { app_->ApplySeatValue(d, n); }
void CGameTableEvents::OnSeatTexts(const uint8_t* d, size_t n) { app_->SetSeatTexts(d, n); }

void CGameTableEvents::OnMatchPlayers(const uint8_t* d, size_t n) {
  // As in OnTablePlayers, the scene is notified just when the new roster was accepted.
  if (!app_->SetRosterFromSeatList(d, n)) return;
  if (GameFrame* root = app_->GetRootScene()) root->NotifyTableChanged();
}

void CGameTableEvents::OnIdleWarning(const uint8_t* d, size_t n) {
  if (!app_->HasMainWindow() || !Need(kNtfIdleWarning, n, 12)) return;
  // The warning is shown just to a user whose own table number is 0, and when both user id and
  // seat in the payload are the local ones.
  if (app_->GetMyTable() != 0) return;
  if (W(d, 0) != app_->GetUserId() || W(d, 1) != app_->GetMySeat()) return;
  app_->ShowNoticeEx(
      Format("您已经连续%d局未参与本桌游戏了，请您换张桌子！", W(d, 2)).c_str(), 5, 1, nullptr);
}

void CGameTableEvents::OnEvent211900(const uint8_t* d, size_t n) {
  // The panel is served before the view here, the reverse of the order in OnViewAndPanelEvent.
  Send(app_->GetSidePanel(), kEvent211900, d, n);
  Send(app_->GetMainGameView(), kEvent211900, d, n);
}

void CGameTableEvents::OnEvent211920(const uint8_t* d, size_t n) {
  Send(app_->GetMainGameView(), kEvent211920, d, n);
}

void CGameTableEvents::OnEvent214100(const uint8_t* d, size_t n) {
  OnViewAndPanelEvent(80000066, d, n);
}
void CGameTableEvents::OnEvent214101(const uint8_t* d, size_t n) {
  OnViewAndPanelEvent(80000067, d, n);
}
void CGameTableEvents::OnEvent214102(const uint8_t* d, size_t n) {
  OnViewAndPanelEvent(80000068, d, n);
}
void CGameTableEvents::OnEvent214103(const uint8_t* d, size_t n) {
  OnViewAndPanelEvent(80000069, d, n);
}
void CGameTableEvents::OnEvent214110(const uint8_t* d, size_t n) {
  OnViewAndPanelEvent(80000071, d, n);
}

// Common path of the 214100 group and the server text: the same payload goes to the view first and
// then to the panel. Send skips whichever of the two is absent.
void CGameTableEvents::OnViewAndPanelEvent(uint32_t code, const uint8_t* d, size_t n) {
  if (app_ == nullptr) return;
  Send(app_->GetMainGameView(), code, d, n);
  Send(app_->GetSidePanel(), code, d, n);
}

void CGameTableEvents::OnServerText(const uint8_t* d, size_t n) {
  OnViewAndPanelEvent(kEventServerText, d, n);
}

// --- CCardGameLogic ---

void CCardGameLogic::Dispatch(int32_t id, const uint8_t* d, size_t n) {
  if (d == nullptr) n = 0;
  // Cases return at once, and an id not listed goes on to the base switch. An id listed in both
  // places would be taken here and not reach the base.
  switch (id) {
    case kNtfPlayerStarted: OnPlayerStarted(d, n); return;
    case kNtfPlayerOffline: OnPlayerOffline(d, n); return;
    case kNtfBoardsRefresh: OnBoardsRefresh(); return;
    case kNtfTurn: OnEvent221165(d, n); return;
    case kNtfHandStarted: OnHandStarted(d, n); return;
    case kNtfPlay: OnHandBonus(d, n); return;
    case kNtfPass: OnEvent223100(d, n); return;
    case kNtfTableAction: OnTableAction(d, n); return;
    case kNtfCardViewAsked: OnCardViewAsked(d, n); return;
    case kNtfCardViewAnswered: OnCardViewAnswered(d, n); return;
    case kNtfSeatCardsShown: OnSeatCardsShown(d, n); return;
    default: CGameTableEvents::Dispatch(id, d, n); return;
  }
}

void CCardGameLogic::AfterDispatch(int32_t id, const uint8_t* d, size_t n) {
  int32_t inner = 0;
  // Word 2 ends at byte 12. The length is tested here because this runs after Dispatch whatever
  // the handler did with the payload; a shorter one is recorded with inner id 0.
  if (id == kNtfTableAction && d != nullptr && n >= 12) inner = W(d, 2);
  SetLastRecord(id, inner, n);
}

void CCardGameLogic::OnPlayerStarted(const uint8_t* d, size_t n) {
  if (!Need(kNtfPlayerStarted, n, 16)) return;
  CTableState* table = app_->GetTableState();
  // A table state that refuses the change stops the view update, but having no table state at all
  // does not.
  if (table != nullptr && !table->SetSeatReady(d, n)) return;
  if (CMainGameView* view = app_->GetMainGameView()) view->OnSeatStarted(W(d, 3));
}

void CCardGameLogic::OnTableAction(const uint8_t* d, size_t n) {
  if (CMainGameView* view = app_->GetMainGameView()) view->OnGameMessage(d, n);
}

void CCardGameLogic::OnPlayerOffline(const uint8_t* d, size_t n) {
  if (!Need(kNtfPlayerOffline, n, 4)) return;
  if (CMainGameView* view = app_->GetMainGameView()) view->OnSeatOffline(W(d, 0));
}

void CCardGameLogic::OnCardViewAsked(const uint8_t* d, size_t n) {
  if (!Need(kNtfCardViewAsked, n, 4)) return;
  // The request is dropped without any answer from here if the user's reject setting is on or if
  // word 41 stored for the asking player is nonzero.
  if (app_->GetRejectKanPaiAsk() != 0 || app_->GetPlayerWord41(W(d, 0)) != 0) return;
  if (CMainGameView* view = app_->GetMainGameView()) view->OnWatchRequest(d, n);
}

void CCardGameLogic::OnCardViewAnswered(const uint8_t* d, size_t n) {
  if (CMainGameView* view = app_->GetMainGameView()) view->OnCardViewAnswer(d, n);
}

void CCardGameLogic::OnSeatCardsShown(const uint8_t* d, size_t n) {
  if (CMainGameView* view = app_->GetMainGameView()) view->ShowSeatCards(d, n);
}

void CCardGameLogic::OnEvent223100(const uint8_t* d, size_t n) {
  if (CMainGameView* view = app_->GetMainGameView()) view->OnPassNotify(d, n);
}

void CCardGameLogic::OnHandBonus(const uint8_t* d, size_t n) {
  if (CMainGameView* view = app_->GetMainGameView()) view->OnPlayNotify(d, n);
}

void CCardGameLogic::OnEvent221165(const uint8_t* d, size_t n) {
  if (CMainGameView* view = app_->GetMainGameView()) view->OnTurnNotify(d, n);
}

void CCardGameLogic::OnHandStarted(const uint8_t* d, size_t n) {
  // The flags are set before the view refreshes, so the refresh already works with them.
  if (CTableState* table = app_->GetTableState()) table->SetTableFlags(0x101);
  if (CMainGameView* view = app_->GetMainGameView()) view->OnTurnRefresh(d, n);
}

void CCardGameLogic::OnBoardsRefresh() {
  // Boards are left untouched during a running game; SetGameRunning and ClearGameRunning decide
  // when this handler takes effect.
  if (app_->IsGameRunning()) return;
  if (CMainGameView* view = app_->GetMainGameView()) view->RefreshBoards();
}

// --- CGameNotifyHandler ---

void CGameNotifyHandler::Dispatch(int32_t id, const uint8_t* d, size_t n) {
  if (d == nullptr) n = 0;
  // Looked up once for the message cases below, which call the view directly and do nothing if it
  // is null. The handler methods fetch the view themselves.
  CMainGameView* view = app_->GetMainGameView();
  switch (id) {
    // This id, like those for offline, pass and table action, leads to the same virtual handler
    // that CCardGameLogic would choose.
    case kNtfPlayerStarted: OnPlayerStarted(d, n); return;
    case kNtfGameStarted: OnGameStarted(d, n); return;
    case kNtfHandEnded: OnHandEnded(d, n); return;
    case kNtfIgnored211090: OnIgnored211090(d, n); return;
    case kNtfCardBlockSnapshot: OnCardBlockSnapshot(d, n); return;
    case kNtfPlayerOffline: OnPlayerOffline(d, n); return;
    case kNtfPlay: {
      // The play payload is first converted to a ThrowMessage, and the handler gets that record's
      // bytes and size instead of the original ones. The record lives on the stack, so the view
      // may not keep the pointer after the call.
      ThrowMessage bonus = MakeHandBonusRecord(d, n);
      OnHandBonus(reinterpret_cast<const uint8_t*>(&bonus), sizeof(bonus));
      return;
    }
    case kNtfPass: OnEvent223100(d, n); return;
    case kNtfTableAction: OnTableAction(d, n); return;
    case kMsgBombsShown: if (view) view->OnBombShown(d, n); return;
    case kMsgPhrase: if (view) view->OnPhraseNotify(d, n); return;
    case kMsgGameRecord: if (view) view->SetGameRecord(d, n); return;
    case kMsgSignIn: if (view) view->OnSignInReward(d, n); return;
    case kMsgSignInStatus: if (view) view->OnSignInStatus(d, n); return;
    default: CCardGameLogic::Dispatch(id, d, n); return;
  }
}

void CGameNotifyHandler::OnGameAbandoned(const uint8_t* d, size_t n) {
  // The connection is closed and the wait text reset before the payload is checked, so a short
  // payload costs the player just the notice, not the cleanup.
  CGameTableEvents::OnGameAbandoned(d, n);
  app_->BringMainWindowToFront();
  if (!Need(kNtfGameAbandoned, n, 28)) return;
  std::string name = app_->GetSeatDisplayName(W(d, 1));
  // A nonzero word 2 selects the forced-exit text with the deductions. Words 6 and 5 are negated
  // for display, so -200 reads as 200. Widening to long long first keeps the negation from
  // overflowing at the lowest 32-bit value.
  std::string text = W(d, 2) != 0
                         ? Format("%s 已经强行退出，游戏结束。(扣除%lld两,%lld分)", name.c_str(),
                                  -static_cast<long long>(W(d, 6)),
                                  -static_cast<long long>(W(d, 5)))
                         : Format("%s 已经离开，游戏结束。", name.c_str());
  app_->ShowNoticeEx(text.c_str(), 10, 48, "kjf抱歉");
}

void CGameNotifyHandler::OnChatMessage(const uint8_t* d, size_t n) {
  // The view gets the message first, then the base implementation passes the same payload to the
  // side panel.
  if (CMainGameView* view = app_->GetMainGameView()) view->OnChatPhrase(d, n);
  CGameTableEvents::OnChatMessage(d, n);
}

void CGameNotifyHandler::OnTablePlayersTail(const uint8_t* d, size_t n) {
  // The tail is treated exactly like a game-start notification. OnTablePlayers calls this after
  // the roster has been set, so the hand begins with the players in their seats.
  OnGameStarted(d, n);
}

void CGameNotifyHandler::OnGameStarted(const uint8_t* d, size_t n) {
  CTableState* table = app_->GetTableState();
  // A refused header leaves the game not running and the view untouched. Once it is accepted, the
  // running flag is set before the view starts the hand.
  if (table != nullptr && !table->LoadHandHeader(d, n)) return;
  app_->SetGameRunning();
  if (CMainGameView* view = app_->GetMainGameView()) view->OnHandStart();
}

void CGameNotifyHandler::OnHandEnded(const uint8_t* d, size_t n) {
  CTableState* table = app_->GetTableState();
  // The result is loaded first, and a refusal keeps the game marked as running. After that the
  // flag is cleared, the result applied to the application's data, and the view told last, when
  // both are up to date.
  if (table != nullptr && !table->LoadHandResult(d, n)) return;
  app_->ClearGameRunning();
  app_->ApplyHandResult(d, n);
  if (CMainGameView* view = app_->GetMainGameView()) view->OnHandEnded();
}

void CGameNotifyHandler::OnIgnored211090(const uint8_t* d, size_t n) {
  if (CMainGameView* view = app_->GetMainGameView()) view->NoOpArg(d, n);
}

void CGameNotifyHandler::OnCardBlockSnapshot(const uint8_t* d, size_t n) {
  // The size is checked before the reset, so a short snapshot leaves the present table as it is.
  if (!Need(kNtfCardBlockSnapshot, n, kCardBlockBytes)) return;
  CMainGameView* view = app_->GetMainGameView();
  // The order matters: the view is reset, then the table state loads the snapshot, and the view is
  // told of the change at the end, when the new state can be read. The match list of the panel is
  // refreshed in between, for matches alone.
  if (view) view->ResetTable();
  if (CTableState* table = app_->GetTableState()) table->LoadCardBlockSnapshot(d, n);
  if (app_->IsMatch()) {
    if (SubSystem* panel = app_->GetSidePanel()) panel->RefreshMatchList();
  }
  if (view) view->OnTableStateChanged();
}
