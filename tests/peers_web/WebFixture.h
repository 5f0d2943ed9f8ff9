// What the web stand-in's tests share: the fixture's folder, the port it
// listens on, and files read whole.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string WebDir() {
  const char* dir = std::getenv("QEF_WEB_DIR");
  return dir ? dir : "";
}

inline int WebPort() {
  std::ifstream in(WebDir() + "/port");
  int port = 0;
  in >> port;
  return port;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
