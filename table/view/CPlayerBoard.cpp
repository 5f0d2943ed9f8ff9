/*
 * Builds and runs one player's board at the edge of the table: the name plate with its score, two
 * counter boxes and remaining cards, plus a speech bubble, a figure and a finishing picture.
 * Create makes most parts once, and Layout then places them by screen position, 0 at the bottom, 1
 * left, 2 top and 3 right, which is separate from the seat number. The update methods pull their
 * values from the table state and from the shared bomb counters, so they can be repeated at will.
 * Counting and fireworks run on timers and report their end to HandleEvent, which settles the
 * display.
 */
#include "table/view/CPlayerBoard.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/CTableClient.h"
#include "client/CTableState.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/object/TimedActionSteps.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/core/util/EngineText.h"
#include "engine/widgets/ImageNumber.h"
#include "engine/widgets/ImageText.h"
#include "net/QefLog.h"
#include "table/view/TableViewHost.h"
#include "table/view/ViewSupport.h"

namespace {

constexpr uint32_t kColourKey = 0xFF00FF;
constexpr uint32_t kBodyFlags = 0x1BC0EB;
constexpr uint32_t kPlateChildFlags = 0x180A2;
constexpr uint32_t kFireworksFlags = 0x18082;
constexpr int32_t kBubbleWidth = 187;
constexpr int32_t kBubbleHeight = 140;
constexpr int32_t kBubbleTextWidth = 155;
constexpr int32_t kBubbleTextHeight = 75;
constexpr int32_t kCounterWidth = 150;
// DrawCounterBox centres its digits by this height, so both counter boxes have to be created with
// it.
constexpr int32_t kCounterHeight = 44;
constexpr uint32_t kNameColour = 0x22D6F4;
constexpr uint32_t kInEnter = 19840325;
// Bit of the table flags while the cards are out.
constexpr int32_t kCardsOutBit = 0x100;
// Pulses of the auto-play and offline icon.
constexpr int32_t kPulseCycles = 3;

}  // namespace

CPlayerBoard::~CPlayerBoard() { bubbleFaces_.clear(); }

// Without an app or a table the cards count as not out, which lets UpdateBigBombCounter hide a
// counter at 0.
bool CPlayerBoard::CardsOut() const {
  CTableClient* app = GetApp();
  CTableState* table = app != nullptr ? app->GetTableState() : nullptr;
  return table != nullptr && (table->GetTableFlags() & kCardsOutBit) != 0;
}

// The range check keeps an empty seat, -1, from indexing the seats; it yields 0, which UpdateScore
// treats as nothing to show.
int32_t CPlayerBoard::SeatPoints() const {
  CTableClient* app = GetApp();
  CTableState* table = app != nullptr ? app->GetTableState() : nullptr;
  if (table == nullptr || seat_ < 0 || seat_ >= kSeats) return 0;
  return table->GetCardBlock()->seats[seat_].trickPoints;
}

