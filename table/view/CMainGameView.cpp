// The game's table view: construction, the children, the layout of the
// whole area, the routing of its events and button commands, and the
// commands that act at once (throw, start, the result box, settings, the
// quick phrases, sign-in).
#include "table/view/CMainGameView.h"

#include <algorithm>
#include <cstring>

#include "client/CTableClient.h"
#include "client/CGameServerConn.h"
#include "client/CTableState.h"
#include "client/GameProtocol.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/music/MusicModule.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "engine/widgets/WidgetCursor.h"
#include "net/QefLog.h"
#include "rules/CardModel.h"
#include "table/dialogs/CGameSetBoard.h"
#include "table/view/TableViewHost.h"
#include "table/view/CCardHand.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/CVoiceMenu.h"
#include "table/view/GameViewRule.h"
#include "table/view/ViewSupport.h"

namespace {

constexpr uint32_t kEvCloseResult = 80000132;
constexpr uint32_t kEvContinue = 80000133;
constexpr uint32_t kEvSortToggleCode = 80000140;
constexpr uint32_t kEvExitCode = 80000142;
constexpr uint32_t kEvTableChange = 80000101;
// While this time runs, HandleEvent drops further quick phrases; the delay event
// kEvPhraseCoolDownOver ends it.
constexpr uint32_t kPhraseCoolDownMs = 1500;
// The colours the chat and the boards read (COLORREF).
constexpr int32_t kOwnChatColour = 0x408000;
constexpr int32_t kNameColour = 0xF67130;
constexpr int32_t kTextColour = 0x404040;

int32_t ImageHeight(GameObject* self, const char* name) {
  ImageInfo info;
  self->GetResource(&info, name, 0);
  return info.height;
}

}  // namespace

CMainGameView::CMainGameView() {
  autoPlayTickLimit_ = 2;
  hintMemory_ = PlayRecord{};
  groupMemory_ = PlayRecord{};
  ViewGameRule();
}

CMainGameView::~CMainGameView() { StoreSortType(); }

// Hands the current sort mode to the client's settings, so the choice outlives the view. The
// destructor relies on this too; without a client object nothing is stored.
void CMainGameView::StoreSortType() {
  if (CTableClient* app = GetApp()) app->SetSortTypeSetting(sortMode_);
}

// The static_cast holds because MakeCard creates CCardHand widgets for the pool. An index outside
// 0..163 gives null, and a slot not yet filled is null as well, so callers test the result.
CCardHand* CMainGameView::GetHandCard(int32_t slot) const {
  return slot >= 0 && slot < kGameCards ? static_cast<CCardHand*>(cards_[slot]) : nullptr;
}

CCardHand* CMainGameView::GetShownCard(int32_t seat, int32_t k) const {
  if (seat < 0 || seat >= kGameSeats || k < 0 || k >= kShownCardsPerSeat) return nullptr;
  return smallBacks_[seat][k];
}

// The dynamic_cast gives null both for a missing board and for one that is not a CPlayerBoard.
CPlayerBoard* CMainGameView::GetGameBoard(int32_t position) const {
  return dynamic_cast<CPlayerBoard*>(GetBoard(position));
}

CardBlock* CMainGameView::GetCardBlock() const {
  CTableState* table = Table();
  return table != nullptr ? table->GetCardBlock() : nullptr;
}

// The partner is found by stepping back two seats from the own one, which at a table of four is
// the seat opposite.
int32_t CMainGameView::IsPartnerOrOwnSeat(int32_t seat) const {
  const int32_t own = OwnSeat();
  return seat == own || seat == GetPartnerSeat(own) ? 1 : 0;
}

// Clears counts first, so old contents do not matter. Ids of -1, invalid ids and orders outside
// 1..size-1 are left out of both the histogram and the total. For example, with two valid cards of
// order 7, one -1 and size 20, counts[7] becomes 2 and the answer is 2.
int32_t CMainGameView::CountCardOrders(const int32_t* ids, int32_t n, int32_t* counts,
                                       int32_t size) {
  std::fill(counts, counts + size, 0);
  const int32_t* trick = GetTrickRecord();
  // Word 70 of the trick record is the rank that GetCardOrder needs; without a trick record rank 1
  // stands in.
  const int32_t rank = trick != nullptr ? trick[70] : 1;
  int32_t counted = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (ids[i] == -1 || !IsValidCardId(ids[i])) continue;
    const int32_t order = GetCardOrder(ids[i], rank);
    if (order > 0 && order < size) {
      ++counts[order];
      ++counted;
    }
  }
  return counted;
}

