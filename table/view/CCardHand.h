// The game's card widget: the framework card with four image sizes chosen
// by the area's width and shape, two deal piles of 82, open hands laid out
// card by card, the cards shown at the end of a hand, an arranged group at
// the left of the own hand and a small number badge in the lower left
// corner.
//
// Portable. User-interface thread only.
#pragma once

#include <cstdint>

#include "table/view/CardHandView.h"

class ImageNumber;

// Cards in one deal pile of this game's deck.
constexpr int32_t kGamePileCards = 82;
// Cards a side seat's open hand shows in its first column.
constexpr int32_t kOpenColumnCards = 21;

class CCardHand : public CardHandView {
 public:
  CCardHand() = default;
  ~CCardHand() override = default;

  // The framework card, then the badge (digits "digit_green"), hidden.
  void OnCreate() override;
  // Size mode 1 to 4 by the area: modes 3 and 4 share the 98x132 images and
  // differ in their spacings.
  void ChooseCardImages() override;
  void UpdateLook() override;
  // Every field back to its starting value, kind 0 (a pile card), routes off.
  void Reset() override;
  CardSpot GetDealPosition() override;
  int32_t GetHandSpacing() const override;
  int32_t GetOpenSpacing() const override;
  // The spacing of a face-down open hand.
  int32_t GetClosedSpacing() const { return sizeMode == 4 ? 5 : 4; }
  // A side or top seat's hand laid out card by card.
  CardSpot GetOpenHandPosition();
  // The place of a card shown at the end of a hand (kind 8).
  CardSpot GetShownPosition();
  // Whether the badge shows for the current fields.
  bool BadgeShown() const;

  ImageNumber* GetBadge() const { return badge; }

  int32_t arrangedRank = 0;
  int32_t shadowFlag = 0;
  int32_t openHand = 0;
  int32_t badgeCount = 0;
  int32_t handCardHeight = 0;

 protected:
  int32_t HandEdge() const override { return 44; }
  // Arranged cards stand one spacing further left: a gap opens between
  // them and the rest.
  int32_t ArrangedShift() const override { return arrangedRank > 0 ? 1 : 0; }

 private:
  void ApplyBadge();
  ImageNumber* badge = nullptr;
  // The badge's size as its digits were last drawn.
  double badgeWidth_ = 0.0;
  double badgeHeight_ = 0.0;
};
