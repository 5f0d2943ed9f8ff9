/*
 * Builds and lays out the card table's view: clock, background, input layer, player boards, card
 * widgets and buttons. OnCreate makes the objects once, with the cards and buttons hidden, and
 * OnLayout places them from the current area, so a change of size only moves existing objects.
 * Boards are stored by view position, where 0 is the own seat, so code holding a seat number must
 * convert it with SeatToViewPos first. The application supplies the own seat, the seat count and
 * the table state, and the helpers here fall back to fixed answers while there is none.
 */
#include "table/view/CardTableView.h"

#include <algorithm>

#include "client/CTableClient.h"
#include "client/CTableState.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "engine/widgets/ToolTip.h"
#include "engine/widgets/WidgetCursor.h"
#include "net/QefLog.h"
#include "table/view/TableViewHost.h"
#include "table/view/CardHandView.h"
#include "table/view/PlayerBoardSmall.h"
#include "table/view/ReplayBoard.h"

namespace {

constexpr uint32_t kInLeftDown = 19840328;
constexpr uint32_t kInRightDown = 19840332;

// One row describes one sort button; CreateButtons uses the row's index as the index in
// sortButtons_, so the rows must keep the member order.
struct ButtonPlace {
  const char* image;
  uint32_t code;
  const char* toolTip;
};

// The sort buttons in their member order, with their places from the
// area's right and bottom edges.
constexpr ButtonPlace kSortButtons[6] = {
    {"btn_Sort1", kEvSortSingles, "单张"},   {"btn_Sort2", kEvSortPairs, "对子"},
    {"btn_Sort3", kEvSortTriples, "三张"},   {"btn_SortBomb", kEvSortBombs, "炸弹"},
    {"btn_SortBig", kEvSortBySize, "大小排序"}, {"btn_SortType", kEvSortByCount, "张数排序"},
};
// Distance of each button's centre from the area's right edge, indexed like kSortButtons and not
// from left to right. On screen the row reads by size (167), by count (137), singles, pairs,
// triples, bombs (17).
constexpr int32_t kSortButtonRight[6] = {107, 77, 47, 17, 167, 137};

// value modulo n, from 0 to n - 1, worked in 64 bits: a seat from a record
// may be any 32-bit number.
int32_t SeatModulo(int64_t value, int32_t n) { return int32_t((value % n + n) % n); }

int32_t ImageHeight(GameObject* self, const char* name) {
  ImageInfo info;
  self->GetResource(&info, name, 0);
  return info.height;
}

}  // namespace

CardTableView::CardTableView() = default;

int32_t CardTableView::OwnSeat() const {
  CTableClient* app = GetApp();
  return app != nullptr ? app->GetMySeat() : 0;
}

// Never answers zero or less, because the result is the divisor in SeatModulo; 4 stands in when
// there is no application or no usable count.
int32_t CardTableView::SeatCount() const {
  CTableClient* app = GetApp();
  const int32_t n = app != nullptr ? app->GetSeatCount() : 4;
  return n > 0 ? n : 4;
}

// Counts on from the own seat and wraps. With 4 seats and own seat 2, position 3 gives (2 + 3) % 4
// = seat 1; a position outside the table gives -1.
int32_t CardTableView::ViewPosToSeat(int32_t position) const {
  const int32_t n = SeatCount();
  if (position < 0 || position >= n) return -1;
  return SeatModulo(int64_t(OwnSeat()) + position, n);
}

// Inverse of ViewPosToSeat. With 4 seats and own seat 2, seat 1 gives -1, which SeatModulo wraps
// to position 3. The -1 for an invalid seat makes GetBoard answer null.
int32_t CardTableView::SeatToViewPos(int32_t seat) const {
  const int32_t n = SeatCount();
  if (seat < 0 || seat >= n) return -1;
  return SeatModulo(int64_t(seat) - OwnSeat(), n);
}

// Adding n - 1 steps back one seat: of 4 seats, 0 gives 3. Unlike the view position conversions
// this has no range check, so an invalid seat is wrapped into a valid one and callers must test
// for -1 themselves.
int32_t CardTableView::PrevSeat(int32_t seat) const {
  const int32_t n = SeatCount();
  return SeatModulo(int64_t(seat) + n - 1, n);
}

int32_t CardTableView::NextSeat(int32_t seat) const {
  const int32_t n = SeatCount();
  return SeatModulo(int64_t(seat) + 1, n);
}