// If the plate can't be made, nothing after it is built either, which is why the later methods
// test their parts for null.
void CPlayerBoard::Create(int32_t position) {
  position_ = position;
  CreatePlate();
  if (plate_ == nullptr) return;
  // Depths relative to the plate's default one, before it moves up.
  const double z = plate_->GetZ();
  // The figure is not made a child of the plate here, so Layout moves it separately and the
  // plate's turning is not applied to it.
  ownFigure_ = CreateFigureCanvas();
  if (ownFigure_ != nullptr) {
    ownFigure_->SetZ(z + 0.1);
    ownFigure_->SetAngle(0);
  }
  bubble_ = dynamic_cast<CanvasObject*>(CreateCanvas(kBubbleWidth, kBubbleHeight, kColourKey));
  bubbleText_ = dynamic_cast<CanvasObject*>(CreateCanvas(kBubbleTextWidth, kBubbleTextHeight, kColourKey));
  if (bubble_ != nullptr && bubbleText_ != nullptr) {
    bubble_->SetTopLayer();
    bubble_->SetZ(2000.0);
    bubble_->SetAngle(0);
    // The text is placed relative to the bubble before it becomes its child: 20 lower for the top
    // position, 5 higher for the others.
    bubbleText_->MoveTo(bubble_->GetX(), bubble_->GetY() + (position == 2 ? 20 : -5));
    bubbleText_->SetZ(2000.1);
    // A phrase is never read as markup.
    bubbleText_->SetTagParsing(false);
    bubble_->AddChild(bubbleText_, kBodyFlags);
  }
  CTableClient* app = GetApp();
  const bool match = app != nullptr && app->IsMatch();
  scoreNumber_ = new ImageNumber();
  Attach(scoreNumber_);
  scoreNumber_->Create(match ? "ScoreDigitMatch" : "ScoreDigit", match ? 2 : 4);
  ImageInfo unit;
  GetResource(&unit, match ? "ScoreUniteMatch" : "ScoreUnite", 0);
  // The glyph is registered under the same string that the suffix uses, so the two have to be
  // changed together.
  scoreNumber_->AddGlyph("分", &unit);
  scoreNumber_->SetSuffix("分");
  scoreNumber_->SetZ(z + 0.1);
  plate_->AddChild(scoreNumber_, kPlateChildFlags);

  ImageInfo sparks;
  GetResource(&sparks, "烟花", 0);
  fireworks_ = dynamic_cast<PictureObject*>(CreatePicture(&sparks));
  if (fireworks_ != nullptr) fireworks_->SetZ(z + 0.2);
  bigBombBox_ = dynamic_cast<CanvasObject*>(CreateCanvas(kCounterWidth, kCounterHeight, kColourKey));
  if (bigBombBox_ != nullptr) {
    bigBombBox_->SetZ(z + 0.1);
    // The fireworks hang on the counter box rather than on the plate, so they belong to the box
    // that UpdateBigBombCounter places.
    if (fireworks_ != nullptr) bigBombBox_->AddChild(fireworks_, kFireworksFlags);
    plate_->AddChild(bigBombBox_, kPlateChildFlags);
  }
  prizeBox_ = dynamic_cast<CanvasObject*>(CreateCanvas(kCounterWidth, kCounterHeight, kColourKey));
  if (prizeBox_ != nullptr) {
    prizeBox_->SetZ(z + 0.1);
    plate_->AddChild(prizeBox_, kPlateChildFlags);
  }

  CreateRestCards(4);
  restCards_->SetZ(z + 0.1);
  CreateStatusIcon(-10);

  // Nicknames come from the network: never markup.
  plate_->SetTagParsing(false);
  FinishPlate();
}

// A seat of -1 is ignored here; emptying the board is the task of ClearSeat. The mark is dropped
// so that a new player doesn't inherit it.
void CPlayerBoard::SetSeat(int32_t seat) {
  if (seat == -1) return;
  mark_ = 0;
  PlayerBoardSmall::SetSeat(seat);
}

void CPlayerBoard::ClearSeat() {
  if (plate_ != nullptr) plate_->Unsubscribe(kInEnter);
  // Hidden here explicitly, because the counter updates return at once for an empty seat and could
  // not hide their boxes later.
  SceneObject* parts[] = {scoreNumber_, bigBombBox_, prizeBox_, finishPicture_};
  for (SceneObject* part : parts) {
    if (part == nullptr) continue;
    part->Deactivate();
    part->Refresh();
  }
  mark_ = 0;
  PlayerBoardSmall::ClearSeat();
}

void CPlayerBoard::ResetHand() {
  if (scoreNumber_ != nullptr) {
    scoreNumber_->SetValue(0);
    scoreNumber_->Deactivate();
    scoreNumber_->Refresh();
  }
  turnMark_ = 0;
  // The prize box must be hidden here, since UpdatePrizeCounter leaves it alone when the new
  // hand's count is 0.
  SceneObject* parts[] = {restCards_, bigBombBox_, prizeBox_};
  for (SceneObject* part : parts) {
    if (part == nullptr) continue;
    part->Deactivate();
    part->Refresh();
  }
  DrawPlate();
  HideReady();
  HideFinishRank();
}

void CPlayerBoard::DrawPlate() {
  if (seat_ == -1 || plate_ == nullptr) return;
  PlateName nick;
  // The frame index joins two states: the mark adds 2 and hovering adds 1, so a marked plate under
  // the mouse uses frame 3. The call also supplies the name, which is drawn over the frame
  // afterwards.
  DrawPlateFrame((mark_ ? 2 : 0) + (hover_ ? 1 : 0), &nick);
  const int32_t w = plate_->GetPixelWidth();
  const int32_t h = plate_->GetPixelHeight();
  plate_->SetColor(kNameColour, 1.0);
  plate_->SetFont(14, 400, "宋体");
  plate_->DrawTextCentered(w / 2, h / 2, nick.text);
  plate_->Refresh();
}

