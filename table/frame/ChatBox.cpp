/*
 * Shows the chat in a rich text view and opens a face picker beside the input bar. The picker is
 * built on the first toggle and afterwards only deactivated and activated again. The face button's
 * checked state serves as the record of whether the picker is open: ToggleFacePicker reads it to
 * choose between opening and closing, so whatever closes the picker must also uncheck the button.
 * Loss of focus does both, through a route that ends in HandleEvent.
 */
#include "table/frame/ChatBox.h"

#include <string>

#include "engine/core/input/InputModule.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/util/NameKey.h"
#include "engine/widgets/ImageButton.h"
#include "table/frame/ChatRichView.h"
#include "table/frame/FacePicker.h"
#include "table/frame/SubSystem.h"

const char kFaceButtonName[] = "系统栏表情按钮";

namespace {
constexpr uint32_t kChatViewStyle = 0x40F;  // bars, auto-scroll, selectable, extra hook, links
constexpr int32_t kFirstFontLimit = 30;
constexpr int32_t kFontLimit = 300;
constexpr int32_t kNoticeFontLimit = 3000;
constexpr double kPickerZ = 10000.0;
}  // namespace

void ChatBox::OnCreate() {
  SetName("ChatBox");
  view_ = new ChatRichView();
  Attach(view_);
  view_->Create(100, 50, kChatViewStyle, 0x200);
  view_->SetBackgroundColor(0xFF00FF);
  view_->Activate();
  view_->SetMaxFontSize(kFirstFontLimit);
  view_->SetFontSize(12);
  view_->SetTextColor(0);
  view_->SetLineSpace(5);
  Layout();
}

void ChatBox::Layout() {
  // Runs ahead of the view test, so the picker follows a change of size even when there is no
  // view.
  PlaceFacePicker();
  if (view_ == nullptr) return;
  const int32_t w = static_cast<int32_t>(GetWidth()), h = static_cast<int32_t>(GetHeight());
  view_->MoveTo(GetX(), GetY());
  view_->SetBackgroundSize(w, h);
  ImageInfo top, fill;
  GetResource(&top, "SystemChatBox1", 0);
  GetResource(&fill, "SystemChatBox2", 0);
  view_->DrawImagePart(top, 0, 0, w, top.height);
  if (fill.record != nullptr && fill.height > 0) {
    // The fill picture is repeated below the top one. In a box 200 high with a top of 30 and a
    // fill of 50 it is drawn at 30, 80, 130 and 180, the last copy reaching past the bottom edge.
    for (int32_t y = top.height; y < h; y += fill.height) view_->DrawImagePart(fill, 0, y, w, fill.height);
  } else if (h > top.height) {
    // Repeating a picture of no height would never reach the bottom.
    WriteGameLog("ChatBox: the fill picture SystemChatBox2 is missing or 0 high; only the top is drawn");
  }
  view_->SetTextOffset(0, 3);
  // The text gets less room than the box, 12 less in width and 7 in height, so that it stays
  // inside the drawn frame.
  view_->Relayout(w - 12, h - 7);
  view_->Refresh();
}

ImageButton* ChatBox::FaceButton() const { return dynamic_cast<ImageButton*>(FindByName(kFaceButtonName)); }

void ChatBox::ToggleFacePicker() {
  ImageButton* button = FaceButton();
  if (picker_ == nullptr) {
    picker_ = new CFacePicker();
    Attach(picker_);
    picker_->Create(10, 8, 32, 2);
    picker_->Activate();
    picker_->SetFocusable(true);
    picker_->Refresh();
    // The focus loss is routed to this box before the picker is given the focus, so the first loss
    // is already caught.
    picker_->SubscribeRoute(kEventFocusLost, GetId(), kChatFacePickerFocusLost, 0, 0);
    PlaceFacePicker();
    LoadFaceIndex();
    SetFocusObject(picker_->GetId());
    if (button != nullptr) button->SetChecked(true);
    return;
  }
  if (button != nullptr && button->IsChecked()) {
    picker_->Deactivate();
    SetFocusObject(0);
    button->SetChecked(false);
  } else {
    picker_->Activate();
    PlaceFacePicker();
    SetFocusObject(picker_->GetId());
    if (button != nullptr) button->SetChecked(true);
  }
  picker_->Refresh();
}

