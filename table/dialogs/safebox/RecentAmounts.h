// The amounts of the safe box's transfer dialogs: the decimal value of an
// input's text, and the list of recently moved amounts that the program
// ini keeps as "100|500|2000|" (oldest first, at most six).
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The decimal value of the leading digits of a text (leading blanks
// skipped, an optional sign); 0 without digits; held within 32 bits.
int32_t AmountFromText(const std::string& text);

class RecentAmounts {
 public:
  static constexpr size_t kMaxAmounts = 6;

  // The key's value split at '|' (at most 100 fields); fields whose value
  // is 0 are skipped; of the rest the newest six are kept.
  void Load(const std::string& text);
  // Appends an amount not yet in the list (the oldest goes at six); false
  // when it is already there, and nothing changes.
  bool Remember(int32_t amount);
  // "a|b|...|", oldest first.
  std::string Format() const;
  const std::vector<int32_t>& Items() const { return amounts_; }

 private:
  std::vector<int32_t> amounts_;
};
