// The library's daily log: one line per call, "YYYY/MM/DD  HH:MM:SS  text"
// (and CR LF with flag 0x8), appended with flag 0x80000 to the file
// <program directory><log name>YYYYMMDD.log, which is opened and closed
// again for every line. Usable from every thread; calls are serialised.
// The log never reports failures: a file that cannot be opened loses the
// line, a text longer than the buffers is cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t kQefLogLineEnd = 0x8;      // CR LF after each line
constexpr uint32_t kQefLogToFile = 0x80000;   // write to the day's file
constexpr uint32_t kQefLogDefaultFlags = 0x80008;
constexpr size_t kQefLogNameMax = 259;
constexpr size_t kQefLogBufferSize = 4096;

// A non-null name replaces the log name (default "QEFLog", at most 259
// characters); non-zero flags replace the log flags.
void QefLogInit(const char* name, uint32_t flags);

#if defined(__GNUC__) && defined(__MINGW32__)
// C++ on mingw-w64 formats with the GNU-compatible stdio (libstdc++ turns it
// on), so %zu and %lld are right there even though plain "printf" checking
// would judge them by the old C run-time's rules.
#define QEF_PRINTF_FORMAT(a, b) __attribute__((format(gnu_printf, a, b)))
#elif defined(__GNUC__)
#define QEF_PRINTF_FORMAT(a, b) __attribute__((format(printf, a, b)))
#else
#define QEF_PRINTF_FORMAT(a, b)
#endif

// printf-style; formats the text, stamps it with the local time and writes
// the line. Secrets never go into a log line.
void QefLogWrite(const char* format, ...) QEF_PRINTF_FORMAT(1, 2);

// Ends the log (at exit): later writes are dropped until the next init.
void QefLogShutdown();

// The bytes of one log line for a text at a time (flags as above).
std::string QefLogFormatLine(const char* text, int year, int month, int day,
                             int hour, int minute, int second, uint32_t flags);
// The day's file of the log name in a directory.
std::string QefLogFilePath(const std::string& directory, const std::string& name,
                           int year, int month, int day, char separator);
