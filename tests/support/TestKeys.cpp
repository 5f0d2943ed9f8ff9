/*
 * Hands the keys in QEF_TEST_KEY_FILE to the key settings, either straight from the file or as
 * text with one value replaced in memory, so the file on disk stays as it is.
 */
#include "tests/support/TestKeys.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "net/QefKeySettings.h"

bool LoadTestKeys() {
  if (QefLoadKeySettingsFile(QEF_TEST_KEY_FILE)) return true;
  std::fprintf(stderr, "the test keys of %s cannot be loaded\n", QEF_TEST_KEY_FILE);
  return false;
}

std::string TestKeyTextWith(const std::string& name, const std::string& value) {
  std::ifstream in(QEF_TEST_KEY_FILE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // The newline before the name and the "=" after it let only a whole name at a line start match;
  // without a match the text comes back unchanged.
  const std::string key = "\n" + name + "=";
  const size_t at = s.find(key);
  if (at == std::string::npos) return s;
  const size_t begin = at + key.size();
  // Stopping at either character keeps a "\r\n" line ending intact.
  size_t end = s.find_first_of("\r\n", begin);
  if (end == std::string::npos) end = s.size();
  return s.replace(begin, end - begin, value);
}

bool LoadTestKeysWith(const std::string& name, const std::string& value) {
  return QefLoadKeySettingsText(TestKeyTextWith(name, value));
}

namespace {

// Before main, so that every test sees the keys.
[[maybe_unused]] const bool kLoaded = LoadTestKeys();

}  // namespace