void ChatBox::PlaceFacePicker() {
  if (picker_ == nullptr) return;
  EngineRect r;
  SubSystem* panel = dynamic_cast<SubSystem*>(FindByName("SubSystem"));
  if (panel == nullptr) return;
  panel->GetArea(&r);
  // For a panel ending at 1000 and a picker 300 wide, x is 1000 - 150 - 50 = 800. The y value is
  // worked out in the same way from the top of the input bar, without the extra 50.
  const double x = r.right - picker_->GetWidth() / 2 - 50;
  const double y = r.bottom - panel->GetInputBarHeight() - picker_->GetHeight() / 2;
  picker_->MoveTo(static_cast<int32_t>(x), static_cast<int32_t>(y));
  picker_->SetZ(kPickerZ);
  picker_->Refresh();
}

void ChatBox::LoadFaceIndex() {
  if (picker_ == nullptr) return;
  ResourceModule* resources = GetResourceModule();
  const NameKey key = MakeNameKey("表情索引.text");
  std::string text;
  if (resources != nullptr && resources->Contains(key)) {
    if (ResourceEntry* entry = resources->GetEntry(key)) {
      // The bytes are copied before ReleaseData, since the entry must not be read after it. A
      // missing index leaves the text empty, and the page is still drawn.
      if (entry->data != nullptr) text.assign(reinterpret_cast<const char*>(entry->data), entry->size);
      resources->ReleaseData(key);
    }
  }
  for (const FaceEntry& face : ParseFaceIndex(text)) picker_->AddFace(face.name.c_str(), face.code.c_str(), face.number);
  picker_->DrawPage();
}

void ChatBox::Clear() {
  if (view_ != nullptr) view_->Clear();
}

void ChatBox::AddLine(const char* text) {
  if (view_ == nullptr) return;
  view_->SetupFont();
  view_->InsertText(text);
  view_->ScrollToEnd();
}

void ChatBox::AddLinkedLine(const char* text) {
  if (view_ == nullptr) return;
  view_->SetupFont();
  // Links are switched on for this one insertion and off again only if they were off before, so a
  // view made with links keeps them. The font limit is not restored but set to 300: the limit of
  // 30 from OnCreate holds only until the first linked line.
  const bool hadLinks = (view_->GetStyle() & kRichStyleLinks) != 0;
  if (!hadLinks) view_->SetLinksEnabled(true);
  view_->SetMaxFontSize(kNoticeFontLimit);
  view_->InsertText(text);
  view_->ScrollToEnd();
  if (!hadLinks) view_->SetLinksEnabled(false);
  view_->SetMaxFontSize(kFontLimit);
}

int32_t ChatBox::HandleEvent(EventRecord* record) {
  if (record == nullptr || record->code != kChatFacePickerFocusLost) return PanelBar::HandleEvent(record);
  const InputState* input = reinterpret_cast<const InputState*>(record->data);
  ImageButton* button = FaceButton();
  // If a press on the button closed the picker here, the check would be cleared too, and the click
  // that follows would find the button unchecked and open the picker again. The input state may be
  // null; the loss then counts as one from elsewhere and closes the picker.
  const bool shown = picker_ != nullptr && picker_->IsActive();
  // A press on the face button itself: its click toggles the picker.
  if (shown && button != nullptr && input != nullptr && button->HitTest(input->x, input->y)) return 1;
  if (button != nullptr) button->SetChecked(false);
  if (shown) {
    picker_->Deactivate();
    picker_->Refresh();
  }
  return 1;
}
