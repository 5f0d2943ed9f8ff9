// A test against the game server on a thread of the test process: the fast
// settings (a test may change config_ before it starts the server) and the
// server's data in a fresh folder of the test's own, removed when the test
// ends, after the server stopped.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "peers/server/ServerConfig.h"
#include "tests/server/ServerHarness.h"
#include "tests/support/TestFolderGuard.h"

class ServerFixture : public ::testing::Test {
 protected:
  // folderTag names the test's data folder under the temporary folder.
  explicit ServerFixture(const char* folderTag) : folderTag_(folderTag) {}

  void StartServer() {
    config_.dataFolder = folder_.Hold(MakeOwnTempFolder(folderTag_));
    server_ = std::make_unique<ServerHarness>(config_);
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    if (server_) server_->Stop();
  }

  TestFolderGuard folder_;  // declared first: removed after the server stops
  ServerConfig config_ = ServerHarness::FastConfig();
  std::unique_ptr<ServerHarness> server_;

 private:
  const char* folderTag_;
};
