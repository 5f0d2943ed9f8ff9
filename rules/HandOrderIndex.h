// The cards of a hand copy by order, built once for a search so that taking
// the cards of one order reads a bit mask instead of scanning the hand and
// asking the card functions of every card again.
#pragma once

#include <cstdint>

#include "rules/CardModel.h"

class CGameRule;

// How the game's finders take the cards of a play from the hand: by the
// index (the default), or by scanning the hand for each order as
// CGameRule::TakeCardsOfOrder does, which the index is checked against.
enum class PlaySearchMode { kIndexed, kScanning };

// The mode of this thread's finders while the object lives.
class ScopedPlaySearchMode {
 public:
  explicit ScopedPlaySearchMode(PlaySearchMode mode);
  ~ScopedPlaySearchMode();
  ScopedPlaySearchMode(const ScopedPlaySearchMode&) = delete;
  ScopedPlaySearchMode& operator=(const ScopedPlaySearchMode&) = delete;

 private:
  PlaySearchMode previous_;
};

PlaySearchMode CurrentPlaySearchMode();

// The slots of a hand copy of at most 64 entries: for each order below
// kIndexedOrders the valid cards of that order, and the valid jokers, as
// bit masks of slot numbers (slot 0 is bit 0). A slot that holds -1 when a
// take reaches it was taken already.
class HandOrderIndex {
 public:
  static constexpr int kSlots = 64;
  static constexpr int kIndexedOrders = 32;

  HandOrderIndex(const CGameRule& rule, const CardId* hand, int handLen);

  // CGameRule::TakeCardsOfOrder on the hand the index was built from, with
  // the same result: up to k cards of the order after dest's first empty
  // slot, in hand order, then jokers; taken entries of the hand become -1;
  // the taken cards are sorted when k were taken. Answers the number taken.
  int Take(CardId* dest, int destCap, CardId* hand, int order, int k);

 private:
  const CGameRule& rule_;
  int handLen_;
  uint64_t byOrder_[kIndexedOrders] = {};
  // The jokers among the valid slots, found on the first take that needs
  // them (a slot taken by then is not a joker that can still be taken).
  uint64_t Jokers(const CardId* hand);

  uint64_t valid_ = 0;
  uint64_t jokers_ = 0;
  bool jokersKnown_ = false;
};
