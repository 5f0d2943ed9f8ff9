// A fresh directory under the system's temporary folder for one test, made
// the program's directory so the logs land in it. The name holds the process
// id, so test programs that run at the same time never share a folder; the
// directory goes when the test program ends.
#pragma once

#ifdef _WIN32
#include <process.h>
#define ENGINE_TEST_PID _getpid
#else
#include <unistd.h>
#define ENGINE_TEST_PID getpid
#endif

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/util/FileUtil.h"
#include "tests/support/ScratchFolders.h"

inline std::string MakeTestDir(const char* tag) {
  static int counter = 0;
  const char* base = std::getenv("TMPDIR");
#ifdef _WIN32
  if (!base) base = std::getenv("TEMP");
#endif
  if (!base) base = "/tmp";
  char name[512];
  std::snprintf(name, sizeof name, "%s%cengine_core_%s_%ld_%ld_%d%c", base, kEnginePathSeparator, tag,
                static_cast<long>(ENGINE_TEST_PID()), static_cast<long>(std::time(nullptr)), counter++,
                kEnginePathSeparator);
  // The last component is a file name, so the directory itself is made.
  CreateDirectoryTree((std::string(name) + "x").c_str(), 1);
  ScratchFolders::RemoveAtExit(name);
  return name;
}

inline std::string ReadText(const std::string& path) {
  uint32_t n = 0;
  uint8_t* data = ReadWholeFile(path.c_str(), &n);
  std::string s = data ? std::string(reinterpret_cast<char*>(data), n) : std::string();
  delete[] data;
  return s;
}
