// The stand-in hall's settings: the [Hall] section of ZazaZuro.ini in its
// folder, overridden by Key=Value arguments of its command line.
//
// Win32 only.
#pragma once

#include <map>
#include <string>

class HallConfig {
 public:
  // Reads the section of the ini file, then the arguments (argv[1..]).
  void Load(const std::string& iniPath, int argc, char** argv);

  std::string Text(const char* key, const char* fallback) const;
  int Number(const char* key, int fallback) const;

  const std::string& IniPath() const { return iniPath_; }

 private:
  std::string iniPath_;
  std::map<std::string, std::string> values_;
};

// The folder of the running program, ending in a backslash.
std::string HallProgramDir();