// Also null for slots at or above GetCardIdSpace, which CreateCards leaves empty.
CardHandView* CardTableView::GetCard(int32_t slot) const {
  return slot >= 0 && slot < kCardSlots ? cards_[slot] : nullptr;
}

PlayerBoardSmall* CardTableView::GetBoard(int32_t position) const {
  return position >= 0 && position < kBoardSlots ? boards_[position] : nullptr;
}

// Points into the live table state, not at a copy: callers see later changes, and writing through
// it changes the state.
int32_t* CardTableView::GetTrickRecord() {
  CTableClient* app = GetApp();
  CTableState* table = app != nullptr ? app->GetTableState() : nullptr;
  return table != nullptr ? &table->GetCardBlock()->tableSeat : nullptr;
}

void CardTableView::OnCreate() {
  CreateClock();
  CreateBackground();
  CreateInputLayer();
  CreatePlayerBoards(PlayerBoardCount());
  CreateCards();
  CreateButtons();
  CTableState* table = Table();
  // A hand already under way when the view is made is not reset; only a missing state or a hand
  // not yet started is.
  if (table == nullptr || !table->IsHandStarted()) ResetTable();
  handCursor_ = SystemCursorHandle(WidgetCursor::kHand);
  arrowCursor_ = SystemCursorHandle(WidgetCursor::kArrow);
  sortMode_ = 1;
  // The mode to return to starts equal to the current one, so there is a valid mode before the
  // first change.
  previousSortMode_ = 1;
  ApplyGameSettings();
}

void CardTableView::CreateClock() {
  clock_ = new ImageNumber();
  Attach(clock_);
  clock_->Create("digiti_Clock", 2);
  clock_->SetZ(10500.0);
  clock_->Refresh();
}

void CardTableView::CreateBackground() {
  ImageInfo image;
  GetResource(&image, "bit_BkgPattern", 0);
  background_ = dynamic_cast<PictureObject*>(CreatePicture(&image));
  if (background_ != nullptr) {
    // Far below the depth of the other objects made here, so the pattern stays behind them.
    background_->SetZ(-999990.0);
    background_->Activate();
    background_->Refresh();
  }
  ImageNumber* pen = new ImageNumber();
  Attach(pen);
  pen->SetName("DigitPen");
  pen->Create("digit_Pen", 2);
  ImageInfo plus, minus;
  // Frames 10 and 11 of the digit image hold the signs; they are added as glyphs so that this pen
  // can write signed numbers. The second pen gets none.
  GetResource(&plus, "digit_Pen", 10);
  GetResource(&minus, "digit_Pen", 11);
  pen->AddGlyph("+", &plus);
  pen->AddGlyph("-", &minus);
  pen->SetZ(10500.0);
  ImageNumber* pen2 = new ImageNumber();
  Attach(pen2);
  pen2->SetName("DigitPen2");
  pen2->Create("digit_Pen2", 2);
  pen2->SetZ(10500.0);
  ImageInfo hint;
  GetResource(&hint, "过牌提示", 0);
  // Only created here; OnLayout places it below the throw button.
  passHint_ = dynamic_cast<PictureObject*>(CreatePicture(&hint));
}

void CardTableView::CreateInputLayer() {
  inputLayer_ = CreateObject();
  if (inputLayer_ == nullptr) return;
  AddChild(inputLayer_, 0);
  SetInputListener(inputLayer_->GetId());
  // A right press anywhere throws; any press ends a pending hover.
  SubscribeInput(kInRightDown, MakeEventRecord(GetId(), kEvRightClickThrow));
  // The right press is subscribed twice on purpose: it raises both the throw and the table click,
  // while a left press raises only the click.
  SubscribeInput(kInRightDown, MakeEventRecord(GetId(), kEvTableClick));
  SubscribeInput(kInLeftDown, MakeEventRecord(GetId(), kEvTableClick));
}

void CardTableView::CreatePlayerBoards(int32_t count) {
  // Clamped to the size of boards_, since later loops run to boardCount_.
  boardCount_ = std::min(std::max(count, 0), kBoardSlots);
  for (int32_t s = 0; s < boardCount_; ++s) {
    // Loops over seats but stores by view position: with own seat 2 of 4, seat 2 goes to slot 0,
    // seat 3 to 1 and seat 0 to 2. Seats beyond the seat count get no board.
    const int32_t p = SeatToViewPos(s);
    if (p < 0) continue;
    PlayerBoardSmall* board = MakePlayerBoard();
    boards_[p] = board;
    Attach(board);
    board->Create(p);
  }
}

