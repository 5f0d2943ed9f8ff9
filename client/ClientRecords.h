// The records the client keeps from the hall's start data and from the
// server's seat lists, hand results and replay blocks. Every field is a
// little-endian 32-bit word at byte 4n (word n); texts are zero-terminated
// GBK in fixed fields. The stand-in peers include these and keep no copy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/PlayerRecord.h"
#include "rules/HandRecords.h"

constexpr int kClientSeats = 8;
constexpr int kClientLookersOn = 64;

// The room block of the start data (111 words). A match sends a 572-byte
// room block whose first 444 bytes are this record.
struct RoomRecord {
  int32_t roomId;          // 0
  int32_t word1;           // 1
  int32_t word2;           // 2
  int32_t word3;           // 3: used in the cached notice file name
  int32_t options;         // 4: 0x4 silver room, 0x4000; start field 12
  char name[64];           // bytes 20..83
  char webHost[64];        // bytes 84..147: host of the room's pages
  char text148[64];        // bytes 148..211: host of the notice service
  char text212[64];        // bytes 212..275: the room's second name
  int32_t signInValue;     // 69
  int32_t word70[3];       // 70..72
  int32_t optionsEx;       // 73: 0x2, 0x8, 0x40, 0x80, 0x1000000; field 13
  int32_t word74;          // 74
  int32_t word75;          // 75
  int32_t word76;          // 76
  int32_t flags;           // 77: 0x20000, 0x40000; start field 14
  int32_t word78[2];       // 78..79
  int32_t hasStartList;    // 80: a 360-byte '|' list follows the lookers-on
  int32_t word81[30];      // 81..110
};
static_assert(sizeof(RoomRecord) == 444, "room record is 111 words");
static_assert(offsetof(RoomRecord, signInValue) == 69 * 4, "word 69");
static_assert(offsetof(RoomRecord, optionsEx) == 73 * 4, "word 73");
static_assert(offsetof(RoomRecord, flags) == 77 * 4, "word 77");
static_assert(offsetof(RoomRecord, hasStartList) == 80 * 4, "word 80");
constexpr size_t kMatchRoomBlockSize = 572;

// The table block of the start data (44 words); the rules' TableRecord is
// the 1096-byte table record of the table state.
struct StartTableRecord {
  int32_t tableId;         // 0
  int32_t word1;           // 1
  int32_t playerCount;     // 2: records sent; after the start data, kept
  int32_t lookerOnCount;   // 3
  int32_t word4[40];       // 4..43
};
static_assert(sizeof(StartTableRecord) == 176, "start table record");

// Sizes of the kind-1 start data.
constexpr size_t kStartFixedSize = sizeof(RoomRecord) + sizeof(StartTableRecord);
constexpr size_t kStartListSize = 360;
constexpr int kStartListFields = 60;
constexpr size_t kMatchStartSize = 2548;

// The match block of a match's start data (370 words).
struct MatchBlock {
  int32_t word0[2];        // 0..1
  int32_t feeKind;         // 2: sign-up fee in 1 silver (两), 2 通宝; else none
  int32_t feeAmount;       // 3
  int32_t word4[14];       // 4..17
  char name[128];          // bytes 72..199: the match name
  char url[256];           // bytes 200..455: the match's web address
  int32_t word114[256];    // 114..369
};
static_assert(sizeof(MatchBlock) == 1480, "match block is 370 words");
static_assert(offsetof(MatchBlock, url) == 200, "match address at byte 200");
static_assert(offsetof(MatchBlock, feeAmount) == 3 * 4, "fee amount is word 3");

// The match information of the match entry (17 words).
struct MatchInfo {
  int32_t word0[2];
  int32_t stage;           // 2: 500 and 600 set by the notifications
  int32_t countdown;       // 3: seconds to the start; negative, since the start
  int32_t signUps;         // 4: players signed up
  int32_t word5[4];        // 5..8
  int32_t pointsNeeded;    // 9: rank points needed for the next level
  int32_t word10[7];       // 10..16
};
static_assert(sizeof(MatchInfo) == 68, "match info is 17 words");
static_assert(offsetof(MatchInfo, pointsNeeded) == 9 * 4, "points needed are word 9");

// A seat as the server's seat blocks carry it (192 bytes); also the seat
// block of a normal replay.
struct ServerPlayerRecord {
  int32_t userId;          // 0
  int32_t status;          // 1
  int32_t kind;            // 2
  int32_t seat;            // 3
  int32_t word17;          // 4 -> player word 17
  int32_t word18;          // 5 -> 18
  int32_t word19;          // 6 -> 19
  char nickname[32];       // bytes 28..59
  char secondName[16];     // bytes 60..75
  int32_t silver;          // 19 -> player word 20
  int32_t level;           // 20 -> 21
  char levelTitle[16];     // bytes 84..99
  int32_t score;           // 25 -> 26
  int32_t word28;          // 26 -> 28
  int32_t hands[5];        // 27..31 -> player words 30..34
  int32_t word32[16];      // 32..47
};
static_assert(sizeof(ServerPlayerRecord) == 192, "server player record");
static_assert(offsetof(ServerPlayerRecord, score) == 25 * 4, "score word 25");

