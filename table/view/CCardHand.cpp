/*
 * Places and draws one card according to its kind: in a deal pile, in a hand, played on the table
 * or shown at the end. UpdateLook drives this: it picks picture, angle, position and z from the
 * widget's fields and then settles the badge. The positions rest on sizeMode and the card sizes
 * that ChooseCardImages sets, so that has to run first. OnCreate comes before any look, as
 * UpdateLook does nothing without a picture.
 */
#include "table/view/CCardHand.h"

#include "client/CTableClient.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageNumber.h"
#include "rules/CardModel.h"

namespace {

constexpr uint32_t kPictureChildFlags = 0x1BC0EB;
constexpr uint32_t kNoTint = 0xFF00FF;
// A larger count hides the badge instead of being cut to 20.
constexpr int32_t kBadgeMax = 20;
// Well above the other seats' hand cards, whose z reaches 10.0 * 100 = 1000 at index 0.
constexpr double kBadgeZ = 10000.0;
// The step between the cards shown at the end of a hand.
constexpr int32_t kShownStep = 16;

}  // namespace

void CCardHand::OnCreate() {
  CardHandView::OnCreate();
  if (picture == nullptr) return;
  badge = new ImageNumber();
  Attach(badge);
  // An unregistered badge is deleted and its pointer nulled, which ApplyBadge takes as having no
  // badge; the card itself stays usable.
  if (!badge->IsRegistered()) {
    delete badge;
    badge = nullptr;
    return;
  }
  badge->Create("digit_green", 16);
  picture->AddChild(badge, kPictureChildFlags);
  badge->Deactivate();
  badge->Refresh();
}

void CCardHand::ChooseCardImages() {
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  // A flat area without height counts as the widest shape.
  const double r = H > 0 ? static_cast<double>(W) / H : 1e9;
  // Width decides first, then shape, and a flatter area gets a lower mode. 1100x600 (1.83) gives
  // mode 2, 1024x600 (1.71) mode 3, 1920x900 (2.13) mode 3 and 1280x720 (1.78) mode 4.
  if (W <= 800) sizeMode = 1;
  else if (W <= 1200) sizeMode = r > 1.75 ? 2 : 3;
  else if (r > 2.38) sizeMode = 2;
  else if (r > 1.94) sizeMode = 3;
  else sizeMode = 4;
  const char* large = sizeMode == 1 ? "牌背面71x96" : (sizeMode == 2 ? "牌背面82x110" : "牌背面98x132");
  ImageInfo l, s;
  GetResource(&l, large, 0);
  GetResource(&s, "牌背面50x68", 0);
  cardWidth = l.width;
  cardHeight = l.height;
  handCardHeight = l.height;
  smallWidth = s.width;
  smallHeight = s.height;
}

void CCardHand::Reset() {
  CardHandView::Reset();
  // handCardHeight is zeroed too and gets its value back from ChooseCardImages, which must run
  // before GetShownPosition places a card above the own hand.
  arrangedRank = shadowFlag = openHand = badgeCount = handCardHeight = 0;
  kind = kWidgetPile;
}

int32_t CCardHand::GetHandSpacing() const {
  switch (sizeMode) {
    case 2: return 20;
    case 3: return 21;
    case 4: return 23;
    default: return 13;
  }
}

int32_t CCardHand::GetOpenSpacing() const {
  switch (sizeMode) {
    case 3: return 16;
    case 4: return 20;
    default: return 13;
  }
}

CardSpot CCardHand::GetDealPosition() {
  const auto [W, H] = AreaSize();
  CardSpot p;
  // Indexes 0 to 81 form the left pile and later ones the right, with 8 pixels between them. Index
  // 90 is card 8 of the right pile and lies 2 * (8 / 4) = 4 pixels down.
  p.x = index < kGamePileCards ? W / 2 - smallWidth / 2 - 4 : W / 2 + smallWidth / 2 + 4;
  // Each pile grows 2 pixels downward every 4 cards.
  p.y = H / 2 - smallHeight / 2 + 2 * ((index % kGamePileCards) / 4);
  return InArea(p);
}

CardSpot CCardHand::GetOpenHandPosition() {
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  // The height comes from the picture as it is now, so UpdateLook shows the new image before
  // asking for this position.
  const double h = picture != nullptr ? picture->GetHeight() : smallHeight;
  const int32_t t = faceUp ? GetOpenSpacing() : GetClosedSpacing();
  const int32_t n = count;
  const int32_t i = index;
  const int32_t edge = static_cast<int32_t>(h * 0.5 + 44);
  // Each column is centred on its own. With 25 cards at spacing 13, the left seat's first column
  // runs from H / 2 + 136 to H / 2 - 124, and its second, of 4 cards, from H / 2 + 26 to H / 2 -
  // 13.
  const bool twoColumns = n > kOpenColumnCards;
  const bool second = twoColumns && i >= kOpenColumnCards;
  CardSpot p;
  switch (screenPos) {
    case 1:
      // Upward from the bottom; a long hand goes on in a second column.
      if (!twoColumns) {
        p.x = edge;
        p.y = H / 2 + (t * n) / 2 - t * i + 4;
      } else if (!second) {
        p.x = edge;
        p.y = H / 2 + (kOpenColumnCards * t) / 2 - t * i;
      } else {
        p.x = static_cast<int32_t>(h * 0.5 + 69);
        p.y = H / 2 + (t * (n - kOpenColumnCards)) / 2 - t * (i - kOpenColumnCards);
      }
      break;
    case 2:
      // Card 0 is the rightmost; the top seat keeps one row however many cards it holds.
      p.x = W / 2 + (t * n) / 2 - t * i;
      p.y = edge + (raised ? 10 : 0);
      break;
    default:
      // The mirror of the left seat, running downward.
      p.x = W - edge - (second ? 25 : 0) - (raised ? 10 : 0);
      if (!twoColumns) p.y = H / 2 + t * i - (t * n) / 2;
      else if (!second) p.y = H / 2 + t * i - (kOpenColumnCards * t) / 2;
      else p.y = H / 2 + t * (i - kOpenColumnCards) - (t * (n - kOpenColumnCards)) / 2;
      break;
  }
  p.x += a.left;
  p.y += a.top;
  return p;
}

