#include "tests/table_webview/WebViewFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

std::string Dir() {
  const char* d = std::getenv("QEF_WEBVIEW_DIR");
  return d ? d : ".";
}

std::string WinDir() {
  std::string d = Dir();
  for (char& c : d)
    if (c == '/') c = '\\';
  return d;
}

// A file that cannot be opened reads as empty text, so a log not yet written simply has size 0.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Base() {
  std::string port = ReadFile(Dir() + "/port");
  while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
  return "http://127.0.0.1:" + port;
}

std::string WebLog() { return ReadFile(Dir() + "/web.log"); }

std::string Caught() {
  const char* p = std::getenv("QEF_URL_CATCHER");
  std::string exe = p ? p : "";
  for (char& c : exe)
    if (c == '/') c = '\\';
  // With no backslash in the path, rfind gives npos, and npos + 1 wraps to 0: the folder part is
  // then empty.
  return ReadFile(exe.substr(0, exe.rfind('\\') + 1) + "caught.txt");
}

bool Xdo(const std::string& args) {
  std::string cmd = "/usr/bin/xdotool " + args;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!::CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return false;
  }
  ::WaitForSingleObject(pi.hProcess, 3000);
  ::CloseHandle(pi.hProcess);
  ::CloseHandle(pi.hThread);
  return true;
}

COLORREF ScreenPixel(HWND window, int x, int y) {
  POINT p = {x, y};
  ::ClientToScreen(window, &p);
  // The device context of the whole screen shows what is really visible, including a window that
  // covers this one.
  HDC screen = ::GetDC(nullptr);
  const COLORREF c = ::GetPixel(screen, p.x, p.y);
  ::ReleaseDC(nullptr, screen);
  return c;
}

Picture LoadPicture(const std::string& path) {
  Picture p;
  int n = 0;
  // The final 3 forces three bytes per pixel, whatever the file holds, which Picture::At relies
  // on.
  stbi_uc* pixels = stbi_load(path.c_str(), &p.width, &p.height, &n, 3);
  if (pixels == nullptr) return Picture();
  p.rgb.assign(pixels, pixels + static_cast<size_t>(p.width) * p.height * 3);
  stbi_image_free(pixels);
  return p;
}
