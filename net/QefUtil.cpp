/*
 * Small helpers for decoding Windows versions, making ids and hex text, splitting paths, copying
 * strings and doing power-of-two arithmetic. Whatever depends on the operating system (version, id
 * bytes, file lookup, module path) is asked of one process-wide platform object, which can be
 * swapped at run time; the other helpers work on their arguments alone. An id starts as platform
 * id bytes, or as generator output when that source fails, and is then turned into hex and cut to
 * length. Failure is reported through a false result, not an exception type of its own.
 */
#include "net/QefUtil.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

uint32_t QefVersionFlags(const QefOsVersion& v) {
  uint32_t flags = 0;
  switch (v.platformId) {
    case QefOsVersion::kWin32s:
      flags |= kQefWinWin32s;
      break;
    case QefOsVersion::kWindows:
      if (v.major < 4 || (v.major == 4 && v.minor == 0)) {
        flags |= kQefWin95;
      } else if (v.minor == 10) {
        flags |= kQefWin98;
      } else if (v.minor == 90) {
        flags |= kQefWinMe;
      }
      break;
    case QefOsVersion::kNt:
      if (v.major <= 4) {
        flags |= kQefWinNt4;
      } else if (v.major == 5) {
        if (v.minor == 0) flags |= kQefWinNt50;
        if (v.minor == 1) flags |= kQefWinNt51;
      } else if (v.major == 6) {
        if (v.minor == 0) flags |= kQefWinNt60;
        if (v.minor == 1) flags |= kQefWinNt61;
        if (v.minor == 2) flags |= kQefWinNt62;
      } else {
        flags |= kQefWinNtNewer;
      }
      if (v.extended) {
        if (v.productType == 1) flags |= kQefWinNtWorkstation;
        if (v.productType == 3) flags |= kQefWinNtServer;
        if (v.productType == 2) flags |= kQefWinNtDomainController;
      } else {
        // Compares without regard to ASCII case by folding only the left side, so the right-hand
        // literal must be in upper case.
        auto same = [](const std::string& a, const char* b) {
          if (a.size() != std::strlen(b)) return false;
          for (size_t i = 0; i < a.size(); ++i) {
            char c = a[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != b[i]) return false;
          }
          return true;
        };
        if (same(v.registryProductType, "WINNT")) flags |= kQefWinNtWorkstationOld;
        if (same(v.registryProductType, "SERVERNT")) flags |= kQefWinNtServer;
      }
      break;
    default:
      break;
  }
  return flags;
}

bool QefGetWindowsVersion(uint32_t* flags) {
  QefOsVersion version;
  if (!QefGetPlatform().ReadOsVersion(&version)) return false;
  if (flags) *flags = QefVersionFlags(version);
  return true;
}

// Joins 16-byte ids until n bytes are filled; n = 40 takes three ids, the last giving 8 bytes. On
// failure the target holds the ids copied so far and zeros after them, so a caller must not use
// it.
bool QefRandomBytes(uint8_t* target, size_t n) {
  if (n == 0) return true;
  if (target == nullptr) return false;
  std::memset(target, 0, n);
  QefPlatform& platform = QefGetPlatform();
  for (size_t done = 0; done < n; done += 16) {
    uint8_t id[16];
    if (!platform.UniqueIdBytes(id)) return false;
    std::memcpy(target + done, id, n - done < 16 ? n - done : 16);
  }
  return true;
}

namespace {

// Fallback bytes when the id source fails: a generator seeded from the
// device entropy, the clock and a process-wide counter, so that two ids of
// one process still differ.
void FallbackBytes(uint8_t* target, size_t n) {
  static std::atomic<uint64_t> counter{0};
  // Multiplying by an odd constant is one-to-one modulo 2^64, so different counter values always
  // give different products.
  uint64_t seed = counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
  seed ^= static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  seed ^= static_cast<uint64_t>(
              std::chrono::system_clock::now().time_since_epoch().count())
          << 1;
  try {
    std::random_device device;
    seed ^= (static_cast<uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    // No device entropy: the clock and the counter remain.
  }
  std::mt19937_64 generator(seed);
  for (size_t i = 0; i < n; ++i) target[i] = static_cast<uint8_t>(generator() >> 56);
}

}  // namespace

// Refuses a buffer that already holds text, so an existing id is never overwritten; the caller
// must therefore set text[0] to zero first. The buffer needs kQefUniqueIdLength + 1 bytes.
bool QefMakeUniqueId(char* text) {
  if (text == nullptr || text[0] != '\0') return false;
  uint8_t bytes[32];
  if (!QefRandomBytes(bytes, sizeof(bytes))) FallbackBytes(bytes, sizeof(bytes));
  // Must start as an empty string because QefBytesToHex appends. Its 65 bytes take all 64 digits
  // and the terminator.
  char hex[2 * sizeof(bytes) + 1] = "";
  QefBytesToHex(bytes, sizeof(bytes), hex, sizeof(hex));
  std::memcpy(text, hex, kQefUniqueIdLength);
  text[kQefUniqueIdLength] = '\0';
  return true;
}

// Appends to the text already in the buffer and stops quietly when the next pair would not fit.
void QefBytesToHex(const uint8_t* bytes, size_t n, char* text,
                   size_t textSize) {
  static const char digits[] = "0123456789abcdef";
  if (text == nullptr || textSize == 0) return;
  size_t length = strnlen(text, textSize);
  if (length == textSize) return;  // not terminated: nothing to append to
  // Writes whole pairs only and keeps room for the terminator: with textSize 6 and empty text, two
  // bytes become four digits and the third is dropped.
  for (size_t i = 0; i < n && length + 2 < textSize; ++i) {
    text[length++] = digits[bytes[i] >> 4];
    text[length++] = digits[bytes[i] & 0xF];
  }
  text[length] = '\0';
}

// Cuts the path into four pieces that together give back the original, then joins those the mask
// selects. "C:\a.b\x.tar.gz" splits into "C:", "\a.b\", "x.tar" and ".gz".
std::string QefSplitPath(const std::string& path, unsigned mask) {
  // Drive: a letter and a colon at the start.
  size_t pos = 0;
  std::string drive;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    drive = path.substr(0, 2);
    pos = 2;
  }
  const std::string rest = path.substr(pos);
  const size_t slash = rest.find_last_of("\\/");
  const std::string directory =
      slash == std::string::npos ? std::string() : rest.substr(0, slash + 1);
  const std::string file =
      slash == std::string::npos ? rest : rest.substr(slash + 1);
  // Searched in the file part only, so a dot in a directory name starts no extension. A name such
  // as ".cfg" is all extension.
  const size_t dot = file.find_last_of('.');
  const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string extension =
      dot == std::string::npos ? std::string() : file.substr(dot);
  std::string out;
  if (mask & kQefPathDrive) out += drive;
  if (mask & kQefPathDirectory) out += directory;
  if (mask & kQefPathName) out += name;
  if (mask & kQefPathExtension) out += extension;
  return out;
}

