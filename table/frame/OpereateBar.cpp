/*
 * Gives the bar its picture as body and spreads three buttons over its width. OnCreate lays out
 * once at its end, so buttons set later need another Layout call.
 */
#include "table/frame/OpereateBar.h"

#include <cmath>

#include "engine/core/util/GameCore.h"
#include "engine/core/util/ModuleMessage.h"

void OpereateBar::OnCreate() {
  SetName("OpereateBar");
  ImageInfo image;
  GetResource(&image, "SystemOperateBar", 0);
  if (image.record == nullptr) {
    if (GameCore* core = GetCore()) core->SendMessage(kNotificationAddress, kMsgModuleFault, 0, 0);
    return;
  }
  SceneObject* picture = CreatePicture(&image);
  if (picture == nullptr) return;
  SetBody(picture, 0x1BC0EB);
  Activate();
  Layout();
}

void OpereateBar::Layout() {
  if (buttons_[0] == nullptr) return;
  const double W = GetWidth(), w0 = buttons_[0]->GetWidth();
  // With W 400 and w0 80 the gap is 40, and the centres lie 80, 200 and 320 from the left edge.
  const int32_t gap = static_cast<int32_t>(std::trunc((W - 3 * w0) * 0.25));
  const int32_t w = static_cast<int32_t>(std::trunc(w0));
  const double left = GetLeft(), y = GetY() - 2.0;
  for (int i = 0; i < 3; ++i) {
    if (buttons_[i] == nullptr) continue;
    buttons_[i]->MoveTo(left + (i + 1) * gap + (i + 0.5) * w, y);
    buttons_[i]->Refresh();
  }
}
