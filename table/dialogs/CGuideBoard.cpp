#include "table/dialogs/CGuideBoard.h"

#include "engine/widgets/WidgetEvents.h"

void CGuideBoard::OnCreate() {
  SetName("GameGuideBoard");
  ImageInfo image;
  GetResource(&image, "bit_gameGuideboard", 0);
  if (SceneObject* picture = CreatePicture(&image)) SetBody(picture, kWidgetBodyFlags);
  SetZ(60000);
  Deactivate();
}

void CGuideBoard::ShowBoard() {
  const int32_t w = GetViewWidth(), h = GetViewHeight();
  MoveTo(w / 2, h / 2);
  Activate();
  Refresh();
}

void CGuideBoard::HideBoard() {
  Deactivate();
  Refresh();
}
