// Moving the cards of a play out of a hand copy into a play's slots.
#pragma once

#include <algorithm>

#include "rules/CardModel.h"

// Appends up to k cards of `hand` to `dest` after its first empty slot:
// first those for which `natural` holds, then those for which `wild` holds.
// Each taken hand entry becomes -1. When k cards were taken they are
// sorted ascending by id; answers the number taken.
template <typename Natural, typename Wild>
int TakeMatchingCards(CardId* dest, int destCap, CardId* hand, int handLen,
                      int k, Natural natural, Wild wild) {
  int p = 0;
  while (p < destCap && dest[p] != kNoCard) ++p;
  const int start = p;
  int taken = 0;
  for (int pass = 0; pass < 2 && taken < k; ++pass) {
    for (int i = 0; i < handLen && taken < k && p < destCap; ++i) {
      const CardId c = hand[i];
      if (c == kNoCard) continue;
      if (pass == 0 ? !natural(c) : !wild(c)) continue;
      dest[p++] = c;
      hand[i] = kNoCard;
      ++taken;
    }
  }
  if (taken == k) std::sort(dest + start, dest + p);
  return taken;
}
