/*
 * Joins names to the program's directory, reads and writes whole files, takes file names apart and
 * creates directory trees. The directory is asked of the system once, on first need, unless
 * SetAppDir has supplied it; AppPath, MakeAppPath and AppFileExists all build on it. Paths that
 * reach the file system go through NormalizePath, which gives them one kind of separator. The
 * three name functions share SplitName and leave the directory part out of their answer.
 */
#include "engine/core/util/FileUtil.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#ifdef _WIN32
#include <direct.h>
#endif

#include "engine/core/util/AppDir.h"
#include "engine/core/util/EngineDesktop.h"
#include "engine/core/util/EngineText.h"
#include "engine/core/util/GameLog.h"

namespace {
// Guards g_appDir and g_appDirKnown. It is not recursive, so code holding it must not call
// GetAppDir or SetAppDir.
std::mutex g_appDirMutex;
std::string g_appDir;
bool g_appDirKnown = false;
char g_appPath[kEnginePathMax];

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Copies text into a kEnginePathMax buffer, cut to fit.
char* CopyBounded(char* out, const std::string& text) {
  const size_t n = text.size() < kEnginePathMax - 1 ? text.size() : kEnginePathMax - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return out;
}

// Offsets of the file name and of its extension's dot (npos when none).
void SplitName(const std::string& path, size_t* nameStart, size_t* dot) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) start = i + 1;
  }
  *nameStart = start;
  // The last dot may belong to a directory: in "a.b/c" it sits at 1, before the name's start at 4,
  // so the file has no extension.
  const size_t d = path.rfind('.');
  *dot = (d != std::string::npos && d >= start) ? d : std::string::npos;
}

bool MakeOneDirectory(const std::string& path) {
#ifdef _WIN32
  return _mkdir(path.c_str()) == 0;
#else
  return mkdir(path.c_str(), 0777) == 0;
#endif
}
}  // namespace

const char* GetAppDir() {
  std::lock_guard<std::mutex> lock(g_appDirMutex);
  if (!g_appDirKnown) {
    g_appDir = QueryProgramDirectory();
    if (g_appDir.empty() || !IsSeparator(g_appDir.back())) g_appDir += kEnginePathSeparator;
    g_appDirKnown = true;
  }
  // Points into g_appDir, so it is good only until SetAppDir changes the string.
  return g_appDir.c_str();
}

void SetAppDir(const char* dir) {
  std::lock_guard<std::mutex> lock(g_appDirMutex);
  g_appDir = NormalizePath(dir ? dir : "");
  if (g_appDir.empty() || !IsSeparator(g_appDir.back())) g_appDir += kEnginePathSeparator;
  g_appDirKnown = true;
}

std::string AppPath(const char* name) { return std::string(GetAppDir()) + (name ? name : ""); }

// Every call overwrites the same buffer, so copy the result before the next one. A path that does
// not fit gives an empty string, not a shortened path that could name another file.
const char* MakeAppPath(const char* name) {
  const std::string joined = AppPath(name);
  if (joined.size() >= kEnginePathMax) {
    g_appPath[0] = 0;
  } else {
    std::memcpy(g_appPath, joined.c_str(), joined.size() + 1);
  }
  return g_appPath;
}

std::string NormalizePath(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p) {
    if (IsSeparator(c)) c = kEnginePathSeparator;
  }
  return p;
}

uint8_t* ReadWholeFile(const char* path, uint32_t* outSize) {
  if (outSize) *outSize = 0;
  if (!path || !*path) return nullptr;
  const std::string p = NormalizePath(path);
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) {
    WriteGameLog("文件%s 打开失败!", p.c_str());
    return nullptr;
  }
  uint8_t* data = nullptr;
  // Stays -1 when seeking or telling fails, which skips the read below.
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size >= 0 && size < long(UINT32_MAX / 2) && std::fseek(f, 0, SEEK_SET) == 0) {
    // One byte more than the file, set to zero at the end, lets text be used as a C string. An
    // empty file thus gives a non-null buffer with size 0. The caller releases it with delete[].
    data = new (std::nothrow) uint8_t[size_t(size) + 1];
    if (data && std::fread(data, 1, size_t(size), f) != size_t(size)) {
      delete[] data;
      data = nullptr;
    }
  }
  std::fclose(f);
  // A failed seek, allocation or short read ends here with the file already closed, and is logged
  // with the same text as a failed open.
  if (!data) {
    WriteGameLog("文件%s 打开失败!", p.c_str());
    return nullptr;
  }
  data[size] = 0;
  if (outSize) *outSize = static_cast<uint32_t>(size);
  return data;
}

