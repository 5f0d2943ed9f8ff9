// Base64 of RFC 4648 section 4 (alphabet A-Z a-z 0-9 + /, "=" padding, no
// line breaks), used for the Basic credentials of an HTTP proxy.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Base64Coder {
 public:
  Base64Coder() = default;
  virtual ~Base64Coder() = default;

  // Fills the decoding table (done on first decode).
  virtual void BuildTable();
  // Decodes text; see DecodeBytes.
  virtual bool DecodeText(const std::string& text, std::vector<uint8_t>* out);
  // Decodes the characters of text, four at a time, skipping tab, line
  // feed, carriage return and space. "=" ends the data after the bytes its
  // group completes: the answer is then true. A character outside the
  // alphabet fails: false with an empty result. When the input simply runs
  // out the answer is false and out holds the bytes decoded so far.
  virtual bool DecodeBytes(const std::vector<uint8_t>& text,
                           std::vector<uint8_t>* out);
  // The base64 text of bytes; always true.
  virtual bool Encode(const std::vector<uint8_t>& bytes, std::string* text);
  // The same as bytes; always true.
  virtual bool EncodeToBytes(const std::vector<uint8_t>& bytes,
                             std::vector<uint8_t>* out);

 private:
  // Table marks besides the 6-bit values.
  static constexpr uint8_t kSkip = 0xFE;
  static constexpr uint8_t kInvalid = 0xFF;

  // The next character of text at *pos that is not skipped; -1 at the end.
  int NextChar(const std::vector<uint8_t>& text, size_t* pos) const;

  bool built_ = false;
  uint8_t table_[256] = {};
};
