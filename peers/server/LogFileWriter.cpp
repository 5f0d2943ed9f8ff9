/*
 * Gathers log lines in memory and writes them in one batch, flushing also before a reopen and on
 * destruction so that gathered lines go to the file they were meant for. size_ follows the current
 * file's length and decides in Flush when Rotate runs.
 */
#include "peers/server/LogFileWriter.h"

#include <cerrno>

LogFileWriter::~LogFileWriter() {
  Flush();
  if (file_) fclose(file_);
}

bool LogFileWriter::Open(const std::string& path) {
  Flush();
  if (file_) fclose(file_);
  file_ = nullptr;
  path_ = path;
  size_ = 0;
  if (path.empty()) return true;
  file_ = fopen(path.c_str(), "a");
  if (!file_) return false;
  if (fseek(file_, 0, SEEK_END) == 0) size_ = ftell(file_);
  if (size_ < 0) size_ = 0;
  return true;
}

void LogFileWriter::SetRotation(int64_t maxBytes, int keep) {
  maxBytes_ = maxBytes > 0 ? maxBytes : 0;
  keep_ = keep > 0 ? keep : 1;
}

void LogFileWriter::Append(const char* line, size_t size) {
  if (!file_) return;
  pending_.append(line, size);
  pending_.push_back('\n');
}

void LogFileWriter::Rotate() {
  fclose(file_);
  file_ = nullptr;
  // FILE.(keep) goes; each older number moves up by one; FILE becomes .1.
  std::string oldest = path_ + "." + std::to_string(keep_);
  remove(oldest.c_str());
  // Highest number first, so no file lands on one not yet moved: with keep_ 3, .2 becomes .3, then
  // .1 becomes .2.
  for (int k = keep_ - 1; k >= 1; --k) {
    std::string from = path_ + "." + std::to_string(k);
    std::string to = path_ + "." + std::to_string(k + 1);
    rename(from.c_str(), to.c_str());
  }
  std::string first = path_ + ".1";
  rename(path_.c_str(), first.c_str());
  file_ = fopen(path_.c_str(), "a");
  size_ = 0;
}

void LogFileWriter::Flush() {
  if (!file_ || pending_.empty()) return;
  // An empty file is not rotated, so a batch larger than the bound is still written whole.
  if (maxBytes_ && size_ > 0 && size_ + int64_t(pending_.size()) > maxBytes_)
    Rotate();
  // Rotate may fail to reopen the file; the batch is then dropped.
  if (!file_) {
    pending_.clear();
    return;
  }
  size_t n = fwrite(pending_.data(), 1, pending_.size(), file_);
  fflush(file_);
  size_ += int64_t(n);
  pending_.clear();
}
