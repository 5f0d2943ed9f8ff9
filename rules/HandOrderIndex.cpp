#include "rules/HandOrderIndex.h"

#include <algorithm>

#include "rules/CGameRule.h"

namespace {

thread_local PlaySearchMode g_mode = PlaySearchMode::kIndexed;

// The order of every valid card id under one level rank and one set of
// card functions (an order is a function of the id, the rank and the card
// functions alone), rebuilt when either changes. Ids 214 and 215 are the
// two valid ids above the deck.
class OrderTable {
 public:
  static constexpr int kIds = 216;
  // The orders under the rank; *valid receives the validity of each id.
  const int32_t* For(int32_t rank, const bool** valid) {
    *valid = valid_;
    const CardCallbacks& now = GetCardCallbacks();
    if (!built_ || rank != rank_ || now.point != callbacks_.point ||
        now.order != callbacks_.order) {
      for (int id = 0; id < kIds; ++id) {
        valid_[id] = IsValidCardId(id);
        orders_[id] = valid_[id] ? GetCardOrder(id, rank) : -1;
      }
      callbacks_ = now;
      rank_ = rank;
      built_ = true;
    }
    return orders_;
  }

 private:
  bool built_ = false;
  int32_t rank_ = 0;
  CardCallbacks callbacks_{};
  int32_t orders_[kIds];
  bool valid_[kIds];
};

thread_local OrderTable g_orders;

}  // namespace

ScopedPlaySearchMode::ScopedPlaySearchMode(PlaySearchMode mode) : previous_(g_mode) {
  g_mode = mode;
}

ScopedPlaySearchMode::~ScopedPlaySearchMode() { g_mode = previous_; }

PlaySearchMode CurrentPlaySearchMode() { return g_mode; }

HandOrderIndex::HandOrderIndex(const CGameRule& rule, const CardId* hand, int handLen)
    : rule_(rule), handLen_(std::clamp(handLen, 0, kSlots)) {
  const bool* valid = nullptr;
  const int32_t* orders = g_orders.For(rule.GetLevelRank(), &valid);
  for (int i = 0; i < handLen_; ++i) {
    const CardId c = hand[i];
    if (c < 0 || c >= OrderTable::kIds || !valid[c]) continue;
    valid_ |= uint64_t(1) << i;
    const int32_t order = orders[c];
    if (order >= 0 && order < kIndexedOrders) byOrder_[order] |= uint64_t(1) << i;
  }
}

uint64_t HandOrderIndex::Jokers(const CardId* hand) {
  if (!jokersKnown_) {
    for (uint64_t left = valid_; left != 0; left &= left - 1) {
      const int slot = __builtin_ctzll(left);
      if (hand[slot] != kNoCard && rule_.IsJoker(hand[slot])) jokers_ |= uint64_t(1) << slot;
    }
    jokersKnown_ = true;
  }
  return jokers_;
}

int HandOrderIndex::Take(CardId* dest, int destCap, CardId* hand, int order, int k) {
  if (order < 0 || order >= kIndexedOrders) {
    // Cards of such an order are not indexed: scan for them.
    return rule_.TakeCardsOfOrder(dest, destCap, hand, handLen_, order, k);
  }
  int p = 0;
  while (p < destCap && dest[p] != kNoCard) ++p;
  const int start = p;
  int taken = 0;
  for (int pass = 0; pass < 2 && taken < k; ++pass) {
    const uint64_t from = pass == 0 ? byOrder_[order] : Jokers(hand);
    for (uint64_t left = from; left != 0 && taken < k && p < destCap; left &= left - 1) {
      const int slot = __builtin_ctzll(left);
      if (hand[slot] == kNoCard) continue;  // taken already
      dest[p++] = hand[slot];
      hand[slot] = kNoCard;
      ++taken;
    }
  }
  if (taken == k) std::sort(dest + start, dest + p);
  return taken;
}