// ---- Children ----

PlayerBoardSmall* CMainGameView::MakePlayerBoard() { return new CPlayerBoard(); }

// Must keep returning a CCardHand: GetHandCard casts the pool's widgets to that type without a
// check.
CardHandView* CMainGameView::MakeCard() { return new CCardHand(); }

// On top of the base class's cards this adds 36 spare cards, one flip card and 4 x 20 = 80 small
// cards. They start deactivated, and each is attached to the view before it is set up.
void CMainGameView::CreateCards() {
  CardTableView::CreateCards();
  for (CCardHand*& spare : spareCards_) {
    spare = new CCardHand();
    Attach(spare);
    spare->ChooseCardImages();
    spare->kind = kWidgetSecondPool;
    // -1 stands for no card, the same value CountCardOrders skips.
    spare->cardId = -1;
    spare->shadowFlag = 0;
    spare->Deactivate();
  }
  // The won-card display of the score area.
  if (scoreArea_ != nullptr) scoreArea_->SetSecondPool(spareCards_, kSpareCards);
  flipCard_ = new CCardHand();
  Attach(flipCard_);
  flipCard_->ChooseCardImages();
  flipCard_->kind = kWidgetIdle;
  flipCard_->Deactivate();
  for (auto& seat : smallBacks_) {
    for (CCardHand*& back : seat) {
      back = new CCardHand();
      Attach(back);
      back->kind = kWidgetIdle;
      back->sizeMode = 1;
      back->Deactivate();
    }
  }
}

// Builds the button row from one table: each entry names the variable that receives its button, so
// a new button needs an entry and a member. The buttons start deactivated and are placed later by
// the layout methods.
void CMainGameView::CreateButtons() {
  struct ButtonPlace {
    uint32_t code;
    const char* image;
    const char* tip;
    intptr_t value;
    ImageButton** member;
  };
  // The sort buttons go through locals because their final home is the framework's sortButtons_
  // array, filled after the loop.
  ImageButton* sortBomb = nullptr;
  ImageButton* sortBig = nullptr;
  ImageButton* sortType = nullptr;
  const ButtonPlace places[] = {
      {kEvStartGame, "btn_StartGame", nullptr, 1, &startButton_},
      {kEvThrow, "btnThrow", nullptr, 1, &throwButton_},
      {kEvPass, "btnPass", nullptr, 1, &passButton_},
      {kEvHint, "btnRemaind", nullptr, 1, &hintButton_},
      {kEvSortBombs, "btn_SortBomb", "炸弹", 1, &sortBomb},
      {kEvSortBySize, "btn_SortBig", "大小排序", 1, &sortBig},
      {kEvSortByCount, "btn_SortType", "张数排序", 1, &sortType},
      {kEvAutoPlay, "托管", "托管", 1, &autoPlayButton_},
      {kEvAskCardView, "btn_AskCardView", nullptr, 0, &watchButton_},
      {kEvArrange, "理牌", "将选中的牌放到左边", 1, &arrangeButton_},
      {kEvRestore, "恢复", "恢复已理牌位置", 1, &restoreButton_},
      {kEvVoiceButton, "语音", nullptr, 1, &voiceButton_},
      {kEvSignInToggleBoard, "Sign_签到按钮", nullptr, 1, &signInButton_},
  };
  for (const ButtonPlace& s : places) {
    // The start button is the one created with flags 0; the others get 4.
    const uint32_t flags = s.code == kEvStartGame ? 0 : 4;
    ImageButton* b = CreateButton(s.image, s.code, s.tip, s.value, flags, 0);
    *s.member = b;
    b->Deactivate();
    b->Refresh();
  }
  // The framework's sort slots: bombs, by size, by count.
  sortButtons_[3] = sortBomb;
  sortButtons_[4] = sortBig;
  sortButtons_[5] = sortType;
}

