// The throw and pass messages of a hand as the rule object reads and
// answers them. The seat that throws or passes is always the caller's
// (the connection's) seat, never a word of the message.
#pragma once

#include <cstdint>

#include "rules/PlayRecord.h"

// 320 bytes: header words, then the thrown play from word 12.
struct ThrowMessage {
  int32_t words[12];
  PlayRecord play;  // words 12..79

  static constexpr int kSeat = 3;        // the thrower (filled by the rules)
  static constexpr int kNextSeat = 5;    // answer: seat on turn
  static constexpr int kPlace = 6;       // answer: finishing place, 0 = still in
  static constexpr int kTimeLimit = 7;   // answer: seconds of the next turn
  static constexpr int kFlags = 8;       // answer: 0x1 left with jokers only
  static constexpr int32_t kFlagJokersOnly = 0x1;
};
static_assert(sizeof(ThrowMessage) == 320, "throw message is 80 words");

struct PassMessage {
  int32_t words[16];

  static constexpr int kSeat = 2;        // the passer (filled by the rules)
  static constexpr int kNextSeat = 4;    // answer: seat on turn
  static constexpr int kTrickEnded = 5;  // answer: 1 when the trick ended
  static constexpr int kTrickWinner = 6;
  static constexpr int kTrickPoints = 7;
  static constexpr int kTimeLimit = 8;
};
static_assert(sizeof(PassMessage) == 64, "pass message is 16 words");

// Answers of CGameRule::Throw and CGameRule::Pass.
enum PlayOutcome : int {
  kPlayRefused = -1,
  kPlayContinues = 0,
  kPlayHandOver = 1,
};
