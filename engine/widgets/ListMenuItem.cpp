#include "engine/widgets/ListMenuItem.h"

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/WidgetEvents.h"

void ListMenuItem::SetState(int32_t state) {
  CanvasObject* c = GetCanvas();
  if (!c) return;
  const int32_t cx = static_cast<int32_t>(c->GetWidth() / 2);
  const int32_t cy = static_cast<int32_t>(c->GetHeight() / 2);
  // Normal and hover are drawn from a cleared canvas and shown again from
  // their kept looks; pressed inverts what the item shows, and disabled is
  // drawn each time.
  switch (state) {
    case kTextNormal:
      c->SetAlpha(1.0);
      c->SetFont(FontSize(), 400, kWidgetFace);
      looks_.Show(state, c, StateLooks::Of(*c, Caption(), FontSize(), 0, cx, cy), [&] {
        c->Clear();
        c->DrawTextCentered(cx, cy, Caption().c_str());
      });
      break;
    case kTextHover:
      c->SetFont(FontSize(), 700, kWidgetFace);
      c->SetAlpha(1.0);
      looks_.Show(state, c, StateLooks::Of(*c, Caption(), FontSize(), 0, cx, cy), [&] {
        c->Clear();
        c->DrawTextCentered(cx, cy, Caption().c_str());
        c->Tint(kMenuHoverTint, 0.2);
        c->DrawBorder(kMenuHoverBorder, 1);
      });
      break;
    case kTextPressed:
      c->SetAlpha(1.0);
      c->InvertRect(0, 0, c->GetPixelWidth() - 1, c->GetPixelHeight() - 1);
      break;
    case kTextDisabled:
      c->Clear();
      c->SetFont(FontSize(), 400, kWidgetFace);
      c->SetAlpha(0.3);
      c->DrawTextCentered(cx, cy, Caption().c_str());
      break;
    default:
      break;
  }
  c->Refresh();
}
