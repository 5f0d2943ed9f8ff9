/*
 * Paints the gradient's six colours as bands and moves them on at every timer tick. Brushes mirror
 * the gradient's segments, so they are rebuilt after each colour change or rotation, and before
 * drawing. The timer and the drawing need a window; without one those calls do nothing.
 */
#include "app/FadeStatic.h"

FadeStatic::~FadeStatic() { DeleteBrushes(); }

void FadeStatic::SetColors(COLORREF start, COLORREF end) {
  gradient_.SetColors(start, end);
  CreateBrushes();
}

void FadeStatic::CreateBrushes() {
  DeleteBrushes();
  for (int i = 0; i < FadeGradient::kSegments; ++i) {
    brushes_[i] = ::CreateSolidBrush(gradient_.Segment(i));
  }
}

void FadeStatic::DeleteBrushes() {
  // Handles are cleared after deletion, so a second call, such as the destructor's, can't delete
  // them twice.
  for (HBRUSH& brush : brushes_) {
    if (brush != nullptr) ::DeleteObject(brush);
    brush = nullptr;
  }
}

void FadeStatic::SetInterval(UINT ms) {
  if (GetSafeHwnd() == nullptr) return;
  KillTimer(kTimerId);
  SetTimer(kTimerId, ms, nullptr);
}

void FadeStatic::Stop() {
  if (GetSafeHwnd() != nullptr) KillTimer(kTimerId);
}

void FadeStatic::Draw() {
  if (GetSafeHwnd() == nullptr) return;
  HDC dc = ::GetDC(GetSafeHwnd());
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(&client);
  // The end colour lies under the bands and shows wherever a brush is missing, as before the first
  // SetColors.
  HBRUSH end = ::CreateSolidBrush(gradient_.EndColor());
  ::FillRect(dc, &client, end);
  ::DeleteObject(end);
  int32_t extent = horizontal_ ? client.right : client.bottom;
  for (int i = 0; i < FadeGradient::kSegments; ++i) {
    RECT part = client;
    if (horizontal_) {
      part.left = FadeGradient::Edge(i, extent);
      part.right = FadeGradient::Edge(i + 1, extent);
    } else {
      part.top = FadeGradient::Edge(i, extent);
      part.bottom = FadeGradient::Edge(i + 1, extent);
    }
    if (brushes_[i] != nullptr) ::FillRect(dc, &part, brushes_[i]);
  }
  ::ReleaseDC(GetSafeHwnd(), dc);
}

LRESULT FadeStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kTimerId) {
        gradient_.Rotate(towardsLast_);
        CreateBrushes();
        Draw();
      }
      return Default();
    // The empty BeginPaint and EndPaint pair marks the window as painted; without it WM_PAINT
    // would keep coming. Draw then uses its own device context, so the whole bar is painted, not
    // just the invalid part.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      ::BeginPaint(GetSafeHwnd(), &ps);
      ::EndPaint(GetSafeHwnd(), &ps);
      Draw();
      return 0;
    }
    // Draw fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
      return 1;
    default:
      return CStatic::WindowProc(message, wParam, lParam);
  }
}