PlayerBoardSmall* CardTableView::MakePlayerBoard() { return new PlayerBoardSmall(); }

CardHandView* CardTableView::MakeCard() { return new CardHandView(); }

void CardTableView::CreateCards() {
  // An override of GetCardIdSpace may ask for fewer widgets, but never for more than the array
  // holds.
  const int32_t n = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < n; ++i) {
    CardHandView* card = MakeCard();
    cards_[i] = card;
    Attach(card);
    card->Deactivate();
    card->Refresh();
  }
}

ImageButton* CardTableView::CreateButton(const char* imageName, uint32_t clickCode,
                                         const char* toolTip, intptr_t userValue,
                                         uint32_t buttonFlags, uint32_t pictureFlags) {
  ImageButton* button = new ImageButton();
  Attach(button);
  ImageInfo image;
  GetResource(&image, imageName, 0);
  // The event carries the view's own id, so the click comes back to this view and not to the
  // button.
  EventRecord click = MakeEventRecord(GetId(), clickCode);
  button->Create(&image, &click, buttonFlags, pictureFlags);
  button->SetSound(1, "SndTouchButton");
  button->SetSound(2, "SndHitButton");
  button->SetZ(10000.0);
  button->SetUserData(userValue);
  if (toolTip != nullptr) AttachToolTip(button, toolTip);
  return button;
}

void CardTableView::AttachToolTip(SceneObject* target, const char* text) {
  ToolTip* tip = new ToolTip();
  Attach(tip);
  tip->AttachTo(target, text, 120);
}

void CardTableView::CreateButtons() {
  startButton_ = CreateButton("btn_StartGame", kEvStartGame, nullptr, 1, 0, 0);
  throwButton_ = CreateButton("btnThrow", kEvThrow, nullptr, 1, 0, 0);
  passButton_ = CreateButton("btnPass", kEvPass, nullptr, 1, 0, 0);
  hintButton_ = CreateButton("btnRemaind", kEvHint, nullptr, 1, 0, 0);
  for (int i = 0; i < 6; ++i) {
    sortButtons_[i] = CreateButton(kSortButtons[i].image, kSortButtons[i].code,
                                   kSortButtons[i].toolTip, 1, 0, 0);
  }
  autoPlayButton_ = CreateButton("btn_AutoPlay", kEvAutoPlay, nullptr, 1, 0, 0);
  resultButton_ = CreateButton("btn_CheckResult", kEvCheckResult, nullptr, 1, 0, 0);
  watchButton_ = CreateButton("btn_AskCardView", kEvAskCardView, nullptr, 1, 0, 0);
  ImageButton* all[] = {startButton_, throwButton_, passButton_, hintButton_,
                        autoPlayButton_, resultButton_, watchButton_};
  // Buttons start hidden; the course of the game decides when each is shown.
  for (ImageButton* b : all) {
    b->Deactivate();
    b->Refresh();
  }
  for (ImageButton* b : sortButtons_) {
    b->Deactivate();
    b->Refresh();
  }
}

// Ignores the size passed in and measures the images instead, so replacing an image changes the
// published sizes. OnLayout calls it first because the button row reads the plate height back.
void CardTableView::SetSkinProperties(int32_t, int32_t) {
  ImageInfo large, small, plate;
  GetResource(&large, "牌背面71x96", 0);
  GetResource(&small, "牌背面50x68", 0);
  GetResource(&plate, "PlayerBoardSmall", 0);
  SetIntProperty(kPropCardWidth, large.width);
  SetIntProperty(kPropCardHeight, large.height);
  SetIntProperty(kPropSmallCardWidth, small.width);
  SetIntProperty(kPropSmallCardHeight, small.height);
  SetIntProperty(kPropPlateHeight, plate.height);
  SetIntProperty(kPropOwnChatColour, 4227072);
  SetIntProperty(kPropBackInGameColour, 16150832);
  SetIntProperty(kPropTextColour, 4210752);
}

void CardTableView::SetArea(const EngineRect& area) {
  // The old area must be read before the base class stores the new one; afterwards the two could
  // not be told apart.
  EngineRect before;
  GetArea(&before);
  GameViewBase::SetArea(area);
  if (before.left == area.left && before.top == area.top && before.right == area.right &&
      before.bottom == area.bottom) {
    return;
  }
  QefLogWrite("table view: area %d,%d %dx%d ask=%d,%d", area.left, area.top, area.right - area.left,
              area.bottom - area.top, watchButton_ != nullptr ? static_cast<int32_t>(watchButton_->GetX()) : -1,
              watchButton_ != nullptr ? static_cast<int32_t>(watchButton_->GetY()) : -1);
}

