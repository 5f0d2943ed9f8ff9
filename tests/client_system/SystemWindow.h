// Helpers of the system tests on the client's real window: the generated
// skin copied beside a copied program, the client area read back as pixels
// and saved as PNG, a click posted at a client point, window rectangles,
// the biggest window of a process and the replay panel's play button.
#pragma once

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/window_support/WaitUntil.h"

// Copies the generated skin packs next to the copied program.
inline bool CopySkins(const std::string& bin) {
  const char* from = std::getenv("QEF_SKINS_DIR");
  if (from == nullptr) return false;
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA((std::string(from) + "\\*.kjr").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  int copied = 0;
  do {
    copied += ::CopyFileA((std::string(from) + "\\" + found.cFileName).c_str(),
                          (bin + "skins\\" + found.cFileName).c_str(), FALSE) ? 1 : 0;
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
  // The loose files too: skin.ini gives the title's and the lists' colours.
  for (const char* loose : {"advertback.bmp", "skin.ini", "waitdlg.bmp"}) {
    ::CopyFileA((std::string(from) + "\\" + loose).c_str(), (bin + "skins\\" + loose).c_str(), FALSE);
  }
  return copied > 0;
}

inline void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(uint8_t(v >> s));
}

inline void Chunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& data) {
  Put32(png, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png->insert(png->end(), body.begin(), body.end());
  Put32(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// A client area read back as pixels, 0x00RRGGBB from the top row down.
struct WindowShot {
  HWND window = nullptr;  // the window it was taken of
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu;
  }
};

inline WindowShot CaptureClient(HWND window) {
  WindowShot shot;
  RECT rect;
  ::GetClientRect(window, &rect);
  const int w = rect.right, h = rect.bottom;
  if (w <= 0 || h <= 0) return shot;
  HDC screen = ::GetDC(window);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, dib);
  ::BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  const auto* px = static_cast<const uint32_t*>(bits);
  shot.window = window;
  shot.width = w;
  shot.height = h;
  shot.pixels.assign(px, px + size_t(w) * size_t(h));
  ::SelectObject(memory, old);
  ::DeleteObject(dib);
  ::DeleteDC(memory);
  ::ReleaseDC(window, screen);
  return shot;
}

// How many pixels of the square of side 2 * half around (x, y) differ
// between two shots.
inline int ChangedAround(const WindowShot& a, const WindowShot& b, int x, int y, int half) {
  int n = 0;
  for (int dy = -half; dy < half; ++dy) {
    for (int dx = -half; dx < half; ++dx) n += a.At(x + dx, y + dy) != b.At(x + dx, y + dy) ? 1 : 0;
  }
  return n;
}

// The pixels of the rectangle [left, right) x [top, bottom) for which
// p(0xRRGGBB) holds.
template <typename P>
int CountWhere(const WindowShot& shot, int left, int top, int right, int bottom, P p) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) n += p(shot.At(x, y)) ? 1 : 0;
  }
  return n;
}

inline int Red(uint32_t rgb) { return int((rgb >> 16) & 0xFF); }
inline int Green(uint32_t rgb) { return int((rgb >> 8) & 0xFF); }
inline int Blue(uint32_t rgb) { return int(rgb & 0xFF); }

// The frame is painted at the window's present size: the shot fills the
// client area and the title bar's close button (red, 22 wide, 4 from the
// right edge) stands at its right end.
inline bool FramePainted(const WindowShot& shot, HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  if (shot.width != client.right || shot.height != client.bottom) return false;
  return CountWhere(shot, shot.width - 4 - 22, 2, shot.width - 4, 24, [](uint32_t c) {
           return Red(c) > 150 && Green(c) < 110 && Blue(c) < 110;
         }) > 60;
}

// Whether the window's thread holds the mouse capture for it (the host
// window takes it while a button is down).
inline bool Captured(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) && info.hwndCapture == window;
}

// Shots of the window until ok(shot) holds; *out keeps the last one. False
// when ms passed without it.
template <typename Ok>
bool CaptureUntil(HWND window, WindowShot* out, Ok ok, DWORD ms = 10000) {
  return TakeUntil(
      out, [&](WindowShot* s) { *s = CaptureClient(window); }, ok, ms);
}

