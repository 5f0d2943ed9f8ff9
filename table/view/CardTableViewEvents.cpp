// The card table view's event dispatch, the boards' seats, the clock and
// the small shared operations.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/CTableClient.h"
#include "client/CCardGameConnection.h"
#include "client/CGameServerConn.h"
#include "client/NotificationHandler.h"
#include "client/GameProtocol.h"
#include "client/CTableState.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "net/QefLog.h"
#include "rules/CardModel.h"
#include "rules/PlayRecord.h"
#include "table/view/TableViewHost.h"
#include "table/view/CardHandView.h"
#include "table/view/CardTableView.h"
#include "table/view/PlayerBoardSmall.h"
#include "table/view/ViewSupport.h"

namespace {

// Routes the table window's event records by their numeric code and carries out the operations
// behind them. HandleEvent sends card events to HandleTableCommand and button events to
// HandleButtonEvent, works through its own switch for the table events and leaves unknown codes to
// the base view. The seat handlers turn a seat into a view position with SeatToViewPos before they
// touch a board. The handlers share the widget pool cards_, the drag anchor set by a card press,
// and clockEvent_, the id of the one repeating tick that StartClock begins and OnOwnBoardCommand
// ends.
constexpr uint32_t kEvDealStep = 80000107;
constexpr uint32_t kEvClockTick = 80000108;
constexpr uint32_t kEvDragResultBox = 80000109;
constexpr uint32_t kEvHandOver = 80000110;
constexpr uint32_t kEvShowAvatar = 80000112;
constexpr uint32_t kEvHideAvatar = 80000113;
constexpr uint32_t kEvAutoPass = 80000150;
constexpr uint32_t kEvCloseResultBox = 80000132;
constexpr uint32_t kEvContinueGame = 80000133;
constexpr uint32_t kEvSortToggle = 80000140;
constexpr uint32_t kEvExit = 80000142;
// ShowPassLabel acts on this play type alone; with another value the board's picture stays as it
// is.
constexpr int32_t kPassType = 0x20000000;
// The match score list: a word, a count, then 64-byte records.
constexpr size_t kScoreRecordBytes = 64;
// Hover marks wait this long after a selection, milliseconds.
constexpr uint32_t kHoverDelay = 300;

}  // namespace

