/*
 * Wraps each platform's wide seek and tell calls, then uses them to measure a stream or read a
 * block from it.
 */
#include "engine/core/resource/ResourcePackIo.h"

namespace {
bool SeekTo(std::FILE* f, uint64_t offset, int whence) {
#ifdef _WIN32
  return _fseeki64(f, static_cast<long long>(offset), whence) == 0;
#else
  return fseeko(f, static_cast<off_t>(offset), whence) == 0;
#endif
}

int64_t Tell(std::FILE* f) {
#ifdef _WIN32
  return _ftelli64(f);
#else
  return ftello(f);
#endif
}
}  // namespace

bool ResourceFileSize(std::FILE* f, uint64_t* size) {
  // Leaves the stream at its end; ResourceReadAt is unaffected because it seeks from the start
  // each time.
  if (!f || !SeekTo(f, 0, SEEK_END)) return false;
  const int64_t end = Tell(f);
  if (end < 0) return false;
  *size = static_cast<uint64_t>(end);
  return true;
}

bool ResourceReadAt(std::FILE* f, uint64_t offset, void* buffer, size_t n) {
  if (!f || !SeekTo(f, offset, SEEK_SET)) return false;
  return n == 0 || std::fread(buffer, 1, n, f) == n;
}