void CardTableView::OnLayout() {
  EngineRect area;
  GetArea(&area);
  const int32_t L = area.left, T = area.top, R = area.right, B = area.bottom;
  const int32_t W = R - L, H = B - T;
  const int32_t cx = L + W / 2;
  SetSkinProperties(W, H);
  if (background_ != nullptr) {
    background_->MoveTo(L + W / 2, T + H / 2);
    background_->Refresh();
  }
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    if (cards_[i] == nullptr) continue;
    cards_[i]->ChooseCardImages();
    cards_[i]->UpdateLook();
  }
  for (int32_t s = 0; s < boardCount_; ++s) {
    // A seat without a view position yields a null board and is skipped.
    if (PlayerBoardSmall* board = GetBoard(SeatToViewPos(s))) board->Layout();
    LayoutSeatCards(s);
  }
  PositionStartButton();
  PositionWaitPicture();
  const int32_t h = cards_[0] != nullptr ? cards_[0]->GetCardHeight() : 0;
  // Replaces the height SetSkinProperties took from the back image with the one the card widgets
  // report, which a derived card may change.
  SetIntProperty(kPropCardHeight, h);
  // Leaves 30 pixels between the row's lower edge and a card standing on the plate. With T 0, H
  // 600, card 96, plate 100 and button height 30, the card's top is at 404 and yb is 600 - 96 -
  // 100 - 30 - 15 = 359, so the buttons end at 374.
  const int32_t yb = static_cast<int32_t>(H - h + T - GetIntProperty(kPropPlateHeight) - 30 -
                                          passButton_->GetHeight() * 0.5);
  passButton_->MoveTo(cx - 80, yb);
  throwButton_->MoveTo(cx, yb);
  hintButton_->MoveTo(cx + 80, yb);
  CTableClient* app = GetApp();
  CTableState* table = app != nullptr ? app->GetTableState() : nullptr;
  const int32_t turn = table != nullptr ? table->GetSeatOnTurn() : -1;
  if (turn >= 0 && turn < boardCount_ && clock_ != nullptr) {
    if (PlayerBoardSmall* board = GetBoard(SeatToViewPos(turn))) {
      const int32_t* trick = GetTrickRecord();
      BoardPoint p;
      // The last argument is 1 only when a trick record exists and is empty (word 0 is -1), that
      // is, when the seat on turn leads.
      board->GetClockPoint(&p, trick != nullptr && trick[0] == -1 ? 1 : 0);
      clock_->MoveTo(p.x, p.y);
    }
  }
  for (int i = 0; i < 6; ++i) sortButtons_[i]->MoveTo(R - kSortButtonRight[i], B - 17);
  if (autoPlayButton_ != nullptr) autoPlayButton_->MoveTo(L + 37, B - 18);
  if (resultButton_ != nullptr) resultButton_->MoveTo(L + 107, B - 18);
  // Nearly the same spot as the auto-play button, so the two overlap if both are shown.
  if (watchButton_ != nullptr) watchButton_->MoveTo(L + 35, B - 20);
  // Taken from the throw button's place, so it must follow that button's move above.
  if (passHint_ != nullptr) passHint_->MoveTo(throwButton_->GetX(), throwButton_->GetY() + 28.0);
  if (infoBox_ != nullptr) {
    const bool match = app != nullptr && app->IsMatch();
    // MoveTo takes the centre, hence the half sizes below. A match box sits flush in the corner,
    // others 10 pixels in: with L 0 and width 200 the centre is at 100 or 110.
    const double left = match ? L : L + 10;
    const double top = match ? T : T + 10;
    infoBox_->MoveTo(left + infoBox_->GetWidth() / 2, top + infoBox_->GetHeight() / 2);
  }
  if (resultBox_ != nullptr) resultBox_->MoveTo(cx, T + H / 2);
  RepaintAll();
}

int32_t CardTableView::IsBoardFigureShown(int32_t position) const {
  PlayerBoardSmall* board = GetBoard(position);
  return board != nullptr ? board->IsFigureShown() : 0;
}

