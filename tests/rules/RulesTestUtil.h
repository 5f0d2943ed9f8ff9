// Helpers of the rule tests: card ids by point and suit, scripted services
// and a table of four players.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "rules/CGameRule.h"

namespace rulestest {

// Point 1 is the two, 2 the three ... 13 the ace; copy 0..3 is the block.
inline CardId Card(int point, int suit = 0, int copy = 0) {
  return copy * kIdsPerBlock + suit * 13 + (point - 1);
}
// Copy 0..2 are the first three blocks, copy 3 the fourth block's joker.
inline CardId SmallJoker(int copy = 0) { return copy * kIdsPerBlock + 52; }
inline CardId BigJoker(int copy = 0) { return copy * kIdsPerBlock + 53; }

// `count` cards of one point, walking suits then copies.
inline std::vector<CardId> Same(int point, int count, int firstSlot = 0) {
  std::vector<CardId> out;
  for (int i = firstSlot; i < firstSlot + count; ++i)
    out.push_back(Card(point, i % 4, i / 4));
  return out;
}

inline std::vector<CardId> Join(std::initializer_list<std::vector<CardId>> parts) {
  std::vector<CardId> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A random source that answers a script of values, then a counter.
class ScriptedRandom : public IRuleRandom {
 public:
  std::deque<uint32_t> script;
  uint32_t counter = 12345;
  uint32_t Next() override {
    if (!script.empty()) {
      const uint32_t v = script.front();
      script.pop_front();
      return v;
    }
    counter = counter * 1103515245u + 12345u;
    return (counter >> 1) & 0x7fffffffu;
  }
};

class ManualClock : public IRuleClock {
 public:
  uint32_t now = 1000000;
  uint32_t TickMs() override { return now; }
};

class RecordingLog : public IRuleLog {
 public:
  std::vector<std::string> lines;
  void Write(const char* text) override { lines.emplace_back(text); }
};

class MapIni : public IRuleIni {
 public:
  struct Entry {
    std::string section, key;
    int32_t value;
  };
  std::vector<Entry> entries;
  int32_t GetInt(const char* section, const char* key, int32_t fallback) override {
    for (const Entry& e : entries)
      if (e.section == section && e.key == key) return e.value;
    return fallback;
  }
};

// The scripted services of one table.
struct ScriptedServices {
  ScriptedRandom random;
  ManualClock clock;
  RecordingLog log;
  MapIni ini;
  RuleServices Get() {
    RuleServices s;
    s.random = &random;
    s.clock = &clock;
    s.log = &log;
    s.ini = &ini;
    return s;
  }
};

inline std::unique_ptr<TablePlayer> MakePlayer(int32_t userId, int seat,
                                               int32_t score = 100,
                                               int32_t silver = 1000) {
  auto p = std::make_unique<TablePlayer>();
  p->userId = userId;
  p->seat = seat;
  p->score = score;
  p->silver = silver;
  return p;
}

// Fills a throw message with the given cards (the claimed play is left as
// the caller sets it).
inline ThrowMessage MakeThrow(const std::vector<CardId>& cards, int32_t type = 0,
                              int32_t value = 0) {
  ThrowMessage m{};
  m.play = PlayRecord::Empty();
  m.play.type = type;
  m.play.mask = type;
  m.play.value = value;
  m.play.length = static_cast<int32_t>(cards.size());
  for (size_t i = 0; i < cards.size() && i < kPlayCards; ++i) m.play.cards[i] = cards[i];
  return m;
}

inline ThrowMessage MakeThrowOf(const PlayRecord& play) {
  ThrowMessage m{};
  m.play = play;
  return m;
}

// The random values that make the deal give each seat the listed cards:
// the first-seat draw, the 164 shuffle keys (a descending key per wanted
// deck position) and the flip-seat draw of a table's first hand.
inline void RigDeal(ScriptedRandom& random, const std::vector<CardId> hands[4],
                    int firstSeat, int flipSeat) {
  CardId position[kDeckSize];
  for (CardId& p : position) p = -1;
  int order[4];
  for (int i = 0, s = firstSeat; i < 4; ++i, s = (s + 3) % 4) order[i] = s;
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < kHandCards; ++c)
      position[4 * c + i] = hands[order[i]][c];
  random.script.push_back(static_cast<uint32_t>(firstSeat));
  for (int i = 0; i < kDeckSize; ++i) {
    const CardId id = i < 162 ? i : 214 + (i - 162);
    int pos = 0;
    while (pos < kDeckSize && position[pos] != id) ++pos;
    random.script.push_back(static_cast<uint32_t>(163999 - pos));
  }
  random.script.push_back(static_cast<uint32_t>(flipSeat));
}

}  // namespace rulestest