// A null record counts as handled. The range tests run before the switch, so a code inside either
// range never reaches the cases below, and a new case added there for such a code would have no
// effect.
int32_t CardTableView::HandleEvent(EventRecord* record) {
  if (record == nullptr) return 1;
  const uint32_t code = record->code;
  if (code >= kEvCardPress && code <= kEvCardMoveEnded) return HandleTableCommand(record);
  if (code >= kEvThrow && code <= 80000147) return HandleButtonEvent(record);
  if (code == kEvAutoPass) return HandleAutoPassEvent(record);
  switch (code) {
    case kEvGameBegin: OnGameBegin(); return 1;
    case kEvReplayStart: OnReplayStart(); return 1;
    case kEvStartGame: OnStartGame(); return 1;
    case 80000007: AnswerWatchRequest(record->param, record->data); return 1;
    case 80000011: OnTableInfo(); return 1;
    case 80000012: OnTableStateChanged(); return 1;
    case 80000013: OnTableStateReset(); return 1;
    // Here param carries a pointer instead of a number; the handler reads the seat out of the
    // player record behind it.
    case 80000014: OnPlayerChanged(reinterpret_cast<const void*>(record->param)); return 1;
    case 80000015: OnLookerOnJoined(record->param); return 1;
    case 80000016: OnPlayerLeft(reinterpret_cast<const void*>(record->param)); return 1;
    case 80000017: OnPlayerStatusChanged(record->param); return 1;
    case 80000018: OnTableArranged(); return 1;
    case 80000020: OnSeatsArranged(); return 1;
    case 80000022: RefreshSeatScores(); return 1;
    case 80000030: RefreshOwnBoard(); return 1;
    case 80000052: RefreshOwnBoardState(); return 1;
    case 80000053: OnOwnBoardCommand(); return 1;
    // Accepted without any work; returning 1 keeps the code from going on to the base view.
    case 80000084: return 1;
    case 80000085: ApplyGameSettings(); return 1;
    case 80000101: ChangeTable(); return 1;
    case kEvTableOption: SendTableOptionRequest(); return 1;
    case kEvDealStep: OnDealStep(); return 1;
    case kEvClockTick: OnClockTick(); return 1;
    case kEvDragResultBox: {
      const int32_t* input = reinterpret_cast<const int32_t*>(record->data);
      if (resultBox_ == nullptr || input == nullptr) {
        QefLogWrite("table view: event 80000109 without %s; dropped",
                    resultBox_ == nullptr ? "a result box" : "input");
        return 1;
      }
      // Words 2 and 3 of the input block are passed as distances, so the box shifts from where it
      // now stands and successive drag events add up.
      resultBox_->MoveBy(input[2], input[3]);
      return 1;
    }
    case kEvHandOver: OnHandOver(); return 1;
    case kEvTableClick: {
      // A click on the table while auto-play is on switches it off.
      const int32_t* input = reinterpret_cast<const int32_t*>(record->data);
      if (!autoPlay_ || input == nullptr) return 1;
      const InputState* state = reinterpret_cast<const InputState*>(input);
      EngineRect area;
      GetArea(&area);
      // The bounds are half open: with an area from 0 to 800, x = 799 still counts as a click on
      // the table and x = 800 does not. A non-zero hovered also leaves auto-play on.
      if (state->hovered == 0 && state->x >= area.left && state->x < area.right &&
          state->y >= area.top && state->y < area.bottom) {
        ToggleAutoPlay();
      }
      return 1;
    }
    case kEvShowAvatar: {
      if (resultBox_ == nullptr) {
        QefLogWrite("table view: event 80000112 without a result box; dropped");
        return 1;
      }
      // The popup is made on the first request and then kept. As a child of the result box it is
      // placed once, 67 units left of the box's left edge, so a box at 300 gives 233.
      if (avatarPopup_ == nullptr) {
        avatarPopup_ = dynamic_cast<CanvasObject*>(CreateCanvas(135, 270, 0xFF00FF));
        if (avatarPopup_ == nullptr) return 1;
        avatarPopup_->MoveTo(resultBox_->GetLeft() - 67.0, resultBox_->GetY());
        avatarPopup_->SetZ(resultBox_->GetZ());
        avatarPopup_->Refresh();
        resultBox_->AddChild(avatarPopup_, 0x13C0EB);
      }
      const std::string name = GetAvatarPicture(static_cast<int32_t>(record->param), 3);
      ImageInfo image;
      GetResource(&image, name.c_str(), 0);
      // The canvas is used again for each avatar, so the old picture has to go before the new one
      // is drawn, or its remains could show through.
      avatarPopup_->Clear();
      avatarPopup_->DrawImage(&image, 0, 0, -1, -1, 0.0, 1.0);
      avatarPopup_->Activate();
      avatarPopup_->Refresh();
      return 1;
    }
    case kEvHideAvatar:
      // Hiding only deactivates the canvas; the pointer stays set, and the next show event draws
      // into the same popup.
      if (avatarPopup_ != nullptr) {
        avatarPopup_->Deactivate();
        avatarPopup_->Refresh();
      }
      return 1;
    default:
      return GameViewBase::HandleEvent(record);
  }
}

namespace {

// The card widget of a card event: only a widget of the view's pool.
CardHandView* EventCard(const CardTableView* view, const EventRecord* record) {
  // The param is a bare pointer, so it is compared with the pool's entries before anyone reads
  // through it. A null or foreign pointer gives null, and the caller drops the event.
  CardHandView* card = reinterpret_cast<CardHandView*>(record->param);
  if (card == nullptr) return nullptr;
  for (int32_t i = 0; i < kCardSlots; ++i) {
    if (view->GetCard(i) == card) return card;
  }
  return nullptr;
}

}  // namespace