// The per-seat record of matches and replays (72 words).
struct MatchSeatRecord {
  int32_t userId;          // 0
  int32_t status;          // 1
  int32_t word2;           // 2 -> player word 17
  int32_t word3;           // 3 -> 18
  int32_t word4;           // 4 -> 19
  char nickname[32];       // bytes 20..51
  char secondName[16];     // bytes 52..67
  int32_t word17[5];       // 17..21
  int32_t hasExtra;        // 22: non-zero when word 24 holds a value
  int32_t word23;          // 23
  int32_t extraValue;      // 24: GetSeatExtraValue
  int32_t word25[22];      // 25..46
  int32_t matchScore;      // 47
  int32_t matchSilver;     // 48 -> player word 20
  int32_t hands[4];        // 49..52 -> player words 30..33
  int32_t word53;          // 53 -> player word 28
  int32_t word54;          // 54 -> player word 34
  int32_t word55[11];      // 55..65
  int32_t entryValue;      // 66: from the match entry
  int32_t word67[5];       // 67..71
};
static_assert(sizeof(MatchSeatRecord) == 288, "match seat record is 72 words");
static_assert(offsetof(MatchSeatRecord, matchScore) == 47 * 4, "word 47");
static_assert(offsetof(MatchSeatRecord, entryValue) == 66 * 4, "word 66");

// The match table block of a replay or a match (61 words); the match seat
// records follow it.
struct ReplayBlock {
  int32_t roomId;          // 0
  int32_t value1;          // 1: GetReplayBlockWord1
  int32_t tableId;         // 2
  int32_t seatCount;       // 3: match seat records that follow
  int32_t word4[31];       // 4..34
  int32_t replayValue;     // 35: GetReplayValue
  char systemName[16];     // bytes 144..159
  char systemNote[64];     // bytes 160..223
  int32_t round;           // 56: GetMatchRound
  int32_t word57[4];       // 57..60
};
static_assert(sizeof(ReplayBlock) == 244, "replay block is 61 words");
static_assert(offsetof(ReplayBlock, round) == 56 * 4, "round is word 56");

// One hand's result as the application keeps it: the first 108 words of the
// rules' HandResultRecord (the table's part).
struct HandResult {
  int32_t winnerRelation;                  // 0
  int32_t flags;                           // 1
  int32_t seatCount;                       // 2
  int32_t word3[21];                       // 3..23
  int32_t scoreBefore[kClientSeats];       // 24..31
  int32_t silverBefore[kClientSeats];      // 32..39
  int32_t pointResult[kClientSeats];       // 40..47
  int32_t silverResult[kClientSeats];      // 48..55
  int32_t fee[kClientSeats];               // 56..63
  int32_t levelAfter[kClientSeats];        // 64..71
  char title[kClientSeats][16];            // bytes 288..415
  int32_t word104;                         // 104
  int32_t unchangedMask;                   // 105: bit s leaves seat s alone
  int32_t word106[2];                      // 106..107
};
static_assert(sizeof(HandResult) == 108 * 4, "hand result is 108 words");
static_assert(offsetof(HandResult, scoreBefore) ==
              offsetof(HandResultRecord, scoreBefore), "same layout");
static_assert(offsetof(HandResult, levelAfter) ==
              offsetof(HandResultRecord, levelAfter), "same layout");
static_assert(offsetof(HandResult, title) ==
              offsetof(HandResultRecord, title), "same layout");
static_assert(offsetof(HandResult, unchangedMask) ==
              offsetof(HandResultRecord, absentMask), "same layout");

// Head of the seat list of the table entry's reply 210210 (15 words); the
// ServerUserRecords start at byte 60.
struct EnterRunningHeader {
  int32_t word0[2];
  int32_t count;           // 2
  int32_t word3[12];
};
static_assert(sizeof(EnterRunningHeader) == 60, "210210 list head");

// Head of notification 211700, a new seat list (17 words); the
// ServerUserRecords start at byte 68 and name their seats in word 4.
struct SeatListHeader {
  int32_t word0[2];
  int32_t tableId;         // 2: also start field 6
  int32_t ownSeat;         // 3
  int32_t count;           // 4
  int32_t word5[12];
};
static_assert(sizeof(SeatListHeader) == 68, "211700 list head");

// Notification 211510: one seat's hand result.
struct SeatResultNotice {
  int32_t userId;          // 0
  int32_t seat;            // 1
  int32_t word2[4];        // 2..5
  int32_t scoreChange;     // 6: score := word 8 + word 6
  int32_t silverChange;    // 7: silver := word 9 + word 7
  int32_t scoreBefore;     // 8
  int32_t silverBefore;    // 9
  int32_t word10;          // 10
  int32_t level;           // 11
  char levelTitle[16];     // bytes 48..63
};
static_assert(sizeof(SeatResultNotice) == 64, "211510 seat result");

// Notification 211930: a seat's value changed.
struct SeatValueNotice {
  int32_t userId;          // 0
  int32_t kind2;           // 1: 2 for this client's values
  int32_t kind;            // 2: 0 silver, 1 score
  int32_t gameId;          // 3
  int32_t word4[2];        // 4..5
  int32_t value;           // 6
  int32_t word7[21];       // 7..27
  int32_t seat;            // 28
};
static_assert(sizeof(SeatValueNotice) == 116, "211930 reads words 0..28");
static_assert(offsetof(SeatValueNotice, seat) == 28 * 4, "seat is word 28");

// Notification 211910: a 52-byte entry per seat whose first 32 bytes are
// the nickname.
constexpr size_t kSeatTextEntrySize = 52;

// Notifications 211430 and 211440: user id, seat, value.
struct SeatWordNotice {
  int32_t userId;
  int32_t seat;
  int32_t value;
};
static_assert(sizeof(SeatWordNotice) == 12, "three words");

// The table entry's records for SetTableIds (a replay's table block).
struct TableIdsRecord {
  int32_t roomId;          // 0
  int32_t tableId;         // 1
  int32_t playerCount;     // 2
  int32_t word3;           // 3
  int32_t roomOptions;     // 4
  int32_t word5[11];       // 5..15
  int32_t roomOptionsEx;   // 16
  int32_t word17[37];      // 17..53
};
static_assert(sizeof(TableIdsRecord) == 216, "replay table block");
