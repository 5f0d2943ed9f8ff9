// The wait dialog's animated bar: a static control painted in six coloured
// segments (FadeGradient) that move one place every interval while it runs.
//
// Win32 only.
#pragma once

#include <windows.h>

#include "app/FadeGradient.h"
#include "platform/mfc/Dialog.h"

class FadeStatic : public CStatic {
 public:
  FadeStatic() = default;
  ~FadeStatic() override;

  void SetColors(COLORREF start, COLORREF end);
  // (Re)starts the animation timer with the interval.
  void SetInterval(UINT ms);
  void Stop();
  void Draw();

  const FadeGradient& Gradient() const { return gradient_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static constexpr UINT_PTR kTimerId = 1;
  void CreateBrushes();
  void DeleteBrushes();

  FadeGradient gradient_;
  HBRUSH brushes_[FadeGradient::kSegments] = {};
  bool horizontal_ = true;
  bool towardsLast_ = true;
};