// Returns 1 for an event it took and 0 for one it refused. The end of a card's move and the right
// click on the table are settled first, because they need no card widget and the lookup below
// would drop them otherwise.
int32_t CardTableView::HandleTableCommand(EventRecord* record) {
  if (record->code == kEvCardMoveEnded) return 1;
  if (record->code == kEvRightClickThrow) {
    const InputState* state = reinterpret_cast<const InputState*>(record->data);
    // A right click over some object is left alone: the selection stays as it is and the event is
    // reported as not taken.
    if (state != nullptr && state->hovered != 0) return 0;
    ClearSelection();
    CheckSelectedPlay();
    return 1;
  }
  CardHandView* card = EventCard(this, record);
  if (card == nullptr) {
    QefLogWrite("table view: card event %u without a card of the table; dropped", record->code);
    return 0;
  }
  // Press, release and drag need all three conditions. The looker-on test matters because a
  // watching client also has an OwnSeat, whose cards it must not select.
  const bool own = card->kind == kWidgetHand && card->ownerSeat == OwnSeat() && !IsLookerOn();
  switch (record->code) {
    case kEvCardPress:
      if (!own) return 0;
      // The index of the pressed card becomes one end of a possible drag range. A card at another
      // screen position sets the anchor to -1, which means no range has been started.
      if (card->screenPos == 0) {
        dragAnchor_ = card->index;
        card->strongMark = 1;
        card->UpdateLook();
      } else {
        dragAnchor_ = -1;
      }
      return 1;
    case kEvCardRelease:
      if (!own) return 0;
      // The released card is stored before the toggle is called, as ToggleCardSelection receives
      // no argument that names it.
      lastReleased_ = card;
      ToggleCardSelection();
      return 1;
    case kEvCardRightPress:
      OnThrow();
      return 1;
    // Marks the cards between the anchor and the pointer. A first pass over the own hand finds the
    // card under the pointer and the highest index, a second one sets the marks.
    case kEvCardDrag: {
      if (!own || card->screenPos != 0) return 0;
      const InputState* state = reinterpret_cast<const InputState*>(record->data);
      if (state == nullptr) return 0;
      const int32_t x = state->x;
      int32_t last = -1;
      int32_t under = -1;
      double underZ = 0;
      // Card ids can run further than the pool has slots; the smaller of the two numbers keeps the
      // index within cards_.
      const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
      for (int32_t i = 0; i < slots; ++i) {
        CardHandView* c = cards_[i];
        if (c == nullptr || c->kind != kWidgetHand || c->ownerSeat != OwnSeat()) continue;
        last = std::max(last, c->index);
        SceneObject* body = c->GetBody();
        // Cards overlap, so several can cover the same x. The one with the greatest z wins: if
        // cards with z 5 and z 6 both cover x = 120, the card with z 6 is taken.
        if (body->GetLeft() <= x && x < body->GetRight() && (under < 0 || c->GetZ() > underZ)) {
          under = c->index;
          underZ = c->GetZ();
        }
      }
      // Without an anchor the drag starts at this card, and marking begins with the next drag
      // event.
      if (dragAnchor_ == -1) {
        dragAnchor_ = card->index;
        return 1;
      }
      // The pointer is beside the hand. At or left of the dragged card the range reaches to index
      // 0, otherwise to the last card; in a hand of 13 cards that is index 12.
      if (under == -1) under = x <= card->posX ? 0 : last;
      // Ordering the two ends lets a drag run either way: anchor 7 and pointer over 3 mark the
      // cards 3 to 7.
      const int32_t lo = std::min(dragAnchor_, under);
      const int32_t hi = std::max(dragAnchor_, under);
      for (int32_t i = 0; i < slots; ++i) {
        CardHandView* c = cards_[i];
        if (c == nullptr || c->kind != kWidgetHand || c->ownerSeat != OwnSeat()) continue;
        // The mark is set or removed on each card of the hand, so cards drop out of the range
        // again when the pointer moves back towards the anchor.
        c->strongMark = c->index >= lo && c->index <= hi ? 1 : 0;
        c->UpdateLook();
      }
      return 1;
    }
    case kEvCardEnter: {
      // Ownership is not asked here, so hovering works for a looker-on too, as long as the card
      // lies in a hand at screen position 0.
      if (card->screenPos != 0 || card->kind != kWidgetHand) return 0;
      SetCursor(handCursor_);
      if (!card->hoverMark) {
        const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
        // Takes the hover mark off other hand cards first, so that a mark left behind does not
        // stay beside the new one.
        for (int32_t i = 0; i < slots; ++i) {
          CardHandView* c = cards_[i];
          if (c == nullptr || c == card || !c->hoverMark) continue;
          if (c->kind != kWidgetHand || c->screenPos != 0) continue;
          c->hoverMark = 0;
          c->UpdateLook();
        }
        // A card selected 300 ms ago is still left unmarked; from 301 ms on it gets the mark.
        if (GetTime() - card->selectTime > kHoverDelay) card->hoverMark = 1;
      }
      card->UpdateLook();
      return 1;
    }
    case kEvCardLeave:
      // Neither the kind nor the position is tested, so a card that was played while the pointer
      // rested on it loses its mark as well.
      SetCursor(arrowCursor_);
      card->hoverMark = 0;
      card->UpdateLook();
      return 1;
    default:
      return 0;
  }
}

