// hwmb-server: the stand-in game server. Listens on 127.0.0.1:21660 by
// default, keeps its accounts in the data folder, seats bots where no client
// sits and plays real hands with the card rules.
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/QefKeySettings.h"
#include "peers/server/AccountStore.h"
#include "peers/server/GameServer.h"
#include "peers/server/ServerConfig.h"
#include "peers/server/ServerLog.h"
#include "peers/server/ServerLoop.h"

namespace {

ServerLoop* g_loop = nullptr;

void OnSignal(int) {
  if (g_loop) g_loop->Stop();
}

}  // namespace

int main(int argc, char** argv) {
  ServerConfig config;
  std::string error;
  if (!ParseServerArgs(argc, argv, &config, &error)) {
    fprintf(stderr, "hwmb-server: %s\n%s", error.c_str(), ServerUsage());
    return 2;
  }
  if (!config.logFile.empty() && !ServerLog::Instance().OpenFile(config.logFile))
    fprintf(stderr, "hwmb-server: cannot open log file %s\n",
            config.logFile.c_str());
  ServerLog::Instance().SetRotation(config.logMaxBytes, config.logKeep);
  // The keys: --keys, else the key file beside the program. Without every
  // key the server does not start.
  const std::string keys =
      config.keyIni.empty() ? QefKeySettingsPath() : config.keyIni;
  std::string faults;
  if (!QefLoadKeySettingsFile(keys.c_str(), &faults)) {
    fprintf(stderr, "hwmb-server: the key settings %s lack %s\n", keys.c_str(),
            faults.c_str());
    SERVER_LOG("the key settings %s lack %s; the server does not start",
               keys.c_str(), faults.c_str());
    return 2;
  }
  SERVER_LOG("keys read from %s", keys.c_str());
  if (!config.dataFolder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(config.dataFolder, ec);
  }
  AccountStore accounts;
  if (!accounts.Open(config.dataFolder)) return 1;
  const uint8_t* key =
      QefGameChannelKeys().entry[kQefGameChannelKeyEntry];
  GameServer server(config, accounts, key);
  ServerLoop loop(server);
  if (!loop.Listen(config.address, config.port)) return 1;
  // The port actually bound, for scripts that ask for port 0.
  printf("listening %u\n", loop.Port());
  fflush(stdout);
  g_loop = &loop;
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  signal(SIGPIPE, SIG_IGN);
  loop.Run();
  SERVER_LOG("stopped after %llu hands and %llu requests",
             (unsigned long long)server.HandsFinished(),
             (unsigned long long)server.RequestsHandled());
  ServerLog::Instance().Flush();
  return 0;
}
