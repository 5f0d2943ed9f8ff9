#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/peers_web/WebFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(WebService, ServesTheNoticeForTheDoubleSlashAddressAndLogsEachRequest) {
  ASSERT_GT(WebPort(), 0);
  std::string root = WebDir() + "/root";
  std::system(("mkdir -p " + root + "/notify/game").c_str());
  {
    std::ofstream out(root + "/notify/game/30.txt", std::ios::binary);
    out << "<notify>hello";
  }
  httplib::Client client("127.0.0.1", WebPort());
  auto res = client.Get("//notify/game/30.txt");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "<notify>hello");

  auto missing = client.Get("/notify/game/31.txt");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  auto outside = client.Get("/../web.log");
  ASSERT_TRUE(outside);
  EXPECT_NE(outside->status, 200);

  std::string log = ReadAll(WebDir() + "/web.log");
  // After method and path come the status and the body size: the notice is 8 + 5 = 13 bytes.
  EXPECT_NE(log.find("GET //notify/game/30.txt 200 13"), std::string::npos)
      << log;
  EXPECT_NE(log.find("GET /notify/game/31.txt 404 0"), std::string::npos)
      << log;
}

}  // namespace