// Returns 1 even for a code without a case, so nothing from the button range goes on to the base
// view.
int32_t CardTableView::HandleButtonEvent(EventRecord* record) {
  const uint32_t code = record->code;
  switch (code) {
    case kEvThrow: OnThrow(); break;
    case kEvPass: OnPass(); break;
    case kEvHint: OnHint(); break;
    case kEvAskCardView: case 80000130: OnAskCardView(); break;
    case kEvCheckResult: ToggleResultBox(); break;
    case kEvCloseResultBox: CloseResultBox(); break;
    case kEvContinueGame: OnContinueGame(); break;
    case kEvSortSingles: OnSortSingles(code); break;
    case kEvSortPairs: OnSortPairs(code); break;
    case kEvSortTriples: OnSortTriples(code); break;
    case kEvSortBySize: OnSortBySize(); break;
    case kEvSortBombs: OnSortBombs(code); break;
    case kEvSortByCount: OnSortByCount(); break;
    case kEvSortToggle: OnSortToggle(); break;
    case kEvAutoPlay: ToggleAutoPlay(); break;
    case kEvExit:
      if (CTableClient* app = GetApp()) app->RequestMainWindowClose();
      break;
    case 80000144: case 80000145: case 80000146:
      // The three codes become the request values 1 to 3: 80000145 - 80000143 = 2.
      SendTableRequest(0, static_cast<int32_t>(code - 80000143));
      break;
    case 80000147: SendTableRequest(1, 0); break;
    default: break;
  }
  return 1;
}

// Does the same as the pass button; the record's contents are not used.
int32_t CardTableView::HandleAutoPassEvent(EventRecord*) {
  OnPass();
  return 1;
}

// The table's card block is reset first, then the widgets and boards that show it, and last the
// seats are filled again. The loop is held to both the player count and boardCount_.
void CardTableView::OnGameBegin() {
  if (CTableState* table = Table()) table->ResetCardBlock();
  ClearTable();
  CTableClient* app = GetApp();
  const int32_t players = app != nullptr ? app->GetPlayerCount() : 0;
  for (int32_t s = 0; s < players && s < boardCount_; ++s) {
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) {
      b->ClearSeat();
      b->SetSeat(s);
    }
  }
  PlaySound("snd_ArrageTable", 1, nullptr);
}

// The qualified name calls this class's OnGameBegin directly, even if a derived view overrides it.
void CardTableView::OnReplayStart() { CardTableView::OnGameBegin(); }

// Returns the view to an empty table without destroying anything: the card widgets stay in the
// pool and go idle, while boxes, play buttons and match boards are hidden.
void CardTableView::ClearTable() {
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    if (cards_[i] == nullptr) continue;
    // With the kind changed, the searches and counts that ask for hand cards pass this widget
    // over.
    cards_[i]->kind = kWidgetIdle7;
    cards_[i]->UpdateLook();
  }
  for (int32_t s = 0; s < boardCount_; ++s) {
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) {
      b->HideStatePicture();
      b->ResetHand();
    }
  }
  if (resultBox_ != nullptr) resultBox_->Deactivate();
  if (infoBox_ != nullptr) infoBox_->Deactivate();
  HidePlayButtons();
  ShowHandButtons(0);
  HideMatchBoards();
}

// These two boards belong to the frame around the view, so they are reached through the
// application; without an application or a frame nothing happens.
void CardTableView::HideMatchBoards() {
  if (CTableClient* app = GetApp()) {
    if (TableViewHost* frame = ViewHostOf(app)) {
      frame->HideMatchWaitBoard();
      frame->HideMatchBoard();
    }
  }
}

