/*
 * Plain string helpers without shared state, used to build, compare and log addresses. They work
 * byte by byte and change only ASCII letters, so the result does not depend on the locale.
 */
#include "table/dialogs/web/UrlQuery.h"

std::string AppendUrlQuery(const std::string& url, const std::string& query) {
  if (query.empty()) return url;
  std::string out = url;
  out += url.find('?') == std::string::npos ? '?' : '&';
  out += query;
  return out;
}

std::string PercentEncodeQueryValue(const std::string& value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // The unsigned type matters: as a negative char, a byte from 0x80 up would pass the c < 0x20
  // test and be encoded. "&" is 0x26, so its two halves give "%26".
  for (unsigned char c : value) {
    const bool encode = c < 0x20 || c == 0x7F || c == ' ' || c == '&' ||
                        c == '#' || c == '%' || c == '+' || c == '"';
    if (!encode) {
      out += static_cast<char>(c);
      continue;
    }
    out += '%';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string AddressForLog(const std::string& url) {
  return url.substr(0, url.find('?'));
}

std::string TrimLineEnds(const std::string& value) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // The range [b, e) shrinks from both ends; text of blanks alone ends with b == e and gives an
  // empty string.
  size_t b = 0, e = value.size();
  while (b < e && blank(value[b])) ++b;
  while (e > b && blank(value[e - 1])) --e;
  return value.substr(b, e - b);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    char a = text[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    // Only text is lowered, so a capital letter in prefix could never match.
    if (a != prefix[i]) return false;
  }
  return true;
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}
