// A fresh directory under the system's temporary folder for one test, made
// the program's directory so the logs land in it. The name holds the process
// id, so test programs that run at the same time never share a folder. The
// test holds it in a TestFolderGuard, which removes it when the test ends.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/FileUtil.h"
#include "tests/support/TestFolderGuard.h"

// The path ends in the separator, as the engine's folder paths do.
inline std::string MakeTestDir(const char* tag) {
  return MakeOwnTempFolder(std::string("engine_core_") + tag) + kEnginePathSeparator;
}

inline std::string ReadText(const std::string& path) {
  uint32_t n = 0;
  uint8_t* data = ReadWholeFile(path.c_str(), &n);
  std::string s = data ? std::string(reinterpret_cast<char*>(data), n) : std::string();
  delete[] data;
  return s;
}
