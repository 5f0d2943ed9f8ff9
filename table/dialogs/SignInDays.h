// The sign-in campaign's arithmetic, without the scene: the state of each
// of the five days, the period text of the board and the reading of a
// status payload from the server.
//
// Portable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/GameProtocol.h"

enum SignInDayState : int32_t {
  kSignInDayOpen = 0,       // not claimable (yet)
  kSignInDayClaimable = 1,  // today's reward can be claimed
  kSignInDayClaimed = 2,
};

using SignInDayStates = std::array<int32_t, kSignInDays>;

// Days before daysClaimed are claimed; when the key test holds and the two
// day marks differ, the day at daysClaimed (limited to 0..4) is claimable.
// A daysClaimed outside 0..5 from the network is taken as its nearest.
SignInDayStates ComputeSignInDayStates(const SignInStatus& status, bool keyMatches);

// "%d年%d月%d日—%d年%d月%d日" of two yyyymmdd numbers (GBK).
std::string SignInPeriodText(int32_t firstDay, int32_t lastDay);

// Copies a 52-byte status. A null or shorter payload is logged with the
// message id and dropped (false; *out unchanged).
bool ReadSignInStatus(int32_t messageId, const void* data, size_t length, SignInStatus* out);