void CMainGameView::CreateBackground() {
  CardTableView::CreateBackground();
  // Creates a hidden picture at the given depth. If the created object is not a PictureObject the
  // result is null and the member stays null, which is why the layout code tests these pictures
  // before use.
  auto picture = [this](const char* name, double z) -> PictureObject* {
    ImageInfo image;
    GetResource(&image, name, 0);
    PictureObject* p = dynamic_cast<PictureObject*>(CreatePicture(&image));
    if (p == nullptr) return nullptr;
    p->SetZ(z);
    p->Deactivate();
    return p;
  };
  CreateDialogBoards();
  sloganPicture_ = picture("slogan", 9000.0);
  bombBanner_ = picture("中炸", 52000.0);
  signInShine_ = picture("Sign_Shine", 9999.0);
  birdKingHint_ = picture("鸟王提示", 52000.0);
  CreateScoreArea();
}

// ---- Sizes and layout ----

void CMainGameView::SetSkinProperties(int32_t width, int32_t height) {
  // The width picks the card image, and the aspect ratio then shrinks it for flat areas, where
  // height is short. 1024x768 (1.33) keeps 98x132, 1024x560 (1.83) takes 82x110, 1920x1080 (1.78)
  // keeps 98x132 and 1920x800 (2.4) takes 82x110. A height of zero gives ratio 0 and so no
  // shrinking.
  const double r = height > 0 ? static_cast<double>(width) / height : 0.0;
  const char* large = "牌背面98x132";
  if (width <= 800) {
    large = "牌背面71x96";
  } else if (width <= 1200) {
    if (r > 1.75) large = "牌背面82x110";
  } else if (r > 2.38) {
    large = "牌背面82x110";
  }
  ImageInfo card, small, plate;
  GetResource(&card, large, 0);
  GetResource(&small, "牌背面50x68", 0);
  GetResource(&plate, "PlayerBoardSmall", 0);
  // The sizes are measured from the images themselves and published as properties; OnLayout and
  // LayoutPlayButtons read them back to find the button row above the hand.
  SetIntProperty(kPropCardWidth, card.width);
  SetIntProperty(kPropCardHeight, card.height);
  SetIntProperty(kPropSmallCardWidth, small.width);
  SetIntProperty(kPropSmallCardHeight, small.height);
  SetIntProperty(kPropPlateHeight, plate.height);
  SetIntProperty(kPropOwnChatColour, kOwnChatColour);
  SetIntProperty(kPropBackInGameColour, kNameColour);
  SetIntProperty(kPropTextColour, kTextColour);
}

