// The card table view's handlers of the game's notifications and the
// course of a hand: ready seats, the hand's start and reset, plays and
// passes, the turn and the one clock, dropped and returning players, a
// seat's cards shown, a running hand taken over, and the replay feed.
//
// Every record comes with its length; seats and counts are checked against
// their slots before they index anything, and a bad record logs one line
// and is dropped with the view unchanged.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/CTableClient.h"
#include "client/CGameServerConn.h"
#include "client/CTableState.h"
#include "client/GameProtocol.h"
#include "engine/widgets/EventQueue.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "engine/widgets/richtext/EscapeMarkup.h"
#include "net/QefLog.h"
#include "rules/CardModel.h"
#include "rules/PlayRecord.h"
#include "table/view/TableViewHost.h"
#include "table/view/CardHandView.h"
#include "table/view/CardTableView.h"
#include "table/view/NumberToChinese.h"
#include "table/view/PlayerBoardSmall.h"
#include "table/view/ViewSupport.h"
#include "table/view/ReplayBoard.h"

// Brings the game's records of a hand to the screen, updating card widgets, boards, the trick
// record and the clock together. A play stores the trick and turns hand widgets into played ones;
// a play and a pass then both call MoveClockToSeat, which stores the new seat on turn, and after
// it BeginTurn. A new hand starts from ResetTable, while a hand already running is taken over by
// RefreshSeatControls. The Record methods pass notifications on to the replay board.
static_assert(sizeof(PlayRecord) == 68 * 4, "a hint cursor holds one play record");

namespace {

// Has to equal the value that ShowPassLabel compares with, or a pass would show no label.
constexpr int32_t kPassType = 0x20000000;
// The clock follows the trick while the cards are out.
constexpr int32_t kFlagCardsOut = 0x100;
// Words of the trick record.
constexpr int kTrickPlay = 1;
// Seat s keeps its state flags in word 71 + s. The play record fills the 68 words from 1 to 68, so
// storing a play does not reach these flags.
constexpr int kTrickSeatStates = 71;
// Card ids a record carries at most.
constexpr int32_t kMaxRecordCards = 64;
// Words of the records read here.
constexpr size_t kPlayWords = 80;
// Word 8 is the highest one a pass handler reads, hence 9 words or 36 bytes.
constexpr size_t kPassWords = 9;

// The engine's runs: of singles, pairs, triples, triples with pairs.
bool IsRun(int32_t type) {
  return type == kEngRun5 || type == kEngPairRun || type == kEngTripleRun || type == kEngTripleRunWithPairs;
}

}  // namespace

// --- Seat arithmetic ---

int32_t CardTableView::NextViewPos(int32_t position) const {
  // Neighbours are defined by the order of seats, so the position is turned into a seat, moved on
  // by one and turned back. A position without a seat gives -1.
  const int32_t seat = ViewPosToSeat(position);
  return seat < 0 ? -1 : SeatToViewPos(NextSeat(seat));
}

int32_t CardTableView::PrevViewPos(int32_t position) const {
  const int32_t seat = ViewPosToSeat(position);
  return seat < 0 ? -1 : SeatToViewPos(PrevSeat(seat));
}

// --- Notifications ---

void CardTableView::OnSeatStarted(int32_t seat) {
  CTableClient* app = GetApp();
  // In a match this notification has no effect, neither a chat line nor a ready mark.
  if (app == nullptr || app->IsMatch()) return;
  if (!ValidSeat(seat)) {
    QefLogWrite("table view: 201160 for seat %d; dropped", seat);
    return;
  }
  // The own start is not announced in the chat, but the own board still gets its ready mark below.
  if (seat != OwnSeat()) {
    char line[256];
    // The line is markup, so the player's name goes through ChatSafe before it is put in. A name
    // too long for the buffer is cut by snprintf.
    std::snprintf(line, sizeof(line), "<c=%d> %s 已经开始\r\n", 8421504,
                  ChatSafe(app->GetSeatDisplayName(seat)).c_str());
    SystemText(line);
  }
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) b->ShowReady();
}