int32_t WriteWholeFile(const char* path, const void* bytes, uint32_t size) {
  if (!path || !*path) return 0;
  const std::string p = NormalizePath(path);
  std::FILE* f = std::fopen(p.c_str(), "wb+");
  if (!f) return 0;
  // With size 0 the bytes are not touched and may be null; the open has already emptied or created
  // the file.
  const size_t written = size ? std::fwrite(bytes, 1, size, f) : 0;
  // Buffered data may reach the disk only at the close, so a full disk can show up here first.
  const bool closed = std::fclose(f) == 0;
  return (written == size && closed) ? 1 : 0;
}

// The dot is part of the answer: "Data/Pic.TGA" gives ".tga". The output buffer must hold
// kEnginePathMax bytes, as for the next two functions.
char* GetFileExtLower(const char* path, char* out) {
  const std::string p = path ? path : "";
  size_t start, dot;
  SplitName(p, &start, &dot);
  std::string ext = dot == std::string::npos ? std::string() : p.substr(dot);
  LowerCaseAscii(ext);
  return CopyBounded(out, ext);
}

char* GetFileTitle(const char* path, char* out) {
  const std::string p = path ? path : "";
  size_t start, dot;
  SplitName(p, &start, &dot);
  // Only the last extension goes: "a.tar.gz" gives "a.tar".
  return CopyBounded(out, p.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
}

char* GetFileNameLowerExt(const char* path, char* out) {
  const std::string p = path ? path : "";
  size_t start, dot;
  SplitName(p, &start, &dot);
  if (dot == std::string::npos) return CopyBounded(out, p.substr(start));
  std::string ext = p.substr(dot);
  LowerCaseAscii(ext);
  // The title keeps its case: "Data/Pic.TGA" gives "Pic.tga".
  return CopyBounded(out, p.substr(start, dot - start) + ext);
}

bool FileExists(const char* path) {
  if (!path || !*path) return false;
  std::string p = NormalizePath(path);
  // A directory named with its trailing separator is found without it.
  while (p.size() > 1 && p.back() == kEnginePathSeparator) p.pop_back();
  // stat finds directories as well as files, and CreateDirectoryTree relies on that.
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

bool AppFileExists(const char* name) { return FileExists(AppPath(name).c_str()); }

// Checks each directory that leads to the last component, which is itself never created: for
// "C:/a/b/f.txt" these are "C:/a" and "C:/a/b". With create 0 it only tests, and answers 0 at the
// first one missing.
int32_t CreateDirectoryTree(const char* path, int32_t create) {
  std::string p = NormalizePath(path);
  const std::string doubled(2, kEnginePathSeparator);
  // Removes one separator per pass until no pair is left, so a run of three also shrinks to one.
  for (size_t at; (at = p.find(doubled)) != std::string::npos;) p.erase(at, 1);
  bool first = true;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    if (p[i] != kEnginePathSeparator) continue;
    if (first) {
      first = false;  // the drive (or the root) is taken as existing
      continue;
    }
    const std::string prefix = p.substr(0, i);
    if (FileExists(prefix.c_str())) continue;
    if (!create) return 0;
    // Parents come before children, as mkdir makes one level at a time. On failure, the levels
    // already made stay.
    if (!MakeOneDirectory(prefix)) {
      const std::string text = "Build   Directory" + prefix + "   Fail!";
      GetEngineDesktop().ShowMessageBox(text.c_str(), nullptr, EngineBoxIcon::kNone);
      return 0;
    }
  }
  return 1;
}
