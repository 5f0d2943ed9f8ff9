#include "table/view/GameViewRule.h"

#include "rules/CardModel.h"

std::unique_ptr<CGameRule> MakeViewGameRule() {
  // Four seats, three packs; 164 ids, 41 cards a hand, 30 s turns.
  return std::make_unique<CGameRule>(-1, -1, 1, 4, 0, 0, 3, kDeckSize, kPacks, kHandCards, 0, 16,
                                     13, 0, nullptr, 30, 4, 2, 400, 0, 100, CardPoint, CardSuit,
                                     CardFace, CardScore, CardOrderOfCard, CardOrder);
}

CGameRule& ViewGameRule() {
  // Made on first use, destroyed at exit: no construction order between
  // files to rely on.
  static CGameRule rule(-1, -1, 1, 4, 0, 0, 3, kDeckSize, kPacks, kHandCards, 0, 16, 13, 0, nullptr,
                        30, 4, 2, 400, 0, 100, CardPoint, CardSuit, CardFace, CardScore,
                        CardOrderOfCard, CardOrder);
  static const bool ranked = (rule.SetLevelRank(1), true);
  (void)ranked;
  return rule;
}
