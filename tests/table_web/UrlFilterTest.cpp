#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/dialogs/web/UrlFilter.h"

namespace {

// The list the filter sees, and how often it was asked for it.
struct ListSource {
  std::vector<std::string> entries;
  int loads = 0;
  size_t operator()(std::vector<std::string>* list) {
    ++loads;
    list->insert(list->end(), entries.begin(), entries.end());
    return list->size();
  }
};

TEST(UrlFilter, AddressTable) {
  const std::vector<std::string> list = {"allowed.test", "b.c.d.test", "zone.test", "solo",
                                         "127.0.0.1:8080"};
  struct Case {
    const char* url;
    bool allowed;
  } const cases[] = {
      {"http://allowed.test/page", true},
      {"HTTP://ALLOWED.TEST/Page", true},
      {"allowed.test", true},  // no scheme: the whole text is the host
      // Four labels: the host, then its last three labels, then its last two.
      {"http://A.B.C.D.TEST/x/y", true},
      {"http://x.b.c.d.test/", true},
      {"http://x.y.zone.test/", true},
      {"http://www.other.test/", false},
      {"http://solo/", true},
      {"http://notsolo/", false},  // no dot and not listed
      {"http://127.0.0.1:8080/adv.html", true},
      {"http://127.0.0.1:9090/adv.html", false},
      // The host ends at "/", "?", "#" or "\".
      {"http://evil.test?.allowed.test/", false},
      {"http://evil.test#.allowed.test/", false},
      {"http://evil.test\\.allowed.test/", false},
      {"http://allowed.test?x=1", true},
      {"http://allowed.test#top", true},
      {"http://allowed.test\\x", true},
      // Another scheme keeps its name and colon in the host.
      {"https://allowed.test/", false},
      {"ftp://allowed.test/", false},
      {"zqoold://allowed.test/", false},
      {"", false},
      {"http://", false},
      {"http:///path", false},
      {"javascript:void(0)", true},
      {"JavaScript:alert(1)", true},
  };
  for (const Case& c : cases) {
    ListSource source{list};
    EXPECT_EQ(c.allowed, IsUrlAllowedBy(c.url, std::ref(source))) << c.url;
  }
}

TEST(UrlFilter, WithoutAListOnlyScriptAddressesPass) {
  ListSource empty;
  EXPECT_TRUE(IsUrlAllowedBy("javascript:x", std::ref(empty)));
  EXPECT_EQ(0, empty.loads);  // allowed before the list is read
  EXPECT_FALSE(IsUrlAllowedBy("http://allowed.test/", std::ref(empty)));
  EXPECT_FALSE(IsUrlAllowedBy("http://allowed.test/", nullptr));
  EXPECT_TRUE(IsUrlAllowedBy("javascript:x", nullptr));
}

TEST(UrlFilter, TheListIsReadForEveryCheck) {
  ListSource source{{"allowed.test"}};
  IsUrlAllowedBy("http://allowed.test/", std::ref(source));
  IsUrlAllowedBy("http://other.test/", std::ref(source));
  EXPECT_EQ(2, source.loads);
}

TEST(UrlFilter, HostOfAnAddress) {
  EXPECT_EQ("Evil.Test", UrlFilterHost("hTTp://Evil.Test?x/y"));
  EXPECT_EQ("https:", UrlFilterHost("https://a.test/"));
  EXPECT_EQ("", UrlFilterHost("http:///a"));
}

}  // namespace
