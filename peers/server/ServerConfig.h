// Settings of the stand-in game server (command line of hwmb-server).
#pragma once

#include <cstdint>
#include <string>

struct ServerConfig {
  std::string address = "127.0.0.1";
  uint16_t port = 21660;
  std::string dataFolder;        // accounts.db lives here; empty: in memory
  std::string keyIni;            // ini with the [QefKeys] section; empty:
                                 // the development defaults
  std::string logFile;
  int tables = 8;                // tables 1..tables made at the start
  int32_t maxTableId = 10000;    // further tables are made when entered
  int botsPerTable = 3;          // seats bots take at a table with a client
  bool botOnlyTables = false;    // bot tables play even without a client
  int botThinkMs = 800;          // how long a bot thinks before it plays
  int playStartDelayMs = 5000;   // after the bombs are shown, as the client
                                 // shows them
  int dealWaitMs = 15000;        // longest wait for the clients' deal end
  int turnGraceMs = 30000;       // beyond a turn's seconds before the server
                                 // plays for an on-line seat
  int nextHandDelayMs = 3000;    // bots get ready this long after a hand
  int64_t startSilver = 10000;   // silver of a new account
  int64_t botSilver = 100000000;
  int32_t minSilver = 0;         // least silver to start a hand
  int32_t baseScore = 1;         // points per result
  int32_t silverPerPoint = 10;   // silver per point of score change
  int32_t versionMajor = 2;
  int32_t versionMinor = 0;
  int32_t reliefThreshold = 1000;
  int32_t reliefAmount = 2000;
  int32_t reliefPerDay = 3;
  int changeTableIntervalMs = 3000;
  int greetingTimeoutMs = 10000;  // a link without its greeting by then is
                                  // closed
  uint32_t seed = 0;             // 0: from the clock
};

// Parses "--name value" options. False with a message in *error.
bool ParseServerArgs(int argc, char** argv, ServerConfig* config,
                     std::string* error);
// The usage text.
const char* ServerUsage();
