/*
 * Works on raw bytes up to the terminator or the string's length, and treats a null text as empty
 * or zero. Splitting is done in SplitCommaPieces; TokenizeText just moves its pieces to the end of
 * the caller's list.
 */
#include "engine/core/util/EngineText.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

int32_t* MakeQuad(int32_t* out, int32_t a, int32_t b, int32_t c, int32_t d) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = d;
  return out;
}

std::string FormatDuration(uint32_t ms) {
  char buf[32];
  const unsigned seconds = ms / 1000 % 60;
  // Exactly 3600000 ms still prints as 60:00, while 3661000 ms prints as 01:01:01.
  if (ms <= 3600000u) {
    std::snprintf(buf, sizeof buf, "%02u:%02u", ms / 60000, seconds);
  } else {
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", ms / 3600000, ms / 60000 % 60, seconds);
  }
  return buf;
}

void LowerCaseAscii(char* text) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The second byte of a GBK pair can have the value of a capital letter, and changing it would
    // turn the character into another one.
    if (c >= 0x80) {
      if (p[1] == 0) break;  // a lead byte at the very end has no partner
      ++p;
    } else if (c >= 'A' && c <= 'Z') {
      *p = static_cast<char>(c - 'A' + 'a');
    }
  }
}

void LowerCaseAscii(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // If the lead byte is the last one, this steps past the end and the loop condition stops.
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      text[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
}

int32_t ParseInt(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    // Digits past the limit are read but no longer added, so value stays under 11 digits' worth of
    // 64-bit room. The bound is INT32_MAX + 1 because -2147483648 must come out exactly.
    if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (*p - '0');
    ++p;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

std::string GetQuotedText(const char* text) {
  if (!text) return std::string();
  const char* first = std::strchr(text, '"');
  const char* last = std::strrchr(text, '"');
  // A single quote makes first and last equal, and the whole text is returned. Inner quotes are
  // kept.
  if (first && last != first) return std::string(first + 1, last);
  return std::string(text);
}

std::vector<std::string> SplitCommaPieces(const char* text) {
  std::vector<std::string> pieces;
  if (!text || !*text) return pieces;
  const char* start = text;
  for (const char* p = text;; ++p) {
    if (*p == ',') {
      pieces.emplace_back(start, p);
      start = p + 1;
    } else if (*p == 0) {
      // "a,,b," gives "a", an empty piece and "b"; nothing follows the last comma, so no fourth
      // piece is added.
      if (p != start) pieces.emplace_back(start, p);
      break;
    }
  }
  return pieces;
}

size_t TokenizeText(const char* text, std::vector<std::string>* out) {
  for (std::string& piece : SplitCommaPieces(text)) out->push_back(std::move(piece));
  return out->size();
}
