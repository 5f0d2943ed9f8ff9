// One line per event of the stand-in game server: connections, refusals
// and faults (and, with the option, each request). Lines go to stderr and,
// when set, to a file; both are gathered in memory and written once per
// loop pass (Flush), or when much has gathered. Texts that reach a log line
// are never secrets (the protocol carries none; the machine id and chat
// texts are not logged either).
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "peers/server/LogFileWriter.h"

class ServerLog {
 public:
  static ServerLog& Instance();

  // Lines go to this file too (appended); empty: stderr only.
  bool OpenFile(const std::string& path);
  // The file rotates past maxBytes (0: never), keeping `keep` old files.
  void SetRotation(int64_t maxBytes, int keep);
  // false: nothing is written (benchmarks, fuzzing).
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }
  // Also echo to stderr (default on).
  void SetStderr(bool on) { toStderr_ = on; }

  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the gathered lines.
  void Flush();

 private:
  ServerLog() = default;
  ~ServerLog();
  void FlushLocked();

  std::mutex lock_;
  LogFileWriter file_;
  std::string stderrPending_;
  bool enabled_ = true;
  bool toStderr_ = true;
};

#define SERVER_LOG(...)                                   \
  do {                                                    \
    if (ServerLog::Instance().Enabled())                  \
      ServerLog::Instance().Write(__VA_ARGS__);           \
  } while (0)
