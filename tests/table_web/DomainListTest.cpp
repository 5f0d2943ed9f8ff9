// The list files here are written with OpenSSL's AES-128-ECB, apart from
// the client's own cipher.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/QefKeySettings.h"
#include "table/dialogs/web/DomainList.h"
#include "table/dialogs/web/UrlFilter.h"
#include "tests/support/TestFolderGuard.h"
#include "tests/support/TestKeys.h"

namespace {

// Used both by SealRecord as its default and by Load, so what a test seals without naming a key
// can be read back.
const uint8_t kKey[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                          0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

// One 64-byte record of raw plain bytes, enciphered by OpenSSL.
std::vector<uint8_t> SealRecord(const std::string& plain64, const uint8_t* key = kKey) {
  std::string block = plain64;
  // Fills a short host with NULs up to 64 bytes. A host of exactly 64 bytes gets no NUL at all,
  // which the bounds test makes use of.
  block.resize(kDomainRecordSize, '\0');
  // The 16 spare bytes leave room for one more cipher block, as the EVP calls may need; the final
  // resize cuts the buffer to what was written.
  std::vector<uint8_t> out(kDomainRecordSize + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, m = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
  // With padding on, OpenSSL would add a whole block to the 64 bytes and make 80, and the records
  // would no longer lie 64 bytes apart.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_EncryptUpdate(ctx, out.data(), &n, reinterpret_cast<const uint8_t*>(block.data()),
                    static_cast<int>(block.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + m));
  return out;
}

// ECB carries nothing over from one block to the next, so records sealed one by one and joined
// equal a list enciphered in one go.
std::vector<uint8_t> SealList(const std::vector<std::string>& hosts) {
  std::vector<uint8_t> bytes;
  for (const std::string& h : hosts) {
    std::vector<uint8_t> r = SealRecord(h);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  return bytes;
}

class ListFile : public ::testing::Test {
 protected:
  void Write(const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path_.c_str(), "wb");
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_NE(nullptr, f);
    // An empty vector may have a null data pointer, so nothing is written then. The file is still
    // created, with length 0.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  size_t Load(std::vector<std::string>* list) {
    return LoadDomainListFile(path_.c_str(), kKey, list);
  }
  // A folder of the test's own: two runs of the program at once never share the file.
  TestFolderGuard folder_{MakeOwnTempFolder("domain-list")};
  // Has to stay below folder_: members are initialised in the order of declaration, and this path
  // is built from the folder's.
  std::string path_ = folder_.path() + "/domain_list_test.dat";
};

TEST_F(ListFile, RecordsBecomeLowerCaseEntries) {
  Write(SealList({"Allowed.TEST", "b.test"}));
  std::vector<std::string> list;
  EXPECT_EQ(2u, Load(&list));
  EXPECT_EQ((std::vector<std::string>{"allowed.test", "b.test"}), list);
}

TEST_F(ListFile, EntriesAreBoundedAndPartialRecordsIgnored) {
  // A record without a NUL gives its 64 bytes, no more.
  std::vector<uint8_t> bytes = SealRecord(std::string(64, 'x'));
  // The explicit length of 11 keeps the NUL inside the string: 6 bytes of host, the NUL and 4 of
  // junk. The entry must end at that NUL.
  std::vector<uint8_t> second = SealRecord(std::string("a.test\0junk", 11));
  bytes.insert(bytes.end(), second.begin(), second.end());
  // A trailing partial record.
  bytes.insert(bytes.end(), 63, 0x55);
  Write(bytes);
  std::vector<std::string> list;
  // The file has 64 + 64 + 63 = 191 bytes, which is two whole records; the 63 left over are
  // ignored.
  EXPECT_EQ(2u, Load(&list));
  EXPECT_EQ(std::string(64, 'x'), list[0]);
  EXPECT_EQ("a.test", list[1]);
}

TEST_F(ListFile, NoWholeRecordOrNoFileRefusesEverything) {
  std::vector<std::string> list;
  EXPECT_EQ(0u, LoadDomainListFile("no-such-domain-list.dat", kKey, &list));
  // One byte short of a record, so the load finds nothing, just as with a missing or an empty
  // file.
  Write(std::vector<uint8_t>(63, 1));
  EXPECT_EQ(0u, Load(&list));
  Write({});
  EXPECT_EQ(0u, Load(&list));
  auto load = [this](std::vector<std::string>* l) { return Load(l); };
  // An empty list refuses every http host and does not mean that no filter is set. The javascript
  // address passes even so, because it is not decided by the list.
  EXPECT_FALSE(IsUrlAllowedBy("http://a.test/", load));
  EXPECT_TRUE(IsUrlAllowedBy("javascript:void(0)", load));
}

TEST_F(ListFile, ReadsAtMostOneMebibyte) {
  // One mebibyte of 64-byte records makes 1048576 / 64 = 16384 entries.
  const size_t records = kDomainListFileLimit / kDomainRecordSize;
  std::vector<uint8_t> one = SealRecord("a.test");
  std::vector<uint8_t> bytes;
  bytes.reserve((records + 2) * kDomainRecordSize);
  for (size_t i = 0; i < records; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
  // This record starts exactly at the limit, so it must not show up; the last entry read is still
  // one of the repeated ones.
  std::vector<uint8_t> late = SealRecord("late.test");
  bytes.insert(bytes.end(), late.begin(), late.end());
  Write(bytes);
  std::vector<std::string> list;
  EXPECT_EQ(records, Load(&list));
  EXPECT_EQ("a.test", list.back());
}

TEST_F(ListFile, AnotherKeyGivesNoListedHost) {
  const uint8_t other[16] = {1};
  std::vector<uint8_t> bytes = SealRecord("a.test", other);
  Write(bytes);
  std::vector<std::string> list;
  // The cipher has no check of its own, so a wrong key goes unnoticed: the record still counts as
  // an entry, but its text is not the host.
  EXPECT_EQ(1u, Load(&list));
  EXPECT_NE("a.test", list[0]);
}

TEST(DomainListWriter, WritesWhatOpenSslWrites) {
  std::vector<uint8_t> out;
  ASSERT_TRUE(WriteDomainList({"a.test", "127.0.0.1:21680"}, kKey, &out));
  EXPECT_EQ(SealList({"a.test", "127.0.0.1:21680"}), out);
  EXPECT_EQ((std::vector<std::string>{"a.test", "127.0.0.1:21680"}),
            ReadDomainList(out.data(), out.size(), kKey));
  // The 9 is a marker. If either refused write touched the output, the comparison below would show
  // it.
  std::vector<uint8_t> untouched = {9};
  // One host over 64 bytes refuses the whole list, including the valid one before it. Exactly 64
  // bytes is still accepted, as the last check shows.
  EXPECT_FALSE(WriteDomainList({"a.test", std::string(65, 'x')}, kKey, &untouched));
  EXPECT_FALSE(WriteDomainList({""}, kKey, &untouched));
  EXPECT_EQ(std::vector<uint8_t>{9}, untouched);
  EXPECT_TRUE(WriteDomainList({std::string(64, 'x')}, kKey, &out));
}

TEST_F(ListFile, TheFileFormOfTheFilterUsesTheKeySetting) {
  std::vector<uint8_t> out;
  ASSERT_TRUE(LoadTestKeys());
  std::vector<uint8_t> key(QefDomainListKey(), QefDomainListKey() + kQefKeyBytes);
  ASSERT_TRUE(WriteDomainList({"allowed.test"}, key.data(), &out));
  Write(out);
  // The list names allowed.test, and the address with www in front is covered by that entry.
  EXPECT_TRUE(IsUrlAllowedByListFile("http://www.allowed.test/x", path_));
  EXPECT_FALSE(IsUrlAllowedByListFile("http://other.test/x", path_));
  // The file stays as it was and only the key setting changes. The entry then no longer decodes to
  // the host, so the address that passed before is refused.
  ASSERT_TRUE(LoadTestKeysWith("DomainListKey", "00000000000000000000000000000001"));
  EXPECT_FALSE(IsUrlAllowedByListFile("http://www.allowed.test/x", path_));
  // The key setting is shared by the whole program, so the usual test keys are put back for the
  // tests that follow.
  LoadTestKeys();
}

TEST(DomainListWriter, TheKeyFilesKeyIsTheListsKey) {
  ASSERT_TRUE(LoadTestKeys());
  std::vector<uint8_t> out;
  ASSERT_TRUE(WriteDomainList({"a.test"}, QefDomainListKey(), &out));
  uint8_t shipped[kQefKeyBytes];
  // The key is parsed from its text here and not taken from the setting, so the list reads back
  // only if both are the same 16 bytes.
  ASSERT_TRUE(QefParseKeyText("3d71a80e52c49b16e72f845ab063d927", shipped));
  EXPECT_EQ(std::vector<std::string>{"a.test"},
            ReadDomainList(out.data(), out.size(), shipped));
}

}  // namespace
