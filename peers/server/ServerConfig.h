// Settings of the stand-in game server (command line of hwmb-server).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

struct ServerConfig {
  std::string address = "127.0.0.1";
  uint16_t port = 21660;
  std::string dataFolder;        // accounts.db lives here; empty: in memory
  std::string keyIni;            // ini with the [QefKeys] section; empty:
                                 // qefkeys.ini beside the program
  std::string logFile;
  int tables = 8;                // tables 1..tables made at the start
  int32_t maxTableId = 10000;    // further tables are made when entered
  int botsPerTable = 3;          // seats bots take at a table with a client
  bool botOnlyTables = false;    // bot tables play even without a client
  // 201125 during a hand grants a forced exit (the leaver is settled) instead
  // of refusing it.
  bool forcedExit = false;
  // A client seated at a table is marked ready at once (the system tests'
  // tables, where the client program does not get ready by itself).
  bool autoReady = false;
  // Match mode (--match): one match on the server's clock; each round
  // every player plays one hand at a match table of its own with bots.
  bool matchMode = false;
  int matchStartMs = 60000;      // from the first request for the match
                                 // state to the match's start
  int matchRounds = 2;
  int matchRoundGapMs = 5000;    // from the start, and between rounds
  int matchHandOverMs = 30000;   // after the gap, how long the next round
                                 // waits at most for every player's
                                 // hand-over (201221, sent once its client
                                 // has shown the hand's result)
  int32_t matchAdvancing = 2;    // places that advance (ranked first)
  int32_t matchPointsNeeded = 100;  // rank points of the next level
  int botThinkMs = 800;          // how long a bot thinks before it plays
  int playStartDelayMs = 5000;   // after the bombs are shown, as the client
                                 // shows them
  int dealWaitMs = 15000;        // longest wait for the clients' deal end
  int turnGraceMs = 30000;       // beyond a turn's seconds before the server
                                 // plays for an on-line seat
  int nextHandDelayMs = 3000;    // bots get ready this long after a hand
  int32_t idleKickSeconds = 120; // the idle time a table's record carries
                                 // (word 14): a room of the hall with both
                                 // idle bits asks a seated player who does
                                 // not start to leave after it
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
  int idleTimeoutMs = 150000;     // a greeted link that completes no message
                                  // for this long is closed (the client
                                  // reports its latency every 60 s)
  int unfinishedTimeoutMs = 30000;  // a message begun and not completed
                                    // within this is dropped with its link
  size_t unfinishedBound = 64u << 20;  // unfinished messages of all links
  size_t outputPauseBytes = 1u << 20;  // queued output above which a link is
                                       // not read until it drains
  size_t outputDropBytes = 8u << 20;   // queued output that closes a link
  size_t outputBound = 64u << 20;      // queued output of all links
  size_t readBudgetBytes = 16384;      // bytes read from one link per event
                                       // before the others are served
  bool logRequests = false;       // one log line per request
  int64_t logMaxBytes = 0;        // the log file rotates at this size (0:
                                  // never)
  int logKeep = 5;                // rotated files kept (FILE.1 .. FILE.N)
  // Protection passwords of accounts that have one (--protect
  // USER=DIGITS, 8 to 16 digits, repeatable): a take from their safe box
  // needs the key pad's result for the last challenge of 200043. Only the
  // password's piece sum is kept (QefKeyPadPieceSum), never its digits.
  std::map<int32_t, uint32_t> protection;
  // Three wrong key pad results in a row lock the account's takes for this
  // long (kept in the account store, so a restart does not lift it).
  int64_t protectLockoutS = 600;
  // The advert address sent with 211400 after a table entry (empty: none;
  // only an http or https address below 256 bytes is taken).
  std::string advertUrl;
  // The most silver one claim of 201303 may take (0: no reward pool, every
  // claim fails).
  int32_t rewardSilver = 0;
  uint32_t seed = 0;             // 0: from the clock
  // Sign-in campaign (SignInCampaign.cpp): five days from signInFirstDay
  // (yyyymmdd; 0: the server's day at its start), the day's reward paid as
  // score; the key goes in word 0 of the game record 19840343, which the
  // client compares with the hall's room word 69.
  bool signInOn = true;
  int32_t signInKey = 1;
  int32_t signInFirstDay = 0;
  int32_t signInRewards[5] = {10, 20, 30, 40, 50};
  int32_t signInToday = 0;       // the day taken as today; 0: the clock's
                                 // (tests only)
  // The share page and picture addresses of the game record.
  std::string sharePage = "http://127.0.0.1:21680/share/index.html";
  std::string sharePicture = "http://127.0.0.1:21680/share/table.jpg";
};

// Parses "--name value" options. False with a message in *error.
bool ParseServerArgs(int argc, char** argv, ServerConfig* config,
                     std::string* error);
// The usage text.
const char* ServerUsage();