// Fills the boards of the taken seats and then decides what an own player sees while waiting. A
// looker-on gets neither the start button nor the waiting picture.
void CardTableView::OnTableInfo() {
  CTableClient* app = GetApp();
  if (app == nullptr) return;
  CTableState* table = Table();
  for (int32_t s = 0; s < SeatCount(); ++s) {
    if (!app->IsSeatTaken(s)) continue;
    PlayerBoardSmall* b = GetBoard(SeatToViewPos(s));
    if (b == nullptr) continue;
    b->SetSeat(s);
    if (table != nullptr && table->IsSeatReady(s)) b->ShowReady();
  }
  // In this room setting the player has nothing to press, so the waiting picture replaces the
  // start button, and it appears only while no game is running.
  if (app->HasRoomOptionEx2() && app->GetStartField9() == 0) {
    if (!IsLookerOn() && !app->IsGameRunning()) ShowWaitPicture();
  } else if (!IsLookerOn()) {
    ShowStartButton();
  }
}

// The boards get their seats before RefreshSeatControls, which lays out the hands and places the
// clock by those boards. Without an application the seats are skipped but the refresh still runs.
void CardTableView::OnTableStateChanged() {
  CTableClient* app = GetApp();
  for (int32_t s = 0; app != nullptr && s < SeatCount(); ++s) {
    if (!app->IsSeatTaken(s)) continue;
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) b->SetSeat(s);
  }
  RefreshSeatControls();
}

void CardTableView::OnTableStateReset() { CardTableView::OnTableStateChanged(); }

namespace {

// The seat of a player record (word 36), -1 for a short or missing record.
int32_t RecordSeat(const void* record) {
  // Word 36 begins at byte 144, so the seat is taken from bytes 144 to 147. Copying with memcpy
  // makes no demand on the record's alignment.
  if (record == nullptr) return -1;
  int32_t seat = -1;
  std::memcpy(&seat, static_cast<const uint8_t*>(record) + 36 * 4, 4);
  return seat;
}

}  // namespace

// A missing record yields seat -1 and takes the same way out as a wrong seat number: one log line,
// and no board is touched.
void CardTableView::OnPlayerChanged(const void* record) {
  const int32_t seat = RecordSeat(record);
  if (!ValidSeat(seat)) {
    QefLogWrite("table view: player record with seat %d; dropped", seat);
    return;
  }
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) b->SetSeat(seat);
}

void CardTableView::OnPlayerLeft(const void* record) {
  const int32_t seat = RecordSeat(record);
  if (!ValidSeat(seat)) {
    QefLogWrite("table view: player record with seat %d; dropped", seat);
    return;
  }
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) b->ClearSeat();
}

void CardTableView::OnTableArranged() {
  CTableClient* app = GetApp();
  const int32_t players = app != nullptr ? app->GetPlayerCount() : 0;
  for (int32_t s = 0; s < players && s < SeatCount(); ++s) {
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) {
      b->ClearSeat();
      b->SetSeat(s);
    }
  }
  PlaySound("snd_ArrageTable", 1, nullptr);
}

// Differs from OnTableArranged in asking whether a seat is taken: each board is emptied first, and
// a free seat then stays empty.
void CardTableView::OnSeatsArranged() {
  CTableClient* app = GetApp();
  for (int32_t s = 0; s < SeatCount(); ++s) {
    PlayerBoardSmall* b = GetBoard(SeatToViewPos(s));
    if (b == nullptr) continue;
    b->ClearSeat();
    if (app != nullptr && app->IsSeatTaken(s)) b->SetSeat(s);
  }
  PlaySound("snd_ArrageTable", 1, nullptr);
}

// View position 0 is the own player's place, whatever number the own seat has at the table.
void CardTableView::RefreshOwnBoard() {
  if (PlayerBoardSmall* b = GetBoard(0)) b->SetSeat(OwnSeat());
}

void CardTableView::RefreshOwnBoardState() {
  if (PlayerBoardSmall* b = GetBoard(0)) b->DrawPlate();
}

// Goes through the board slots by position instead of by seat, so it also reaches boards that no
// seat currently maps to.
void CardTableView::RefreshBoards() {
  for (int32_t p = 0; p < kBoardSlots; ++p) {
    if (PlayerBoardSmall* b = boards_[p]) b->HideReady();
  }
  ShowWaitPicture();
}

