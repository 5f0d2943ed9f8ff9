/*
 * Turns the server's command line into a filled ServerConfig and refuses numbers out of range. One
 * pass over the arguments picks a branch by option name: switches set a flag, the others take the
 * next argument and parse it or store it as text. Protection digits wait in a local list until the
 * pass is over, because the key settings behind their sum may come from a later --keys. The check
 * between two output bounds waits for the end as well.
 */
#include "peers/server/ServerConfig.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "net/QefAesCore.h"
#include "net/QefKeyPad.h"
#include "net/QefKeySettings.h"
#include "peers/server/SignInCampaign.h"

namespace {

// Accepts a whole decimal number from lo to hi, both included, and writes *out only on success.
// Callers chain the assignment behind it with &&, so a refused value leaves the setting alone:
// --bots 4 fails against 0..3 and botsPerTable keeps what it had.
bool ToInt(const char* text, long long lo, long long hi, long long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long long v = strtoll(text, &end, 10);
  // The end pointer must reach the terminator, so "80x" stops at x and fails. A number too big for
  // long long comes back from strtoll as LLONG_MAX, which the hi test refuses because the bounds
  // passed here are far below it.
  if (*end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

const char* ServerUsage() {
  return "usage: hwmb-server [--listen ADDR[:PORT]] [--port N] [--data DIR]\n"
         "  [--version MAJOR.MINOR]\n"
         "  [--keys INI] [--log FILE] [--tables N] [--bots N (0..3)]\n"
         "  [--bot-tables] [--bot-think-ms N] [--play-start-ms N]\n"
         "  [--deal-wait-ms N] [--turn-grace-ms N] [--next-hand-ms N]\n"
         "  [--idle-kick-s N]\n"
         "  [--start-silver N] [--min-silver N] [--base-score N]\n"
         "  [--silver-per-point N] [--seed N] [--protect USER=DIGITS]...\n"
         "  [--protect-lockout-s N]\n"
         "  [--advert URL] [--reward-silver N]\n"
         "  [--greeting-timeout-ms N] [--idle-timeout-ms N]\n"
         "  [--unfinished-timeout-ms N] [--unfinished-bound BYTES]\n"
         "  [--output-pause BYTES] [--output-drop BYTES] [--output-bound BYTES]\n"
         "  [--read-budget BYTES]\n"
         "  [--forced-exit] [--log-requests] [--log-max-bytes N] [--log-keep N]\n"
         "  [--auto-ready] [--match] [--match-start-ms N] [--match-rounds N]\n"
         "  [--match-round-gap-ms N] [--match-hand-over-ms N] [--match-advancing N]\n"
         "  [--sign-in yyyymmdd|off] [--sign-in-key N] [--sign-in-rewards A,B,C,D,E]\n"
         "  [--share-page URL] [--share-picture URL]\n";
}

namespace {

// "USER=DIGITS" (or the older "USER:DIGITS"): a user id above 0 and 8 to
// 16 digits. The digits wait in *pending until the key settings are known.
bool ParseProtection(const char* value,
                     std::vector<std::pair<int32_t, std::string>>* pending) {
  const char* colon = strpbrk(value, "=:");
  if (!colon) return false;
  char* end = nullptr;
  const long user = strtol(value, &end, 10);
  // strtol has to stop exactly at the separator: "1001=12345678" gives user 1001, while
  // "10x=12345678" stops at x and fails. With nothing before the separator, end still equals
  // colon, but user is 0 and is refused.
  if (end != colon || user <= 0 || user > INT32_MAX) return false;
  const std::string digits(colon + 1);
  if (digits.size() < 8 || digits.size() > 16) return false;
  for (char d : digits)
    if (d < '0' || d > '9') return false;
  pending->emplace_back(int32_t(user), digits);
  return true;
}

// An http or https address below 256 bytes, without spaces, quotes or
// control bytes: what the client's advert bar loads.
bool ParseAdvert(const char* value, ServerConfig* c) {
  const std::string url(value);
  const bool web = strncasecmp(value, "http://", 7) == 0 || strncasecmp(value, "https://", 8) == 0;
  if (!web || url.size() >= 256) return false;
  // Read as unsigned char so that bytes from 0x80 up pass; as signed char they would be negative
  // and fail the 0x20 test.
  for (unsigned char b : url)
    if (b <= 0x20 || b == '"' || b == 0x7F) return false;
  c->advertUrl = url;
  return true;
}

}  // namespace

// Stops at the first argument it cannot take. Settings read before that stay written in *c, so
// after false it can hold a mix of new values and defaults.
bool ParseServerArgs(int argc, char** argv, ServerConfig* c,
                     std::string* error) {
  std::vector<std::pair<int32_t, std::string>> pending;
  // The digits are wiped whatever the outcome.
  struct Wiper {
    // A reference, so the destructor reaches the list that ParseProtection fills. The wiper is
    // declared after pending and thus destroyed before it, while the strings still exist, on each
    // return below.
    std::vector<std::pair<int32_t, std::string>>& list;
    ~Wiper() {
      for (auto& p : list) QefAesWipe(&p.second[0], p.second.size());
    }
  } wiper{pending};
  for (int i = 1; i < argc; ++i) {
    const char* name = argv[i];
    // Switches are handled before a value is fetched, so they can stand last on the line and do
    // not swallow the next argument.
    if (strcmp(name, "--bot-tables") == 0) {
      c->botOnlyTables = true;
      continue;
    }
    if (strcmp(name, "--forced-exit") == 0) {
      c->forcedExit = true;
      continue;
    }
    if (strcmp(name, "--auto-ready") == 0) {
      c->autoReady = true;
      continue;
    }
    if (strcmp(name, "--match") == 0) {
      c->matchMode = true;
      continue;
    }
    if (strcmp(name, "--log-requests") == 0) {
      c->logRequests = true;
      continue;
    }
    if (i + 1 >= argc) {
      *error = std::string("missing value of ") + name;
      return false;
    }
    // Taken whatever it looks like: in "--port --match" the text --match becomes the port's value
    // and fails in ToInt.
    const char* value = argv[++i];
    long long v = 0;
    bool ok = true;
    if (strcmp(name, "--listen") == 0) {
      // ADDR or ADDR:PORT.
      std::string text = value;
      size_t colon = text.rfind(':');
      c->address = text.substr(0, colon);
      if (colon != std::string::npos)
        ok = ToInt(text.c_str() + colon + 1, 0, 65535, &v) &&
             ((c->port = uint16_t(v)), true);
    }
    else if (strcmp(name, "--version") == 0) {
      // MAJOR.MINOR: the version the version check answers.
      std::string text = value;
      size_t dot = text.find('.');
      long long minor = 0;
      // The parts are two integers, not a decimal fraction: "2.10" gives major 2 and minor 10, and
      // "2.1.3" fails because "1.3" is no whole number. Both must parse before either is stored.
      ok = dot != std::string::npos &&
           ToInt(text.substr(0, dot).c_str(), 0, 1000, &v) &&
           ToInt(text.c_str() + dot + 1, 0, 1000, &minor);
      if (ok) {
        c->versionMajor = int32_t(v);
        c->versionMinor = int32_t(minor);
      }
    }
    else if (strcmp(name, "--data") == 0) c->dataFolder = value;
    else if (strcmp(name, "--keys") == 0) c->keyIni = value;
    else if (strcmp(name, "--log") == 0) c->logFile = value;
    else if (strcmp(name, "--port") == 0)
      ok = ToInt(value, 0, 65535, &v) && ((c->port = uint16_t(v)), true);
    else if (strcmp(name, "--tables") == 0)
      ok = ToInt(value, 1, 100000, &v) && ((c->tables = int(v)), true);
    else if (strcmp(name, "--bots") == 0)
      ok = ToInt(value, 0, 3, &v) && ((c->botsPerTable = int(v)), true);
    else if (strcmp(name, "--bot-think-ms") == 0)
      ok = ToInt(value, 0, 600000, &v) && ((c->botThinkMs = int(v)), true);
    else if (strcmp(name, "--play-start-ms") == 0)
      ok = ToInt(value, 0, 600000, &v) &&
           ((c->playStartDelayMs = int(v)), true);
    else if (strcmp(name, "--deal-wait-ms") == 0)
      ok = ToInt(value, 0, 600000, &v) && ((c->dealWaitMs = int(v)), true);
    else if (strcmp(name, "--turn-grace-ms") == 0)
      ok = ToInt(value, 0, 3600000, &v) && ((c->turnGraceMs = int(v)), true);
    else if (strcmp(name, "--idle-kick-s") == 0)
      ok = ToInt(value, 0, 86400, &v) && ((c->idleKickSeconds = int32_t(v)), true);
    else if (strcmp(name, "--next-hand-ms") == 0)
      ok = ToInt(value, 0, 600000, &v) &&
           ((c->nextHandDelayMs = int(v)), true);
    else if (strcmp(name, "--start-silver") == 0)
      ok = ToInt(value, 0, 2000000000, &v) && ((c->startSilver = v), true);
    else if (strcmp(name, "--min-silver") == 0)
      ok = ToInt(value, 0, 2000000000, &v) &&
           ((c->minSilver = int32_t(v)), true);
    else if (strcmp(name, "--base-score") == 0)
      ok = ToInt(value, 1, 1000000, &v) && ((c->baseScore = int32_t(v)), true);
    else if (strcmp(name, "--silver-per-point") == 0)
      ok = ToInt(value, 0, 1000000, &v) &&
           ((c->silverPerPoint = int32_t(v)), true);
    else if (strcmp(name, "--protect") == 0 ||
             strcmp(name, "--protection") == 0)
      ok = ParseProtection(value, &pending);
    else if (strcmp(name, "--protect-lockout-s") == 0)
      ok = ToInt(value, 0, 86400 * 365, &v) &&
           ((c->protectLockoutS = v), true);
    else if (strcmp(name, "--advert") == 0)
      ok = ParseAdvert(value, c);
    else if (strcmp(name, "--reward-silver") == 0)
      ok = ToInt(value, 0, 2000000000, &v) && ((c->rewardSilver = int32_t(v)), true);
    else if (strcmp(name, "--greeting-timeout-ms") == 0)
      ok = ToInt(value, 1, 3600000, &v) && ((c->greetingTimeoutMs = int(v)), true);
    else if (strcmp(name, "--idle-timeout-ms") == 0)
      ok = ToInt(value, 1, 86400000, &v) && ((c->idleTimeoutMs = int(v)), true);
    else if (strcmp(name, "--unfinished-timeout-ms") == 0)
      ok = ToInt(value, 1, 3600000, &v) &&
           ((c->unfinishedTimeoutMs = int(v)), true);
    else if (strcmp(name, "--unfinished-bound") == 0)
      ok = ToInt(value, 1 << 20, 1LL << 40, &v) &&
           ((c->unfinishedBound = size_t(v)), true);
    else if (strcmp(name, "--output-pause") == 0)
      ok = ToInt(value, 4096, 1LL << 32, &v) &&
           ((c->outputPauseBytes = size_t(v)), true);
    else if (strcmp(name, "--output-drop") == 0)
      ok = ToInt(value, 4096, 1LL << 36, &v) &&
           ((c->outputDropBytes = size_t(v)), true);
    else if (strcmp(name, "--output-bound") == 0)
      ok = ToInt(value, 65536, 1LL << 40, &v) &&
           ((c->outputBound = size_t(v)), true);
    else if (strcmp(name, "--read-budget") == 0)
      ok = ToInt(value, 64, 1 << 24, &v) && ((c->readBudgetBytes = size_t(v)), true);
    else if (strcmp(name, "--log-max-bytes") == 0)
      ok = ToInt(value, 0, 1LL << 40, &v) && ((c->logMaxBytes = v), true);
    else if (strcmp(name, "--log-keep") == 0)
      ok = ToInt(value, 1, 100, &v) && ((c->logKeep = int(v)), true);
    else if (strcmp(name, "--match-start-ms") == 0)
      ok = ToInt(value, 0, 86400000, &v) && ((c->matchStartMs = int(v)), true);
    else if (strcmp(name, "--match-rounds") == 0)
      ok = ToInt(value, 1, 100, &v) && ((c->matchRounds = int(v)), true);
    else if (strcmp(name, "--match-round-gap-ms") == 0)
      ok = ToInt(value, 0, 3600000, &v) && ((c->matchRoundGapMs = int(v)), true);
    else if (strcmp(name, "--match-hand-over-ms") == 0)
      ok = ToInt(value, 0, 3600000, &v) && ((c->matchHandOverMs = int(v)), true);
    else if (strcmp(name, "--match-advancing") == 0)
      ok = ToInt(value, 1, 100, &v) && ((c->matchAdvancing = int32_t(v)), true);
    else if (ParseSignInOption(name, value, c, &ok)) {
    }
    else if (strcmp(name, "--seed") == 0)
      ok = ToInt(value, 0, 0xffffffffLL, &v) && ((c->seed = uint32_t(v)), true);
    else {
      *error = std::string("unknown option ") + name;
      return false;
    }
    // The message names the option without its value, which for --protect would contain the
    // digits.
    if (!ok) {
      *error = std::string("bad value of ") + name;
      return false;
    }
  }
  // Compared after the loop so that either option may come first and defaults count too:
  // --output-pause 8388608 alone fails, being equal to the default drop bound. ServerLoop stops
  // reading at the pause figure and closes above the drop figure; reversed, a slow client would be
  // cut off before the pause could help.
  if (c->outputDropBytes <= c->outputPauseBytes) {
    *error = "--output-drop must be above --output-pause";
    return false;
  }
  // The piece sums follow the key pad's piece width, a key setting.
  // (--keys, else the key file beside the program when there is one.)
  if (!pending.empty()) {
    std::string keys = c->keyIni;
    if (keys.empty()) {
      keys = QefKeySettingsPath();
      // Only the default path is probed; one given with --keys goes to the loader as it is. The
      // path found stays in the local keys, and c->keyIni remains empty.
      if (FILE* f = fopen(keys.c_str(), "rb")) fclose(f);
      else keys.clear();
    }
    if (!keys.empty()) QefLoadKeySettingsFile(keys.c_str());
  }
  // Has to follow the loading above, since the sum depends on the piece width. A user given twice
  // keeps the sum of the later --protect, because the list is in command-line order.
  for (const auto& p : pending) {
    uint32_t sum = 0;
    if (!QefKeyPadPieceSum(p.second.data(), p.second.size(), &sum)) {
      *error = "bad value of --protect";
      return false;
    }
    c->protection[p.first] = sum;
  }
  return true;
}
