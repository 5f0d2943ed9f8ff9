/*
 * Gives the safe box dialogs their common frame, content canvas and buttons. The stored client
 * size drives the layout: BuildFrame records it and builds the frame, and the content canvas and
 * the OK/Cancel row are then placed from the frame's position, so BuildFrame has to run first.
 * Buttons come from one maker that puts the dialog's own id in the click record, which brings a
 * click back to the dialog as an event code. The caller of the maker chooses the parent.
 */
#include "table/dialogs/safebox/GameDialog.h"

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"

#pragma push_macro("DrawText")
#undef DrawText

const char kGameDialogSkin[] = "系统信息框模板";
const char kGameDialogButton[] = "系统通知框_按钮";
const char kGameDialogCloseButton[] = "系统信息框_关闭";
const char kSafeBoxNoticePicture[] = "kjf打牌";

namespace {
constexpr uint32_t kButtonCaptionColour = 0x2E23;
constexpr int32_t kContentInset = 15;
}  // namespace

// The size is stored even while there is no frame, so a size set early is what CreateFrame later
// uses. A rejected size leaves the previous one in place.
void GameDialog::SetClientSize(int32_t clientWidth, int32_t clientHeight) {
  if (clientWidth <= 0 || clientHeight <= 0) return;
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  if (GetFrameCanvas() != nullptr) SkinDialog::SetClientSize(clientWidth, clientHeight);
}

void GameDialog::BuildFrame(int32_t clientWidth, int32_t clientHeight, const char* caption) {
  SetClientSize(clientWidth, clientHeight);
  ImageInfo border;
  ImageInfo fill;
  GetResource(&border, kGameDialogSkin, 0);
  GetResource(&fill, kGameDialogSkin, 1);
  // Uses the stored size, not the arguments: if SetClientSize refused them, the frame gets the
  // last accepted size.
  CreateFrame(&border, &fill, clientWidth_, clientHeight_);
  SetCaption(caption);
}

void GameDialog::DrawCaption() {
  CanvasObject* c = GetCaptionCanvas();
  if (c == nullptr) return;
  c->Clear();
  c->SetFont(12, 400, kWidgetFace);
  c->DrawText(5, 6, GetCaption().c_str());
  c->Refresh();
}

EngineRect GameDialog::ClientRectInScene() const {
  EngineRect client;
  GetClientRect(&client);
  const CanvasObject* frame = GetFrameCanvas();
  // The client rectangle is relative to the frame, so the frame's corner is added. Without a frame
  // the offsets are 0 and the rectangle comes back unshifted.
  const int32_t left = frame != nullptr ? static_cast<int32_t>(frame->GetLeft()) : 0;
  const int32_t top = frame != nullptr ? static_cast<int32_t>(frame->GetTop()) : 0;
  return MakeRect(left + client.left, top + client.top, left + client.right, top + client.bottom);
}

CanvasObject* GameDialog::CreateInsetContent() {
  const int32_t w = clientWidth_ - 2 * kContentInset;
  const int32_t h = clientHeight_ - 2 * kContentInset;
  // A client area of 30 pixels or less would give a size of 0 or below, so each side is held at 1
  // at least.
  auto* content = dynamic_cast<CanvasObject*>(CreateCanvas(w > 1 ? w : 1, h > 1 ? h : 1, kWidgetTransparent));
  if (content == nullptr) return nullptr;
  content->SetTopLayer();
  content->SetColor(0, 1.0);
  SetContent(content);
  const EngineRect client = ClientRectInScene();
  // MoveTo takes the centre, hence the added halves. With a client left of 100 and a width of 190,
  // w is 160 and the centre lies at 100 + 15 + 80 = 195.
  content->MoveTo(client.left + kContentInset + w / 2.0, client.top + kContentInset + h / 2.0);
  content->Refresh();
  return content;
}

