// The proxies that proxies.sh started: their ports and the login, read from
// the file that QEF_PROXY_FILE names.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

// Reads a text file of key=value lines into a map and answers its values as numbers or strings.
// Load must run first; a key that is absent gives port 0 or an empty string.
struct ProxyPorts {
  std::map<std::string, std::string> values;

  bool Load() {
    const char* path = std::getenv("QEF_PROXY_FILE");
    if (!path) return false;
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char line[256];
    while (std::fgets(line, sizeof(line), f)) {
      std::string s(line);
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      // The first '=' splits the line, so "key=a=b" stores "a=b" under "key"; a line without one
      // is skipped.
      const size_t eq = s.find('=');
      if (eq != std::string::npos) values[s.substr(0, eq)] = s.substr(eq + 1);
    }
    std::fclose(f);
    return !values.empty();
  }
  int Port(const char* name) const {
    auto it = values.find(name);
    return it == values.end() ? 0 : std::atoi(it->second.c_str());
  }
  std::string Get(const char* name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
};
