/*
 * Converts between bytes and base64 text. Decoding looks each character up in a table that is
 * built on the first decode and kept in the object, while encoding indexes the alphabet directly
 * and needs no table. The byte-vector decoder and the string encoder do the work; the other two
 * methods copy their data into or out of that form.
 */
#include "net/Base64Coder.h"

namespace {
const char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

void Base64Coder::BuildTable() {
  // Everything starts as invalid, so the later loops only overwrite the accepted characters.
  for (int i = 0; i < 256; ++i) table_[i] = kInvalid;
  for (int i = 0; i < 64; ++i) table_[uint8_t(kAlphabet[i])] = uint8_t(i);
  table_[uint8_t('\t')] = kSkip;
  table_[uint8_t('\n')] = kSkip;
  table_[uint8_t('\r')] = kSkip;
  table_[uint8_t(' ')] = kSkip;
  built_ = true;
}

int Base64Coder::NextChar(const std::vector<uint8_t>& text,
                          size_t* pos) const {
  while (*pos < text.size()) {
    const uint8_t c = text[(*pos)++];
    if (table_[c] != kSkip) return c;
  }
  return -1;
}

bool Base64Coder::DecodeText(const std::string& text,
                             std::vector<uint8_t>* out) {
  return DecodeBytes(std::vector<uint8_t>(text.begin(), text.end()), out);
}

bool Base64Coder::DecodeBytes(const std::vector<uint8_t>& text,
                              std::vector<uint8_t>* out) {
  if (!built_) BuildTable();
  out->clear();
  size_t pos = 0;
  for (;;) {
    int c[4];
    int got = 0;
    for (; got < 4; ++got) {
      c[got] = NextChar(text, &pos);
      // Characters of an unfinished group are dropped. Complete groups without "=" end here too:
      // "TWFu" leaves three bytes in out, yet returns false.
      if (c[got] < 0) return false;  // ran out: the bytes so far stay
      // "=" is marked invalid in the table, so it must be tested before the lookup. Text after it
      // is not read.
      if (c[got] == '=') break;
      if (table_[c[got]] == kInvalid) {
        out->clear();
        return false;
      }
    }
    uint32_t v = 0;
    // The first character lands in bits 18 to 23. "TWE=" has the values 19, 22 and 4, so v is
    // 0x4D6100 and the bytes are 4D 61.
    for (int i = 0; i < got; ++i) v |= uint32_t(table_[c[i]]) << (18 - 6 * i);
    if (got == 4) {
      out->push_back(uint8_t(v >> 16));
      out->push_back(uint8_t(v >> 8));
      out->push_back(uint8_t(v));
      continue;
    }
    // "=" after got characters: 2 give one byte, 3 give two.
    if (got >= 2) out->push_back(uint8_t(v >> 16));
    if (got >= 3) out->push_back(uint8_t(v >> 8));
    return true;
  }
}

bool Base64Coder::Encode(const std::vector<uint8_t>& bytes,
                         std::string* text) {
  text->clear();
  text->reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (uint32_t(bytes[i]) << 16) |
                       (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    *text += kAlphabet[(v >> 18) & 63];
    *text += kAlphabet[(v >> 12) & 63];
    *text += kAlphabet[(v >> 6) & 63];
    *text += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest) {
    // Missing bytes count as zero bits: the single byte 4D becomes "TQ==".
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
    *text += kAlphabet[(v >> 18) & 63];
    *text += kAlphabet[(v >> 12) & 63];
    *text += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *text += '=';
  }
  return true;
}

bool Base64Coder::EncodeToBytes(const std::vector<uint8_t>& bytes,
                                std::vector<uint8_t>* out) {
  std::string text;
  Encode(bytes, &text);
  out->assign(text.begin(), text.end());
  return true;
}
