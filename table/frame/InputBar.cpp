/*
 * Builds the chat bar's parts, arranges them and manages the quick-chat menu. OnCreate makes the
 * canvases, edit box and buttons and ends with Layout, which recomputes each position from the
 * bar's current size and runs again whenever an item is added. Clicks, submitted lines and chosen
 * phrases go as events to the panel whose id the constructor received. Creation can stop early, so
 * the later methods test the part pointers before using them.
 */
#include "table/frame/InputBar.h"

#include <cmath>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ListMenu.h"
#include "engine/widgets/richtext/EditBox.h"
#include "table/dialogs/safebox/SafeBoxDialogs.h"
#include "table/frame/PanelPaint.h"

namespace {
constexpr uint32_t kBodyFlags = 0x1BC0EB;
constexpr uint32_t kPartFlags = 0x180A2;
constexpr uint32_t kEditStyle = 0x42000;  // one line, input history
constexpr double kMenuZ = 10000.0;

// GetResource is not const, hence the cast. Callers test info.record before drawing, since a
// picture may be missing.
ImageInfo Picture(const GameObject* object, const char* name) {
  ImageInfo info;
  const_cast<GameObject*>(object)->GetResource(&info, name, 0);
  return info;
}

int32_t Trunc(double v) { return static_cast<int32_t>(std::trunc(v)); }
}  // namespace

InputBar::InputBar(uint32_t panelId) : panelId_(panelId) {}

InputBar::~InputBar() = default;

// The click is addressed to the panel, not to the bar. The caller still has to set the Z, activate
// the button and add it as a child.
ImageButton* InputBar::MakeButton(const char* picture, uint32_t code) {
  auto* button = new ImageButton();
  Attach(button);
  ImageInfo image = Picture(this, picture);
  EventRecord click = MakeEventRecord(panelId_, code);
  button->Create(&image, &click, 0, 4);
  button->SetSound(kSoundEnter, "SndTouchButton");
  button->SetSound(kSoundPress, "SndHitButton");
  return button;
}

void InputBar::OnCreate() {
  SetName("InputBar");
  const ImageInfo bar = Picture(this, "SystemInputBar");
  const ImageInfo box = Picture(this, "InputBoxBkg");
  body_ = dynamic_cast<CanvasObject*>(CreateCanvas(std::max(1, bar.width), std::max(1, bar.height), 0xFF00FF));
  // Without a body nothing else is made, and the other parts keep their null pointers.
  if (body_ == nullptr) return;
  if (bar.record != nullptr) body_->DrawImage(&bar, 0, 0, bar.width, bar.height, 0.0, 1.0);
  body_->Activate();
  body_->Refresh();
  SetBody(body_, kBodyFlags);

  inputBox_ = dynamic_cast<CanvasObject*>(CreateCanvas(std::max(1, box.width), std::max(1, box.height), 0xFF00FF));
  if (inputBox_ != nullptr) {
    if (box.record != nullptr) inputBox_->DrawImage(&box, 0, 0, box.width, box.height, 0.0, 1.0);
    inputBox_->Activate();
    // The parts are stacked in small steps above the bar: box 0.1, edit box 0.2, buttons 0.3. Text
    // and buttons therefore lie over the box picture.
    inputBox_->SetZ(GetZ() + 0.1);
    inputBox_->Refresh();
    AddChild(inputBox_, kPartFlags);
  }

  edit_ = new EditBox();
  Attach(edit_);
  edit_->Create(168, std::max(1, box.height - 4), kEditStyle);
  edit_->SetBackgroundColor(0xFF00FF);
  edit_->SetTextColor(0x414A28);
  edit_->SetZ(GetZ() + 0.2);
  edit_->Activate();
  edit_->Refresh();
  edit_->SetSubmitTarget(panelId_, kInputBarSubmit, false);
  AddChild(edit_, kPartFlags);

  quickChat_ = MakeButton("btnQuickChat", kInputBarQuickChat);
  quickChat_->SetFireOnPress();
  quickChat_->SetZ(GetZ() + 0.3);
  quickChat_->Activate();
  AddChild(quickChat_, kPartFlags);

  send_ = MakeButton("btnSendChat", kInputBarSend);
  send_->SetZ(GetZ() + 0.3);
  send_->Activate();
  AddChild(send_, kPartFlags);
  Layout();
}

