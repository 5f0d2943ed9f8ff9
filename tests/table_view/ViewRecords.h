// Notification records built by hand for the view's tests: a play, a
// pass and a relayed game message, as little-endian words with the
// payload's length.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Little-endian words with the payload's length.
struct Record {
  std::vector<uint8_t> bytes;
  explicit Record(size_t words) : bytes(4 * words, 0) {}
  Record& W(size_t i, int32_t v) {
    if (bytes.size() < 4 * (i + 1)) bytes.resize(4 * (i + 1), 0);
    std::memcpy(bytes.data() + 4 * i, &v, 4);
    return *this;
  }
  Record& Cut(size_t n) {
    bytes.resize(n);
    return *this;
  }
};

// A play notice: seat, next seat, seconds, engine type, cards.
inline Record Play(int32_t seat, int32_t next, int32_t seconds, int32_t type, std::vector<int32_t> cards) {
  Record r(80);
  r.W(3, seat).W(5, next).W(7, seconds).W(12, type).W(13, 0).W(14, 1).W(15, int32_t(cards.size()));
  for (size_t i = 0; i < 64; ++i) r.W(16 + i, i < cards.size() ? cards[i] : -1);
  r.Cut(64 + 4 * cards.size());
  return r;
}

inline Record Pass(int32_t seat, int32_t next, int32_t endsTrick, int32_t seconds) {
  Record r(9);
  r.W(2, seat).W(4, next).W(5, endsTrick).W(8, seconds);
  return r;
}

// A relayed game message: id, body words.
inline Record Message(int32_t id, std::vector<int32_t> body) {
  Record r(5 + body.size());
  r.W(2, id).W(4, int32_t(4 * body.size()));
  for (size_t i = 0; i < body.size(); ++i) r.W(5 + i, body[i]);
  return r;
}