CardSpot CCardHand::GetShownPosition() {
  const auto [W, H] = AreaSize();
  const int32_t n = count;
  const int32_t i = index;
  // An even count has no middle card, so half a step centres the row: 4 cards stand at -24, -8, 8
  // and 24 around the middle, 5 cards at -32 to 32.
  const int32_t e = n % 2 == 0 ? 8 : 0;
  CardSpot p;
  switch (screenPos) {
    case 1: p.x = kShownStep * i + cardWidth / 2 + 132; p.y = H / 2; break;
    case 2: p.x = W / 2 + kShownStep * (i - n / 2) + e; p.y = cardHeight / 2 + 132; break;
    // The last card has i - n = -1, so 16 + 116 puts its centre cardWidth / 2 + 132 from the right
    // edge, the distance card 0 of the left seat has from the left.
    case 3: p.x = W + kShownStep * (i - n) - cardWidth / 2 - 116; p.y = H / 2; break;
    default:
      // Above the own hand.
      p.x = W / 2 + kShownStep * (i - n / 2) + e;
      p.y = H - cardHeight / 2 - handCardHeight - 64;
      break;
  }
  return InArea(p);
}

void CCardHand::UpdateLook() {
  if (picture == nullptr) return;
  // Alpha, angle and tint are set back first, so nothing of an earlier kind or seat stays on the
  // picture.
  SetAlpha(1.0);
  picture->SetAngle(0);
  picture->SetTint(kNoTint);
  const bool valid = IsValidCardId(cardId);
  const bool face = faceUp && valid;
  const int32_t frame = face ? GetFaceFrame(cardId) : 0;
  switch (kind) {
    case kWidgetPile:
      ShowImage(face ? "牌正面50x68" : "牌背面50x68", frame);
      Place(GetDealPosition());
      SetZ(-index);
      break;
    case kWidgetHand:
      if (screenPos == 0) {
        LookOwnHand(1001.0);
      } else {
        picture->SetAngle(screenPos == 1 ? 270 : (screenPos == 3 ? 90 : 0));
        ShowImage(face ? "牌正面50x68" : "牌背面50x68", frame);
        Place(openHand ? GetOpenHandPosition() : GetHandPosition());
        SetZ(10.0 * (100 - index));
      }
      break;
    case kWidgetPlayed:
      LookOnTable(LargeName(face), frame, GetPlayedPosition());
      break;
    case kWidgetShown:
      if (!valid) {
        Deactivate();
        Refresh();
        ApplyBadge();
        return;
      }
      // A shown card displays its face whatever faceUp says, so the frame is taken from the card
      // again; the local frame would be 0 for a face-down card.
      LookOnTable("牌正面71x96", GetFaceFrame(cardId), GetShownPosition());
      break;
    default:
      Deactivate();
      Refresh();
      return;
  }
  Activate();
  Refresh();
  // This comes last because the badge is placed from the picture's final left and bottom edges.
  ApplyBadge();
}

bool CCardHand::BadgeShown() const {
  if (!IsValidCardId(cardId) || badgeCount > kBadgeMax) return false;
  // A count of 3 shows on a hand card but not on a played one, which needs 4; a pile card shows
  // none.
  if (kind == kWidgetPlayed) return badgeCount >= 4;
  return (kind == kWidgetHand || kind == kWidgetShown) && badgeCount >= 1;
}

void CCardHand::ApplyBadge() {
  if (badge == nullptr || picture == nullptr) return;
  // Drawing the number costs more than the rest of the look: only a
  // changed value is drawn again.
  if (!BadgeShown()) {
    // Shown counts start at 1, so the 0 makes the next one differ and have its digits drawn and
    // measured anew.
    if (badge->GetValue() != 0) badge->SetValue(0);
    badge->Deactivate();
    badge->Refresh();
    return;
  }
  if (badge->GetValue() != badgeCount) {
    badge->SetValue(badgeCount);
    badgeWidth_ = badge->GetWidth();
    badgeHeight_ = badge->GetHeight();
  } else if (badge->GetWidth() != badgeWidth_ || badge->GetHeight() != badgeHeight_) {
    // The card's picture hands its size on to its children: the badge
    // takes back the size of its digits.
    badge->SetSize(badgeWidth_, badgeHeight_);
  }
  // 3 pixels inside the lower left corner of the card.
  badge->MoveTo(picture->GetLeft() + badge->GetWidth() / 2 + 3,
                picture->GetBottom() - badge->GetHeight() / 2 - 3);
  badge->SetZ(kBadgeZ);
  badge->Activate();
  badge->Refresh();
}
