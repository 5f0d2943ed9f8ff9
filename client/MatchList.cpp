/*
 * Fills a fixed-size ranking from a received payload and orders it for display. Loading leaves in
 * header.rows the number of rows really copied, and sorting walks that many.
 */
#include "client/MatchList.h"

#include <cstring>
#include <utility>

bool LoadMatchList(MatchList* list, const uint8_t* data, size_t length) {
  if (data == nullptr || length < sizeof(MatchListHeader)) return false;
  MatchListHeader header;
  std::memcpy(&header, data, sizeof(header));
  if (header.rows < 0) return false;
  size_t rows = static_cast<size_t>(header.rows);
  if (rows > kMatchListRows) rows = kMatchListRows;
  size_t whole = (length - sizeof(MatchListHeader)) / sizeof(MatchRankEntry);
  if (rows > whole) rows = whole;
  std::memset(list, 0, sizeof(*list));
  list->header = header;
  list->header.rows = static_cast<int32_t>(rows);
  std::memcpy(list->rows, data + sizeof(MatchListHeader),
              rows * sizeof(MatchRankEntry));
  return true;
}

void SortMatchList(MatchList* list, int32_t ownUserId) {
  int rows = list->header.rows;
  if (rows <= 0) return;
  if (rows > kMatchListRows) rows = kMatchListRows;
  int64_t keys[kMatchListRows];
  // Keys are fixed before any swap because i must mean the position before sorting. An own rank of
  // 3 gives -9999997, a leading row's rank of 2 gives -999998, and other rows keep their rank.
  for (int i = 0; i < rows; ++i) {
    int64_t key = list->rows[i].rank;
    if (list->rows[i].userId == ownUserId) {
      key -= 10000000;
    } else if (list->header.rankFlag != 0 && i < list->header.rankedFirst) {
      key -= 1000000;
    }
    keys[i] = key;
  }
  // Exchange sort: each later row with a smaller key swaps into place i.
  for (int i = 0; i < rows; ++i) {
    for (int j = i + 1; j < rows; ++j) {
      if (keys[j] < keys[i]) {
        // Key and row move together, or later comparisons would judge the wrong row.
        std::swap(keys[i], keys[j]);
        std::swap(list->rows[i], list->rows[j]);
      }
    }
  }
}