// Announces the hand in the chat, then resets the table, and only then shows the info box, so the
// reset works on the old hand alone. A replay prints no lines but goes through the same reset.
void CardTableView::OnHandStart() {
  CTableClient* app = GetApp();
  for (int32_t s = 0; s < SeatCount(); ++s) {
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) b->HideFigure();
  }
  CTableState* table = Table();
  if (app != nullptr && !app->IsReplayMode()) {
    // A match whose round is still 0 falls through to the ordinary line with table and hand
    // number.
    if (app->IsMatch() && app->GetMatchRound() > 0) {
      SystemMatchRoundLine();
    } else {
      const int32_t hand = table != nullptr ? table->GetHandsStarted() : 0;
      char line[256];
      std::snprintf(line, sizeof(line), "\r\n<c=%d><size=16><第%d桌,第%d局>\r\n", 16711680,
                    app->GetTableId(), hand);
      SystemText(line);
      SystemStakeLine(hand);
    }
  }
  ResetTable();
  if (app != nullptr && app->IsMatch()) {
    ShowMatchInfoBox();
  } else {
    ShowGameInfoBox();
  }
  HideWaitPicture();
  OnHandStartHook();
  // With a ranking text from the server the advert bar refreshes its page.
  if (app != nullptr) app->RefreshRanking();
}

void CardTableView::SystemMatchRoundLine() {
  CTableClient* app = GetApp();
  if (app == nullptr) return;
  char line[256];
  std::snprintf(line, sizeof(line), " <c=%d><size=16>淘汰赛第%s轮\r\n", 255,
                NumberToChinese(app->GetMatchRound()).c_str());
  SystemText(line);
}

// Room option 4 decides whether the stake is given in silver or in points. Without an application
// the points line is used, and without a table the stake reads 0.
void CardTableView::SystemStakeLine(int32_t hand) {
  CTableClient* app = GetApp();
  CTableState* table = Table();
  char line[256];
  if (app != nullptr && app->HasRoomOption4()) {
    std::snprintf(line, sizeof(line), "\r\n<size=12>【第%d局】基础银：<c=255>%d<>两\r\n", hand,
                  table != nullptr ? table->GetBaseSilver() : 0);
  } else {
    std::snprintf(line, sizeof(line), "\r\n<size=12>【第%d局】基础分：<c=255>%d<>分\r\n", hand,
                  table != nullptr ? table->GetBaseScore() : 0);
  }
  SystemText(line);
}

// Puts selection, hints, widgets and boards back to their state before the deal. The boardCount_
// set here also bounds the loops over boards in ClearTable and RetirePlayedCards.
void CardTableView::ResetTable() {
  boardCount_ = std::min(SeatCount(), kBoardSlots);
  dragAnchor_ = -1;
  gameWord_ = 0;
  selectedCount_ = 0;
  selectMode_ = 0;
  autoPlayOffTime_ = 0;
  std::memset(hintCursor_, 0, sizeof(hintCursor_));
  std::memset(groupHintCursor_, 0, sizeof(groupHintCursor_));
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    if (cards_[i] == nullptr) continue;
    cards_[i]->Reset();
    // Set after Reset, so that the slot number is what remains in index until cards are assigned.
    cards_[i]->index = i;
    cards_[i]->UpdateLook();
  }
  for (int32_t s = 0; s < SeatCount(); ++s) {
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) b->ResetHand();
    // The record lies in the table's card block, so this clears word 3 of the shared table state
    // and not a copy.
    if (int32_t* record = GetSeatPlayRecord(s)) record[3] = 0;
  }
  // The clock stays where it is; its tick stops.
  if (clockEvent_ != 0) StopAction(clockEvent_);
}

// A user who is not seated is ignored without a log line. For a looker-on the seat in view is
// treated like any other: the answer to the server is sent only by a player.
void CardTableView::OnSeatOffline(int32_t userId) {
  CTableClient* app = GetApp();
  if (app == nullptr || !app->IsSeatedPlayer(userId)) return;
  const int32_t seat = app->GetPlayerSeat(userId);
  if (!ValidSeat(seat)) {
    QefLogWrite("table view: 211240 for a player in seat %d; dropped", seat);
    return;
  }
  if (!IsLookerOn() && seat == OwnSeat()) {
    // The server took this client for gone: it is here.
    SendGameRequest(kMsgPresent, 0, nullptr, 0);
    return;
  }
  char line[256];
  std::snprintf(line, sizeof(line), " <z=zq系统通知> <c=%d>%s掉线了!\r\n", 4953725,
                ChatSafe(app->GetSeatNickname(seat)).c_str());
  SystemText(line);
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) b->SetOffline(1);
}

