// The GDI back end on a real window: a frame of pictures and a canvas is
// composed, copied to the window by the WM_PAINT message, and the pixels
// are read back from the window's device context.
#include <gtest/gtest.h>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/paint/GdiPaintModule.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "tests/engine_paint/TestImages.h"

#include <windows.h>

// The engine's own SendMessage is meant below, not the window message call.
#undef SendMessage

namespace {

constexpr int32_t kW = 64, kH = 48;

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

HWND MakeWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "GdiPaintTestWindow";
  RegisterClassA(&wc);
  RECT r = {0, 0, kW, kH};
  AdjustWindowRect(&r, WS_POPUP, FALSE);
  HWND w = CreateWindowExA(WS_EX_TOPMOST, "GdiPaintTestWindow", "paint", WS_POPUP | WS_VISIBLE, 10, 10,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
  UpdateWindow(w);
  return w;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// The window's client pixels as 0x00RRGGBB words, rows top-down.
std::vector<uint32_t> ReadWindow(HWND window) {
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = kW;
  bi.bmiHeader.biHeight = -kH;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, kW, kH, dc, 0, 0, SRCCOPY);
  GdiFlush();
  std::vector<uint32_t> out(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + kW * kH);
  for (uint32_t& p : out) p &= 0x00FFFFFFu;
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return out;
}

TEST(GdiPaintModuleTest, AFrameReachesTheWindow) {
  HWND window = MakeWindow();
  ASSERT_NE(nullptr, window);
  PumpMessages();
  auto* gdi = new GdiPaintModule();
  {
    PaintRig rig(kW, kH, 32, gdi, window);
    EXPECT_EQ(1, rig.core->GetIntProperty(kPropPaintStarted));
    ASSERT_NE(nullptr, gdi->GetMemoryDc());
    const uint32_t depth = gdi->GetDepth();
    EXPECT_TRUE(depth == 16 || depth == 24 || depth == 32) << depth;
    PictureObjectFactory factory;
    rig.objects->SetFactory(&factory);

    gdi->FillBackground(0x00C000);  // green
    TestPicture red;
    red.width = 8;
    red.height = 6;
    red.pixels.assign(48, 0xFFFF0000u);
    rig.AddImageFile("red.png", EncodePng(red, 3));
    ImageInfo info;
    gdi->GetImageInfo(&info, "red", 0);
    SceneObject* picture = rig.objects->CreatePicture(&info, nullptr);
    picture->MoveTo(20, 10);  // covers 16..23, 7..12
    picture->Activate();
    picture->Refresh();
    auto* canvas = static_cast<CanvasObject*>(rig.objects->CreateCanvas(10, 4, 0x000000, nullptr));
    canvas->SetColor(0xFF0000, 1.0);  // blue in 0x00BBGGRR
    canvas->DrawRect(0, 0, 9, 3, true);
    canvas->MoveTo(45, 30);  // covers 40..49, 28..31
    canvas->Activate();
    canvas->Refresh();
    rig.objects->RepaintAll();
    rig.Tick(100);

    // WM_PAINT sends 1034 with no device context; so does this.
    rig.core->SendMessage(kPaintModuleId, kMsgPaintWindow, 0, 0);
    const std::vector<uint32_t> shown = ReadWindow(window);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const bool inRed = x >= 16 && x < 24 && y >= 7 && y < 13;
        const bool inCanvas = x >= 40 && x < 50 && y >= 28 && y < 32;
        const uint32_t got = shown[size_t(y) * kW + size_t(x)];
        if (inCanvas) {
          // Opaque canvas pixels blend in at 255/256.
          EXPECT_LE(got & 0xFFFF00u, 0x000100u) << x << "," << y;
          EXPECT_GE(got & 0xFFu, 0xFEu) << x << "," << y;
          continue;
        }
        ASSERT_EQ(inRed ? 0xFF0000u : 0x00C000u, got) << x << "," << y;
      }
    rig.objects->SetFactory(nullptr);
  }
  DestroyWindow(window);
}

}  // namespace
