/*
 * Copies a screen area to a JPEG file with GDI. Both entry points get a device context, hand it to
 * one shared routine and release it afterwards. That routine clips the rectangle to the device,
 * has the pixels copied into a bitmap and converted to RGB, and passes them to the JPEG writer.
 * Rows stay bottom-up all the way, which is the order the writer expects.
 */
#include "table/dialogs/share/ScreenCapture.h"

#include <cstdio>
#include <vector>

#include "net/QefLog.h"
#include "table/dialogs/share/DibToRgb.h"
#include "table/dialogs/share/JpegFile.h"

namespace {

// Copies rect of the device context into RGB rows (bottom-up); false when
// the copy or the depth fails.
bool ReadDc(HDC source, const RECT& rect, std::vector<uint8_t>* rgb, int* width, int* height) {
  // Both are positive here, since CaptureDc has already turned away an empty rectangle.
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  HDC memory = ::CreateCompatibleDC(source);
  HBITMAP bitmap = ::CreateCompatibleBitmap(source, w, h);
  bool ok = memory != nullptr && bitmap != nullptr;
  if (ok) {
    // The old object goes back even when BitBlt fails: the bitmap must not be selected in a device
    // context while GetDIBits reads it or DeleteObject frees it.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ok = ::BitBlt(memory, 0, 0, w, h, source, rect.left, rect.top, SRCCOPY) != 0;
    ::SelectObject(memory, old);
  }
  BITMAP description = {};
  // The bitmap's own depth decides the DIB's format, so GetDIBits has no depth to convert and
  // ConvertDibToRgb sees what the display uses.
  if (ok) ok = ::GetObjectA(bitmap, sizeof(description), &description) != 0;
  if (ok) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = description.bmWidth;
    info.bmiHeader.biHeight = description.bmHeight;  // positive: rows bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = description.bmBitsPixel;
    info.bmiHeader.biCompression = BI_RGB;
    const size_t stride = DibStride(description.bmWidth, description.bmBitsPixel);
    // A 16-bit bitmap 101 pixels wide and 50 high has 202 bytes of pixels in a row, padded to a
    // stride of 204, so the buffer takes 10200 bytes and 16 spare ones.
    std::vector<uint8_t> bits(stride * static_cast<size_t>(description.bmHeight) + 16);
    ok = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(description.bmHeight), bits.data(),
                     &info, DIB_RGB_COLORS) != 0;
    if (ok) {
      ok = ConvertDibToRgb(bits.data(), bits.size(), description.bmWidth, description.bmHeight,
                           description.bmBitsPixel, rgb);
      if (!ok) QefLogWrite("capture: a %d-bit display is not read", description.bmBitsPixel);
    }
    *width = description.bmWidth;
    *height = description.bmHeight;
  }
  // Reached on success and failure alike, so a handle that was created is freed even if the other
  // one was not.
  if (bitmap) ::DeleteObject(bitmap);
  if (memory) ::DeleteDC(memory);
  return ok;
}

BOOL CaptureDc(HDC dc, RECT rect, LPCSTR path, int quality) {
  const int width = ::GetDeviceCaps(dc, HORZRES);
  const int height = ::GetDeviceCaps(dc, VERTRES);
  // rect is a copy, so the caller's rectangle keeps its values. One lying wholly to the left, from
  // -50 to -10, becomes 0 to -10 and is caught by the empty test below.
  if (rect.left < 0) rect.left = 0;
  if (rect.top < 0) rect.top = 0;
  if (rect.right > width) rect.right = width;
  if (rect.bottom > height) rect.bottom = height;
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    QefLogWrite("capture: the rectangle is empty; nothing written");
    return FALSE;
  }
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  if (!ReadDc(dc, rect, &rgb, &w, &h)) return FALSE;
  const JpegResult result = JpegFile(path, rgb.data(), w, h, quality);
  // This is the one failure shown to the user in a message box, which holds up the caller until it
  // is closed.
  if (result == JpegResult::kCannotOpen) {
    char text[400];
    std::snprintf(text, sizeof(text), "JpegFile :\nCan't open %s\n", path);
    ::MessageBoxA(nullptr, text, nullptr, MB_OK);
  }
  return result == JpegResult::kWritten;
}

}  // namespace

BOOL CaptureDesktopToJpeg(LPCSTR path, int quality) {
  HWND desktop = ::GetDesktopWindow();
  HDC dc = ::GetDC(desktop);
  if (dc == nullptr) return FALSE;
  RECT all = {0, 0, ::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES)};
  const BOOL ok = CaptureDc(dc, all, path, quality);
  ::ReleaseDC(desktop, dc);
  return ok;
}

// The context covers the window's client area, but CaptureDc clips to the size of the screen and
// not to that of the window.
BOOL CaptureWindowToJpeg(HWND window, RECT rect, LPCSTR path, int quality) {
  HDC dc = ::GetDC(window);
  if (dc == nullptr) return FALSE;
  const BOOL ok = CaptureDc(dc, rect, path, quality);
  ::ReleaseDC(window, dc);
  return ok;
}