// Unpacks a relayed message: word 2 of the header is its id, word 4 the length of the body behind
// the header. Ids outside the two ranges are ignored without a log line.
void CardTableView::OnGameMessage(const void* data, size_t length) {
  if (data == nullptr || length < sizeof(TableActionHeader)) {
    QefLogWrite("table view: 229500 of %zu bytes; dropped", length);
    return;
  }
  const int32_t id = RecordWord(data, 2);
  const int32_t bodyLength = RecordWord(data, 4);
  // The length was found to be at least the header's size, so the subtraction cannot wrap. With 12
  // bytes behind the header a body length of 12 passes and 13 is dropped.
  if (bodyLength < 0 || static_cast<size_t>(bodyLength) > length - sizeof(TableActionHeader)) {
    QefLogWrite("table view: 229500 message %d with body length %d in %zu bytes; dropped", id,
                bodyLength, length);
    return;
  }
  const uint8_t* body = static_cast<const uint8_t*>(data) + sizeof(TableActionHeader);
  if (id >= 19840324 && id <= 19840332) {
    OnSeatMessage(id, body, static_cast<size_t>(bodyLength));
  } else if (id >= 19840335 && id <= 19840337) {
    OnSeatCardsMessage(id, body, static_cast<size_t>(bodyLength));
  }
}

void CardTableView::OnSeatMessage(int32_t id, const void* body, size_t length) {
  // Other ids of the range leave here before the length is looked at, so they are not logged as
  // bad records.
  if (id != kMsgSeatBack && id != kMsgAutoPlayOn && id != kMsgAutoPlayOff) return;
  if (length < 4) {
    QefLogWrite("table view: game message %d with %zu body bytes; dropped", id, length);
    return;
  }
  const int32_t seat = RecordWord(body, 0);
  if (!ValidSeat(seat)) {
    QefLogWrite("table view: game message %d for seat %d; dropped", id, seat);
    return;
  }
  if (id == kMsgAutoPlayOn) {
    OnAutoPlayOn(seat);
    return;
  }
  if (id == kMsgAutoPlayOff) {
    OnAutoPlayOff(seat);
    return;
  }
  PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat));
  // The return is announced only if the board was marked offline; a repeated message therefore
  // prints no second line.
  if (b == nullptr || !b->IsOffline()) return;
  CTableClient* app = GetApp();
  char line[256];
  std::snprintf(line, sizeof(line), " <z=zq系统通知> <c=%d>%s重新回到了游戏!\r\n",
                GetIntProperty(kPropBackInGameColour),
                app != nullptr ? ChatSafe(app->GetSeatNickname(seat)).c_str() : "");
  SystemText(line);
  b->SetOffline(0);
  if (clock_ == nullptr) return;
  clock_->Activate();
  CTableState* table = Table();
  // The clock gets a new value only if the returning player is on turn. It comes from word 0 of
  // the seat's record, where MoveClockToSeat left the seconds.
  if (table != nullptr && seat == table->GetSeatOnTurn()) {
    if (const int32_t* record = GetSeatPlayRecord(seat)) clock_->SetValue(record[0]);
  }
  clock_->Refresh();
}

void CardTableView::OnSeatCardsMessage(int32_t id, const void* body, size_t length) {
  if (id == kMsgSeatCards) ShowSeatCards(body, length);
}

