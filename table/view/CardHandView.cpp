/*
 * Draws one card of the table: its kind, screen position, index, count and face-up flag decide the
 * picture, angle, place and depth. Once those fields are set, UpdateLook clears the previous look
 * and draws by kind, taking the place from the position methods, which work from the area's size.
 * Mouse input is routed to the object named "MainGame" with the card's address as parameter. The
 * positions rely on the sizes set by OnCreate or ChooseCardImages, so these come before
 * UpdateLook.
 */
#include "table/view/CardHandView.h"

#include "client/CTableClient.h"
#include "engine/core/picture/PictureObject.h"
#include "rules/CardModel.h"
#include "table/view/TableViewHost.h"
#include "table/view/ViewSupport.h"

namespace {

constexpr uint32_t kBodyFlags = 0x1BC0EB;
constexpr uint32_t kInLeftDown = 19840328;
constexpr uint32_t kInLeftUp = 19840329;
constexpr uint32_t kInDrag = 19840331;
constexpr uint32_t kInRightDown = 19840332;
constexpr uint32_t kInEnter = 19840325;
constexpr uint32_t kInLeave = 19840326;
// Cards of one deal pile of the framework's deck.
constexpr int32_t kPileCards = 54;
constexpr uint32_t kNoTint = 0xFF00FF;
constexpr uint32_t kMarkTint = 0x50FF0000;

// Gives 0 when no object named "MainGame" is found, so that object has to exist before a card
// makes its routes.
uint32_t MainGameId(const SceneObject* self) {
  const GameObject* g = dynamic_cast<const GameObject*>(self);
  SceneObject* view = g != nullptr ? g->FindByName("MainGame") : nullptr;
  return view != nullptr ? view->GetId() : 0;
}

}  // namespace

EngineRect CardHandView::Area() const { return ViewAreaOf(this); }

std::pair<int32_t, int32_t> CardHandView::AreaSize() const {
  const EngineRect a = Area();
  return {a.right - a.left, a.bottom - a.top};
}

CardSpot CardHandView::InArea(CardSpot p) const {
  const EngineRect a = Area();
  p.x += a.left;
  p.y += a.top;
  return p;
}

void CardHandView::OnCreate() {
  ImageInfo small, large;
  GetResource(&small, "牌背面50x68", 0);
  GetResource(&large, "牌背面71x96", 0);
  smallWidth = small.width;
  smallHeight = small.height;
  cardWidth = large.width;
  cardHeight = large.height;
  picture = dynamic_cast<PictureObject*>(CreatePicture(&large));
  if (picture == nullptr) return;
  SetBody(picture, kBodyFlags);
  const uint32_t view = MainGameId(this);
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  // Drag is routed once, here; SetMouseRoutes does not touch it, so it stays when the other routes
  // are switched off.
  picture->SubscribeRoute(kInDrag, view, kEvCardDrag, self, 0);
  SetMouseRoutes(true);
}

void CardHandView::SetMouseRoutes(bool on) {
  if (picture == nullptr) return;
  // Old routes are dropped first, so switching on twice does not double the events.
  picture->Unsubscribe(kInLeftDown);
  picture->Unsubscribe(kInLeftUp);
  picture->Unsubscribe(kInRightDown);
  picture->Unsubscribe(kInEnter);
  picture->Unsubscribe(kInLeave);
  if (!on) return;
  const uint32_t view = MainGameId(this);
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  picture->SubscribeRoute(kInLeftDown, view, kEvCardPress, self, 0);
  picture->SubscribeRoute(kInLeftUp, view, kEvCardRelease, self, 0);
  picture->SubscribeRoute(kInRightDown, view, kEvCardRightPress, self, 0);
  picture->SubscribeRoute(kInEnter, view, kEvCardEnter, self, 0);
  picture->SubscribeRoute(kInLeave, view, kEvCardLeave, self, 0);
}

int32_t CardHandView::HandleEvent(EventRecord* record) {
  if (record != nullptr && record->code == kEvCardMoveEnded) {
    // Cleared before UpdateLook, because LookOnTable does not place a card that is still moving.
    moving = 0;
    UpdateLook();
    return 1;
  }
  return ProxyObject::HandleEvent(record);
}

