/*
 * Gathers settings into one map under lower-case keys, so lookups ignore case; the command line is
 * read after the ini section and overwrites it. Lookups made before Load give their fallbacks.
 */
#include "peers/hall/HallConfig.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void HallConfig::Load(const std::string& iniPath, int argc, char** argv) {
  iniPath_ = iniPath;
  std::vector<char> section(32768, 0);
  DWORD n = ::GetPrivateProfileSectionA("Hall", section.data(),
                                        static_cast<DWORD>(section.size()),
                                        iniPath.c_str());
  for (DWORD i = 0; i < n;) {
    std::string line(section.data() + i);
    // Skips the line and the zero that ends it: after "Seat=2" at 0 the next line starts at 7.
    i += static_cast<DWORD>(line.size()) + 1;
    size_t eq = line.find('=');
    if (eq != std::string::npos) values_[Lower(line.substr(0, eq))] = line.substr(eq + 1);
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    size_t eq = arg.find('=');
    if (eq != std::string::npos) values_[Lower(arg.substr(0, eq))] = arg.substr(eq + 1);
  }
}

std::string HallConfig::Text(const char* key, const char* fallback) const {
  auto found = values_.find(Lower(key));
  return found == values_.end() ? std::string(fallback) : found->second;
}

int HallConfig::Number(const char* key, int fallback) const {
  auto found = values_.find(Lower(key));
  // An empty value counts as not set here, while Text returns it as it is. Base 0 takes "0x10" as
  // 16 and "010" as 8.
  if (found == values_.end() || found->second.empty()) return fallback;
  return static_cast<int>(std::strtol(found->second.c_str(), nullptr, 0));
}

std::string HallProgramDir() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof(path));
  std::string dir = path;
  size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}
