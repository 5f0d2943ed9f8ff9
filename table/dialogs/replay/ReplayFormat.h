// The records of a replay file: a plain header (normal or match variant)
// followed by a zlib stream of the body (table block, seat blocks, records).
// All numbers are 32-bit little-endian; strings are GBK, NUL-terminated
// inside zero-filled fields. The header and the inflated body together are
// the replay stream; stream offsets count from the first header byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/ClientRecords.h"

inline constexpr char kReplayMagic[5] = {'Z', 'q', 'R', 'e', 'p'};
inline constexpr int32_t kReplayMaxSeats = 8;
// Largest body accepted on load and written by the recorder.
inline constexpr int32_t kReplayMaxBodyBytes = 64 * 1024 * 1024;

// Header of a normal replay. Byte 5 is a NUL (the match variant has the
// product name's first letter there), which tells the variants apart.
struct ReplayHeader {
  char magic[6];           // "ZqRep" and a NUL
  char productName[10];    // 6
  int32_t gameId;          // 16
  int32_t versionMajor;    // 20
  int32_t versionMinor;    // 24
  int32_t zero28[6];       // 28
  int32_t recordCount;     // 52
  int32_t lastRecordTime;  // 56: ms since recording began
  int32_t markedOffset;    // 60: stream offset, -1 none
  int32_t bodySize;        // 64: before compression
  int32_t userId;          // 68
  int32_t mySeat;          // 72
  int32_t startDate;       // 76: yyyymmdd, local
  int32_t startTime;       // 80: hhmmss, local
  int32_t saveDate;        // 84
  int32_t saveTime;        // 88
  int32_t zero92[4];       // 92
};
static_assert(sizeof(ReplayHeader) == 108, "normal replay header");
static_assert(offsetof(ReplayHeader, productName) == 6, "product name");
static_assert(offsetof(ReplayHeader, gameId) == 16, "game id");
static_assert(offsetof(ReplayHeader, recordCount) == 52, "record count");
static_assert(offsetof(ReplayHeader, markedOffset) == 60, "marked offset");
static_assert(offsetof(ReplayHeader, bodySize) == 64, "body size");
static_assert(offsetof(ReplayHeader, mySeat) == 72, "own seat");
static_assert(offsetof(ReplayHeader, saveTime) == 88, "save time");

// Header of a match replay: the magic without a NUL, no game id.
struct MatchReplayHeader {
  char magic[5];           // "ZqRep"
  char productName[11];    // 5
  int32_t versionMajor;    // 16
  int32_t versionMinor;    // 20
  int32_t zero24[6];       // 24
  int32_t recordCount;     // 48
  int32_t lastRecordTime;  // 52
  int32_t markedOffset;    // 56
  int32_t bodySize;        // 60
  int32_t userId;          // 64
  int32_t mySeat;          // 68
  char matchName[64];      // 72
  int32_t startDate;       // 136
  int32_t startTime;       // 140
  int32_t saveDate;        // 144
  int32_t saveTime;        // 148
  int32_t blockWord1;      // 152: word 1 of the match table block
  int32_t zero156[4];      // 156
};
static_assert(sizeof(MatchReplayHeader) == 172, "match replay header");
static_assert(offsetof(MatchReplayHeader, productName) == 5, "product name");
static_assert(offsetof(MatchReplayHeader, recordCount) == 48, "record count");
static_assert(offsetof(MatchReplayHeader, bodySize) == 60, "body size");
static_assert(offsetof(MatchReplayHeader, mySeat) == 68, "own seat");
static_assert(offsetof(MatchReplayHeader, matchName) == 72, "match name");
static_assert(offsetof(MatchReplayHeader, blockWord1) == 152, "block word 1");

// Table block of a normal replay (54 ints; the unnamed ones are 0).
struct ReplayTableBlock {
  int32_t roomId;          // 0
  int32_t tableId;         // 4
  int32_t seatCount;       // 8: number of seat blocks
  int32_t word3;           // 12
  int32_t roomOptions;     // 16
  int32_t hasRoomOption4;  // 20
  int32_t word6;           // 24
  int32_t cardWord8;       // 28
  int32_t cardWord13;      // 32
  int32_t word9[5];        // 36
  int32_t cardWord10;      // 56
  int32_t cardWord9;       // 60
  int32_t roomOptionsEx;   // 64
  int32_t word17[37];      // 68
};
static_assert(sizeof(ReplayTableBlock) == 216, "normal table block");
static_assert(offsetof(ReplayTableBlock, seatCount) == 8, "seat count");
static_assert(offsetof(ReplayTableBlock, cardWord10) == 56, "card word 10");
static_assert(offsetof(ReplayTableBlock, roomOptionsEx) == 64, "options ex");

