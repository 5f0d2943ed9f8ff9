/*
 * Copies a window's pixels through a memory bitmap, reorders them and has stb encode the PNG.
 */
#include "tests/window_support/WindowShot.h"

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool WriteWindowShot(HWND window, int w, int h, const std::string& path) {
  if (w <= 0 || h <= 0) return false;
  HDC windowDc = ::GetDC(window);
  HDC memoryDc = ::CreateCompatibleDC(windowDc);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down, so the first row in bits is the top one, as
  // stbi_write_png expects.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(windowDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (dib && bits) {
    // The old object is kept to be selected back, since a bitmap still selected into a DC cannot
    // be deleted. GdiFlush completes any batched copy before bits is read directly.
    HGDIOBJ old = ::SelectObject(memoryDc, dib);
    ::BitBlt(memoryDc, 0, 0, w, h, windowDc, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
      // The DIB stores blue first; its fourth byte carries no alpha, so 255 is written.
      rgba[i * 4 + 0] = src[i * 4 + 2];
      rgba[i * 4 + 1] = src[i * 4 + 1];
      rgba[i * 4 + 2] = src[i * 4 + 0];
      rgba[i * 4 + 3] = 255;
    }
    ok = stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
    ::SelectObject(memoryDc, old);
  }
  if (dib) ::DeleteObject(dib);
  ::DeleteDC(memoryDc);
  ::ReleaseDC(window, windowDc);
  return ok;
}
