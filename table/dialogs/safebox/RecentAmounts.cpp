/*
 * Reads amounts from text and keeps a short list of distinct recent ones. Load and Format are
 * counterparts around the '|' separated text, and Remember appends between them; the order in the
 * vector is the age, oldest at the front.
 */
#include "table/dialogs/safebox/RecentAmounts.h"

#include <algorithm>
#include <climits>

int32_t AmountFromText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value one above INT32_MAX keeps a long digit string from overflowing 64 bits,
    // yet lets "-2147483648" come out exactly. "9999999999" ends as 2147483647.
    if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;  // held, not grown
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

void RecentAmounts::Load(const std::string& text) {
  amounts_.clear();
  size_t start = 0;
  for (int field = 0; field < 100 && start < text.size(); ++field) {
    size_t bar = text.find('|', start);
    if (bar == std::string::npos) bar = text.size();
    const int32_t value = AmountFromText(text.substr(start, bar - start));
    // Empty and non-numeric fields read as 0 and drop out: "100||abc|500" gives 100 and 500.
    if (value != 0) amounts_.push_back(value);
    start = bar + 1;
  }
  if (amounts_.size() > kMaxAmounts) amounts_.erase(amounts_.begin(), amounts_.end() - kMaxAmounts);
}

bool RecentAmounts::Remember(int32_t amount) {
  // A known amount keeps its place; using it again does not make it newer.
  if (std::find(amounts_.begin(), amounts_.end(), amount) != amounts_.end()) return false;
  if (amounts_.size() >= kMaxAmounts) amounts_.erase(amounts_.begin());
  amounts_.push_back(amount);
  return true;
}

std::string RecentAmounts::Format() const {
  std::string text;
  for (int32_t amount : amounts_) text += std::to_string(amount) + "|";
  return text;
}