CardTableView::AreaBox CardTableView::MeasureArea() const {
  EngineRect a;
  GetArea(&a);
  AreaBox box;
  box.left = a.left;
  box.top = a.top;
  box.W = a.right - a.left;
  box.H = a.bottom - a.top;
  box.cx = a.left + box.W / 2;
  return box;
}

// With the own figure shown the button moves right and above the plate: for height 600 and plate
// 100 it stands at 600 - 100 - 135 = 365, otherwise at 3 * 600 / 4 = 450.
void CardTableView::PositionStartButton() {
  if (startButton_ == nullptr) return;
  const AreaBox a = MeasureArea();
  if (IsBoardFigureShown(0)) {
    const int32_t hb = ImageHeight(this, "PlayerBoardSmall");
    startButton_->MoveTo(a.cx + 125, a.top + a.H - hb - 135);
  } else {
    startButton_->MoveTo(a.cx, a.top + 3 * a.H / 4);
  }
}

void CardTableView::ShowStartButton() {
  // Placed again on each showing, because the own board's figure may have come or gone since the
  // last layout.
  PositionStartButton();
  startButton_->Activate();
  startButton_->Refresh();
  StartIdleKickTimer();
}

void CardTableView::ShowWaitPicture() {
  CTableClient* app = GetApp();
  if (app != nullptr && app->IsGameRunning()) return;
  // Made on first use and kept; HideWaitPicture only deactivates it, so later calls reuse the same
  // picture.
  if (waitPicture_ == nullptr) {
    ImageInfo image;
    GetResource(&image, "waitsolo", 0);
    waitPicture_ = dynamic_cast<PictureObject*>(CreatePicture(&image));
    if (waitPicture_ == nullptr) return;
    waitPicture_->SetZ(52000.0);
  }
  PositionWaitPicture();
  // Whole periods without end.
  StartFrameAnimation(waitPicture_, kFrameAnimCycles, 0, 0, 100, nullptr);
  waitPicture_->Activate();
  waitPicture_->Refresh();
}

void CardTableView::HideWaitPicture() {
  if (waitPicture_ == nullptr) return;
  // The animation has no end of its own, so it must be stopped here or it would keep running on
  // the hidden picture.
  StopObjectActions(waitPicture_->GetId());
  waitPicture_->Deactivate();
  waitPicture_->Refresh();
}

void CardTableView::PositionWaitPicture() {
  if (waitPicture_ == nullptr) return;
  const AreaBox a = MeasureArea();
  if (IsBoardFigureShown(0)) {
    const int32_t hb = ImageHeight(this, "PlayerBoardSmall");
    const double hp = waitPicture_->GetHeight();
    // The middle of the area, or higher if needed to keep 270 pixels between the picture and the
    // plate. With height 600, plate 100 and picture 60 the choice is between 300 and 600 - 100 -
    // 270 - 30 = 200, so 200 is taken.
    const double y = std::min<double>(a.H / 2, a.H - hb - 270 - hp * 0.5);
    waitPicture_->MoveTo(a.cx, a.top + y);
  } else {
    waitPicture_->MoveTo(a.cx, a.top + 3 * a.H / 4);
  }
}

void CardTableView::OnTableReady() {
  // Create gave the board its view position; the seat number is set here, and only for the own
  // board.
  if (PlayerBoardSmall* own = boards_[0]) own->SetSeat(OwnSeat());
  // The board is made once, the view being attached by now.
  CreateReplayBoard();
  CTableClient* app = GetApp();
  ReplayBoard* board = GetReplayBoard();
  // The replay board exists in ordinary games too, but a file is opened only in replay mode.
  if (app == nullptr || !app->IsReplayMode() || board == nullptr) return;
  board->OpenReplayFile(app->GetReplayFilePath().c_str());
  EngineRect a;
  GetArea(&a);
  if (SceneObject* o = board->GetBoardObject()) {
    o->MoveTo((a.left + a.right) / 2, (a.top + a.bottom) / 2);
    o->Refresh();
  }
}

bool CardTableView::IsLookerOn() const {
  CTableClient* app = GetApp();
  return app != nullptr && app->GetMyTable() != 0;
}

// Null both without an application and without a table state, so callers need a single check.
CTableState* CardTableView::Table() const {
  CTableClient* app = GetApp();
  return app != nullptr ? app->GetTableState() : nullptr;
}

// Without an application the line is dropped silently.
void CardTableView::SystemText(const std::string& line) {
  if (CTableClient* app = GetApp()) app->ShowSystemText(line.c_str());
}