void InputBar::Layout() {
  const double L = GetLeft(), T = GetTop(), R = GetRight();
  const int32_t W = Trunc(GetWidth()), H = Trunc(GetHeight());
  int32_t x = 20;
  for (SceneObject* item : items_) {
    if (item == nullptr) continue;
    // Items keep the order of their slots. An item 30 wide placed at offset 20 puts the next at 20
    // + 30 + 10 = 60; null slots take no room.
    item->MoveTo(L + x, T + item->GetHeight() / 2 + 6);
    item->Refresh();
    x = Trunc(item->GetWidth() + x + 10);
  }
  if (body_ == nullptr || W <= 0 || H <= 0) return;
  const ImageInfo bar = Picture(this, "SystemInputBar");
  const ImageInfo box = Picture(this, "InputBoxBkg");
  const ImageInfo sendPicture = Picture(this, "btnSendChat");
  const ImageInfo quickPicture = Picture(this, "btnQuickChat");
  // Pixels are reallocated only when the size has really changed; the drawing itself is redone on
  // each call.
  if (body_->GetPixelWidth() != W || body_->GetPixelHeight() != H) body_->Resample(W, H);
  body_->SetSizeClamped(W, H);
  body_->Clear();
  // A bar wider than its picture is drawn in three slices; otherwise the picture is drawn as it
  // is.
  if (W > bar.width) {
    DrawThreeSlices(body_, bar, 0, 0, W, H);
  } else if (bar.record != nullptr) {
    body_->DrawImage(&bar, 0, 0, 0, 0, 0.0, 1.0);
  }
  body_->Refresh();

  // The 28 is made of 10 on the left, 8 between box and send button and 10 on the right. With W =
  // 400 and a send picture 60 wide, the box is 312 wide and ends at 322, and the button starts at
  // 330.
  const int32_t bw = W - sendPicture.width - 28, bh = box.height;
  const double rowY = T + 32 + bh / 2;
  if (inputBox_ != nullptr && bw > 0 && bh > 0) {
    if (inputBox_->GetPixelWidth() != bw || inputBox_->GetPixelHeight() != bh) inputBox_->Resample(bw, bh);
    inputBox_->SetSizeClamped(bw, bh);
    inputBox_->Refresh();
    inputBox_->Clear();
    DrawTwoEnds(inputBox_, box, 0, 0, bw, bh);
    inputBox_->MoveTo(L + 10 + bw / 2, rowY);
    inputBox_->Refresh();
  }
  if (edit_ != nullptr) {
    // Leaves room for the quick-chat button, which sits inside the box's right end.
    const int32_t ew = bw - quickPicture.width - 8;
    if (ew > 0) {
      edit_->SetSizeClamped(ew, edit_->GetHeight());
      edit_->Relayout(ew, Trunc(edit_->GetHeight()));
    }
    const double boxX = L + 10 + bw / 2;
    edit_->MoveTo(boxX - quickPicture.width / 2 + 3, rowY);
    edit_->Refresh();
  }
  if (quickChat_ != nullptr) {
    quickChat_->MoveTo(L + 10 + bw - quickPicture.width / 2 + 1, rowY);
    quickChat_->Refresh();
  }
  if (send_ != nullptr) {
    send_->MoveTo(R - sendPicture.width / 2 - 10, rowY);
    send_->Refresh();
  }
  RecentreDialogs();
}

// Takes the first free slot and lays the bar out again. On false the item has been neither stored
// nor moved.
bool InputBar::AddBarItem(SceneObject* item) {
  for (SceneObject*& place : items_) {
    if (place != nullptr) continue;
    place = item;
    Layout();
    return true;
  }
  return false;
}

void InputBar::InsertInputText(const char* text) {
  if (edit_ == nullptr) return;
  edit_->InsertText(text);
  edit_->SetFocus();
}

void InputBar::ClearInput() {
  if (edit_ != nullptr) edit_->Clear();
}

void InputBar::SendTyped() {
  if (edit_ != nullptr) edit_->OnEnter();
}

bool InputBar::HasInputContent() const { return edit_ != nullptr && edit_->GetSegmentCount() != 0; }

void InputBar::AddPhrase(const char* text) {
  if (text == nullptr) return;
  if (menu_ == nullptr) {
    menu_ = new ListMenu();
    Attach(menu_);
    menu_->Create(200, 20, 12, 0x2E7412);
    menu_->SetFocusable(true);
    menu_->SetZ(kMenuZ);
    menu_->Deactivate();
  }
  // The list must remain one whose elements never move: each menu event carries a raw pointer to
  // its stored text. In a vector, growth could move the strings and leave earlier items pointing
  // at freed memory. Equal phrases are stored twice.
  phrases_.push_back(text);
  EventRecord click = MakeEventRecord(panelId_, kInputBarPhrase, reinterpret_cast<intptr_t>(phrases_.back().c_str()),
                                      reinterpret_cast<intptr_t>(menu_));
  menu_->AddItem(phrases_.back().c_str(), &click, 0xA40755);
}

void InputBar::ToggleQuickChatMenu() {
  // The menu exists only after the first AddPhrase, so without phrases the button does nothing.
  if (menu_ == nullptr || quickChat_ == nullptr) return;
  if (menu_->IsActive()) {
    menu_->Deactivate();
    menu_->Refresh();
    return;
  }
  SetFocusObject(menu_->GetId());
  // Worked out at each opening from the menu's current size: its right edge meets the button's
  // right edge, and its bottom rests on the button's top.
  menu_->MoveTo(quickChat_->GetRight() - menu_->GetWidth() / 2, quickChat_->GetTop() - menu_->GetHeight() / 2);
  menu_->Activate();
  menu_->Refresh();
}