void CMainGameView::OnLayout() {
  EngineRect area;
  GetArea(&area);
  const int32_t L = area.left, T = area.top, R = area.right, B = area.bottom;
  const int32_t W = R - L, H = B - T;
  // Comes before the rest of the layout, since the row positions below depend on the card and
  // plate heights it publishes.
  SetSkinProperties(W, H);
  if (background_ != nullptr) {
    background_->MoveTo(L + W / 2, T + H / 2);
    background_->Refresh();
  }
  if (settingsBoard_ != nullptr) settingsBoard_->MoveTo(L + W / 2, T + H / 2);
  LayoutGuideBoard();
  for (int32_t i = 0; i < kGameCards; ++i) {
    if (CCardHand* c = GetHandCard(i)) {
      c->ChooseCardImages();
      c->UpdateLook();
    }
  }
  for (CCardHand* c : spareCards_) {
    if (c == nullptr) continue;
    c->ChooseCardImages();
    c->UpdateLook();
  }
  CTableState* table = Table();
  // Bit 0x100 of the table flags tells that cards are out. It decides whether the small cards are
  // resized and whether the clock is placed at a board; without a table state it counts as not
  // set.
  const bool cardsOut = table != nullptr && (table->GetTableFlags() & 0x100) != 0;
  if (!cardsOut) {
    for (auto& seat : smallBacks_) {
      for (CCardHand* c : seat) {
        if (c == nullptr) continue;
        c->ChooseCardImages();
        // Set after ChooseCardImages, so the small cards end up at 71x96 whatever that call chose.
        c->cardWidth = 71;
        c->cardHeight = 96;
        c->sizeMode = 1;
        c->UpdateLook();
      }
    }
  }
  // Walks seats, not view positions: GetViewPos turns each seat into the place of its board. The
  // board gets its position before Layout runs, and the seat's cards are laid out even when the
  // board is missing.
  for (int32_t s = 0; s < kGameSeats; ++s) {
    if (PlayerBoardSmall* b = GetBoard(GetViewPos(s))) {
      b->SetPosition(GetViewPos(s));
      b->Layout();
      if (CPlayerBoard* game = dynamic_cast<CPlayerBoard*>(b)) game->LayoutChatBubble();
    }
    LayoutSeatCards(s);
  }
  LayoutStartButton();
  LayoutPlayButtons();
  if (clock_ != nullptr) {
    const int32_t turn = table != nullptr ? table->GetSeatOnTurn() : -1;
    BoardPoint p;
    // With no valid seat on turn, or no board for it, the point keeps its default value.
    if (PlayerBoardSmall* b = ValidSeat(turn) ? GetBoard(GetViewPos(turn)) : nullptr) {
      b->GetClockPoint(&p, OwnSeatLeads() ? 1 : 0);
    }
    // Without cards out the clock is parked outside the area rather than deactivated.
    if (cardsOut) clock_->MoveTo(p.x, p.y);
    else clock_->MoveTo(-1000, -1000);
  }
  // Places are measured from the area's edges, so the buttons follow a resize. The bottom row
  // steps 28 pixels to the left: with R = 1000 the centres are at 983, 955, 927 and 899. Arrange
  // and restore share one spot, so showing both at once would make them overlap.
  const struct {
    ImageButton* button;
    int32_t x, y;
  } corner[] = {
      {sortButtons_[3], R - 17, B - 17},      {sortButtons_[5], R - 45, B - 17},
      {sortButtons_[4], R - 73, B - 17},      {autoPlayButton_, R - 101, B - 17},
      {signInButton_, R - 37, T + 40},        {voiceButton_, R - 37, B - 75},
      {arrangeButton_, R - 37, B - 50},       {restoreButton_, R - 37, B - 50},
      {watchButton_, L + 43, B - 20},
  };
  for (const auto& c : corner) {
    if (c.button == nullptr) continue;
    c.button->MoveTo(c.x, c.y);
    c.button->Refresh();
  }
  if (signInShine_ != nullptr) {
    signInShine_->MoveTo(R - 37, T + 30);
    signInShine_->Refresh();
  }
  // Follows the corner buttons because the menu's place is derived from the voice button's.
  PlacePhraseMenu();
  const int32_t Y = B - GetIntProperty(kPropCardHeight) - GetIntProperty(kPropPlateHeight) - 30;
  if (passHint_ != nullptr && passButton_ != nullptr) {
    passHint_->MoveTo(L + W / 2, static_cast<int32_t>(Y - passButton_->GetHeight() * 0.5) + 28);
  }
  if (birdKingHint_ != nullptr && throwButton_ != nullptr) {
    birdKingHint_->MoveTo(L + W / 2, static_cast<int32_t>(Y - throwButton_->GetHeight() * 0.5) - 30);
  }
  if (infoBox_ != nullptr) {
    CTableClient* app = GetApp();
    const bool match = app != nullptr && app->IsMatch();
    // In a match the box sits flush in the corner, otherwise 10 pixels in. Half its size is added
    // below because MoveTo takes the centre.
    const double left = match ? L : L + 10, top = match ? T : T + 10;
    infoBox_->MoveTo(left + infoBox_->GetWidth() / 2, top + infoBox_->GetHeight() / 2);
  }
  // Both result boxes at the centre, the pool number just above it.
  if (scoreArea_ != nullptr) scoreArea_->Layout();
  if (waitPicture_ != nullptr) waitPicture_->MoveTo(L + W / 2, T + (3 * H) / 4);
  // Here the index is a view position, unlike the seat loop above; both loops reach the same four
  // boards.
  for (int32_t p = 0; p < kGameSeats; ++p) {
    if (PlayerBoardSmall* b = GetBoard(p)) b->RefreshParts(1, 1);
  }
  QefLogWrite("main game view: area %d,%d %dx%d, hand cards %dx%d", L, T, W, H,
              GetIntProperty(kPropCardWidth), GetIntProperty(kPropCardHeight));
  RepaintAll();
}

