/*
 * Reads text values as numbers or switches and cuts comma-separated text into such values.
 */
#include "engine/core/util/ValueToken.h"

#include "engine/core/util/EngineText.h"

int32_t ValueToken::ToInt() const { return ParseInt(text_.c_str()); }

int32_t ValueToken::ToBool() const {
  if (text_ == "TRUE") return 1;
  if (text_ == "FALSE") return 0;
  return ToInt();
}

// The list is not cleared first: two tokens held and three cut return 5.
size_t SplitValueTokens(const char* text, std::vector<ValueToken>* out) {
  for (std::string& piece : SplitCommaPieces(text)) {
    out->emplace_back(std::move(piece), kValueTokenSplitKind, 0);
  }
  return out->size();
}
