// The player records that the game server and the client exchange.
// Every field is a little-endian 32-bit word; texts are zero-terminated GBK
// in fixed fields.
#pragma once

#include <cstddef>
#include <cstdint>

// One seated player or looker-on as the client keeps it (80 words).
struct PlayerRecord {
  int32_t userId;          // 0 (0 = empty slot)
  int32_t status;          // 1: 0x1 member, 0x1000
  int32_t kind;            // 2
  int32_t word3[2];        // 3..4
  char nickname[32];       // bytes 20..51
  char secondName[16];     // bytes 52..67
  int32_t word17;          // 17
  int32_t word18;          // 18
  int32_t word19;          // 19
  int32_t silver;          // 20
  int32_t level;           // 21
  char levelTitle[16];     // bytes 88..103
  int32_t score;           // 26
  int32_t minutes;         // 27
  int32_t word28;          // 28
  int32_t word29;          // 29
  int32_t handsWon;        // 30
  int32_t handsLost;       // 31
  int32_t handsDrawn;      // 32
  int32_t handsPlayed;     // 33
  int32_t word34;          // 34
  int32_t hallTable;       // 35
  int32_t seat;            // 36
  int32_t tableNumber;     // 37
  int32_t word38[3];       // 38..40
  int32_t word41;          // 41
  int32_t word42[38];      // 42..79
};
static_assert(sizeof(PlayerRecord) == 320, "PlayerRecord is 80 words");
static_assert(offsetof(PlayerRecord, silver) == 80, "silver is word 20");
static_assert(offsetof(PlayerRecord, seat) == 144, "seat is word 36");

// The player record as the server and the enter request carry it
// (136 bytes, 34 words).
struct ServerUserRecord {
  int32_t userId;          // 0
  int32_t status;          // 1
  int32_t kind;            // 2
  int32_t hallTable;       // 3  = player word 35
  int32_t seat;            // 4  = player word 36
  int32_t word5;           // 5  = player word 17
  int32_t word6;           // 6  = player word 18
  int32_t word7;           // 7  = player word 29
  int32_t word8;           // 8  = player word 19
  char nickname[32];       // bytes 36..67
  char secondName[16];     // bytes 68..83
  int32_t silver;          // 21 = player word 20
  int32_t level;           // 22 = player word 21
  int32_t score;           // 23 = player word 26
  int32_t word24;          // 24 = player word 28
  int32_t handsWon;        // 25
  int32_t handsLost;       // 26
  int32_t handsDrawn;      // 27
  int32_t handsPlayed;     // 28
  int32_t word29;          // 29 = player word 34
  int32_t unused[4];       // bytes 120..135
};
static_assert(sizeof(ServerUserRecord) == 136, "ServerUserRecord is 136 bytes");
static_assert(offsetof(ServerUserRecord, silver) == 84, "silver is word 21");