// The record holds the seat in word 1, the count in word 2 and the card ids from word 3 on.
void CardTableView::ShowSeatCards(const void* data, size_t length) {
  if (data == nullptr || length < 12) {
    QefLogWrite("table view: seat cards of %zu bytes; dropped", length);
    return;
  }
  const int32_t seat = RecordWord(data, 1);
  const int32_t count = RecordWord(data, 2);
  // The count is bounded before it is used for the size: 5 cards need 12 + 20 = 32 bytes. The
  // upper limit keeps the copy below within the local array.
  if (!ValidSeat(seat) || count < 0 || count > kMaxRecordCards ||
      length < 12 + 4 * static_cast<size_t>(count)) {
    QefLogWrite("table view: seat cards for seat %d with %d cards in %zu bytes; dropped", seat,
                count, length);
    return;
  }
  int32_t cards[kMaxRecordCards];
  std::fill(cards, cards + kMaxRecordCards, -1);
  for (int32_t i = 0; i < count; ++i) cards[i] = RecordWord(data, 3 + static_cast<size_t>(i));
  SetSeatCards(seat, cards, count);
  LayoutSeatCards(seat);
  // Counts what the widgets really show, because SetSeatCards leaves the hand untouched when the
  // number of cards does not match.
  int32_t shown = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    const CardHandView* c = cards_[i];
    if (c != nullptr && c->kind == kWidgetHand && c->ownerSeat == seat && c->faceUp) ++shown;
  }
  QefLogWrite("table view: seat %d shows %d of its cards face up", seat, shown);
  // The looker-on's watch button has served its purpose once the cards of the watched seat are
  // there.
  if (IsLookerOn() && seat == OwnSeat() && watchButton_ != nullptr) {
    watchButton_->Deactivate();
    watchButton_->Refresh();
  }
}

// Works on a sorted copy, so the caller's array keeps its order. Sorted card k goes to the seat's
// k-th hand widget in pool order.
void CardTableView::SetSeatCards(int32_t seat, const int32_t* cards, int32_t count) {
  if (cards == nullptr || count <= 0 || count > kMaxRecordCards) return;
  int32_t sorted[kMaxRecordCards];
  std::copy(cards, cards + count, sorted);
  SortCardsByOrder(sorted, count);
  // A list is taken over whole or not at all: 13 ids for a seat with 12 hand widgets change
  // nothing, as one card would have no widget.
  if (CountSeatCards(seat, kWidgetHand) != count) return;
  int32_t k = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots && k < count; ++i) {
    CardHandView* c = cards_[i];
    if (c == nullptr || c->kind != kWidgetHand || c->ownerSeat != seat) continue;
    c->faceUp = 1;
    c->count = count;
    c->index = k;
    c->cardId = sorted[k];
    c->UpdateLook();
    ++k;
  }
}

