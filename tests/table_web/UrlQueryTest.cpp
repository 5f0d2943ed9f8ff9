/*
 * Pins down, by exact strings, how a query is joined to an address, which bytes of a value get
 * escaped, and what is cut from an address for the log and from the ends of a line.
 */
#include <gtest/gtest.h>

#include "table/dialogs/web/UrlQuery.h"

namespace {

// A "?" already in the address selects "&" as the joint, even when nothing follows it, hence
// "p?&uid=7". An empty query adds no joint at all.
TEST(UrlQuery, AppendUrlQuery) {
  struct Case {
    const char* url;
    const char* query;
    const char* want;
  } const cases[] = {
      {"http://a.test/p", "uid=7&sign=s", "http://a.test/p?uid=7&sign=s"},
      {"http://a.test/p?x=1", "uid=7&sign=s", "http://a.test/p?x=1&uid=7&sign=s"},
      {"http://a.test/p?", "uid=7", "http://a.test/p?&uid=7"},
      {"http://a.test/p", "", "http://a.test/p"},
      {"", "q=1", "?q=1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, AppendUrlQuery(c.url, c.query)) << c.url;
}

TEST(UrlQuery, PercentEncodesTheBytesThatWouldChangeTheQuery) {
  EXPECT_EQ("a%26b%23c%25d%2Be%22f%20g%0D%0A%7F%01", PercentEncodeQueryValue("a&b#c%d+e\"f g\r\n\x7f\x01"));
  // Other bytes, GBK ones included, stay as they are.
  const std::string gbk = "\xce\xd2http://x.test/a?b=c|d";
  // The two bytes 0xCE 0xD2 lie above 0x7F, and ":", "/", "?", "=" and "|" also pass through
  // unescaped.
  EXPECT_EQ("\xce\xd2http://x.test/a?b=c|d", PercentEncodeQueryValue(gbk));
  EXPECT_EQ("", PercentEncodeQueryValue(""));
}

TEST(UrlQuery, LogFormAndTrim) {
  EXPECT_EQ("http://a.test/p", AddressForLog("http://a.test/p?uid=7&sign=secret"));
  EXPECT_EQ("http://a.test/p", AddressForLog("http://a.test/p"));
  // The leading space goes too, not just the line end.
  EXPECT_EQ("http://pic.test/1.jpg", TrimLineEnds(" http://pic.test/1.jpg\r\n"));
  EXPECT_EQ("", TrimLineEnds("\r\n\r\n"));
}

}  // namespace