// The target must have room for the result, at most the path's length plus one. It may be the path
// buffer itself, since the result is built before anything is written.
void QefSplitPath(const char* path, unsigned mask, char* target) {
  if (target == nullptr) return;
  if (path == nullptr) {
    target[0] = '\0';
    return;
  }
  const std::string out = QefSplitPath(std::string(path), mask);
  std::memcpy(target, out.c_str(), out.size() + 1);
}

// True only when the entry is of the wanted kind: a directory fails when a file is asked for, and
// the reverse.
bool QefFileExists(const char* path, bool wantDirectory) {
  if (path == nullptr || path[0] == '\0') return false;
  bool isDirectory = false;
  if (!QefGetPlatform().FindEntry(path, &isDirectory)) return false;
  return isDirectory == wantDirectory;
}

// The result keeps its trailing separator, so a file name can be appended directly. On failure the
// target is left unchanged.
bool QefGetModuleDir(std::string* target) {
  std::string path;
  if (target == nullptr || !QefGetPlatform().ModulePath(&path)) return false;
  *target = QefSplitPath(path, kQefPathDrive | kQefPathDirectory);
  return true;
}

bool QefGetModuleDir(char* target, size_t targetSize) {
  std::string dir;
  if (target == nullptr || !QefGetModuleDir(&dir) || dir.size() >= targetSize) {
    return false;
  }
  std::memcpy(target, dir.c_str(), dir.size() + 1);
  return true;
}

// A limit of -1 copies the whole string with its terminator. Otherwise at most limit characters
// are copied, and a terminator is added only if the source is shorter: with limit 4, "ab" is
// terminated and "abcd" is not. memmove allows the two buffers to overlap.
void QefCopyString(char* target, const char* source, int limit) {
  if (target == nullptr || source == nullptr) return;
  if (limit == -1) {
    std::memmove(target, source, std::strlen(source) + 1);
    return;
  }
  if (limit <= 0) return;
  const size_t count = strnlen(source, static_cast<size_t>(limit));
  std::memmove(target, source, count);
  if (count < static_cast<size_t>(limit)) target[count] = '\0';
}

// Rounds down: 10 goes 5, 2, 1 and gives 3. Zero and negative values give 0.
int32_t QefLog2(int32_t n) {
  int32_t count = 0;
  while (n > 1) {
    n >>= 1;
    ++count;
  }
  return count;
}

int32_t QefPowerOfTwo(int32_t n) {
  if (n <= 0) return 1;
  // 2^31 does not fit in int32_t, so the result saturates from here on.
  if (n >= 31) return INT32_MAX;
  return static_cast<int32_t>(1u << n);
}

bool QefPlatform::AppendToFile(const std::string& path, const void* bytes,
                               size_t n) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes, 1, n, file) == n;
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may only reach the file then.
  return std::fclose(file) == 0 && ok;
}

namespace {
// Null stands for the system platform.
std::atomic<QefPlatform*> g_platform{nullptr};
}  // namespace

QefPlatform& QefGetPlatform() {
  QefPlatform* platform = g_platform.load(std::memory_order_acquire);
  return platform ? *platform : QefSystemPlatform();
}

// Passing null returns to the system platform. The result is never null, so it can be passed back
// later to restore the earlier choice. The object is not owned here and must outlive its use.
QefPlatform* QefSetPlatform(QefPlatform* platform) {
  QefPlatform* previous = g_platform.exchange(platform, std::memory_order_acq_rel);
  return previous ? previous : &QefSystemPlatform();
}