void CMainGameView::LayoutPlayButtons() {
  if (throwButton_ == nullptr) return;
  EngineRect a;
  GetArea(&a);
  const int32_t W = a.right - a.left;
  const int32_t cx = a.left + W / 2;
  const int32_t Y = a.bottom - GetIntProperty(kPropCardHeight) - GetIntProperty(kPropPlateHeight) - 30;
  const int32_t row = static_cast<int32_t>(Y - throwButton_->GetHeight() * 0.5);
  // When the own seat leads there is no play to beat, so throw stands alone in the middle and pass
  // and hint are not moved. Otherwise the three stand 80 apart: with cx = 512, pass is at 432,
  // hint at 512 and throw at 592.
  if (OwnSeatLeads()) {
    throwButton_->MoveTo(cx, row);
  } else {
    if (passButton_ != nullptr) passButton_->MoveTo(cx - 80, row);
    if (hintButton_ != nullptr) hintButton_->MoveTo(cx, row);
    throwButton_->MoveTo(cx + 80, row);
  }
  throwButton_->Refresh();
}

void CMainGameView::LayoutStartButton() {
  if (startButton_ == nullptr) return;
  const AreaBox a = MeasureArea();
  const int32_t row = a.top + (3 * a.H) / 4;
  const double sloganH = sloganPicture_ != nullptr ? sloganPicture_->GetHeight() : 0;
  // With the figure shown at view position 0, the button moves right to clear it: for a centre of
  // 500, the button goes to 627 and the slogan to 635. Adding half the slogan's height plus 25
  // puts its top edge 25 pixels below the button's centre line.
  if (IsBoardFigureShown(0)) {
    startButton_->MoveTo(a.cx + 127, row);
    if (sloganPicture_ != nullptr) sloganPicture_->MoveTo(a.cx + 135, row + sloganH * 0.5 + 25);
  } else {
    startButton_->MoveTo(a.cx, row);
    if (sloganPicture_ != nullptr) sloganPicture_->MoveTo(a.cx, row + sloganH * 0.5 + 25);
  }
  // A move is drawn only once the object is refreshed.
  startButton_->Refresh();
  if (sloganPicture_ != nullptr) sloganPicture_->Refresh();
}

void CMainGameView::ShowStartButton() {
  if (startButton_ != nullptr) {
    const AreaBox a = MeasureArea();
    // Measured from the image instead of the published plate height, so this works without an
    // earlier SetSkinProperties.
    const int32_t h = ImageHeight(this, "PlayerBoardSmall");
    const double sloganH = sloganPicture_ != nullptr ? sloganPicture_->GetHeight() : 0;
    if (IsBoardFigureShown(0)) {
      // With the figure shown the row is counted from the bottom edge, unlike in
      // LayoutStartButton: a height of 768 and a 60 high plate give 573, against 576 for three
      // quarters. A later LayoutStartButton call replaces this position.
      const int32_t row = a.top + a.H - h - 135;
      startButton_->MoveTo(a.cx + 127, row);
      if (sloganPicture_ != nullptr) sloganPicture_->MoveTo(a.cx + 135, row + sloganH * 0.5);
    } else {
      const int32_t row = a.top + (3 * a.H) / 4;
      startButton_->MoveTo(a.cx, row);
      if (sloganPicture_ != nullptr) sloganPicture_->MoveTo(a.cx, row + sloganH * 0.5);
    }
    if (sloganPicture_ != nullptr) sloganPicture_->Refresh();
    startButton_->Activate();
    startButton_->Refresh();
    QefLogWrite("main game view: start button at %d,%d", static_cast<int32_t>(startButton_->GetX()),
                static_cast<int32_t>(startButton_->GetY()));
  }
  // Started even when there is no button to show.
  StartIdleKickTimer();
}

void CMainGameView::OnTableReady() {
  // The framework's part binds the own board and opens a replay file.
  CardTableView::OnTableReady();
  // A seat's view position depends on which seat is the own one, so the boards are placed again
  // after the base class has bound it.
  for (int32_t s = 0; s < kGameSeats; ++s) {
    if (PlayerBoardSmall* b = GetBoard(GetViewPos(s))) {
      b->SetPosition(GetViewPos(s));
      b->Layout();
    }
  }
}

