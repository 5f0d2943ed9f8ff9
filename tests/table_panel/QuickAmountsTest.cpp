/*
 * Checks two table-driven rules: reading six amounts from text keys, and planning the move that
 * takes a current silver value to a target. Load puts a map behind the key lookup, so each row
 * states just the keys it needs. An absent key answers with an empty string.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "table/frame/QuickAmounts.h"

namespace {

QuickAmounts Load(const std::map<std::string, std::string>& keys) {
  return LoadQuickAmounts([&](const char* key) {
    auto it = keys.find(key);
    return it == keys.end() ? std::string() : it->second;
  });
}

TEST(QuickAmounts, TheKeyOfIndexFiveDecides) {
  // Without Fix5 the other five keys are ignored and the defaults come out, even when all five are
  // set. With Fix5 present, even as "0", the keys are read and an absent or non-numeric one gives
  // 0.
  struct Case {
    std::map<std::string, std::string> keys;
    int32_t amount[6];
  } const cases[] = {
      {{}, {100, 200, 500, 1000, 10000, 30000}},
      {{{"Fix0", "1"}, {"Fix1", "2"}, {"Fix2", "3"}, {"Fix3", "4"}, {"Fix4", "5"}},
       {100, 200, 500, 1000, 10000, 30000}},
      {{{"Fix5", "7"}}, {0, 0, 0, 0, 0, 7}},
      {{{"Fix0", " 42x"}, {"Fix1", "-5"}, {"Fix2", "abc"}, {"Fix5", "0"}},
       {42, -5, 0, 0, 0, 0}},
      // Any 32-bit number and beyond: clamped, never undefined.
      {{{"Fix0", "2147483647"}, {"Fix1", "-2147483648"},
        {"Fix2", "99999999999999999999"}, {"Fix3", "-99999999999"}, {"Fix5", "1"}},
       {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 0, 1}},
  };
  for (const Case& c : cases) {
    const QuickAmounts q = Load(c.keys);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.amount[i], q.amount[i]) << i;
  }
}

TEST(QuickAmounts, SilverMoves) {
  // The amount is the distance between the two values: 800 to 500 saves 300. From -1 to INT32_MAX
  // the distance is 2^31, one more than int32_t holds, hence kTooLarge with amount 0.
  struct Case {
    int32_t current, target;
    SilverMove::Kind kind;
    int32_t amount;
  } const cases[] = {
      {800, 500, SilverMove::kSave, 300},
      {800, 800, SilverMove::kNone, 0},
      {800, 1000, SilverMove::kTake, 200},
      {800, 2000, SilverMove::kTake, 1200},
      {0, INT32_MAX, SilverMove::kTake, INT32_MAX},
      {-1, INT32_MAX, SilverMove::kTooLarge, 0},
      {INT32_MAX, INT32_MIN, SilverMove::kTooLarge, 0},
      {INT32_MIN, 0, SilverMove::kTooLarge, 0},
      {-100, 0, SilverMove::kTake, 100},
  };
  for (const Case& c : cases) {
    const SilverMove m = PlanSilverMove(c.current, c.target);
    EXPECT_EQ(c.kind, m.kind) << c.current << " -> " << c.target;
    EXPECT_EQ(c.amount, m.amount) << c.current << " -> " << c.target;
  }
}

}  // namespace
