/*
 * Turns yyyymmdd dates into day counts, so that the campaign window is a plain subtraction even
 * across months and leap days. The status and the claim test share that window check, but only the
 * status also looks at signInOn. The date conversions check nothing themselves, so the first day
 * given as an option passes IsCalendarDay before it is stored.
 */
#include "peers/server/SignInCampaign.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "peers/server/ServerConfig.h"

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the end of the previous year, which puts the leap day last:
  // 20240229 becomes day 365, counted from 0, of the year starting on 1 March 2023.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 days lie between 1 March of year 0 and 1970-01-01.
  return era * 146097 + doe - 719468;
}

int32_t CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out the leap days passed so far, so that dividing by 365 gives a year of
  // era from 0 to 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  return int32_t(y * 10000 + m * 100 + d);
}

int64_t DayNumber(int32_t yyyymmdd) {
  return DaysFromCivil(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

bool InCampaign(int32_t firstDay, int32_t today) {
  // With a first day of 20240228, 20240303 has offset 4 and is the last day inside; 20240304 has
  // offset 5 and is out.
  const int64_t offset = DayNumber(today) - DayNumber(firstDay);
  return offset >= 0 && offset < kSignInDays;
}

}  // namespace

bool IsCalendarDay(int32_t yyyymmdd) {
  if (yyyymmdd < 10000101 || yyyymmdd > 99991231) return false;
  // A day that does not exist comes back as another one: 20230229 returns as 20230301, so the
  // comparison fails.
  return CivilFromDays(DayNumber(yyyymmdd)) == yyyymmdd;
}

int32_t AddCalendarDays(int32_t yyyymmdd, int32_t days) {
  return CivilFromDays(DayNumber(yyyymmdd) + days);
}

int32_t LocalCalendarDay(int64_t unixSeconds) {
  const time_t t = time_t(unixSeconds);
  struct tm local {};
  localtime_r(&t, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

SignInStatus MakeSignInStatus(const ServerConfig& config, int32_t firstDay, int32_t today,
                              const SignInClaims& claims) {
  SignInStatus s{};
  s.campaignOn = config.signInOn && InCampaign(firstDay, today) ? 1 : 0;
  s.firstDay = firstDay;
  s.lastDay = AddCalendarDays(firstDay, kSignInDays - 1);
  s.daysClaimed = claims.days;
  s.dayMarkA = claims.days >= kSignInDays ? today : claims.lastDay;
  s.dayMarkB = today;
  s.headNumber = claims.points;
  for (int i = 0; i < kSignInDays; ++i) s.reward[i] = config.signInRewards[i];
  return s;
}

bool SignInClaimOpen(int32_t firstDay, int32_t today, const SignInClaims& claims) {
  return InCampaign(firstDay, today) && claims.lastDay != today && claims.days < kSignInDays;
}

bool ParseSignInOption(const char* name, const char* value, ServerConfig* c, bool* ok) {
  char* end = nullptr;
  if (strcmp(name, "--sign-in-key") == 0) {
    const long long v = strtoll(value, &end, 10);
    *ok = *value != '\0' && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX;
    if (*ok) c->signInKey = int32_t(v);
    return true;
  }
  if (strcmp(name, "--sign-in") == 0) {
    if (strcmp(value, "off") == 0) {
      c->signInOn = false;
      *ok = true;
      return true;
    }
    const long v = strtol(value, &end, 10);
    *ok = *value != '\0' && *end == '\0' && IsCalendarDay(int32_t(v));
    if (*ok) {
      c->signInOn = true;
      c->signInFirstDay = int32_t(v);
    }
    return true;
  }
  if (strcmp(name, "--sign-in-rewards") == 0) {
    int32_t rewards[kSignInDays];
    const char* p = value;
    *ok = true;
    for (int i = 0; i < kSignInDays && *ok; ++i) {
      const long v = strtol(p, &end, 10);
      // The first four numbers must end at a comma and the fifth at the end of the text, so a list
      // that is too short or too long fails.
      const char want = i + 1 < kSignInDays ? ',' : '\0';
      *ok = end != p && *end == want && v >= 0 && v <= 1000000;
      rewards[i] = int32_t(v);
      p = end + 1;
    }
    // The values are gathered in a local array first, so a bad list leaves the configured rewards
    // as they were.
    if (*ok) memcpy(c->signInRewards, rewards, sizeof rewards);
    return true;
  }
  if (strcmp(name, "--share-page") == 0 || strcmp(name, "--share-picture") == 0) {
    // Each travels as a zero-terminated text of at most 127 bytes.
    *ok = strlen(value) < sizeof(GameRecord::sharePage);
    if (*ok) (strcmp(name, "--share-page") == 0 ? c->sharePage : c->sharePicture) = value;
    return true;
  }
  return false;
}
