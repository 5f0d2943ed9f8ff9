// The messages and records the client and the game hall exchange: posted
// messages with two 32-bit words, and WM_COPYDATA records whose dwData is a
// HallCopyDataKind. Every field is a little-endian 32-bit word; texts are
// zero-terminated GBK in fixed fields. Window handles cross the process
// boundary as 32-bit words (HandleToULong / ULongToHandle); no record holds
// an address. The stand-in hall includes this header and keeps no copy.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kHallWmUser = 0x0400;

// Posted by the client to the hall window.
constexpr uint32_t kWmHallGameWindow = kHallWmUser + 36101;      // 37125
constexpr uint32_t kWmHallForwardNotify = kHallWmUser + 36103;   // 37127
constexpr uint32_t kWmHallShowPlayerInfo = kHallWmUser + 36104;  // 37128
constexpr uint32_t kWmHallGetSign = kHallWmUser + 36108;         // 37132
constexpr uint32_t kWmHallMatchWindow = kHallWmUser + 36120;     // 37144
// Posted by the web views' link commands to the window of class
// kHallFrameClass.
constexpr uint32_t kWmHallChangeClothing = kHallWmUser + 33519;
constexpr uint32_t kWmHallBecomeMember = kHallWmUser + 33520;

// The hall's top-level window class.
extern const char kHallFrameClass[];  // "ZazaZuroFrame"

// dwData of the WM_COPYDATA records.
enum HallCopyDataKind : uint32_t {
  kHallStartData = 1,       // hall -> main window, enciphered
  kHallReport = 2,          // client -> hall, plain
  kHallLookerOnJoined = 4,  // hall -> main window, a PlayerRecord, enciphered
  kHallReportLost = 5,      // client -> hall, plain, the link broke mid-game
  kHallPlayerLeft = 6,      // hall -> main window, HallPlayerLeftRecord
  kHallPlayerInfo = 7,      // hall -> main window, a PlayerRecord
  kHallOpenUrl = 11,        // client -> hall, HallUrlRequest, enciphered
  kHallIgnored = 13,        // hall -> main window, enciphered, dropped
  kHallSignReply = 14,      // hall -> wait dialog, SignReply, enciphered
};

// The report the client sends the hall when it ends or fails to start
// (kind 2, or 5 when the link broke while a game ran).
struct HallReportRecord {
  uint32_t window;         // 0: the main window, 0 after a failed start
  int32_t userId;          // 1: start field 5
  int32_t field6;          // 2: start field 6
  int32_t seat;            // 3: start field 7
  int32_t requiredMajor;   // 4: the version the server requires, else 0
  int32_t table;           // 5: start field 8
  int32_t lostWhileRunning;  // 6
  int32_t gameId;          // 7: start field 0
  int32_t requiredMinor;   // 8
  int32_t reserved[38];    // 9..46
};
static_assert(sizeof(HallReportRecord) == 188, "hall report is 47 words");

// Kind 11: ask the hall to open a web address.
struct HallUrlRequest {
  uint32_t window;         // 0: the main window
  int32_t userId;          // 1
  int32_t gameId;          // 2
  int32_t field2;          // 3: start field 2
  int32_t kindWord;        // 4: the caller's kind word
  char url[256];           // bytes 20..275: at most 255 characters
  uint8_t reserved[268];   // bytes 276..543
};
static_assert(sizeof(HallUrlRequest) == 544, "url request is 544 bytes");
static_assert(offsetof(HallUrlRequest, url) == 20, "address at byte 20");
// Only the first 532 bytes are enciphered (the rest is zero): the cipher's
// output for them is the record's 544 bytes.
constexpr size_t kHallUrlPlainSize = 532;
constexpr size_t kHallUrlMax = 255;
// The longest sign the client keeps.
constexpr size_t kHallSignMax = 255;

// Kind 14: the hall's answer to WM_HALL_GET_SIGN.
struct SignReply {
  int32_t userId;          // 0: the user the sign is for
  int32_t word1;           // 1
  char sign[256];          // bytes 8..263
  int32_t word66;          // 66
  uint32_t token;          // 67: the token the request carried
};
static_assert(sizeof(SignReply) == 272, "sign reply is 68 words");
static_assert(offsetof(SignReply, token) == 67 * 4, "token is word 67");

// Kind 6: a player left the hall's table.
struct HallPlayerLeftRecord {
  uint32_t hallWindow;     // 0: the hall window that sends it
  int32_t userId;          // 1
  int32_t tableId;         // 2
  int32_t seat;            // 3: passed on to the leave notice
};
static_assert(sizeof(HallPlayerLeftRecord) == 16, "player left is 4 words");

// The fixed part each enciphered kind must carry, in plain bytes.
constexpr size_t kHallPlayerRecordSize = 320;  // kinds 4 and 7
// The largest hall payload the client reads.
constexpr size_t kHallPayloadMax = 1024 * 1024;
