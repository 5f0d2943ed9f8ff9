// The outside services a rule table uses: the server ini, the clock, the
// random source and the log. Tests and the stand-in server inject their own;
// each table falls back to the defaults below when none is given.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

// Integer settings of the server ini (section, key, default).
class IRuleIni {
 public:
  virtual ~IRuleIni() = default;
  virtual int32_t GetInt(const char* section, const char* key,
                         int32_t fallback) = 0;
};

// Millisecond tick count (wraps like a 32-bit tick counter).
class IRuleClock {
 public:
  virtual ~IRuleClock() = default;
  virtual uint32_t TickMs() = 0;
};

// The table's random source: values 0..0x7fffffff.
class IRuleRandom {
 public:
  virtual ~IRuleRandom() = default;
  virtual uint32_t Next() = 0;
  // 0..n-1; 0 when n < 1.
  int32_t Below(int32_t n) {
    return n < 1 ? 0 : static_cast<int32_t>(Next() % static_cast<uint32_t>(n));
  }
};

class IRuleLog {
 public:
  virtual ~IRuleLog() = default;
  virtual void Write(const char* text) = 0;
};

// Reads every setting as its default.
class DefaultRuleIni : public IRuleIni {
 public:
  int32_t GetInt(const char*, const char*, int32_t fallback) override {
    return fallback;
  }
};

// A plain ini file read at each use ("[section]" lines and "key=value"
// lines; a value that is not a decimal number reads as 0, a missing key or
// file as the default), the way the private-profile functions answer.
class IniFileRule : public IRuleIni {
 public:
  explicit IniFileRule(std::string path) : path_(std::move(path)) {}
  int32_t GetInt(const char* section, const char* key,
                 int32_t fallback) override;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The server ini beside the program: its directory, the first four
// characters of the program file's name, then "svr.ini" ("hwmb.exe" gives
// "hwmbsvr.ini").
std::string GetServerIniPathBase(const std::string& programPath);

class SteadyRuleClock : public IRuleClock {
 public:
  uint32_t TickMs() override;
};

// A Mersenne twister; seeded from the system's entropy unless a seed is
// given (tests give one to make a table's deals repeatable).
class MersenneRuleRandom : public IRuleRandom {
 public:
  MersenneRuleRandom();
  explicit MersenneRuleRandom(uint32_t seed) : generator_(seed) {}
  uint32_t Next() override { return generator_() & 0x7fffffffu; }

 private:
  std::mt19937 generator_;
};

// Writes each line to standard error.
class StderrRuleLog : public IRuleLog {
 public:
  void Write(const char* text) override;
};

// The services of one table. Null members are replaced by the defaults;
// the table does not own what it is given.
struct RuleServices {
  IRuleIni* ini = nullptr;
  IRuleClock* clock = nullptr;
  IRuleRandom* random = nullptr;
  IRuleLog* log = nullptr;
};
