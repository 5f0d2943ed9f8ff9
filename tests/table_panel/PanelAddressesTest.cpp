/*
 * Checks two rules on address text: what a clicked chat link leads to, and whether an advert
 * address may be loaded. The link rule gets its folder test as a callback, so a lambda replaces
 * the disk here and also records which paths were asked about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/frame/PanelAddresses.h"

namespace {

TEST(PanelAddresses, ChatLinks) {
  std::vector<std::string> asked;
  // Just this one path, with its closing backslash, counts as a folder; other local paths in the
  // table are therefore dropped.
  auto isFolder = [&](const char* path) {
    asked.push_back(path);
    return std::string(path) == "C:\\hwmb\\temp\\";
  };
  struct Case {
    const char* address;
    ChatUrlAction action;
  } const cases[] = {
      {"http://example.test/a", ChatUrlAction::kOpenWeb},
      {"HTTPS://example.test/", ChatUrlAction::kOpenWeb},
      {"C:\\hwmb\\temp\\", ChatUrlAction::kOpenFolder},
      {"C:\\hwmb\\temp\\shot.jpg", ChatUrlAction::kDrop},  // a file
      {"C:\\missing\\", ChatUrlAction::kDrop},
      // Every link that is not a local path goes to the URL opener, whose
      // own filter opens only http and https.
      {"javascript:alert(1)", ChatUrlAction::kOpenWeb},
      {"file:///C:/x", ChatUrlAction::kOpenWeb},
      {"C:/hwmb/temp/", ChatUrlAction::kOpenWeb},
      {"ftp://example.test/", ChatUrlAction::kOpenWeb},
      {"http://a b", ChatUrlAction::kOpenWeb},
      {"C", ChatUrlAction::kOpenWeb},
      {"", ChatUrlAction::kDrop},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.action, ClassifyChatUrl(c.address, isFolder)) << c.address;
  EXPECT_EQ(ChatUrlAction::kDrop, ClassifyChatUrl(nullptr, isFolder));
  // With no folder test to call, a local path is dropped.
  EXPECT_EQ(ChatUrlAction::kDrop, ClassifyChatUrl("C:\\x\\", nullptr));
  // Only local paths are asked about.
  for (const std::string& a : asked) EXPECT_EQ(':', a[1]) << a;
}

TEST(PanelAddresses, AdvertAddresses) {
  const std::string base = "http://ads.test/";
  EXPECT_TRUE(IsAdvertAddressLoadable(base.c_str()));
  // The base is 16 bytes, so 239 letters make 255, the longest address accepted; the next line's
  // 240 make 256 and are refused.
  EXPECT_TRUE(IsAdvertAddressLoadable((base + std::string(255 - base.size(), 'a')).c_str()));
  EXPECT_FALSE(IsAdvertAddressLoadable((base + std::string(256 - base.size(), 'a')).c_str()));
  // Refused here, though as a chat link the same scheme is passed on to the URL opener.
  EXPECT_FALSE(IsAdvertAddressLoadable("javascript:x"));
  EXPECT_FALSE(IsAdvertAddressLoadable("C:\\ads.html"));
  EXPECT_FALSE(IsAdvertAddressLoadable(""));
  EXPECT_FALSE(IsAdvertAddressLoadable(nullptr));
}

}  // namespace