// Places the board against its edge. With an area 600 high starting at 0 and a plate 60 high, h is
// 30: position 0 puts the plate at y 570 and the figure at 600 - 60 - 135 = 405. An unknown
// position changes nothing.
void CPlayerBoard::Layout() {
  if (plate_ == nullptr) return;
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  const int32_t h = plate_->GetPixelHeight() / 2;
  double x = 0, y = 0, angle = 0, fx = 0, fy = 0;
  switch (position_) {
    case 0:
      x = a.left + W / 2; y = a.top + H - h;
      fx = x; fy = a.top + H - 2 * h - 135.0;
      break;
    case 1:
      x = a.left + h - 1; y = a.top + H / 2; angle = 270;
      fx = a.left + 2 * h - 1 + 67.5; fy = y;
      break;
    case 2:
      x = a.left + W / 2; y = a.top + h + 1;
      fx = x; fy = a.top + 2 * h + 1 + 135.0;
      break;
    case 3:
      x = a.left + W - h; y = a.top + H / 2; angle = 90;
      fx = a.left + W - 2 * h - 67.5; fy = y;
      break;
    default:
      return;
  }
  // The move is made unturned and the final angle set afterwards, so a side board's old angle
  // doesn't affect its placing.
  SetAngle(0);
  MoveTo(x, y);
  SetAngle(angle);
  if (ownFigure_ != nullptr) {
    ownFigure_->MoveTo(fx, fy);
    ownFigure_->Refresh();
  }
  LayoutStatePicture();
  DrawPlate();
  LayoutFinishRank(0);
  // The score and counters are placed from the plate's coordinates, so they follow once the plate
  // stands in its new place.
  if (seat_ != -1) {
    UpdateScore();
    UpdateBigBombCounter();
    UpdatePrizeCounter();
  }
}

// A shown figure pushes the picture 127 to the right at the bottom and top positions, so that they
// don't share one spot. At the bottom it also takes about the height Layout gives the figure, 135
// beyond the plate.
void CPlayerBoard::LayoutStatePicture() {
  if (statePicture_ == nullptr) return;
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  const int32_t d = GetIntProperty(50019) < 132 ? 200 : 222;
  const int32_t ph = plate_ != nullptr ? plate_->GetPixelHeight() : 0;
  const bool figure = IsFigureShown() != 0;
  double x = 0, y = 0;
  switch (position_) {
    case 0:
      if (figure) { x = a.left + W / 2 + 127; y = a.top + H - ph - 135; }
      else { x = a.left + W / 2; y = a.top + H - d; }
      break;
    case 1: x = a.left + d; y = a.top + H / 2; break;
    case 2:
      x = a.left + W / 2 + (figure ? 127 : 0);
      y = a.top + d;
      break;
    case 3: x = a.left + W - d; y = a.top + H / 2; break;
    default: return;
  }
  statePicture_->MoveTo(x, y);
  statePicture_->Refresh();
}

// Fills out, which must not be null, and returns the same pointer. Coordinates are worked out from
// 0 and the area's origin is added at the end. For an area 800 by 600 with k at 100, position 0
// gives y 452 and, outside the GetMyTable case, x 320 for flag 1 or 200 otherwise.
BoardPoint* CPlayerBoard::GetClockPoint(BoardPoint* out, int32_t flag) {
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  const int32_t k = GetIntProperty(50019) + GetIntProperty(50016);
  CTableClient* app = GetApp();
  double x = 0, y = 0;
  switch (position_) {
    case 0:
      y = H - k - 48;
      if (app != nullptr && app->GetMyTable() != 0) x = W / 2;
      else if (flag == 1) x = W / 2 - 80;
      else x = W / 2 - 200;
      break;
    case 1: x = k + 30; y = H / 2; break;
    case 2:
      // With three seats, position 2 gets the same point at the right edge as position 3.
      if (SeatCount() == 3) { x = W - k - 30; y = H / 2; }
      else { x = W / 2; y = k + 30; }
      break;
    default: x = W - k - 30; y = H / 2; break;
  }
  out->x = a.left + x;
  out->y = a.top + y;
  return out;
}

int32_t CPlayerBoard::PulseCycles() const { return kPulseCycles; }

void CPlayerBoard::ShowFigure() {
  CTableClient* app = GetApp();
  if (ownFigure_ == nullptr || app == nullptr || app->GetRootScene() == nullptr) return;
  // Painted before it is activated, so a failed painting leaves the figure's visibility as it was.
  if (!PaintFigure(ownFigure_)) return;
  ownFigure_->Activate();
  ownFigure_->Refresh();
}

