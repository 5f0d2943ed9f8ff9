// How tests drive the stand-in hall: a WM_COPYDATA of this private kind to
// its window whose payload is a text command (no terminator needed):
//
//   send TARGET KIND HEX [raw] [other]
//       sends WM_COPYDATA of KIND with the bytes HEX to TARGET ("main": the
//       client's main window, "wait": its wait dialog, or a decimal window
//       handle); enciphered under the hall key unless "raw"; from the
//       hall's window, or from a second window of the hall with "other".
//   lookeron TARGET USER SEAT NICKNAME
//       sends TARGET (as for send) kind 4, enciphered: a 320-byte
//       PlayerRecord of USER (above 0) watching SEAT (0..7) with the
//       looker-on flag set.
//   signmode answer|late|never|other
//       how the next sign requests are answered.
//   close
//       closes the hall (its window goes, the program ends).
//
// Every command gets a log line.
#pragma once

#include <cstdint>

constexpr uint32_t kHallControlKind = 0x48414C4C;  // "HALL"
