// The CRC worker thread over Win32: the caller's side copies the data,
// creates the thread suspended, fills its context and resumes it.
#include <windows.h>

#include <cstring>
#include <memory>
#include <new>

#include "net/QefCrc32.h"
#include "net/QefCrc32Worker.h"

namespace {

struct WorkerContext {
  // crc is copy-constructed here, on the caller's thread; the worker reads only this context.
  explicit WorkerContext(const QefCrc32& table) : crc(table) {}
  QefCrc32 crc;  // a copy: the caller's object may go before the worker
  std::unique_ptr<uint8_t[]> data;
  size_t length = 0;
  HWND window = nullptr;
  DWORD threadId = 0;
};

class WindowProgress : public QefCrc32Progress {
 public:
  explicit WindowProgress(HWND window) : window_(window) {}
  // The null test comes first, so a context without a window never reaches IsWindow.
  bool WindowExists() override { return window_ && IsWindow(window_); }
  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    PostMessageA(window_, message, wParam, lParam);
  }
  void PostToParent(uint32_t message, uintptr_t wParam,
                    intptr_t lParam) override {
    // The parent is looked up anew for each message, so a window that is reparented while the
    // worker runs is followed.
    PostMessageA(GetParent(window_), message, wParam, lParam);
  }

 private:
  HWND window_;
};

DWORD WINAPI WorkerMain(LPVOID parameter) {
  // Taking ownership first frees the context and its data on return, after QefCrc32RunWorker is
  // done with both.
  std::unique_ptr<WorkerContext> context(static_cast<WorkerContext*>(parameter));
  WindowProgress progress(context->window);
  QefCrc32RunWorker(context->crc, context->data.get(), context->length,
                    context->threadId, progress);
  return 0;
}

}  // namespace

bool QefCrc32IsWindow(uintptr_t window) {
  return window != 0 && IsWindow(reinterpret_cast<HWND>(window));
}

uint32_t QefCrc32StartWorker(const QefCrc32& crc, const uint8_t* bytes,
                             size_t n, uintptr_t window) {
  std::unique_ptr<WorkerContext> context(new (std::nothrow) WorkerContext(crc));
  if (!context) return 0;
  // For n = 0 this still yields a non-null pointer, so an empty input starts a worker too; null
  // means only that memory ran out.
  context->data.reset(new (std::nothrow) uint8_t[n]);
  if (!context->data) return 0;
  std::memcpy(context->data.get(), bytes, n);
  context->length = n;
  context->window = reinterpret_cast<HWND>(window);
  DWORD id = 0;
  // Suspended, because the thread id is known only once this call returns and the worker reads
  // threadId from its context.
  HANDLE thread = CreateThread(nullptr, 0, WorkerMain, context.get(),
                               CREATE_SUSPENDED, &id);
  if (thread == nullptr) return 0;
  context->threadId = id;
  // This must come before ResumeThread: a running worker may delete the context at once, and
  // context would otherwise free it a second time.
  context.release();  // the worker owns it now
  ResumeThread(thread);
  return HandleToULong(thread);
}