ImageButton* GameDialog::MakeButton(const char* image, uint32_t code, double cx, double cy, intptr_t param) {
  ImageInfo picture;
  GetResource(&picture, image, 0);
  auto* button = new ImageButton();
  Attach(button);
  EventRecord click = MakeEventRecord(GetId(), code, param);
  button->Create(&picture, &click, 0, 4);
  button->SetSound(kSoundEnter, "SndTouchButton");
  button->SetSound(kSoundPress, "SndHitButton");
  button->MoveTo(cx, cy);
  // The depth is taken from the dialog at this moment; a later SetZ on the dialog shifts by a
  // difference, which keeps the 0.02 gap for whatever moves with it.
  button->SetZ(GetZ() + 0.02);
  return button;
}

ImageButton* GameDialog::AddButton(const char* image, const char* caption, uint32_t code, double cx,
                                   double cy, int32_t captionSize) {
  ImageButton* button = MakeButton(image, code, cx, cy);
  if (caption != nullptr && *caption) {
    if (CanvasObject* c = button->GetCaptionCanvas()) {
      c->Clear();
      c->SetFont(captionSize, 400, kWidgetFace);
      c->SetColor(kButtonCaptionColour, 1.0);
      c->DrawTextCentered(static_cast<int32_t>(c->GetWidth() / 2), static_cast<int32_t>(c->GetHeight() / 2),
                          caption);
      c->Refresh();
    }
  }
  // The content canvas is optional: a dialog that never called CreateInsetContent holds its
  // buttons itself.
  SceneObject* parent = GetContent();
  (parent != nullptr ? parent : static_cast<SceneObject*>(this))->AddChild(button, kWidgetBodyFlags);
  // A button added while the dialog is already showing has to be activated here, as the dialog's
  // own activation has passed.
  if (IsActive()) button->Activate();
  button->Refresh();
  return button;
}

ImageButton* GameDialog::AddCornerClose(uint32_t code) {
  int32_t w = 0, h = 0;
  ImageSize(kGameDialogCloseButton, &w, &h);
  // Puts the image's right edge 7 pixels inside the dialog's right edge and its top 1 pixel below
  // the dialog's top. The position refers to the whole dialog, not to the client area, and the
  // parent is the dialog too.
  ImageButton* button = MakeButton(kGameDialogCloseButton, code, GetRight() - 7 - w / 2, GetTop() + 1 + h / 2);
  AddChild(button, kWidgetBodyFlags);
  if (IsActive()) button->Activate();
  button->Refresh();
  return button;
}

void GameDialog::AddOkCancel(uint32_t okCode, uint32_t cancelCode, double y) {
  int32_t w = 0, h = 0;
  ImageSize(kGameDialogButton, &w, &h);
  const EngineRect client = ClientRectInScene();
  // For a client area from 100 to 400 and an 80 pixel wide image the middle is 250, so the centres
  // are 198 and 302: OK ends at 238 and Cancel starts at 262.
  const double middle = (client.left + client.right) / 2.0;
  AddButton(kGameDialogButton, "确定", okCode, middle - 12 - w / 2.0, y);
  AddButton(kGameDialogButton, "取消", cancelCode, middle + 12 + w / 2.0, y);
}

void GameDialog::ImageSize(const char* name, int32_t* w, int32_t* h) {
  ImageInfo image;
  GetResource(&image, name, 0);
  *w = image.record != nullptr ? image.width : 0;
  *h = image.record != nullptr ? image.height : 0;
}

bool GameDialog::Deliver(const char* name, uint32_t code) {
  SceneObject* target = FindByName(name);
  if (target == nullptr) return false;
  EventRecord record = MakeEventRecord(0, code);
  // The handler runs before Deliver returns, so the record can live on the stack. Whatever the
  // handler reads from the sender must be set before this call. The result tells that the target
  // was found, not that it acted on the code.
  target->HandleEvent(&record);
  return true;
}

void GameDialog::Close() {
  Deactivate();
  Refresh();
}

// MoveTo is virtual, so a dialog that moves its body instead, as the key pad does, is centred
// through its own version.
void GameDialog::CenterOnSurface() { MoveTo(GetViewWidth() / 2, GetViewHeight() / 2); }

#pragma pop_macro("DrawText")