// The seat block of a normal replay is the server's player record.
using ReplaySeatBlock = ServerPlayerRecord;
static_assert(sizeof(ReplaySeatBlock) == 192, "normal seat block");
static_assert(offsetof(ReplaySeatBlock, nickname) == 28, "nickname");
static_assert(offsetof(ReplaySeatBlock, levelTitle) == 84, "level title");

// Table block of a match replay: parts of the application's 61-word match
// table block.
struct MatchReplayTableBlock {
  int32_t roomId;          // 0: match block word 0
  int32_t blockWord1;      // 4
  int32_t tableId;         // 8: word 2
  int32_t playerCount;     // 12: word 3, number of seat blocks
  int32_t words29to35[7];  // 16
  char shortText[16];      // 44: string at byte 144 of the match block
  char longText[192];      // 60: string at byte 160 (84 bytes in the block)
};
static_assert(sizeof(MatchReplayTableBlock) == 252, "match table block");
static_assert(offsetof(MatchReplayTableBlock, shortText) == 44, "short text");
static_assert(offsetof(MatchReplayTableBlock, longText) == 60, "long text");

// Seat block of a match replay, from the per-seat extra record (72 ints).
struct MatchReplaySeatBlock {
  int32_t words0to4[5];    // 0
  char name[32];           // 20: string at byte 20
  char secondName[16];     // 52: string at byte 52
  int32_t word24;          // 68
  int32_t word25;          // 72
  int32_t word66;          // 76
  int32_t zero80;          // 80
  int32_t words46to53[8];  // 84
  int32_t zero116[16];     // 116
};
static_assert(sizeof(MatchReplaySeatBlock) == 180, "match seat block");
static_assert(offsetof(MatchReplaySeatBlock, word24) == 68, "word 24");
static_assert(offsetof(MatchReplaySeatBlock, words46to53) == 84, "words 46..53");

// Head of one recorded notification; the payload follows.
struct ReplayRecordHead {
  int32_t time;    // ms since recording began
  int32_t id;      // notification id
  int32_t length;  // payload bytes
};
static_assert(sizeof(ReplayRecordHead) == 12, "record head");

enum class ReplayVariant { kNormal, kMatch };

// Sizes of the variant's header, table block and seat block.
struct ReplayLayout {
  int32_t headerSize;
  int32_t tableSize;
  int32_t seatSize;
};
inline constexpr ReplayLayout ReplayLayoutOf(ReplayVariant v) {
  return v == ReplayVariant::kNormal
             ? ReplayLayout{static_cast<int32_t>(sizeof(ReplayHeader)),
                            static_cast<int32_t>(sizeof(ReplayTableBlock)),
                            static_cast<int32_t>(sizeof(ReplaySeatBlock))}
             : ReplayLayout{static_cast<int32_t>(sizeof(MatchReplayHeader)),
                            static_cast<int32_t>(sizeof(MatchReplayTableBlock)),
                            static_cast<int32_t>(sizeof(MatchReplaySeatBlock))};
}
static_assert(ReplayLayoutOf(ReplayVariant::kNormal).headerSize +
                  ReplayLayoutOf(ReplayVariant::kNormal).tableSize +
                  4 * ReplayLayoutOf(ReplayVariant::kNormal).seatSize == 1092,
              "first record of a four-seat normal file");
static_assert(ReplayLayoutOf(ReplayVariant::kMatch).headerSize +
                  ReplayLayoutOf(ReplayVariant::kMatch).tableSize +
                  4 * ReplayLayoutOf(ReplayVariant::kMatch).seatSize == 1144,
              "first record of a four-player match file");

// Copies a NUL-terminated string into a field of n bytes: cut to n - 1 bytes
// (never in the middle of a GBK character), the rest zero-filled.
void CopyReplayString(char* field, int32_t n, const char* text);
// The string of a field read from a file, never reading past the field.
int32_t ReplayStringLength(const char* field, int32_t n);
