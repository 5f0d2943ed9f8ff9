// The URL catcher: registered by the tests as the browser program and as
// the http/https open command, it appends its command line (one line per
// start) to caught.txt beside itself, so a test sees the address that the
// client handed the shell. It is a windows program without a window: a
// console program would get a console window from Wine, which takes the
// focus from the client in the middle of the test's next click.
#include <windows.h>

#include <cstdio>
#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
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
