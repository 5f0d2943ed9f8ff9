// The URL catcher: registered by the tests as the browser program and as
// the http/https open command, it appends its command line (one line per
// start) to caught.txt beside itself, so a test sees the address that the
// client handed the shell.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  char* slash = std::strrchr(path, '\\');
  if (slash == nullptr) return 1;
  std::strcpy(slash + 1, "caught.txt");
  FILE* out = std::fopen(path, "ab");
  if (out == nullptr) return 1;
  std::fprintf(out, "%s\n", ::GetCommandLineA());
  std::fclose(out);
  return 0;
}
