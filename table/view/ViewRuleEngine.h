// The rule engine the table view builds for one search: 216 ids, 4 packs,
// hands of up to 64 cards, 8 seats, no wild cards, twos lowest. It never
// touches the game's program-wide rule object.
//
// Portable.
#pragma once

#include "rules/CardRuleEngine.h"

class ViewRuleEngine : public CardRuleEngine {
 public:
  ViewRuleEngine()
      : CardRuleEngine(-1, -1, 1, 8, 0, 0, 3, 216, 4, 64, 0, 0, 0, 0, nullptr, 30, 4, 2, 400, 0,
                       100, CardPoint, CardSuit, CardFace, CardScore, CardOrderOfCard, CardOrder) {}
};