// ---- Events ----

int32_t CMainGameView::HandleEvent(EventRecord* record) {
  // Events handled here answer 0; codes the switch does not know go to the base class, whose
  // answer is passed on.
  if (record == nullptr) return 0;
  // The data is viewed as input state whatever the event is, so only the cases for mouse events
  // may read through this pointer, after testing it for null.
  const InputState* input = reinterpret_cast<const InputState*>(record->data);
  // Stops the object's running actions before hiding it, so that no animation goes on working on a
  // hidden picture.
  auto hide = [this](SceneObject* o) {
    if (o == nullptr) return;
    StopObjectActions(o->GetId());
    o->Deactivate();
    o->Refresh();
  };
  // The deal's glide events are taken out before the switch and go no further.
  if (HandleDealGlideEvent(record)) return 0;
  switch (record->code) {
    // The side panel's and the match's events that the table does not use.
    case 80000021: case 80000028: case 80000062:
      return 0;
    case kEvSettingsBoard:
      ToggleSettingsBoard();
      return 0;
    case kEvTableClick: {
      // A click on the bare table ends auto-play. Clicks over an object (hovered not 0) are left
      // alone, as are those outside the main game area, whose right and bottom edges do not count
      // as inside.
      if (!autoPlay_ || input == nullptr || input->hovered != 0) return 0;
      EngineRect area;
      GetMainGameArea(&area);
      if (input->x >= area.left && input->x < area.right && input->y >= area.top &&
          input->y < area.bottom) {
        ToggleAutoPlay();
      }
      return 0;
    }
    case kEvDealDone:
      // Gliding cards are put in their final places before the server is told that the deal is
      // done. A looker-on has no hand to report for and sends nothing.
      EndDealGlides();
      if (!IsLookerOn()) SendGameRequest(kMsgDealDone, 0, nullptr, 0);
      return 0;
    case kEvPlayBegins:
      OnPlayBegins();
      return 0;
    case kEvShowResultBox:
      ShowResultBox();
      return 0;
    case kEvShowBirdKingBox:
      ShowBirdKingResultBox();
      return 0;
    case kEvShowReplayHands:
      playStartTimer_ = 0;
      ShowReplayHands();
      return 0;
    case kEvVoiceButton:
      // The first press builds the menu hidden and the toggle below then shows it, so one press is
      // enough. The second null test covers a menu that could not be made.
      if (voiceBox_ == nullptr) ShowPhraseMenu();
      if (voiceBox_ != nullptr) {
        if (voiceBox_->IsActive()) {
          voiceBox_->Deactivate();
        } else {
          SetFocusObject(voiceBox_->GetId());
          voiceBox_->Activate();
        }
        voiceBox_->Refresh();
      }
      return 0;
    case kEvPhraseChosen: {
      // A phrase chosen during the cool-down is dropped, not queued: after one at 0 ms, a choice
      // at 1000 ms is ignored and one at 1600 ms goes out.
      if (phraseCoolDown_) return 0;
      const PhraseBody body = {OwnSeat(), static_cast<int32_t>(record->param)};
      SendGameRequest(kMsgPhrase, sizeof(body), &body, 0);
      // The view addresses this event to itself; its arrival clears phraseCoolDown_. Without it
      // the flag would stay set and block further phrases.
      EventRecord over = MakeEventRecord(GetId(), kEvPhraseCoolDownOver);
      StartDelay(kPhraseCoolDownMs, &over);
      phraseCoolDown_ = 1;
      if (voiceBox_ != nullptr) {
        voiceBox_->Deactivate();
        voiceBox_->Refresh();
      }
      return 0;
    }
    case kEvHeartbeat:
      OnHeartbeat();
      return 0;
    case kEvPhraseMenuDrag:
      if (voiceBox_ != nullptr && input != nullptr) voiceBox_->MoveBy(input->moveX, input->moveY);
      return 0;
    case kEvPhraseMenuClose:
      if (voiceBox_ != nullptr) {
        voiceBox_->Deactivate();
        voiceBox_->Refresh();
      }
      return 0;
    case kEvShare:
      ShareTable();
      return 0;
    case kEvPhraseCoolDownOver:
      phraseCoolDown_ = 0;
      return 0;
    case kEvBombBannerDone: hide(bombBanner_); return 0;
    case kEvArrange: ArrangeSelected(); return 0;
    case kEvRestore: RestoreArrangement(); return 0;
    case kEvFiveTenKing:
      ToggleFiveTenKingSelection(kEvFiveTenKing);
      // The selection has just changed, and the arrange and restore buttons depend on it.
      UpdateArrangeButtons();
      return 0;
    case kEvSignInClaim: {
      const SignInBody body = {OwnSeat()};
      SendGameRequest(kMsgSignIn, sizeof(body), &body, 0);
      return 0;
    }
    case kEvSignInToggleBoard:
      ToggleSignInBoard();
      return 0;
    case kEvSignInCloseBoard:
      if (signInBoard_ != nullptr) {
        signInBoard_->Deactivate();
        signInBoard_->Refresh();
      }
      return 0;
    default:
      return CardTableView::HandleEvent(record);
  }
}

