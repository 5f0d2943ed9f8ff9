// The chat bubble's tokens over any phrase bytes (the phrase comes from
// the network): every step takes at least one byte off the front, the walk
// ends, and the tokens are the phrase's bytes in order with only lone GBK
// lead bytes left out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "table/view/CPlayerBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string buffer(reinterpret_cast<const char*>(data), size);
  // The phrase reaches the bubble as a C string.
  buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
  const std::string phrase = buffer;
  std::string token, joined;
  size_t steps = 0;
  for (;;) {
    const size_t before = buffer.size();
    const int32_t kind = CPlayerBoard::NextBubbleToken(buffer, token);
    if (kind < 0) break;
    if (buffer.size() >= before || ++steps > phrase.size()) std::abort();
    if (kind == 1 && token.size() != 5) std::abort();
    joined += token;
  }
  if (!buffer.empty() || joined.size() > phrase.size()) std::abort();
  // What is kept is a subsequence of the phrase in order.
  size_t at = 0;
  for (char c : joined) {
    at = phrase.find(c, at);
    if (at == std::string::npos) std::abort();
    ++at;
  }
  return 0;
}
