// The stand-in server's sign-in campaign: its settings on the command line,
// the calendar of its five days and the status a player is sent.
#pragma once

#include <cstdint>
#include <string>

#include "client/GameProtocol.h"

struct ServerConfig;

// A yyyymmdd number that names a real calendar day.
bool IsCalendarDay(int32_t yyyymmdd);
// The day n days after a calendar day, as yyyymmdd.
int32_t AddCalendarDays(int32_t yyyymmdd, int32_t days);
// The local calendar day of a time(), as yyyymmdd.
int32_t LocalCalendarDay(int64_t unixSeconds);

// What the account store keeps of one player's claims in a campaign.
struct SignInClaims {
  int32_t days = 0;      // days claimed, 0..5
  int32_t lastDay = 0;   // yyyymmdd of the last claim; 0: none
  int32_t points = 0;    // the rewards claimed so far
};

// The status of a campaign that began on firstDay, for a player with these
// claims, on the day `today`. Outside the five days the campaign is off
// (campaignOn 0). dayMarkA is the last claimed day and dayMarkB today, so
// they differ while today is open; once all five days are claimed both
// hold today. The head number is the points claimed so far.
SignInStatus MakeSignInStatus(const ServerConfig& config, int32_t firstDay, int32_t today,
                              const SignInClaims& claims);

// Whether the player may claim today: the campaign runs, nothing was claimed
// today and fewer than five days were.
bool SignInClaimOpen(int32_t firstDay, int32_t today, const SignInClaims& claims);

// The sign-in options of the command line: --sign-in-key N, --sign-in
// yyyymmdd|off, --sign-in-rewards A,B,C,D,E, --share-page URL,
// --share-picture URL. False when the name is not one of them; *ok tells
// whether the value was good.
bool ParseSignInOption(const char* name, const char* value, ServerConfig* config, bool* ok);