// Answers 1 for unknown codes too. The record is read at once, so it must not be null.
int32_t CMainGameView::HandleButtonEvent(EventRecord* record) {
  const uint32_t code = record->code;
  switch (code) {
    case kEvThrow:
      // A manual command takes control back from auto-play before it acts; pass and hint do the
      // same.
      if (autoPlay_) ToggleAutoPlay();
      OnThrow();
      break;
    case kEvPass:
      if (autoPlay_) ToggleAutoPlay();
      OnPass();
      break;
    case kEvHint:
      if (autoPlay_) ToggleAutoPlay();
      OnHint();
      break;
    case kEvAskCardView: case 80000130: OnAskCardView(); break;
    case kEvCheckResult: ToggleResultBox(); break;
    case kEvCloseResult:
      // CloseResultBox leaves the table uncleared while a game runs or in a match. The two calls
      // after it clear the table and show the ready seats in those cases too.
      CloseResultBox();
      ClearTable();
      ShowReadySeats();
      break;
    case kEvContinue: OnContinueGame(); break;
    case kEvSortSingles: OnSortSingles(code); UpdateArrangeButtons(); break;
    case kEvSortPairs: OnSortPairs(code); UpdateArrangeButtons(); break;
    case kEvSortTriples: OnSortTriples(code); UpdateArrangeButtons(); break;
    case kEvSortBySize: OnSortBySize(); break;
    case kEvSortBombs: OnSortBombs(code); UpdateArrangeButtons(); break;
    case kEvSortByCount: OnSortByCount(); break;
    case kEvSortToggleCode: OnSortToggle(); break;
    case kEvAutoPlay: ToggleAutoPlay(); break;
    case kEvExitCode:
      if (CTableClient* app = GetApp()) app->RequestMainWindowClose();
      break;
    default: break;
  }
  return 1;
}

// ---- Commands ----

void CMainGameView::OnThrow() {
  if (!ThrowAllowed()) return;
  int32_t chosen[kPlayCards];
  // RaisedOwnCards fills the array and answers the count; with no card raised nothing is sent.
  const int32_t n = RaisedOwnCards(chosen);
  if (n > 0) SendThrowRequest(chosen, n);
}

void CMainGameView::OnStartGame() {
  // A refusal from ClearForStart ends the command before anything is hidden or sent.
  if (!ClearForStart()) return;
  if (sloganPicture_ != nullptr) {
    sloganPicture_->Deactivate();
    sloganPicture_->Refresh();
  }
  CTableClient* app = GetApp();
  CGameServerConn* conn = app != nullptr ? app->GetServerConnection() : nullptr;
  if (conn == nullptr) return;
  std::string text;
  // The start request needs both room options; with one or neither of them the client just reports
  // itself ready. Either call may leave a reason in text for the log.
  const bool sent = app->HasRoomOptionEx40() && app->HasRoomOptionEx80() ? conn->RequestStart(&text)
                                                                         : conn->SendReady(&text);
  // A start that did not go out leaves the player a way to try again.
  if (!sent) {
    QefLogWrite("main game view: the start request failed (%s)", text.c_str());
    ShowStartButton();
  }
}

