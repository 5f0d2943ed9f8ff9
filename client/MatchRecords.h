// The match records that cross the socket: the own result at the end of a
// match (211191), one player's match details for the player board (211241,
// also built from a seat's match record) and an entry of the ranking
// (211170). The client and the stand-in server include this header.
//
// Portable; fixed-width little-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>

// 211191: the own player's result of the match.
struct MatchResultRecord {
  int32_t word0[3];        // 0..2
  int32_t userId;          // 3
  int32_t state;           // 4: kept as the own state (-1, -2, -4 special)
  int32_t rank;            // 5: the final rank
  int32_t rankPoints;      // 6: rank points gained
  int32_t tickets;         // 7: lottery tickets gained
  int32_t silver;          // 8: silver gained
  int32_t awardId;         // 9: above 0 with an award
  int32_t word10;          // 10
  char awardText[136];     // bytes 44..179, zero-terminated when read
  int32_t seatWord24;      // 45: into word 24 of the seat's match record
  int32_t seatWord25;      // 46: into word 25
  int32_t seatWord66;      // 47: into word 66
  int32_t word48[8];       // 48..55
};
static_assert(sizeof(MatchResultRecord) == 224, "match result is 56 words");
static_assert(offsetof(MatchResultRecord, awardId) == 36, "award id is word 9");
static_assert(offsetof(MatchResultRecord, awardText) == 44, "award text at byte 44");
static_assert(offsetof(MatchResultRecord, seatWord24) == 180, "word 45 at byte 180");

// The part of the last result the frame keeps (its first 43 words).
constexpr size_t kMatchResultKeptBytes = 172;

// 211241: one match player for the player detail board.
struct MatchPlayerDetail {
  int32_t userId;          // 0
  int32_t word1[3];        // 1..3
  int32_t characterId;     // 4
  char nickname[32];       // bytes 20..51
  char secondName[16];     // bytes 52..67
  int32_t rankLevel;       // 17: frame of the badge "bit_Duan"
  int32_t rankPoints;      // 18: held
  int32_t nextLevelPoints; // 19
  int32_t wins;            // 20
  int32_t losses;          // 21
  int32_t draws;           // 22
  int32_t word23[6];       // 23..28
  int32_t matchWins;       // 29
  int32_t matchLosses;     // 30
  int32_t matchDraws;      // 31
  int32_t word32[8];       // 32..39
};
static_assert(sizeof(MatchPlayerDetail) == 160, "match player detail is 40 words");
static_assert(offsetof(MatchPlayerDetail, rankLevel) == 68, "rank level is word 17");
static_assert(offsetof(MatchPlayerDetail, matchWins) == 116, "match wins are word 29");

// 211170: an entry of the match ranking.
struct MatchRankEntry {
  int32_t userId;          // 0
  int32_t score;           // 1
  int32_t word2;           // 2
  int32_t rank;            // 3: the sort key
  int32_t state;           // 4: with -4 the score shows even when out
  int32_t outFlag;         // 5
  int32_t word6[2];        // 6..7
  char nickname[32];       // bytes 32..63
};
static_assert(sizeof(MatchRankEntry) == 64, "rank entry is 16 words");
