// Builds without windows: there is no progress window to report to, so no
// worker is started.
#include "net/QefCrc32Worker.h"

bool QefCrc32IsWindow(uintptr_t) { return false; }

uint32_t QefCrc32StartWorker(const QefCrc32&, const uint8_t*, size_t,
                             uintptr_t) {
  return 0;
}
