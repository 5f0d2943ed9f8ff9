// Files of the server tests: a fresh folder for one test (the guard and its
// maker) and a file's text.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestFolderGuard.h"

// The whole text of a file (a server's log).
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
