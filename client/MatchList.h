// The match ranking the server sends (notification 211170) and the side
// panel's match list shows: six header words and up to 100 rows of 64
// bytes, ordered for display by SortMatchList.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/MatchRecords.h"

struct MatchListHeader {
  int32_t word0;           // 0
  int32_t rows;            // 1: at most kMatchListRows
  int32_t rankedFirst;     // 2: leading rows ranked first when the flag is set
  int32_t remaining;       // 3: players still in the match
  int32_t word4;           // 4
  int32_t rankFlag;        // 5
};
static_assert(sizeof(MatchListHeader) == 24, "match list header is 6 words");

constexpr int kMatchListRows = 100;

struct MatchList {
  MatchListHeader header;
  MatchRankEntry rows[kMatchListRows];
};
static_assert(sizeof(MatchList) == 24 + 64 * kMatchListRows, "match list");

// Replaces the list with a 211170 payload: the header and the rows it
// names (at most 100, and only as many whole rows as the payload holds).
// False, list unchanged, when the payload is shorter than the header or
// names a negative count.
bool LoadMatchList(MatchList* list, const uint8_t* data, size_t length);

// Orders the rows for display: the own user's row first, then (with the
// ranking flag) the leading rankedFirst rows, then by rank; the exchange
// order of the list's display is kept for equal keys.
void SortMatchList(MatchList* list, int32_t ownUserId);
