// The system notice download of the table window: a job per download,
// fetched on a worker thread into a cache file, handed back to the window
// by WM_NOTICE_DOWNLOADED. The window and the worker share each job, so a
// window destroyed mid-download frees nothing the worker still uses; the
// worker marks its job finished on every path. Several jobs may run at
// once (each tick of the notice timer starts one); they share the room's
// cache file, which each writes whole and the window reads under one lock.
//
// Win32 only.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct NoticeDownloadJob {
  HWND window = nullptr;
  int32_t failed = 0;           // the text is shown only while 0
  std::atomic<int32_t> done{0};  // 1: the whole reply was stored
  std::atomic<bool> finished{false};
  char host[64] = {};
  char path[260] = {};
  char cache[260] = {};
};

class NoticeDownloads {
 public:
  // The largest notice the worker stores.
  static constexpr size_t kMaxReply = 1024 * 1024;

  // Starts one more job, unless the host is not a host name or address
  // with an optional port. False when nothing started.
  bool Start(HWND window, const std::string& host, const std::string& path,
             const std::string& cache);
  // The message's job: its text when it is one of this list's, finished,
  // done and not failed (the cache file is then deleted); else empty.
  bool TakeText(WPARAM job, std::string* text);
  size_t Count() const { return jobs_.size(); }
  // Every worker of the list has finished its job.
  bool AllFinished() const {
    for (const auto& job : jobs_) {
      if (!job->finished) return false;
    }
    return true;
  }

  static bool IsValidHost(const std::string& host);

 private:
  std::vector<std::shared_ptr<NoticeDownloadJob>> jobs_;
};
