// Files of the server tests: a fresh folder under /tmp and a file's text.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ScratchFolders.h"

// The whole text of a file (a server's log).
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A new folder under /tmp for one test's data and log, removed when the
// test program ends.
inline std::string MakeTestFolder(const char* name) {
  std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const char* made = mkdtemp(buffer.data());
  if (made == nullptr) return "/tmp";
  ScratchFolders::RemoveAtExit(made);
  return made;
}