void CardTableView::RefreshSeatScores() {
  CTableClient* app = GetApp();
  if (app == nullptr) return;
  const MatchList& list = app->GetMatchList();
  const int32_t value = list.header.word0;
  // A list without rows still carries a score in row 0, which is shown on the own board.
  if (list.header.rows == 0) {
    if (PlayerBoardSmall* b = GetBoard(0)) b->RefreshScore(list.rows[0].score, value);
    return;
  }
  // Only the rows that are there and that the players can own.
  const int32_t limit = std::min({list.header.rows, kMatchListRows, app->GetPlayerCount()});
  for (int32_t i = 0; i < limit; ++i) {
    // A row names a user, so two lookups are needed: from user to seat, then from seat to view
    // position.
    const int32_t p = SeatToViewPos(app->GetPlayerSeat(list.rows[i].userId));
    if (p == -1) return;
    if (PlayerBoardSmall* b = GetBoard(p)) b->RefreshScore(list.rows[i].score, value);
  }
}

// Closing the result box is all that happens in a replay. Otherwise the table is cleared, the
// ready marks are drawn and the start is requested, in that order, because ClearTable resets the
// boards and would otherwise run over fresh marks.
void CardTableView::OnContinueGame() {
  CTableClient* app = GetApp();
  if (app == nullptr || app->IsGameRunning() || IsLookerOn()) return;
  if (resultBox_ != nullptr) resultBox_->Deactivate();
  if (app->IsReplayMode()) return;
  ClearTable();
  CTableState* table = Table();
  for (int32_t s = 0; table != nullptr && s < SeatCount(); ++s) {
    if (!table->IsSeatReady(s)) continue;
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) b->ShowReady();
  }
  OnStartGame();
}

// The data is the address of a block whose second word, at byte 4, is the seat.
void CardTableView::OnPlayerAvatarChanged(intptr_t data) {
  const uint8_t* block = reinterpret_cast<const uint8_t*>(data);
  if (block == nullptr) {
    QefLogWrite("table view: event 80000064 without a block; dropped");
    return;
  }
  int32_t seat = -1;
  std::memcpy(&seat, block + 4, 4);
  if (!ValidSeat(seat)) {
    QefLogWrite("table view: avatar change for seat %d; dropped", seat);
    return;
  }
  CTableClient* app = GetApp();
  // A missing application counts as idle. Between games the start button and the waiting picture
  // are placed again, since the refreshed board may have changed around them.
  const bool idle = app == nullptr || !app->IsGameRunning();
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) b->RefreshParts(1, idle ? 1 : 0);
  PlaySound("Snd_msg", 1, nullptr);
  if (idle) {
    PositionStartButton();
    PositionWaitPicture();
  }
}

void CardTableView::StartClock() {
  // A running clock stops first: two repeating events would count twice.
  if (clockEvent_ != 0) StopAction(clockEvent_);
  // The tick is addressed to this view by its id and comes back through HandleEvent, which hands
  // it to OnClockTick.
  EventRecord tick = MakeEventRecord(GetId(), kEvClockTick);
  clockEvent_ = StartRepeatEvent(1000, 0, &tick);
  if (clock_ != nullptr) {
    clock_->Activate();
    clock_->Refresh();
  }
  // Starting the clock also ends auto-play, in the view and on the own board, so callers that
  // restart it mid-hand switch auto-play off too.
  SetAutoPlayState(0);
  if (PlayerBoardSmall* b = GetBoard(0)) b->SetAutoPlay(0);
}

// The counterpart of StartClock. The id is set to 0 after the stop, so the next StartClock does
// not try to stop an event that is already gone.
void CardTableView::OnOwnBoardCommand() {
  if (clockEvent_ != 0) StopAction(clockEvent_);
  clockEvent_ = 0;
  if (clock_ != nullptr) {
    clock_->Deactivate();
    clock_->Refresh();
  }
  SetAutoPlayState(0);
  if (PlayerBoardSmall* b = GetBoard(0)) b->SetAutoPlay(0);
}

// Counts ticks only while the own player is on turn; a looker-on, a missing table or an inactive
// throw button leaves the count where it is.
void CardTableView::CountAutoPlayTick() {
  CTableState* table = Table();
  if (IsLookerOn() || table == nullptr || table->GetSeatOnTurn() != OwnSeat()) return;
  if (throwButton_ != nullptr && !throwButton_->IsActive()) return;
  // The increment comes first: with a limit of 3, two ticks pass and the third resets the count
  // and calls OnClockExpired. Compared as unsigned, a negative limit becomes a huge number and in
  // practice is not reached.
  if (static_cast<uint32_t>(++autoPlayTicks_) >= static_cast<uint32_t>(autoPlayTickLimit_)) {
    autoPlayTicks_ = 0;
    OnClockExpired();
  }
}

