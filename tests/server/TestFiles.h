// Files of the server tests: a fresh folder for one test and a file's text.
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

// A new folder under the temporary folder for one test's data and log; the
// test holds it in a TestFolderGuard, which removes it when the test ends.
inline std::string MakeTestFolder(const char* name) { return MakeOwnTempFolder(name); }