// The steps depend on each other: the trick is stored before the clock moves, because
// MoveClockToSeat reads it, and the cards leave the hand before the hand is laid out again.
void CardTableView::OnPlayNotify(const void* data, size_t length) {
  if (data == nullptr || length < kThrowBodyFixed) {
    QefLogWrite("table view: 221170 of %zu bytes; dropped", length);
    return;
  }
  const int32_t seat = RecordWord(data, 3);
  const int32_t next = RecordWord(data, 5);
  const int32_t seconds = RecordWord(data, 7);
  const int32_t cardCount = RecordWord(data, 15);
  // A next seat of -1 is accepted, since the last play of a hand has no follower; any other value
  // must be a valid seat.
  if (!ValidSeat(seat) || (next != -1 && !ValidSeat(next)) || cardCount < 0 ||
      cardCount > kMaxRecordCards || length < kThrowBodyFixed + 4 * static_cast<size_t>(cardCount)) {
    QefLogWrite("table view: 221170 seat %d, next %d, %d cards in %zu bytes; dropped", seat, next,
                cardCount, length);
    return;
  }
  // Starting from the empty record keeps stray values out of the card slots beyond cardCount.
  PlayRecord play = PlayRecord::Empty();
  play.type = RecordWord(data, 12);
  play.mask = RecordWord(data, 13);
  play.value = RecordWord(data, 14);
  play.length = cardCount;
  for (int32_t i = 0; i < cardCount; ++i) play.cards[i] = RecordWord(data, 16 + static_cast<size_t>(i));
  // The cards are put in order before the trick is stored and the widgets are numbered, so both
  // follow it: keys 51, 72, 63 become 72, 63, 51. In sort modes 4 and 6 the order of the record
  // stays.
  if (IsRun(play.type) && sortMode_ != 4 && sortMode_ != 6) {
    // Highest first; equal keys keep their order.
    for (int32_t i = 0; i + 1 < cardCount; ++i) {
      for (int32_t j = i + 1; j < cardCount; ++j) {
        if (CardOrderKey(play.cards[i]) < CardOrderKey(play.cards[j])) std::swap(play.cards[i], play.cards[j]);
      }
    }
  }
  if (int32_t* trick = GetTrickRecord()) {
    // Word 0 names the seat whose play lies on the table; a closed trick has -1 there.
    trick[0] = seat;
    std::memcpy(trick + kTrickPlay, &play, sizeof(play));
  } else {
    QefLogWrite("table view: 221170 without a trick record (empty trick)");
  }
  HidePlayButtons();
  PlayPlaySound(play.type, cardCount);
  const uint32_t step = MinActionSteps();
  // Whole-number division: a step of 20 gives 6, so a card 300 units from its target passes 300 /
  // 6 = 50 to StartMoveTo. The step has to lie between 1 and 130 for the quotients to make sense.
  const int32_t speedSteps = static_cast<int32_t>(130 / step);
  for (int32_t i = 0; i < cardCount; ++i) {
    const int32_t id = play.cards[i];
    if (id == -1) continue;
    CardHandView* w = FindSeatCardWidget(seat, id);
    if (w == nullptr) continue;
    w->cardId = id;
    w->screenPos = SeatToViewPos(seat);
    w->ownerSeat = seat;
    w->count = cardCount;
    w->index = i;
    // With this the widget leaves the hand, so the search for the next card of the same play
    // cannot pick it again.
    w->kind = kWidgetPlayed;
    // A played card lies face up, also when it came from a hidden hand.
    w->faceUp = 1;
    w->moving = 1;
    w->UpdateLook();
    // The target is asked for only now because GetPlayedPosition takes no arguments: position,
    // count and index must already be in the widget.
    const CardSpot target = w->GetPlayedPosition();
    const double dx = target.x - w->GetX(), dy = target.y - w->GetY();
    const double d = std::sqrt(dx * dx + dy * dy);
    // Each move ends with this event, which HandleTableCommand accepts without further action.
    EventRecord ended = MakeEventRecord(w->GetId(), kEvCardMoveEnded);
    BeginGroup();
    // The delay grows with the index, so the cards set off one after another: with a step of 20
    // they wait 0, 20, 40 and so on.
    StartDelay(step * static_cast<uint32_t>(i), nullptr);
    NextGroup();
    StartMoveTo(w, target.x, target.y, d / speedSteps, 0, d / speedSteps, &ended);
    EndGroup();
  }
  // The remaining cards close the gap; the own hand is then sorted again in the mode the player
  // last chose.
  LayoutSeatCards(seat);
  if (seat == OwnSeat()) SortOwnHand(sortMode_);
  MoveClockToSeat(next, seconds);
  BeginTurn();
}

// Unlike a play, a pass must name a valid next seat, so -1 is dropped here.
void CardTableView::OnPassNotify(const void* data, size_t length) {
  if (data == nullptr || length < 4 * kPassWords) {
    QefLogWrite("table view: 223100 of %zu bytes; dropped", length);
    return;
  }
  const int32_t seat = RecordWord(data, 2);
  const int32_t next = RecordWord(data, 4);
  if (!ValidSeat(seat) || !ValidSeat(next)) {
    QefLogWrite("table view: 223100 seat %d, next %d; dropped", seat, next);
    return;
  }
  PlaySound("Snd_Pass", 1, nullptr);
  HidePlayButtons();
  ShowPassLabel(seat, kPassType, 0);
  // A non-zero word 5 closes the trick. The -1 has to be stored before the clock moves, because
  // MoveClockToSeat takes from it which clock point the next player gets.
  if (RecordWord(data, 5) != 0) {
    if (int32_t* trick = GetTrickRecord()) trick[0] = -1;
    RetirePlayedCards(-1);
  }
  MoveClockToSeat(next, RecordWord(data, 8));
  BeginTurn();
}

// Two words are enough, as only word 1 is read. The clock goes to the seat before the one named
// there; without a table the seconds are -1, which leaves the shown value alone.
void CardTableView::OnTurnNotify(const void* data, size_t length) {
  if (data == nullptr || length < 8) {
    QefLogWrite("table view: 221165 of %zu bytes; dropped", length);
    return;
  }
  CTableState* table = Table();
  MoveClockToSeat(PrevSeat(RecordWord(data, 1)),
                  table != nullptr ? table->GetCardBlock()->header.turnSeconds : -1);
}