void CPlayerBoard::ShowFinishRank(int32_t rank) {
  if (rank < 1 || rank > kFinishBirdKing) {
    QefLogWrite("player board: finish rank %d is no rank, not shown", rank);
    return;
  }
  const bool birdKing = rank == kFinishBirdKing;
  ImageInfo image;
  // Places count from 1 and frames from 0, so rank 2 takes frame 1; the bird king has a picture of
  // its own.
  GetResource(&image, birdKing ? "pic_鸟王" : "名次", birdKing ? 0 : rank - 1);
  // The picture is made on first use and afterwards just gets a new image, keeping its layer and
  // depth.
  if (finishPicture_ == nullptr) {
    finishPicture_ = dynamic_cast<PictureObject*>(CreatePicture(&image));
    if (finishPicture_ == nullptr) return;
    finishPicture_->SetTopLayer();
    finishPicture_->SetZ(10000.0);
  } else {
    finishPicture_->SetImage(&image, true);
  }
  LayoutFinishRank(birdKing ? 1 : 0);
  finishPicture_->Activate();
  finishPicture_->Refresh();
}

void CPlayerBoard::HideFinishRank() {
  if (finishPicture_ == nullptr) return;
  finishPicture_->Deactivate();
  finishPicture_->Refresh();
}

// The bird king's picture stands 75 from the side edges, a place's 95; at the bottom and top both
// use 100.
void CPlayerBoard::LayoutFinishRank(int32_t birdKing) {
  if (finishPicture_ == nullptr) return;
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  double x = 0, y = 0;
  switch (position_) {
    case 0: x = a.left + W / 2; y = a.top + H - 100; break;
    case 1: x = a.left + (birdKing ? 75 : 95); y = a.top + H / 2; break;
    case 2: x = a.left + W / 2; y = a.top + 100; break;
    case 3: x = a.left + W - (birdKing ? 75 : 95); y = a.top + H / 2; break;
    default: return;
  }
  finishPicture_->MoveTo(x, y);
}

// Takes a point that holds for the unturned board: the angle is zeroed for the move and then
// restored, so the child is placed along the plate at the side positions too.
void CPlayerBoard::PlaceUpright(SceneObject* child, double x, double y) {
  const double angle = GetAngle();
  SetAngle(0);
  child->MoveTo(x, y);
  SetAngle(angle);
  Refresh();
}

void CPlayerBoard::UpdateScore() {
  if (scoreNumber_ == nullptr || plate_ == nullptr) return;
  const int32_t v = SeatPoints();
  // Set before the placing below, because the number's width, and with it x, depends on the
  // digits.
  scoreNumber_->SetValue(v);
  if (v != 0) scoreNumber_->Activate();
  else scoreNumber_->Deactivate();
  const double angle = GetAngle();
  SetAngle(0);
  scoreNumber_->MoveTo(std::trunc(plate_->GetLeft() + scoreNumber_->GetWidth() + 18), GetY() + 2);
  SetAngle(angle);
  Refresh();
}

// Shows a given value instead of the table's points, until the next UpdateScore reads those again.
// A value of 0 is ignored and doesn't clear the number.
void CPlayerBoard::SetScore(int32_t value) {
  if (value == 0 || scoreNumber_ == nullptr || plate_ == nullptr) return;
  scoreNumber_->StopCounting();
  scoreNumber_->SetValue(value);
  const double angle = GetAngle();
  SetAngle(0);
  scoreNumber_->MoveTo(std::trunc(plate_->GetLeft() + scoreNumber_->GetWidth() + 18), GetY());
  SetAngle(angle);
  scoreNumber_->Activate();
  scoreNumber_->Refresh();
  Refresh();
}

void CPlayerBoard::AnimateScore(int32_t delta) {
  if (delta == 0 || scoreNumber_ == nullptr) return;
  scoreNumber_->Activate();
  scoreNumber_->StopCounting();
  const EventRecord done = MakeEventRecord(GetId(), kEvBoardScoreCounted);
  // Counts on from the number shown, not from the table's points. The second argument grows with
  // the gain, 20 giving 5 and 100 giving 21; the added 1 keeps a small gain such as 3 from passing
  // 0.
  scoreNumber_->CountTo(scoreNumber_->GetValue() + delta, delta / 5 + 1, 100, &done);
}