// Picks the sizes by the area's width: 1280 gives mode 2 with 82x110 large cards, and only above
// 1400 does the small size grow too. Just the measures change here; the picture follows at the
// next UpdateLook.
void CardHandView::ChooseCardImages() {
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const char* large = "牌背面71x96";
  const char* small = "牌背面50x68";
  if (W <= 1000) {
    sizeMode = 1;
  } else if (W <= 1400) {
    sizeMode = 2;
    large = "牌背面82x110";
  } else {
    sizeMode = 3;
    large = "牌背面98x132";
    small = "牌背面71x96";
  }
  ImageInfo l, s;
  GetResource(&l, large, 0);
  GetResource(&s, small, 0);
  cardWidth = l.width;
  cardHeight = l.height;
  smallWidth = s.width;
  smallHeight = s.height;
}

// Empties the card, with -1 for no value, but keeps its sizes. Nothing is redrawn: UpdateLook has
// to run afterwards to hide the now idle card.
void CardHandView::Reset() {
  index = index2 = cardId = ownerSeat = screenPos = slot2 = -1;
  count = dealt = moving = raised = strongMark = faceUp = hoverMark = 0;
  spare[0] = spare[1] = 0;
  selectTime = 0;
  kind = kWidgetIdle;
  SetMouseRoutes(false);
}

int32_t CardHandView::GetHandSpacing() const {
  return sizeMode >= 3 ? 22 : (sizeMode == 2 ? 20 : 16);
}

int32_t CardHandView::GetOpenSpacing() const { return sizeMode >= 3 ? 16 : 13; }

const char* CardHandView::LargeName(bool face) const {
  if (sizeMode >= 3) return face ? "牌正面98x132" : "牌背面98x132";
  if (sizeMode == 2) return face ? "牌正面82x110" : "牌背面82x110";
  return face ? "牌正面71x96" : "牌背面71x96";
}

void CardHandView::ShowImage(const char* name, int32_t frame) {
  ImageInfo image;
  GetResource(&image, name, frame);
  picture->SetImage(&image, true);
}

void CardHandView::Place(const CardSpot& p) {
  posX = p.x;
  posY = p.y;
  MoveTo(p.x, p.y);
}

CardSpot CardHandView::GetDealPosition() {
  const auto [W, H] = AreaSize();
  CardSpot p;
  // Indexes 0 to 53 form the pile right of the middle, the rest the left one. Each pair of cards
  // lies 2 pixels lower: index 0 at H/2 - 216, index 53 at H/2 - 164.
  p.x = index < kPileCards ? W / 2 + smallWidth / 2 + 2 : W / 2 - smallWidth / 2 - 2;
  p.y = H / 2 + 2 * ((index % kPileCards) / 2) - 216;
  return InArea(p);
}

CardSpot CardHandView::GetHandPosition() {
  const auto [W, H] = AreaSize();
  const double h = picture != nullptr ? picture->GetHeight() : cardHeight;
  const int32_t s = GetHandSpacing();
  CardSpot p;
  switch (screenPos) {
    case 0: {
      const int32_t total = s * (count - 1) + cardWidth;
      // Centres the fan: with W 1000, spacing 16, no shift and five cards of width 71, total is
      // 135, so index 0 lands at 468 and index 4 at 532.
      p.x = W / 2 + s * index - s * ArrangedShift() + cardWidth / 2 - total / 2;
      p.y = static_cast<int32_t>(H - h * 0.5 - HandEdge());
      if (raised) p.y -= 10;
      CTableClient* app = CTableClient::Current();
      if (app != nullptr && app->GetMyTable() != 0 && !faceUp) p.x = W / 2;
      break;
    }
    // UpdateLook turns the side hands by 90 or 270 degrees, so half the height is their reach from
    // the edge.
    case 1: p.x = static_cast<int32_t>(h * 0.5 + HandEdge()); p.y = H / 2; break;
    case 2: p.x = W / 2; p.y = static_cast<int32_t>(h * 0.5 + HandEdge()); break;
    default: p.x = static_cast<int32_t>(W - (h * 0.5 + HandEdge())); p.y = H / 2; break;
  }
  return InArea(p);
}

CardSpot CardHandView::GetPlayedPosition() {
  const auto [W, H] = AreaSize();
  CTableClient* app = CTableClient::Current();
  const bool smallScreen = app != nullptr && app->IsSmallScreen();
  const int32_t s = GetHandSpacing();
  const int32_t n = count;
  const int32_t i = index;
  int32_t gap = n < 9 ? 70 : 40;
  if (smallScreen) gap = n < 9 ? 40 : 20;
  const int32_t top = cardHeight / 2 + (smallScreen ? 30 : 45);
  // An even count has no middle card, so it moves by half a spacing: four cards at spacing 16
  // stand at -24, -8, 8 and 24 from the middle.
  const int32_t half = n % 2 == 0 ? s / 2 : 0;
  CardSpot p;
  switch (screenPos) {
    case 1: p.x = s * i + s + cardWidth / 2 + smallHeight + gap; p.y = H / 2; break;
    case 3: p.x = W + s * i - s * n - smallHeight - cardWidth / 2 - gap; p.y = H / 2; break;
    case 2: p.x = W / 2 + s * i - s * (n / 2) + half; p.y = smallHeight + top + 48; break;
    default: p.x = W / 2 + s * i - s * (n / 2) + half; p.y = H - cardHeight - top - 40; break;
  }
  return InArea(p);
}