// Ignores the record and takes seat and seconds from the table state, so it can be called without
// any data.
void CardTableView::OnTurnRefresh(const void*, size_t) {
  CTableState* table = Table();
  if (table == nullptr) return;
  MoveClockToSeat(table->GetSeatOnTurn(), table->GetCardBlock()->header.turnSeconds);
  BeginTurn();
}

// Shared by the play, pass and turn handlers: sets the clock's value and place, takes old cards
// off the table, stores the seat on turn and moves the turn mark. Negative seconds keep the value
// on display.
void CardTableView::MoveClockToSeat(int32_t seat, int32_t seconds) {
  if (clock_ != nullptr && seconds >= 0) clock_->SetValue(seconds);
  // No next seat (the hand's last play): nothing moves, no seat record.
  if (!ValidSeat(seat)) {
    if (seat != -1) QefLogWrite("table view: clock for seat %d; dropped", seat);
    return;
  }
  CTableState* table = Table();
  const bool cardsOut = table != nullptr && (table->GetTableFlags() & kFlagCardsOut) != 0;
  const int32_t* trick = GetTrickRecord();
  // Chooses the clock's point on the board: 2 while no cards are out, 1 when the trick is closed
  // and the seat leads, 0 when it must answer a play.
  int32_t flag = 2;
  if (cardsOut) flag = trick != nullptr && trick[0] == -1 ? 1 : 0;
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) {
    BoardPoint p;
    b->GetClockPoint(&p, flag);
    if (clock_ != nullptr) {
      clock_->MoveTo(p.x, p.y);
      clock_->Refresh();
    }
  }
  if (cardsOut && table != nullptr) {
    // Walks from the old seat on turn to the new one and retires the cards of each seat it enters,
    // the new one included. It must run before SetSeatOnTurn overwrites the old seat. The step
    // limit ends the walk if the new seat is not met.
    int32_t t = table->GetSeatOnTurn();
    for (int32_t steps = 0; ValidSeat(t) && t != seat && steps < SeatCount(); ++steps) {
      t = PrevSeat(t);
      RetirePlayedCards(t);
    }
  }
  // Keeps the seconds with the seat, so OnSeatMessage can set the clock again when the player
  // returns.
  if (int32_t* record = GetSeatPlayRecord(seat)) record[0] = seconds;
  if (table != nullptr) table->SetSeatOnTurn(seat);
  CTableClient* app = GetApp();
  const int32_t players = app != nullptr ? std::min(app->GetPlayerCount(), SeatCount()) : 0;
  // Visits each player's board, so the mark also disappears from the seat that had it before.
  for (int32_t i = 0; i < players; ++i) {
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(i))) b->SetTurnMark(i == seat ? 1 : 0);
  }
}

// Takes played cards and state pictures off the table for one seat, or for everyone when seat is
// -1. The widgets go idle and remain in the pool.
void CardTableView::RetirePlayedCards(int32_t seat) {
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (c == nullptr || c->kind != kWidgetPlayed || (seat != -1 && c->ownerSeat != seat)) continue;
    c->kind = kWidgetIdle;
    c->UpdateLook();
  }
  auto clear = [](PlayerBoardSmall* b) {
    if (b == nullptr) return;
    b->HideStatePicture();
    b->HideReady();
  };
  if (seat == -1) {
    for (int32_t s = 0; s < boardCount_; ++s) clear(GetBoard(SeatToViewPos(s)));
  } else if (ValidSeat(seat)) {
    clear(GetBoard(SeatToViewPos(seat)));
  }
}

void CardTableView::ShowHandButtons(int32_t show) {
  CTableClient* app = GetApp();
  // In a replay, or with this room option, the buttons keep whatever state they have.
  if (app != nullptr && (app->IsReplayMode() || app->HasRoomOptionEx8())) return;
  auto set = [](ImageButton* b, bool on) {
    if (b == nullptr) return;
    if (on) b->Activate();
    else b->Deactivate();
    b->Refresh();
  };
  // A looker-on gets the watch button whatever show says; the player's buttons are not touched.
  if (IsLookerOn()) {
    set(watchButton_, true);
    return;
  }
  set(resultButton_, true);
  for (ImageButton* b : sortButtons_) set(b, show != 0);
  set(autoPlayButton_, show != 0);
  if (!show) set(resultButton_, false);
}

