// Records that a table fills for the seats and for its server beside the
// hand records: the player list message with its entries, the pair records
// and name texts kept from it, the header of the table's notices, and the
// settlement record of a player who leaves a running hand. Every field is a
// little-endian 32-bit word; texts are fixed zero-terminated GBK fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/HandRecords.h"

// One player's entry of a list message (34 words). The table reads the seat
// it describes from word 4 and fills a test player's words.
struct PlayerListEntry {
  int32_t words[34];

  static constexpr int kFlag = 1;        // 1 for one test player in ten
  static constexpr int kSeat = 4;        // the seat the entry describes
  static constexpr int kKind = 5;        // 0 or 1
  static constexpr int kPicture = 6;     // 0..106
  static constexpr int kAge = 7;         // 10..100
  static constexpr int kLook = 8;        // 0..186, never 1 with kind 0 nor 0 with kind 1
  static constexpr int kNameByte = 36;   // the name text (32 bytes)
  static constexpr size_t kNameSize = 32;
  static constexpr int kCleared = 17;    // words 17..20 are cleared
  static constexpr int kScore = 21;      // 1000
  static constexpr int kLevel = 22;      // the level of 100
  static constexpr int kStake = 23;      // 100
  static constexpr int kZeroFrom = 24;   // words 24..29 are 0

  char* Name() { return reinterpret_cast<char*>(words) + kNameByte; }
  const char* Name() const { return reinterpret_cast<const char*>(words) + kNameByte; }
};
static_assert(sizeof(PlayerListEntry) == 136, "list entry is 34 words");

constexpr int kListEntries = 8;  // one entry a seat at most

// A list message: the entry count in word 2, one presence flag per entry
// from word 3, the entries from byte 64.
struct PlayerListMessage {
  int32_t head[16];
  PlayerListEntry entries[kListEntries];

  static constexpr int kCount = 2;
  static constexpr int kPresentFrom = 3;
};
static_assert(sizeof(PlayerListMessage) == 64 + kListEntries * 136, "list message");
static_assert(offsetof(PlayerListMessage, entries) == 64, "entries from byte 64");

// The words of a list entry kept for a pair of seats (32 bytes).
struct PairRecord {
  int32_t stored;  // non-zero once kept
  int32_t kind;    // entry word 5
  int32_t picture; // entry word 6
  int32_t look;    // entry word 8
  int32_t spare[4];
};
static_assert(sizeof(PairRecord) == 32, "pair record is 32 bytes");

// A seat's name text as a list message gave it (52 bytes).
struct NameText {
  char text[52];
};
static_assert(sizeof(NameText) == 52, "name text is 52 bytes");

// The header of a table notice (8 words); the entries follow it.
struct NoticeHeader {
  int32_t seatCount;   // 0
  int32_t tableId;     // 1
  int32_t callerWord;  // 2: passed through for the caller
  uint32_t resetTick;  // 3: tick of the table's last full reset
  int32_t flagBits;    // 4: NoticeFlag bits
  int32_t handCount;   // 5
  int32_t entryCount;  // 6
  int32_t entrySize;   // 7: bytes of one entry
};
static_assert(sizeof(NoticeHeader) == 32, "notice header is 8 words");

enum NoticeFlag : int32_t {
  kNoticeAllKind2 = 0x1,     // every seat has kind 0x2
  kNoticeSilverTable = 0x2,  // the table plays for silver
  kNoticeAllKind4000 = 0x4,  // every seat has kind 0x4000
  kNoticeHandRunning = 0x8,
};

// The settlement of a player who leaves a running hand (32 words).
struct LeaverRecord {
  int32_t userId;           // 0
  int32_t seat;             // 1
  int32_t handCount;        // 2
  int32_t pointsPerResult;  // 3
  int32_t silverPerPoint;   // 4
  int32_t scoreBefore;      // 5
  int32_t silverBefore;     // 6
  int32_t pointResult;      // 7: never above 0
  int32_t silverResult;     // 8: net of the fee, never above 0
  int32_t fee;              // 9: paid to the house (mode fee and penalty)
  int32_t penalty;          // 10: the part of the fee that is the penalty
  int32_t level;            // 11: after the settlement
  LevelTitle title;         // 12..15
  int32_t noResult;         // 16: settled without any result
  int32_t tableId;          // 17
  int32_t secondId;         // 18
  int32_t scoreAfter;       // 19
  int32_t silverAfter;      // 20
  int32_t spare[11];        // 21..31
};
static_assert(sizeof(LeaverRecord) == 128, "leaver record is 32 words");