void CMainGameView::CloseResultBox() {
  if (scoreArea_ != nullptr) scoreArea_->HideResultBoxes();
  CTableClient* app = GetApp();
  // While a game is running closing hides the boxes and nothing more, so the cards in play stay on
  // the table.
  if (app != nullptr && app->IsGameRunning()) return;
  // Outside a match the player returns to the waiting table with a start button. In a match that
  // part is skipped, and a missing client object counts as no match.
  if (app == nullptr || !app->IsMatch()) {
    ClearTable();
    ShowReadySeats();
    if (!IsLookerOn()) ShowStartButton();
  }
  if (!IsLookerOn() && sloganPicture_ != nullptr) {
    sloganPicture_->Activate();
    sloganPicture_->Refresh();
  }
  // Runs last and so decides the final places: the slogan, for instance, ends 25 pixels lower
  // relative to its row than ShowStartButton put it.
  LayoutStartButton();
}

void CMainGameView::ApplyGameSettings() {
  CTableClient* app = GetApp();
  const bool effects = app != nullptr && app->GetSoundEffectFlag() != 0;
  const bool music = app != nullptr && app->GetMusicSetting() != 0;
  SetSilent(effects ? 0 : 1);
  MusicModule* module = GetMusicModule();
  // The music plays even with the effects off: unmuted for the one call.
  if (!effects) SetSilent(0);
  if (music) {
    // Music already playing is left to run, so applying the settings again does not restart it.
    // With no music module the sound is requested anyway.
    if (module == nullptr || module->IsActive(0) == 0) PlaySound("default", 10000, nullptr);
  } else {
    StopSound(0);
  }
  // Restores the mute lifted above, so the effects stay off.
  if (!effects) SetSilent(1);
}

void CMainGameView::ChangeTable() {
  CTableClient* app = GetApp();
  if (app == nullptr) return;
  // The two options are tested independently: a room with both runs both branches, a room with
  // neither does nothing.
  if (app->HasRoomOptionEx40()) {
    CardTableView::ChangeTable();
    ClearTable();
  }
  if (app->HasRoomOptionEx2()) {
    SendTableOptionRequest();
    ClearTable();
    if (startButton_ != nullptr) {
      startButton_->Deactivate();
      startButton_->Refresh();
    }
  }
}

// ---- Shared helpers ----

bool CMainGameView::IsOwnHand(const CCardHand* c) const {
  // Ownership needs both the hand kind and the own seat, so a card that has left the hand does not
  // count even if its seat is still set. Null is accepted and answers false.
  return c != nullptr && c->kind == kWidgetHand && c->ownerSeat == OwnSeat();
}

// Cards come in slot order, not in the order shown. The caller supplies the array, which must have
// room for the whole own hand; there is no size check.
int32_t CMainGameView::OwnHandCards(CCardHand** out) {
  int32_t n = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (IsOwnHand(c)) out[n++] = c;
  }
  return n;
}

// The play starts one word into the trick record, after the seat word. The result points into that
// record and is no copy, so it changes with the trick; null without a trick.
const PlayRecord* CMainGameView::TrickPlay() {
  const int32_t* trick = GetTrickRecord();
  return trick != nullptr ? reinterpret_cast<const PlayRecord*>(trick + 1) : nullptr;
}

// Word 0 of the trick record is the seat whose play must be beaten, and -1 means there is none. It
// does not test whose turn it is; no trick record also counts as leading.
bool CMainGameView::OwnSeatLeads() {
  const int32_t* trick = GetTrickRecord();
  return trick == nullptr || trick[0] == -1;
}

void CMainGameView::ShowButton(ImageButton* button, bool show) {
  if (button == nullptr) return;
  if (show) button->Activate();
  else button->Deactivate();
  button->Refresh();
}

// Guards array indexes taken from messages: 0 to 3 pass, 4 fails, and -1 passes only where the
// caller allows it, so such a caller must handle -1 before indexing.
bool CMainGameView::SeatOk(int32_t seat, bool minusOneAllowed) const {
  return (minusOneAllowed && seat == -1) || (seat >= 0 && seat < kGameSeats);
}
