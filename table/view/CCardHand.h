// The game's card widget: the framework's card with the arranged rank of
// the hand's left group and the face-count badge. Least form: the look is
// the framework's (no badge is drawn yet).
//
// Portable. User-interface thread only.
#pragma once

#include <cstdint>

#include "table/view/CardHandView.h"

class CCardHand : public CardHandView {
 public:
  CCardHand() = default;
  ~CCardHand() override = default;

  // The framework's reset, and the arrangement and badge cleared.
  void Reset() override {
    CardHandView::Reset();
    arrangedRank = 0;
    badgeCount = 0;
  }

  // Above 0: the card stands in the arranged group at the hand's left; the
  // order of its arrangement.
  int32_t arrangedRank = 0;
  int32_t shadowFlag = 0;
  int32_t openHand = 0;
  // The number the badge shows (0: none).
  int32_t badgeCount = 0;
  int32_t handCardHeight = 0;
};
