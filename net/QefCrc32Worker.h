// The CRC worker: computes a CRC-32 on its own thread and reports to a
// progress bar window. The loop is portable and reports through
// QefCrc32Progress; the thread and the window messages are Win32
// (QefCrc32WorkerWin32.cpp). Builds without windows start no worker.
#pragma once

#include <cstddef>
#include <cstdint>

class QefCrc32;

// Window messages of the worker (WM_USER = 0x400).
constexpr uint32_t kQefCrcMsgSetPos = 0x400 + 2;        // progress position
constexpr uint32_t kQefCrcMsgSetRange = 0x400 + 6;      // range 0..lParam
constexpr uint32_t kQefCrcMsgDone = 0x400 + 43441;      // to the parent
// Bytes per progress step.
constexpr size_t kQefCrcWorkerChunk = 102400;

class QefCrc32Progress {
 public:
  virtual ~QefCrc32Progress() = default;
  // True while the progress window exists.
  virtual bool WindowExists() = 0;
  // Posts a message to the progress window.
  virtual void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  // Posts a message to the progress window's parent.
  virtual void PostToParent(uint32_t message, uintptr_t wParam,
                            intptr_t lParam) = 0;
};

// The worker's loop: range and position messages while it runs, then the
// result to the parent (wParam = threadId, lParam = CRC). Answers the CRC.
uint32_t QefCrc32RunWorker(const QefCrc32& crc, const uint8_t* bytes, size_t n,
                           uint32_t threadId, QefCrc32Progress& progress);

// Whether the handle names an existing window (never, without windows).
bool QefCrc32IsWindow(uintptr_t window);

// Starts a worker over a copy of the bytes and answers its thread handle
// (32 significant bits), or 0.
uint32_t QefCrc32StartWorker(const QefCrc32& crc, const uint8_t* bytes,
                             size_t n, uintptr_t window);
