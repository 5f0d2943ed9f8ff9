/*
 * Small string helpers for building, logging and tidying addresses; they keep no state and return
 * new strings.
 */
#include "table/dialogs/UrlQuery.h"

std::string AppendUrlQuery(const std::string& url, const std::string& query) {
  if (query.empty()) return url;
  std::string out = url;
  // The first query follows a question mark; a later one joins with an ampersand.
  out += url.find('?') == std::string::npos ? '?' : '&';
  out += query;
  return out;
}

// Encodes once more what is already encoded: "%20" becomes "%2520". Bytes from 0x80 up pass
// unchanged.
std::string PercentEncodeQueryValue(const std::string& value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Unsigned, so that c >> 4 stays within 0 to 15 for the digit table.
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

// Drops the query, so its values stay out of the log.
std::string AddressForLog(const std::string& url) {
  return url.substr(0, url.find('?'));
}

std::string TrimLineEnds(const std::string& value) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = value.size();
  while (b < e && blank(value[b])) ++b;
  while (e > b && blank(value[e - 1])) --e;
  return value.substr(b, e - b);
}
