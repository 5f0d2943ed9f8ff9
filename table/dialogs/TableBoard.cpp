/*
 * Gives derived boards their body and their buttons. CreateBody should run first, since a new
 * button takes its depth from the board at that moment.
 */
#include "table/dialogs/TableBoard.h"

#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"

bool TableBoard::CreateBody(const char* image) {
  ImageInfo info;
  GetResource(&info, image, 0);
  SceneObject* body = CreatePicture(&info);
  if (body == nullptr) return false;
  SetBody(body, kWidgetBodyFlags);
  SetTopLayer();
  SetDraggable(true);
  // MoveZ shifts by a difference: a board at 50 moves by 79950 and ends at 80000.
  MoveZ(kBoardZ - GetZ());
  return true;
}

// Leaves the button unjoined, so that MakeButtonAt can place it before AddChild.
ImageButton* TableBoard::NewButton(const char* image, uint32_t code, bool hoverSound) {
  auto* button = new ImageButton();
  Attach(button);
  ImageInfo info;
  GetResource(&info, image, 0);
  // The click comes back to the board itself, whose HandleEvent has to know the code.
  EventRecord click = MakeEventRecord(GetId(), code);
  button->Create(&info, &click, 0, 4);
  if (hoverSound) button->SetSound(kSoundEnter, "SndTouchButton");
  button->SetSound(kSoundPress, "SndHitButton");
  button->SetZ(GetZ() + 0.1);
  return button;
}

ImageButton* TableBoard::MakeButton(const char* image, uint32_t code, bool hoverSound) {
  ImageButton* button = NewButton(image, code, hoverSound);
  AddChild(button, kWidgetBodyFlags);
  return button;
}

ImageButton* TableBoard::MakeButtonAt(const char* image, uint32_t code, bool hoverSound, double x,
                                      double y) {
  ImageButton* button = NewButton(image, code, hoverSound);
  button->MoveTo(x, y);
  AddChild(button, kWidgetBodyFlags);
  return button;
}
