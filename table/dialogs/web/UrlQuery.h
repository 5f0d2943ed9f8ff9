// Small address helpers of the web views and the share: the query append
// that signed addresses use, the percent-encoding of query values, and the
// form of an address that may go into a log.
//
// Portable.
#pragma once

#include <string>

// url, then the query after "?" (url holds no "?" yet) or "&"; url alone
// when the query is empty.
std::string AppendUrlQuery(const std::string& url, const std::string& query);

// value with "&", "#", "%", "+", '"', space and every control byte
// (below 0x20 and 0x7F) written as "%XX"; every other byte, GBK lead and
// trail bytes included, as it is.
std::string PercentEncodeQueryValue(const std::string& value);

// What of an address a log line may show: the text before the first "?"
// (a signed address carries the user's sign in its query).
std::string AddressForLog(const std::string& url);

// Whether text starts with prefix (lower-case ASCII), letter case ignored.
bool StartsWithNoCase(const std::string& text, const char* prefix);
// text with ASCII letters lower-cased (other bytes, GBK ones included, kept).
std::string LowerAscii(std::string text);

// value without the blanks, carriage returns and line feeds around it.
std::string TrimLineEnds(const std::string& value);
