// A text value with two flag bytes, as the engine's settings splitter makes
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ValueToken {
 public:
  ValueToken() = default;
  explicit ValueToken(std::string text, uint8_t kind = 0, uint8_t second = 0)
      : text_(std::move(text)), kind_(kind), second_(second) {}

  const std::string& ToString() const { return text_; }
  // The decimal value of the text (ParseInt).
  int32_t ToInt() const;
  // "TRUE" 1, "FALSE" 0 (exact case), else ToInt.
  int32_t ToBool() const;
  void SetFlags(uint8_t kind, uint8_t second) {
    kind_ = kind;
    second_ = second;
  }
  uint8_t GetKind() const { return kind_; }
  uint8_t GetSecond() const { return second_; }

 private:
  std::string text_;
  uint8_t kind_ = 0;
  uint8_t second_ = 0;
};

// Kind of the tokens that SplitValueTokens makes.
constexpr uint8_t kValueTokenSplitKind = 5;

// Cuts like TokenizeText and appends tokens of kind 5; returns the list's size.
size_t SplitValueTokens(const char* text, std::vector<ValueToken>* out);
