// The rule engine the table view builds for one search: 216 ids, 4 packs,
// hands of up to 64 cards, 8 seats, no wild cards, twos lowest. It never
// touches the game's program-wide rule object.
//
// Portable.
#pragma once

#include "rules/CardRuleEngine.h"

class ViewRuleEngine : public CardRuleEngine {
 public:
  ViewRuleEngine() : CardRuleEngine(Table(), Engine()) {}

 private:
  static TableParams Table() {
    TableParams t;
    t.tableId = -1;
    t.secondId = -1;
    t.unit = 1;
    t.seats = 8;
    return t;
  }
  static EngineParams Engine() {
    EngineParams e;
    e.cardIdSpace = 216;
    e.packs = 4;
    e.cardsPerHand = 64;
    e.kept[0] = e.kept[1] = e.kept[2] = e.kept[3] = 0;
    e.turnTimeLimit = 30;
    return e;
  }
};
