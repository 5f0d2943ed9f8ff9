#include "engine/core/paint/GdiPaintModule.h"

#include "engine/core/util/GameCore.h"
#include "engine/core/util/GameLog.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <windows.h>

// The engine's own SendMessage is meant below, not the window message call.
#undef SendMessage

namespace {

// Copies the rectangles of the region from one device context to the same
// place of another; false when the region holds none or cannot be read.
bool CopyRegion(HDC to, HDC from, HRGN region) {
  const DWORD bytes = GetRegionData(region, 0, nullptr);
  if (bytes <= sizeof(RGNDATAHEADER)) return false;
  std::vector<uint8_t> buffer(bytes);
  RGNDATA* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(region, bytes, data) != bytes || data->rdh.nCount == 0) return false;
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    RECT r;
    std::memcpy(&r, data->Buffer + i * sizeof(RECT), sizeof(RECT));
    BitBlt(to, r.left, r.top, r.right - r.left, r.bottom - r.top, from, r.left, r.top, SRCCOPY);
  }
  return true;
}

}  // namespace

GdiPaintModule::~GdiPaintModule() { ReleaseBuffers(); }

void* GdiPaintModule::HostWindow() const { return GetCore() ? GetCore()->GetWindow() : nullptr; }

int32_t GdiPaintModule::Init() {
  const int32_t ok = PaintModule::Init();
  if (ok) WriteRunLog("GDI PaintModule Load!");
  if (GetCore()) GetCore()->SetIntProperty(kPropPaintStarted, 1);
  return ok;
}

int32_t GdiPaintModule::Shutdown() {
  ReleaseBuffers();
  return PaintModule::Shutdown();
}

int32_t GdiPaintModule::OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) {
  if (msg == kMsgPaintWindow) {
    CopyToWindow(reinterpret_cast<void*>(wparam));
    return 0;
  }
  return MemoryPaintModule::OnMessage(msg, wparam, lparam);
}

uint32_t GdiPaintModule::ReadScreenDepth() {
  HWND window = static_cast<HWND>(HostWindow());
  HDC dc = GetDC(window);
  if (!dc) return depth_;
  const int bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(window, dc);
  return bits > 0 ? uint32_t(bits) : depth_;
}

uint32_t* GdiPaintModule::CreateDeviceBuffer(int32_t width, int32_t height) {
  HWND window = static_cast<HWND>(HostWindow());
  HDC windowDc = GetWindowDC(window);
  if (!windowDc) return nullptr;
  HDC memory = CreateCompatibleDC(windowDc);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down rows, like the pixel buffers
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = memory ? CreateDIBSection(windowDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  ReleaseDC(window, windowDc);
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    WriteGameLog("paint module: no back buffer of %d x %d", int(width), int(height));
    return nullptr;
  }
  SetGraphicsMode(memory, GM_ADVANCED);
  oldBitmap_ = SelectObject(memory, dib);
  SetBkMode(memory, TRANSPARENT);
  memoryDc_ = memory;
  bitmap_ = dib;
  return static_cast<uint32_t*>(bits);
}

void GdiPaintModule::ReleaseDeviceBuffer() {
  if (memoryDc_) {
    SelectObject(static_cast<HDC>(memoryDc_), static_cast<HGDIOBJ>(oldBitmap_));
    DeleteDC(static_cast<HDC>(memoryDc_));
  }
  if (bitmap_) DeleteObject(static_cast<HGDIOBJ>(bitmap_));
  memoryDc_ = bitmap_ = oldBitmap_ = nullptr;
}

void GdiPaintModule::Present() {
  // The DIB section is the present buffer: the frame is already in it, and
  // GDI converts it to the screen's depth when it is copied to the window.
  if (depth_ != 32 && depth_ != 24 && depth_ != 16) {
    SendMessage(kNotificationAddress, kMsgDisplayUnsupported, 0, 0);
    return;
  }
  GdiFlush();
}

void GdiPaintModule::InvalidateRect(const EngineRect& rect) {
  MemoryPaintModule::InvalidateRect(rect);
  const RECT r = {rect.left, rect.top, rect.right, rect.bottom};
  if (HWND window = static_cast<HWND>(HostWindow())) ::InvalidateRect(window, &r, FALSE);
}

void GdiPaintModule::CopyToWindow(void* dc) {
  if (!memoryDc_) return;
  if (dc) {
    BitBlt(static_cast<HDC>(dc), 0, 0, width_, height_, static_cast<HDC>(memoryDc_), 0, 0, SRCCOPY);
    return;
  }
  HWND window = static_cast<HWND>(HostWindow());
  if (!window) return;
  HDC windowDc = GetDC(window);
  if (!windowDc) return;
  // Only the window's update region (the frames' dirty rectangles and what
  // the system exposed) needs the back buffer; without one the whole buffer
  // is copied.
  bool copied = false;
  if (HRGN update = CreateRectRgn(0, 0, 0, 0)) {
    const int kind = GetUpdateRgn(window, update, FALSE);
    if (kind == SIMPLEREGION || kind == COMPLEXREGION)
      copied = CopyRegion(windowDc, static_cast<HDC>(memoryDc_), update);
    DeleteObject(update);
  }
  if (!copied) BitBlt(windowDc, 0, 0, width_, height_, static_cast<HDC>(memoryDc_), 0, 0, SRCCOPY);
  ReleaseDC(window, windowDc);
}