// Rebuilds the view for a hand that is already running, from the table state alone. The clock is
// started first and then moved to the seat on turn, and the boards of absent players are marked
// last.
void CardTableView::RefreshSeatControls() {
  for (int32_t s = 0; s < SeatCount(); ++s) {
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) b->HideFigure();
  }
  // Tells the server that this player is here; a looker-on has no seat to report.
  if (!IsLookerOn()) SendGameRequest(kMsgPresent, 0, nullptr, 0);
  for (int32_t s = 0; s < SeatCount(); ++s) LayoutSeatCards(s);
  StartClock();
  CTableState* table = Table();
  if (table != nullptr) MoveClockToSeat(table->GetSeatOnTurn(), table->GetCardBlock()->header.turnSeconds);
  CTableClient* app = GetApp();
  if (app != nullptr && app->IsMatch()) {
    ShowMatchInfoBox();
  } else {
    ShowGameInfoBox();
  }
  SortOwnHand(1);
  ShowHandButtons(1);
  BeginTurn();
  const int32_t* trick = GetTrickRecord();
  if (trick == nullptr) return;
  for (int32_t s = 0; s < SeatCount(); ++s) {
    if (!IsLookerOn() && s == OwnSeat()) continue;
    // Either of the two bits marks the player as offline: states 0x08, 0x20 and 0x28 do, 0x10 does
    // not. The own seat was passed over above, since a player who sees this is present.
    if ((trick[kTrickSeatStates + s] & (0x20 | 0x8)) == 0) continue;
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) b->SetOffline(1);
  }
}

// The hands come from the replay board only in replay mode; clock, turn and buttons are set up in
// any case. The tick count for auto-play starts again at 0.
void CardTableView::ShowReplayHands() {
  CTableClient* app = GetApp();
  if (app != nullptr && app->IsReplayMode() && GetReplayBoard() != nullptr) {
    GetReplayBoard()->ShowReplayHands();
    SortOwnHand(1);
  }
  StartClock();
  if (CTableState* table = Table()) {
    MoveClockToSeat(table->GetSeatOnTurn(), table->GetCardBlock()->header.turnSeconds);
  }
  BeginTurn();
  ShowHandButtons(1);
  autoPlayTicks_ = 0;
}

void CardTableView::OnHandOver() {
  CTableState* table = Table();
  // If the next hand has already started, a late event must not wipe its cards, so nothing is
  // done.
  if (table != nullptr && table->IsHandStarted()) return;
  CTableClient* app = GetApp();
  // The hand's result held the frame's queue; the match result and the
  // match's end that arrived meanwhile are delivered now.
  if (TableViewHost* frame = ViewHostOf(app)) {
    if (EventQueue* queue = frame->GetEventQueue()) {
      QefLogWrite("table view: match hand over; the frame's queue delivers %u held events",
                  static_cast<unsigned>(queue->GetQueuedCount()));
      queue->Done();
    }
  }
  if (table != nullptr) table->ResetCardBlock();
  ClearTable();
  if (app == nullptr) return;
  if (app->GetMatchList().header.rows == 0) {
    for (int32_t s = 1; s < std::min(app->GetPlayerCount(), SeatCount()); ++s) {
      if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) b->ClearSeat();
    }
  }
  if (app->IsMatch()) {
    if (CGameServerConn* conn = app->GetServerConnection()) conn->SendRoomNotice();
  }
}

// Without a replay board nothing is recorded. A match goes to its own recording method; a missing
// application counts as an ordinary game.
void CardTableView::RecordNotification(int32_t id, const void* data, size_t length) {
  if (GetReplayBoard() == nullptr) return;
  CTableClient* app = GetApp();
  if (app != nullptr && app->IsMatch()) {
    RecordMatchNotification(id, data, length);
  } else {
    RecordNormalNotification(id, data, length);
  }
}

void CardTableView::RecordNormalNotification(int32_t id, const void* data, size_t length) {
  // The board is tested again here because this method can also be called without going through
  // RecordNotification.
  if (ReplayBoard* board = GetReplayBoard()) board->RecordNotification(id, data, length);
}

void CardTableView::RecordMatchNotification(int32_t id, const void* data, size_t length) {
  if (ReplayBoard* board = GetReplayBoard()) board->RecordMatchNotification(id, data, length);
}
