/*
 * Checks how a raw share record and the answer of a picture upload become one share address. The
 * record goes through ReadShareRecord, which fills a ShareRecordTexts, and ShareToSocialAddress
 * joins those texts with the upload's answer into a query. The tests then cut single values out of
 * that query and look at key order, encoding and the picture list. The upload path and the limits
 * of the record's fields are checked as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "table/dialogs/share/ShareAddress.h"

namespace {

// The page text starts at byte 4 and the picture text at 132, each in a field of 128 bytes. The
// zero fill ends a shorter text; one of 128 characters or more fills its field and has no
// terminator.
std::vector<char> Record(const std::string& page, const std::string& picture) {
  std::vector<char> r(kShareRecordSize, 0);
  std::memcpy(r.data() + 4, page.data(), page.size() < 128 ? page.size() : 128);
  std::memcpy(r.data() + 132, picture.data(), picture.size() < 128 ? picture.size() : 128);
  return r;
}

// The value of key in a query (up to the next "&").
std::string Value(const std::string& address, const std::string& key) {
  const size_t at = address.find(key + "=");
  if (at == std::string::npos) return "(none)";
  const size_t from = at + key.size() + 1;
  // For the last key find returns npos; the length is then still larger than the rest, and substr
  // stops at the end of the address.
  return address.substr(from, address.find('&', from) - from);
}

TEST(ShareAddress, KeysInOrderWithTheAnswerBeforeThePicture) {
  ShareRecordTexts texts;
  const std::vector<char> r = Record("http://page.test/p?a=1&b=2", "http://pic.test/g.jpg");
  ASSERT_TRUE(ReadShareRecord(r.data(), r.size(), &texts));
  const std::string a =
      ShareToSocialAddress("http://share.test", texts, "http://img.test/1_hwmb_1001.jpg\r\n");
  const std::string prefix = "http://share.test/cgi-bin/qzshare/cgi_qzshare_onekey?url=";
  ASSERT_EQ(0u, a.find(prefix));
  const char* keys[] = {"url=", "&showcount=1&desc=", "&summary=", "&title=", "&site=", "&pics="};
  size_t last = 0;
  for (const char* k : keys) {
    // Searching from the previous key's place makes the loop check the order, not just the
    // presence, of the keys.
    const size_t at = a.find(k, last);
    ASSERT_NE(std::string::npos, at) << k;
    last = at;
  }
  EXPECT_EQ("http://page.test/p?a=1%26b=2", Value(a, "url"));
  EXPECT_EQ(Value(a, "url"), Value(a, "site"));
  EXPECT_EQ("http://img.test/1_hwmb_1001.jpg|http://pic.test/g.jpg", Value(a, "pics"));
  EXPECT_EQ(std::string::npos, a.find('\r'));
  EXPECT_EQ(std::string::npos, a.find(' '));
}

TEST(ShareAddress, WithoutAnUploadThePictureStandsAlone) {
  ShareRecordTexts texts;
  const std::vector<char> r = Record("http://page.test/", "http://pic.test/g.jpg");
  ASSERT_TRUE(ReadShareRecord(r.data(), r.size(), &texts));
  // An answer that is empty or holds nothing but blanks and line ends adds neither an entry nor a
  // "|" separator.
  for (const char* answer : {"", "\r\n", "  \r\n"}) {
    EXPECT_EQ("http://pic.test/g.jpg", Value(ShareToSocialAddress("http://s.test", texts, answer), "pics"));
  }
}

TEST(ShareAddress, ValuesThatWouldChangeTheQueryAreEncoded) {
  ShareRecordTexts texts;
  const std::vector<char> r = Record("http://p.test/a b#c\"d+e%f", "http://pic.test/x");
  ASSERT_TRUE(ReadShareRecord(r.data(), r.size(), &texts));
  const std::string a = ShareToSocialAddress("http://s.test", texts, "http://i.test/1&evil=1");
  // A percent sign already in the page address is encoded too, so "%f" becomes "%25f", while ":"
  // and "/" stay as they are.
  EXPECT_EQ("http://p.test/a%20b%23c%22d%2Be%25f", Value(a, "url"));
  EXPECT_EQ(std::string::npos, a.find("&evil="));
  EXPECT_EQ("http://i.test/1%26evil=1|http://pic.test/x", Value(a, "pics"));
}

TEST(ShareAddress, RecordFields) {
  ShareRecordTexts texts;
  // Texts that fill their whole fields end there.
  const std::vector<char> full = Record(std::string(128, 'p'), std::string(128, 'q'));
  ASSERT_TRUE(ReadShareRecord(full.data(), full.size(), &texts));
  // Reading has to stop at the field's 128 bytes, or the page text would run on into the q's.
  EXPECT_EQ(std::string(128, 'p'), texts.pageUrl);
  EXPECT_EQ(std::string(128, 'q'), texts.pictureUrl);
  EXPECT_FALSE(ReadShareRecord(full.data(), kShareRecordSize - 1, &texts));
  // The read before this one filled texts, so an empty pageUrl shows that a refused record clears
  // the old value.
  EXPECT_TRUE(texts.pageUrl.empty());
  EXPECT_FALSE(ReadShareRecord(nullptr, kShareRecordSize, &texts));
  EXPECT_EQ("/img/upload?gameid=470&type=1", ShareUploadPath(470, 1));
}

}  // namespace
