// A thread with a message queue that takes WM_PACKET_RECEIVED, notes each
// record and frees it, as the game's communication thread does.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "net/QefNet.h"
#include "net/QefRecord.h"

class OwnerThread {
 public:
  struct Record {
    uint32_t id;
    int32_t connectionId;
    int32_t length;
    uint8_t firstByte;
  };

  OwnerThread() {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { Run(); });
    WaitForSingleObject(ready_, 5000);
  }
  // WM_QUIT makes GetMessageA return 0, which ends Run(). The join comes before ready_ is closed
  // and the members go, since the thread uses them.
  ~OwnerThread() {
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
  }
  DWORD Id() const { return id_; }

  std::vector<Record> Records() {
    std::lock_guard<std::mutex> lock(lock_);
    return records_;
  }
  bool WaitRecords(size_t n, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
      if (Records().size() >= n) return true;
      Sleep(10);
    }
    // One more look, for a record that arrived during the last sleep, or when ms is 0.
    return Records().size() >= n;
  }
  int Freed() const { return freed_; }

 private:
  void Run() {
    id_ = GetCurrentThreadId();
    MSG msg;
    // The peek makes the system create this thread's message queue. It must come before SetEvent,
    // because PostThreadMessageA fails for a thread that has no queue yet.
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    SetEvent(ready_);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (msg.message != WM_PACKET_RECEIVED) continue;
      auto* head = reinterpret_cast<QefRecordHead*>(msg.wParam);
      auto* body = reinterpret_cast<QefRecordBody*>(msg.lParam);
      {
        std::lock_guard<std::mutex> lock(lock_);
        // Copied before QefFreeRecord releases the memory; an empty body gives firstByte 0 without
        // reading data.
        records_.push_back({body->words[1], int32_t(head->connectionId),
                            body->length,
                            body->length > 0 ? body->data[0] : uint8_t(0)});
      }
      QefFreeRecord(head, body);
      // Counted after the record is listed, so WaitRecords() can return before Freed() has caught
      // up.
      ++freed_;
    }
  }

  HANDLE ready_;
  DWORD id_ = 0;
  std::thread thread_;
  std::mutex lock_;
  std::vector<Record> records_;
  std::atomic<int> freed_{0};
};