void CardTableView::HidePlayButtons() {
  ImageButton* buttons[] = {throwButton_, passButton_, hintButton_};
  for (ImageButton* b : buttons) {
    if (b == nullptr) continue;
    b->Deactivate();
    b->Refresh();
  }
  if (passHint_ != nullptr) {
    passHint_->Deactivate();
    passHint_->Refresh();
  }
}

void CardTableView::ShowPassLabel(int32_t seat, int32_t playType, int32_t) {
  if (playType != kPassType || !ValidSeat(seat)) return;
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) b->ShowStatePicture("不出");
}

// A bomb of fewer than four cards makes no sound. Length 5 gives Snd_Bomb5, while 7 and anything
// longer share Snd_Bomb78; types that are neither bomb nor four jokers keep the plain throw sound.
void CardTableView::PlayPlaySound(int32_t playType, int32_t length) {
  const char* name = "Snd_Throw";
  if (playType == kEngBomb) {
    if (length < 4) return;
    name = length == 4 ? "Snd_Bomb4" : length == 5 ? "Snd_Bomb5" : length == 6 ? "Snd_Bomb6" : "Snd_Bomb78";
  } else if (playType == kEngFourJokers) {
    name = "Snd_4King";
  }
  PlaySound(name, 1, nullptr);
}

// Returns a pointer into the table's own card block, starting at baseTime, so word 0 is that
// field. Writing through it changes the table state, and the caller must not free it.
int32_t* CardTableView::GetSeatPlayRecord(int32_t seat) {
  CTableState* table = Table();
  if (table == nullptr || seat < 0 || seat >= kSeats) return nullptr;
  return &table->GetCardBlock()->seats[seat].baseTime;
}

// Without a connection the result is kResultRequestFailed. Flags of 0 just send the action;
// another value also fetches the reply and feeds it back as a notification.
int32_t CardTableView::SendGameRequest(int32_t id, int32_t length, const void* data, int32_t flags) {
  CTableClient* app = GetApp();
  auto* conn = GameConnectionOf(app);
  if (conn == nullptr) return kResultRequestFailed;
  if (flags == 0) return conn->SendTableAction(id, length, data, 0);
  // With a flag the reply is handled as a relayed game message, through
  // the application's notification handler.
  int32_t result = kResultRequestFailed, replyLength = 0;
  // The reply buffer is owned here and freed after the dispatch, so a handler that needs the bytes
  // later has to copy them.
  uint8_t* reply = conn->SendTableActionEx(id, &result, &replyLength, data);
  if (reply != nullptr && replyLength > 0) {
    if (NotificationHandler* handler = app->GetNotifyHandler()) {
      handler->Dispatch(kNtfTableAction, reply, static_cast<size_t>(replyLength));
    }
  }
  FreeReplyData(reply);
  return result;
}

// Prefers the widget that already shows the card. A hidden hand has no matching id, so the seat's
// first hand widget stands in and the caller gives it the id: if seat 2 plays card 17 unseen, that
// widget becomes 17.
CardHandView* CardTableView::FindSeatCardWidget(int32_t seat, int32_t cardId) {
  CardHandView* any = nullptr;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (c == nullptr || c->kind != kWidgetHand || c->ownerSeat != seat) continue;
    if (c->cardId == cardId) return c;
    if (any == nullptr) any = c;
  }
  return any;
}

// SetSeatCards relies on this count to decide whether a list of cards fits the seat's hand.
int32_t CardTableView::CountSeatCards(int32_t seat, int32_t kind) {
  int32_t n = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    const CardHandView* c = cards_[i];
    if (c != nullptr && c->kind == kind && c->ownerSeat == seat) ++n;
  }
  return n;
}

// The order leads and the suit breaks ties: order 8 with suit 3 gives 83, above 81 for suit 1 and
// below 90 for order 9 with suit 0. This holds as long as suits stay below 10.
int32_t CardOrderKey(int32_t cardId) { return GetCardOrder(cardId, 0) * 10 + GetCardSuit(cardId); }