// The box must exist; both callers check that. Returns the icon's width, which the prize counter
// needs for its placing. Without the digit pen just the icon is drawn.
int32_t CPlayerBoard::DrawCounterBox(CanvasObject* box, const char* image, int32_t value) {
  ImageText* pen = dynamic_cast<ImageText*>(FindByName("DigitPenTong"));
  box->Clear();
  ImageInfo icon;
  GetResource(&icon, image, 0);
  box->DrawImage(&icon, 0, 0, -1, -1, 0.0, 1.0);
  char text[16];
  std::snprintf(text, sizeof(text), "%d", value);
  if (pen != nullptr) {
    // Centres the digits and lifts them by 2: a cell 20 high starts at 22 - 10 - 2 = 10.
    pen->DrawTo(box, icon.width, kCounterHeight / 2 - pen->GetCellHeight() / 2 - 2, text, 1);
  }
  box->Refresh();
  return icon.width;
}

void CPlayerBoard::UpdateBigBombCounter() {
  if (bigBombBox_ == nullptr || seat_ < 0 || seat_ >= kSeats) return;
  // Without shared counters the value is 0, and the box then shows just while the cards are out.
  const int32_t n = bombCounters_ != nullptr ? bombCounters_->seat[seat_].scoreChange : 0;
  DrawCounterBox(bigBombBox_, "bit_tong", n);
  PlaceUpright(bigBombBox_, std::trunc(GetLeft() + 75 + nameRight_ + 10), GetY());
  // While the cards are out the counter shows also at 0.
  if (n == 0 && !CardsOut()) bigBombBox_->Deactivate();
  else bigBombBox_->Activate();
  bigBombBox_->Refresh();
}

void CPlayerBoard::UpdatePrizeCounter() {
  if (prizeBox_ == nullptr || seat_ < 0 || seat_ >= kSeats) return;
  const int32_t m = bombCounters_ != nullptr ? bombCounters_->seat[seat_].bonusUnits : 0;
  // A prize count of 0 leaves the box as it was.
  if (m == 0) return;
  const int32_t width = DrawCounterBox(prizeBox_, "bit_jiang", m);
  // The box stands after the 筒 counter's digits.
  char points[16];
  // A count other than 0 proves that the counters exist, so they are read here without a check.
  // The return value is the text's length: 120 gives 3 and moves the box by 36.
  const int32_t digits =
      std::snprintf(points, sizeof(points), "%d", bombCounters_->seat[seat_].scoreChange);
  PlaceUpright(prizeBox_, std::trunc(GetLeft() + 75 + 12 * digits + nameRight_ + width + 10), GetY());
  prizeBox_->Activate();
  prizeBox_->Refresh();
}

void CPlayerBoard::PlayFireworks() {
  if (fireworks_ == nullptr) return;
  if (fireworks_->GetFrameCount() > 0) {
    // A gain during running fireworks restarts them. The end event then hides the picture; without
    // frames no animation starts, and so no such event comes from here.
    StopObjectActions(fireworks_->GetId());
    const EventRecord done = MakeEventRecord(GetId(), kEvBoardFireworksEnded);
    StartFrameAnimation(fireworks_, kFrameAnimCycles, 1, 0, MinActionSteps(), &done);
  }
  fireworks_->Activate();
  fireworks_->Refresh();
}

void CPlayerBoard::ShowBigBombGain(int32_t delta) {
  // The counter is redrawn and placed first, as the fireworks are a child of its box. A loss
  // updates the number without fireworks.
  UpdateBigBombCounter();
  if (delta > 0) PlayFireworks();
}

void CPlayerBoard::RefreshPlayParts() {
  if (seat_ == -1) return;
  UpdateScore();
  UpdateBigBombCounter();
  UpdatePrizeCounter();
}

// Handles the ends of the board's own timed actions and returns 1 for them; other codes, and a
// null record, go to the base class.
int32_t CPlayerBoard::HandleEvent(EventRecord* record) {
  if (record != nullptr) {
    switch (record->code) {
      case kEvBoardScoreCounted:
        // Replaces the counted sum with the table's points, so a difference between the two
        // doesn't stay on screen.
        UpdateScore();
        return 1;
      case kEvBoardFireworksEnded:
        if (fireworks_ != nullptr) {
          StopObjectActions(fireworks_->GetId());
          fireworks_->Deactivate();
          fireworks_->Refresh();
        }
        return 1;
      case kEvBubbleTimeUp:
        // The timer has run out, so its id is dropped before the bubble is hidden and its faces
        // are cleared.
        bubbleTimer_ = 0;
        if (bubble_ != nullptr) {
          bubble_->Deactivate();
          bubble_->Refresh();
        }
        ClearBubbleFaces();
        return 1;
      default:
        break;
    }
  }
  return PlayerBoardSmall::HandleEvent(record);
}
