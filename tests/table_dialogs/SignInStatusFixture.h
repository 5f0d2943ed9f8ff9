// A running campaign's status for the sign-in tests: the five days of
// March 2010, rewards 10 to 50, the given claims and day marks.
#pragma once

#include <cstdint>

#include "client/GameProtocol.h"

inline SignInStatus CampaignStatus(int32_t claimed, int32_t markA, int32_t markB) {
  SignInStatus s{};
  s.campaignOn = 1;
  s.firstDay = 20100301;
  s.lastDay = 20100305;
  s.daysClaimed = claimed;
  s.dayMarkA = markA;
  s.dayMarkB = markB;
  s.headNumber = 30;
  for (int i = 0; i < kSignInDays; ++i) s.reward[i] = 10 * (i + 1);
  return s;
}
