// The game's finders take the cards of their plays through an index of the
// hand by order; in the scanning mode they take them by scanning the hand
// for each order. Over drawn hands (dealt ones, and hands with repeated,
// invalid and missing ids, wrong histograms and joker counts, every level
// rank) both must find the same plays in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "rules/CGameRule.h"
#include "rules/HandOrderIndex.h"

namespace {

// Every play of every type that the finders yield, each finder chained from
// an empty record until it fails; the record after the failing call too.
std::vector<PlayRecord> AllPlays(const CGameRule& rule, const std::vector<CardId>& hand,
                                 const int32_t* hist, int jokers) {
  const int n = static_cast<int>(hand.size());
  const CardId* cards = hand.data();
  std::vector<PlayRecord> out;
  auto chain = [&](auto find) {
    PlayRecord r = PlayRecord::Empty();
    for (int guard = 0; guard < 64 && find(&r); ++guard) out.push_back(r);
    out.push_back(r);
  };
  chain([&](PlayRecord* r) { return rule.FindNextSingle(cards, n, hist, kOrderHistLen, r); });
  chain([&](PlayRecord* r) { return rule.FindNextPair(cards, n, hist, kOrderHistLen, r); });
  chain([&](PlayRecord* r) { return rule.FindNextTriple(cards, n, hist, kOrderHistLen, r); });
  for (int len = 1; len <= 13; ++len)
    chain([&](PlayRecord* r) { return rule.FindNextRun(cards, n, hist, kOrderHistLen, r, len); });
  for (int L = 1; L <= 13; ++L)
    chain([&](PlayRecord* r) {
      return rule.FindNextPairRun(cards, n, hist, kOrderHistLen, r, L);
    });
  for (int L = 1; L <= 13; ++L)
    chain([&](PlayRecord* r) {
      return rule.FindNextTripleRun(cards, n, hist, kOrderHistLen, r, L);
    });
  for (int size = 1; size <= 24; ++size)
    chain([&](PlayRecord* r) {
      return rule.FindBomb(cards, n, hist, kOrderHistLen, jokers, r, size);
    });
  return out;
}

bool SameRecords(const std::vector<PlayRecord>& a, const std::vector<PlayRecord>& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(PlayRecord)) == 0;
}

TEST(PlaySearchIndex, IndexedFindersFindThePlaysOfTheScanningFinders) {
  CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams());
  std::mt19937 rng(41);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<CardId> deck(kDeckSize);
  std::iota(deck.begin(), deck.end(), 0);
  static const CardId kOdd[] = {-1, -7, 162, 163, 200, 214, 215, 216, 300};
  for (int round = 0; round < 1500; ++round) {
    rule.SetLevelRank(pick(1, 13));
    std::shuffle(deck.begin(), deck.end(), rng);
    std::vector<CardId> hand(deck.begin(), deck.begin() + pick(0, 45));
    const int kind = pick(0, 3);
    if (kind == 1) {
      // Repeated ids and ids that are not cards.
      for (CardId& c : hand)
        if (pick(0, 5) == 0) c = pick(0, 1) ? hand[size_t(pick(0, int(hand.size()) - 1))]
                                            : kOdd[pick(0, 8)];
    } else if (kind == 2) {
      // Many jokers and few points: groups that need them.
      for (CardId& c : hand)
        if (pick(0, 2) == 0) c = pick(0, 2) * kIdsPerBlock + 52 + pick(0, 1);
    }
    int32_t hist[kOrderHistLen] = {};
    rule.CountByOrder(hand.data(), std::min<int>(int(hand.size()), kHandCards), hist,
                      kOrderHistLen);
    int jokers = 0;
    for (size_t i = 0; i < hand.size() && i < size_t(kHandCards); ++i)
      jokers += rule.IsJoker(hand[i]) ? 1 : 0;
    if (kind == 3) {
      // A histogram and a joker count that do not match the cards.
      for (int32_t& h : hist)
        if (pick(0, 3) == 0) h = pick(0, 8);
      jokers = pick(0, 8);
    }
    const std::vector<PlayRecord> indexed = AllPlays(rule, hand, hist, jokers);
    std::vector<PlayRecord> scanned;
    {
      ScopedPlaySearchMode scanning(PlaySearchMode::kScanning);
      scanned = AllPlays(rule, hand, hist, jokers);
    }
    ASSERT_TRUE(SameRecords(indexed, scanned)) << "round " << round << " kind " << kind;
  }
}

}  // namespace