// Shots of the window every quarter of a second until one holds ok and is
// alike to the one before from row fromRow down (the rows above may move:
// the sign-in button's glow turns); *out keeps the last one. False when ms
// passed without it.
template <typename Ok>
bool CaptureStill(HWND window, WindowShot* out, Ok ok, int fromRow = 110, DWORD ms = 15000) {
  WindowShot previous;
  return WaitUntil(
      [&] {
        previous = *out;
        *out = CaptureClient(window);
        const size_t from = size_t(out->width) * size_t(fromRow);
        return ok(*out) && out->width == previous.width && out->pixels.size() == previous.pixels.size() &&
               out->pixels.size() > from &&
               std::equal(out->pixels.begin() + from, out->pixels.end(), previous.pixels.begin() + from);
      },
      ms, 250);
}

// The review of the engine window's screen as it stands (the faults a
// player would see, read from its scene), kept beside the shot's PNG as
// "<png>.review.txt" for the contact sheet's step to read. The window
// writes it into QEF_SCREENSHOT_DIR, which it shares with the test, when
// asked with "LumenvarScreenReview"; a window that does not answer (not an
// engine window) leaves no review.
inline void KeepScreenReview(HWND window, const std::string& pngPath) {
  const char* dir = std::getenv("QEF_SCREENSHOT_DIR");
  const UINT ask = ::RegisterWindowMessageA("LumenvarScreenReview");
  DWORD_PTR answer = 0;
  if (dir == nullptr || ask == 0 || window == nullptr ||
      ::SendMessageTimeoutA(window, ask, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer) == 0 || answer == 0) {
    return;
  }
  char name[32];
  std::snprintf(name, sizeof name, "\\review-%08lx.txt",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
  const std::string written = std::string(dir) + name, kept = pngPath + ".review.txt";
  ::MoveFileExA(written.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
}

// A shot as a 24-bit PNG, with the review of its window's screen.
inline bool SavePng(const WindowShot& shot, const std::string& path) {
  if (shot.width <= 0 || shot.height <= 0) return false;
  std::vector<uint8_t> raw;
  for (int y = 0; y < shot.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t p = shot.At(x, y);
      raw.push_back(uint8_t(p >> 16));
      raw.push_back(uint8_t(p >> 8));
      raw.push_back(uint8_t(p));
    }
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())) != Z_OK) return false;
  packed.resize(packedSize);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(&header, uint32_t(shot.width));
  Put32(&header, uint32_t(shot.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(&png, "IHDR", header);
  Chunk(&png, "IDAT", packed);
  Chunk(&png, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  std::fclose(f);
  KeepScreenReview(shot.window, path);
  return ok;
}

// The window's client area as a 24-bit PNG.
inline bool SavePng(HWND window, const std::string& path) { return SavePng(CaptureClient(window), path); }

inline void ClickClient(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  POINT screen = {x, y};
  ::ClientToScreen(window, &screen);
  ::SetCursorPos(screen.x, screen.y);
  ::PostMessageA(window, WM_MOUSEMOVE, 0, at);
  ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::Sleep(150);
  ::PostMessageA(window, WM_LBUTTONUP, 0, at);
}

inline RECT WindowRect(HWND window) {
  RECT r = {};
  ::GetWindowRect(window, &r);
  return r;
}

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The biggest visible top-level window of the process.
inline HWND MainWindowOf(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND found;
    long area;
  } s = {pid, nullptr, 0};
  ::EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(hwnd, &owner);
        if (owner != s->pid || !::IsWindowVisible(hwnd)) return TRUE;
        RECT r;
        ::GetWindowRect(hwnd, &r);
        const long area = long(r.right - r.left) * long(r.bottom - r.top);
        if (area > s->area) {
          s->area = area;
          s->found = hwnd;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// In replay mode the panel (460 pixels wide in the generated skin) stands
// in the middle of the table view, which leaves the side panel's 282
// pixels and the frame's borders; play is 30 from the panel's left edge.
inline void ClickReplayPlay(HWND main) {
  RECT client;
  ::GetClientRect(main, &client);
  const int viewRight = client.right - 282 - 4 - 6, viewBottom = client.bottom - 4;
  const int cx = 4 + (viewRight - 4) / 2, cy = 25 + (viewBottom - 25) / 2;
  ClickClient(main, cx - 230 + 30, cy);
}
