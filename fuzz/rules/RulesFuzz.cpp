// Drives a dealt table with arbitrary throws and passes, and the
// recognisers and finders with arbitrary selections: nothing may crash,
// read out of bounds, or lose a card.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "rules/CGameRule.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class QuietLog : public IRuleLog {
 public:
  void Write(const char*) override {}
};

// After every step: the deck is whole and the seats hold exactly the cards
// dealt records show in a hand. Both deck facts follow from the deal
// records alone, so they are walked again only when a step changed a
// record; the seats' counts are summed after every step.
class DeckCheck {
 public:
  void Run(CGameRule& rule) {
    const CardBlock* block = rule.GetCardBlock();
    if (block != block_ || std::memcmp(block->deal, deal_, sizeof deal_) != 0) {
      if (!rule.CheckDeck()) std::abort();
      inHand_ = 0;
      for (const DealRecord& d : block->deal)
        if (d.state == kCardInHand) ++inHand_;
      block_ = block;
      std::memcpy(deal_, block->deal, sizeof deal_);
    }
    int held = 0;
    for (int s = 0; s < 4; ++s) held += rule.CountSeatCards(s);
    if (held != inHand_) std::abort();
  }

 private:
  const CardBlock* block_ = nullptr;
  DealRecord deal_[sizeof(CardBlock::deal) / sizeof(DealRecord)];
  int inHand_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  MersenneRuleRandom random(static_cast<uint32_t>(in.Word()));
  QuietLog log;
  RuleServices services;
  services.random = &random;
  services.log = &log;
  CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams(),
                 services);
  CardRuleEngine engine(-1, -1, 1, 8, 0, 0, 3, 216, 4, 64, 0, 0, 0, 0, nullptr,
                        30, 4, 2, 400, 0, 100, CardPoint, CardSuit, CardFace,
                        CardScore, CardOrderOfCard, CardOrder);
  for (int s = 0; s < 4; ++s) {
    auto p = std::make_unique<TablePlayer>();
    p->userId = 1 + s;
    p->seat = s;
    rule.AddPlayer(std::move(p));
  }
  int seat = -1;
  if (rule.StartGame(&seat, HandParams()) != 1) std::abort();
  DeckCheck deck;
  for (int step = 0; step < 200 && !in.Empty(); ++step) {
    const uint8_t op = in.Byte();
    const int who = in.Byte() % 6 - 1;  // -1..4: invalid seats too
    switch (op % 5) {
      case 0: {  // a throw of cards picked from the seat's hand or raw ids
        ThrowMessage m{};
        m.play = PlayRecord::Empty();
        m.play.type = in.Word();
        m.play.value = in.Word();
        m.play.length = in.Byte() % 70 - 2;
        CardId hand[kHandCards];
        const int n = rule.GetSeatCards(who, hand);
        const int count = in.Byte() % 66;
        for (int i = 0; i < count && i < kPlayCards; ++i) {
          const uint8_t pick = in.Byte();
          m.play.cards[i] = (pick & 0x80 || n == 0) ? in.Word() : hand[pick % n];
        }
        rule.Throw(who, m);
        break;
      }
      case 1: {
        PassMessage m{};
        rule.Pass(who, m);
        break;
      }
      case 2: {  // recognition of an arbitrary selection
        CardId cards[kPlayCards];
        for (CardId& c : cards) c = in.Byte() < 200 ? in.Byte() : in.Word();
        const int n = in.Byte() % 80 - 8;
        PlayList list = PlayList::Empty();
        rule.FindPlaysByType(who, cards, n, &list, PlayRecord{}, in.Word());
        PlayRecord toBeat{};
        toBeat.type = in.Word();
        toBeat.mask = in.Word();
        toBeat.value = in.Word();
        toBeat.length = in.Word();
        rule.SelectBeatingPlay(toBeat, &list);
        PlayList plain = PlayList::Empty();
        engine.FindPlaysByMask(who, cards, n, &plain, in.Word());
        engine.SelectStrongestPlay(&plain);
        BigBombScore scores{};
        rule.ScoreBigBombs(who, n, cards, &scores);
        break;
      }
      case 3: {  // the finders from a record with arbitrary words
        CardId hand[kHandCards];
        const int n = rule.GetSeatCards(who < 0 ? 0 : who % 4, hand);
        int32_t hist[kOrderHistLen] = {};
        rule.CountByOrder(hand, n, hist, kOrderHistLen);
        PlayRecord rec{};
        rec.type = 1 << (in.Byte() % 9);
        rec.value = in.Word();
        rec.length = in.Byte() % 50;
        const int len = in.Byte() % 16;
        rule.FindNextSingle(hand, n, hist, kOrderHistLen, &rec);
        rule.FindNextRun(hand, in.Byte(), hist, kOrderHistLen, &rec, len);
        rule.FindNextPairRun(hand, n, hist, kOrderHistLen, &rec, len);
        rule.FindBomb(hand, n, hist, kOrderHistLen, in.Byte() % 9, &rec, len);
        int32_t points[kPointHistLen] = {};
        int32_t wild = 0;
        engine.CountByPoint(hand, n, points, kPointHistLen, &wild);
        engine.FindNextTripleRunWithPairs(hand, n, points, kPointHistLen, in.Byte() % 4,
                                          &rec, len);
        engine.FindNextSuitRun(hand, n, points, kPointHistLen, 0, &rec, len);
        break;
      }
      default: {  // records and the end of a hand
        CardBlock snapshot;
        rule.FillCardBlockSnapshot(snapshot, who, in.Byte() & 1);
        HandHeaderRecord header;
        rule.FillHeaderRecord(header, who, in.Byte() & 1);
        if (rule.HandOver()) {
          HandResultRecord result;
          rule.FillHandResult(result, who);
          int32_t sum = 0;
          for (int s = 0; s < 4; ++s) sum += result.scoreChange[s];
          if (sum != 0) std::abort();
          rule.FinishHand();
          if (rule.StartGame(&seat, HandParams()) != 1) std::abort();
        }
        break;
      }
    }
    deck.Run(rule);
  }
  return 0;
}
