// A log file written in batches: lines are gathered in memory and written
// with one call per Flush (the server flushes once per loop pass, and when
// much has gathered). With a size bound the file rotates: FILE becomes
// FILE.1, FILE.1 becomes FILE.2 and so on, the oldest beyond the count of
// kept files is removed, and a new FILE is begun.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class LogFileWriter {
 public:
  LogFileWriter() = default;
  ~LogFileWriter();
  LogFileWriter(const LogFileWriter&) = delete;
  LogFileWriter& operator=(const LogFileWriter&) = delete;

  // Opens (appends to) path; an empty path closes. False when it cannot be
  // opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // maxBytes 0: never rotates. keep: rotated files kept (at least 1).
  void SetRotation(int64_t maxBytes, int keep);

  // Gathers one line (a newline is added).
  void Append(const char* line, size_t size);
  // Bytes gathered and not yet written.
  size_t Pending() const { return pending_.size(); }
  // Writes what has gathered (rotating first when it would pass the bound).
  void Flush();

 private:
  void Rotate();

  std::string path_;
  FILE* file_ = nullptr;
  int64_t size_ = 0;  // bytes in the current file
  int64_t maxBytes_ = 0;
  int keep_ = 5;
  std::string pending_;
};
