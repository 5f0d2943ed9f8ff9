// One line per event of the stand-in game server: connections, requests,
// refusals and faults. Lines go to stderr and, when set, to a file. Texts
// that reach a log line are never secrets (the protocol carries none; the
// machine id and chat texts are not logged either).
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

class ServerLog {
 public:
  static ServerLog& Instance();

  // Lines go to this file too (appended); empty: stderr only.
  bool OpenFile(const std::string& path);
  // false: nothing is written (benchmarks, fuzzing).
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }
  // Also echo to stderr (default on).
  void SetStderr(bool on) { toStderr_ = on; }

  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  ServerLog() = default;
  std::mutex lock_;
  FILE* file_ = nullptr;
  bool enabled_ = true;
  bool toStderr_ = true;
};

#define SERVER_LOG(...)                                   \
  do {                                                    \
    if (ServerLog::Instance().Enabled())                  \
      ServerLog::Instance().Write(__VA_ARGS__);           \
  } while (0)