CardSpot CardHandView::GetRowPosition() {
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  CardSpot p;
  // The pitch is a card plus 20 pixels: four cards of width 82 stand at -153, -51, 51 and 153 from
  // the middle. The area's origin is already added, so the result must not go through InArea.
  p.x = a.left + W / 2 + (1 - count % 2) * ((cardWidth + 20) / 2) -
        (count / 2 - index) * (cardWidth + 20);
  p.y = a.top + H / 4;
  return p;
}

// Clears the alpha, turn and tint of the last look, since the cases of UpdateLook set only what
// differs. The caller has checked the picture.
void CardHandView::BeginLook() {
  SetAlpha(1.0);
  picture->SetAngle(0);
  picture->SetTint(kNoTint);
}

void CardHandView::SetShown(bool shown) {
  if (shown) Activate();
  else Deactivate();
  Refresh();
}

void CardHandView::UpdateLook() {
  if (picture == nullptr) return;
  BeginLook();
  const bool face = faceUp && IsValidCardId(cardId);
  switch (kind) {
    case kWidgetPile:
      ShowImage("牌背面50x68", 0);
      Place(GetDealPosition());
      SetZ(-index);
      break;
    case kWidgetHand:
      if (screenPos == 0) {
        LookOwnHand(1000.0);
      } else {
        ShowImage(face ? "牌正面50x68" : "牌背面50x68", face ? GetFaceFrame(cardId) : 0);
        // The side seats lie along the table's edge.
        CTableClient* app = CTableClient::Current();
        const int32_t seats = app != nullptr ? app->GetSeatCount() : 4;
        double angle = 0;
        if (screenPos == 1) angle = 270;
        else if (screenPos == 3 || (screenPos == 2 && seats == 3)) angle = 90;
        picture->SetAngle(angle);
        Place(GetHandPosition());
        // Depth falls with the index here but rises with it in the own hand, so the cards overlap
        // the other way round.
        SetZ(10.0 * (100 - index));
      }
      break;
    case kWidgetPlayed:
      LookOnTable(LargeName(face), face ? GetFaceFrame(cardId) : 0, GetPlayedPosition());
      break;
    default:
      SetShown(false);
      return;
  }
  SetShown(true);
}

void CardHandView::LookOwnHand(double zBase) {
  const bool face = faceUp && IsValidCardId(cardId);
  ShowImage(LargeName(face), face ? GetFaceFrame(cardId) : 0);
  if (strongMark) {
    SetAlpha(0.7);
    picture->SetTint(kMarkTint);
  } else if (hoverMark) {
    SetAlpha(0.9);
    picture->SetTint(kMarkTint);
  }
  // The size comes before the position, because GetHandPosition reads the picture's current
  // height.
  picture->SetSize(cardWidth, cardHeight);
  Place(GetHandPosition());
  SetZ(10.0 * index + zBase);
}

void CardHandView::LookOnTable(const char* image, int32_t frame, const CardSpot& p) {
  ShowImage(image, frame);
  picture->SetAlpha(1.0);
  // Positions are 324 apart, so their depths do not mix while indexes stay below 324: position 0
  // starts at 5240, position 3 at 4268.
  SetZ(5240.0 + index - 324.0 * screenPos);
  // The target is recorded even during a move; HandleEvent has the card placed there when the move
  // ends.
  posX = p.x;
  posY = p.y;
  if (!moving) MoveTo(p.x, p.y);
}

// The raised flag shows only at screen position 0, where GetHandPosition lifts the card by 10
// pixels.
void CardHandView::Select() {
  raised = 1;
  strongMark = 0;
  UpdateLook();
}

void CardHandView::SelectTimed() {
  raised = 1;
  selectTime = GetTime();
  strongMark = 0;
  UpdateLook();
}

void CardHandView::Deselect() {
  raised = 0;
  strongMark = 0;
  UpdateLook();
}
