// Path and file helpers of the engine: the program's directory, whole-file
// reads and writes, path pieces, existence tests and the directory-tree
// creator.
//
// Paths use the host's separator ('\' on Windows, '/' elsewhere); the helpers
// accept either and never write into the caller's text. Path pieces go into
// caller buffers of kEnginePathMax bytes and are cut to fit.
#pragma once

#include <cstdint>
#include <string>

constexpr size_t kEnginePathMax = 260;

#ifdef _WIN32
constexpr char kEnginePathSeparator = '\\';
#else
constexpr char kEnginePathSeparator = '/';
#endif

// The program's directory with its trailing separator, found on first use.
const char* GetAppDir();
// Overrides the program's directory (tests and hosts that run from another
// folder); a missing trailing separator is added.
void SetAppDir(const char* dir);
// GetAppDir followed by name in a static buffer that the next call
// overwrites; an empty text when the joined path would not stay below
// kEnginePathMax bytes.
const char* MakeAppPath(const char* name);
// The same join as a string, unbounded (for code that must not share the
// static buffer).
std::string AppPath(const char* name);

// Every '/' and '\' of the path turned into the host's separator.
std::string NormalizePath(const char* path);

// A new buffer (delete[]) with the file's bytes and one 0 byte after them;
// the length through outSize. Null for an empty path, and null with the day
// log line "文件<path> 打开失败!" for a file that cannot be opened or read.
uint8_t* ReadWholeFile(const char* path, uint32_t* outSize);
// 1 when the whole buffer was written (the file is emptied first), else 0.
int32_t WriteWholeFile(const char* path, const void* bytes, uint32_t size);

// The extension with its leading dot, lower-cased ("" when none).
char* GetFileExtLower(const char* path, char* out);
// The file name without its extension.
char* GetFileTitle(const char* path, char* out);
// The file name with its extension lower-cased.
char* GetFileNameLowerExt(const char* path, char* out);

// True when a file or directory of that name exists.
bool FileExists(const char* path);
bool AppFileExists(const char* name);

// Makes every directory of the path that is missing. The last component is
// a file name (for a\b\ only a is made: a final separator is not a cut), and
// the part before the first separator (the drive) is taken as existing. With create 0 it only
// checks: 0 at the first missing directory. 1 on success; 0 and the box
// "Build   Directory<prefix>   Fail!" when a directory cannot be made.
int32_t CreateDirectoryTree(const char* path, int32_t create);
