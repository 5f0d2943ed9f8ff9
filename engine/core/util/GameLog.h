// The engine's two logs in the program's directory:
//  - the day log "Game<yyyy><mm><dd>.log", lines
//    "yyyy/mm/dd     hh:mm:ss      text" (five spaces, then six);
//  - the run log "GameRun.log", emptied at every engine start, lines
//    "yyyy/mm/dd     hh:mm:ss     text" (five spaces in both places).
// Files are written in binary mode, one CR LF per line; the formatted text of
// a line is cut at 1023 bytes. A file that cannot be opened loses its line.
#pragma once

#include <string>

#if defined(__GNUC__) || defined(__clang__)
#define ENGINE_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define ENGINE_PRINTF(a, b)
#endif

void WriteGameLog(const char* format, ...) ENGINE_PRINTF(1, 2);
void StartRunLog();
void WriteRunLog(const char* format, ...) ENGINE_PRINTF(1, 2);

// File name of today's day log (without directory).
std::string GameLogFileName();
constexpr const char* kRunLogFileName = "GameRun.log";
