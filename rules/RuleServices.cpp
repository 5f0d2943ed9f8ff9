/*
 * Backs the rule table's services with an ini reader, a steady clock, a seeded generator and
 * standard error. GetInt opens and scans the ini on each call and caches nothing, so an edited
 * value counts from the next read. Trim and SameName make that scan tolerant of outer spaces and
 * of letter case.
 */
#include "rules/RuleServices.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  // isspace and tolower are undefined for negative values other than EOF, and a byte above 0x7f
  // may be a negative char, hence the casts.
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
    ++begin;
  while (end > begin &&
         std::isspace(static_cast<unsigned char>(text[end - 1])))
    --end;
  return text.substr(begin, end - begin);
}

bool SameName(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

int32_t IniFileRule::GetInt(const char* section, const char* key,
                            int32_t fallback) {
  std::ifstream file(path_);
  if (!file) return fallback;
  std::string line;
  bool inSection = false;
  while (std::getline(file, line)) {
    const std::string text = Trim(line);
    if (text.empty() || text[0] == ';') continue;
    if (text.front() == '[') {
      const size_t close = text.find(']');
      // A header without a closing bracket ends the current section, so the keys below it are
      // skipped.
      inSection = close != std::string::npos &&
                  SameName(Trim(text.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    const size_t eq = text.find('=');
    if (eq == std::string::npos || !SameName(Trim(text.substr(0, eq)), key))
      continue;
    const std::string value = Trim(text.substr(eq + 1));
    // Leading decimal digits with an optional sign, as the profile
    // functions read them; anything else reads as 0.
    long long number = std::strtoll(value.c_str(), nullptr, 10);
    // strtoll saturates at the long long limits, and this clamp then brings the number into 32
    // bits: 3000000000 gives 2147483647.
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    return static_cast<int32_t>(number);
  }
  return fallback;
}

std::string GetServerIniPathBase(const std::string& programPath) {
  const size_t slash = programPath.find_last_of("/\\");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // Without a slash the result is a relative path; a name shorter than four characters gives what
  // it has.
  return programPath.substr(0, nameStart) + programPath.substr(nameStart, 4) + "svr.ini";
}

uint32_t SteadyRuleClock::TickMs() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
          .count());
}

MersenneRuleRandom::MersenneRuleRandom() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  generator_.seed(seed);
}

void StderrRuleLog::Write(const char* text) {
  std::fprintf(stderr, "%s\n", text ? text : "");
}
