#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/frame/PanelAddresses.h"

namespace {

TEST(PanelAddresses, ChatLinks) {
  std::vector<std::string> asked;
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
      {"javascript:alert(1)", ChatUrlAction::kDrop},
      {"file:///C:/x", ChatUrlAction::kDrop},
      {"ftp://example.test/", ChatUrlAction::kDrop},
      {"http://a b", ChatUrlAction::kDrop},  // would not stay one argument
      {"http://a\"b", ChatUrlAction::kDrop},
      {"", ChatUrlAction::kDrop},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.action, ClassifyChatUrl(c.address, isFolder)) << c.address;
  EXPECT_EQ(ChatUrlAction::kDrop, ClassifyChatUrl(nullptr, isFolder));
  EXPECT_EQ(ChatUrlAction::kDrop, ClassifyChatUrl("C:\\x\\", nullptr));
  // Only drive paths are asked about.
  for (const std::string& a : asked) EXPECT_EQ(':', a[1]) << a;
}

TEST(PanelAddresses, AdvertAddresses) {
  const std::string base = "http://ads.test/";
  EXPECT_TRUE(IsAdvertAddressLoadable(base.c_str()));
  EXPECT_TRUE(IsAdvertAddressLoadable((base + std::string(255 - base.size(), 'a')).c_str()));
  EXPECT_FALSE(IsAdvertAddressLoadable((base + std::string(256 - base.size(), 'a')).c_str()));
  EXPECT_FALSE(IsAdvertAddressLoadable("javascript:x"));
  EXPECT_FALSE(IsAdvertAddressLoadable("C:\\ads.html"));
  EXPECT_FALSE(IsAdvertAddressLoadable(""));
  EXPECT_FALSE(IsAdvertAddressLoadable(nullptr));
}

}  // namespace
