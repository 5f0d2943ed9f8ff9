// Any sequence of window messages: the input module must not crash, and
// once everything is delivered every pool block must be back.
#include <cstdint>
#include <cstdlib>

#include "engine/core/scene/EngineEvent.h"
#include "engine/core/scene/SceneObject.h"
#include "tests/engine_input/InputEngine.h"

// Sets up four objects in a fresh engine, then plays the input as three-byte steps: an operation
// and two arguments serving as coordinates, key values or an object choice. Two of the twenty
// operations advance the engine, so messages can pile up between ticks. A final run of ticks
// drains what is pending before the pool is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEngine engine(256, 256, true);
  ObjectModule* objects = engine.Objects();
  InputModule* input = engine.Input();
  SceneObject* made[4];
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = objects->CreateSceneObject(nullptr);
    o->SetSize(60 + 20 * i, 60);
    // Each object sits 40 right and 30 down of the previous one, less than its size, so neighbours
    // overlap when placed.
    o->MoveTo(50 + 40 * i, 60 + 30 * i);
    for (uint32_t code = kFirstInputEvent; code <= kLastInputEvent; ++code) o->SubscribeSelf(code);
    if (i == 1) o->SetDraggable(true);
    if (i & 1) o->SetFocusable(true);
    o->Activate();
    o->Refresh();
    made[i] = o;
  }
  made[0]->AddChild(made[1], 0);
  for (size_t i = 0; i + 3 <= size; i += 3) {
    const int32_t x = data[i + 1], y = data[i + 2];
    switch (data[i] % 20) {
      case 0: input->OnMouseMove(x, y, 0); break;
      // The wheel byte is read as signed, so 0xFF turns by -120; the same byte is also x.
      case 1: input->OnMouseWheel(x, y, int32_t(int8_t(data[i + 1])) * 120, 0); break;
      case 2: input->OnLButtonDown(x, y, 0); break;
      case 3: input->OnLButtonUp(x, y, 0); break;
      case 4: input->OnLButtonDblClk(x, y, 0); break;
      case 5: input->OnRButtonDown(x, y, 0); break;
      case 6: input->OnRButtonUp(x, y, 0); break;
      case 7: input->OnMButtonDown(x, y, 0); break;
      case 8: input->OnMButtonUp(x, y, 0); break;
      case 9: input->OnKeyDown(data[i + 1], data[i + 2], 0); break;
      case 10: input->OnKeyUp(data[i + 1], data[i + 2], 0); break;
      case 11: input->OnChar(data[i + 1], 1, 0); break;
      case 12: input->OnKillFocus(); break;
      // An even third byte multiplies the id to 0, so 0 is passed in place of an object's id.
      case 13: input->SetModalObject(made[data[i + 1] % 4]->GetId() * (data[i + 2] & 1)); break;
      case 14: input->SetListener(made[data[i + 1] % 4]->GetId()); break;
      case 15: made[data[i + 1] % 4]->SetVisible(data[i + 2] & 1); break;
      case 16: input->OnSetCursor(); break;
      case 17: input->SetFocusObject(made[data[i + 1] % 4]->GetId()); break;
      default:
        engine.Step(data[i + 1]);
        break;
    }
  }
  // Events raised by the last ticks are still on their way: tick until
  // nothing new is raised.
  for (int i = 0; i < 20 && input->GetPoolBytesInUse() != 0; ++i) {
    engine.Step(101);
  }
  // Reached when the pool is empty or after 20 ticks, so blocks still held by then count as
  // leaked.
  if (input->GetPoolBytesInUse() != 0) std::abort();
  return 0;
}
