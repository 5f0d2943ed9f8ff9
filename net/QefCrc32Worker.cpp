/*
 * Runs the CRC register over the bytes chunk by chunk, carrying it uncomplemented between chunks
 * and inverting it once at the end. The window is checked before each group of posts, so closing
 * it stops the messages but not the calculation.
 */
#include "net/QefCrc32Worker.h"

#include "net/QefCrc32.h"

uint32_t QefCrc32RunWorker(const QefCrc32& table, const uint8_t* bytes,
                           size_t n, uint32_t threadId,
                           QefCrc32Progress& progress) {
  uint32_t crc = 0xFFFFFFFFu;
  if (progress.WindowExists()) {
    progress.Post(kQefCrcMsgSetPos, 0, 0);
    progress.Post(kQefCrcMsgSetRange, 0, 100);
  }
  for (size_t offset = 0; offset < n; offset += kQefCrcWorkerChunk) {
    const size_t step =
        n - offset < kQefCrcWorkerChunk ? n - offset : kQefCrcWorkerChunk;
    crc = table.Update(bytes + offset, step, crc);
    if (progress.WindowExists()) {
      // Percentage of the bytes before this chunk; offset < n here.
      const uintptr_t percent =
          static_cast<uintptr_t>(static_cast<unsigned long long>(offset) * 100 / n);
      // For n = 250000 the three chunks post 0, 40 and 81.
      progress.Post(kQefCrcMsgSetPos, percent, 0);
    }
  }
  crc = ~crc;
  if (progress.WindowExists()) {
    progress.PostToParent(kQefCrcMsgDone, threadId, static_cast<intptr_t>(crc));
  }
  return crc;
}
