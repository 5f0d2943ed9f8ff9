/*
 * Combines a digits edit, a drop button and a list of recent texts into one input. The button and
 * the list items send their clicks back to the combo as events, and HandleEvent opens or closes
 * the list or copies the chosen text into the edit. The texts are held twice, in items_ and as
 * entries of the list, and AddItem keeps both in the same order. The list is made on the first
 * AddItem, so until then the button opens nothing.
 */
#include "table/dialogs/safebox/DropCombo.h"

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ListMenuItem.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/dialogs/safebox/InputFrame.h"
#include "table/dialogs/safebox/NumberEdit.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"

namespace {
constexpr char kDropButtonImage[] = "btnQuickChat";
}  // namespace

void DropList::RemoveItem(const char* text) {
  if (text != nullptr) {
    ListMenuItem* before = nullptr;
    // The list is singly linked, so the item before is carried along to close the gap; a match at
    // the head moves first_ instead.
    for (ListMenuItem* item = first_; item != nullptr; before = item, item = item->GetNext()) {
      if (item->GetCaption() != text) continue;
      if (before != nullptr) {
        before->SetNext(item->GetNext());
      } else {
        first_ = item->GetNext();
      }
      item->SetNext(nullptr);
      RemoveChild(item->GetId());
      DestroyObject(item, true);
      // The loop must stop here: the item's next link is cleared and the item is given up for
      // destruction.
      break;
    }
  }
  Layout();
}

void DropCombo::OnCreate() {
  ImageInfo buttonImage;
  GetResource(&buttonImage, kDropButtonImage, 0);
  InputParts parts;
  if (!BuildInputParts(this, 20, &parts)) return;
  body_ = parts.body;
  frame_ = parts.frame;
  edit_ = parts.edit;
  button_ = new ImageButton();
  Attach(button_);
  // The button's event is addressed to the combo itself, so a press arrives in HandleEvent as
  // kComboToggle.
  EventRecord click = MakeEventRecord(GetId(), kComboToggle);
  button_->Create(&buttonImage, &click, kButtonFireOnPress, 4);
  button_->SetSound(kSoundEnter, "SndTouchButton");
  button_->SetSound(kSoundPress, "SndHitButton");
  button_->SetZ(body_->GetZ() + 0.2);
  button_->Refresh();
  body_->AddChild(button_, kInputPartFlags);
  Layout();
}

void DropCombo::Layout() {
  if (body_ == nullptr) return;
  ImageInfo frameImage;
  GetResource(&frameImage, kInputFrameImage, 0);
  const int32_t iw = frameImage.record != nullptr ? frameImage.width : 120;
  const int32_t ih = frameImage.record != nullptr ? frameImage.height : 24;
  // Only the width can be chosen; the height is the image's, or 24 without one. A width of 0 takes
  // the image's width and keeps it.
  if (width_ == 0) width_ = iw;
  const double x = body_->GetX(), y = body_->GetY();
  body_->Resample(width_, ih);
  body_->SetSizeClamped(width_, ih);
  body_->Refresh();
  if (frame_ != nullptr) {
    frame_->Resample(width_, ih);
    frame_->SetSizeClamped(width_, ih);
    frame_->Clear();
    DrawInputFrameThree(frame_, frameImage);
    frame_->MoveTo(x, y);
    frame_->Activate();
    frame_->Refresh();
  }
  const double buttonWidth = button_ != nullptr ? button_->GetWidth() : 0;
  if (edit_ != nullptr) {
    edit_->Relayout(width_ - static_cast<int32_t>(buttonWidth), static_cast<int32_t>(edit_->GetHeight()));
    // The edit moves left to make room for the button. With a width of 100 and a button 20 wide,
    // the edit is laid out 80 wide with its centre at x - 7, and the button's centre is at x + 41.
    edit_->MoveTo(x - buttonWidth / 2 + 3, y);
    edit_->Refresh();
  }
  if (button_ != nullptr) {
    // The button takes its height position from the edit, so the edit has to be moved first.
    button_->MoveTo(x + width_ / 2.0 - buttonWidth / 2 + 1, edit_ != nullptr ? edit_->GetY() : y);
    button_->Refresh();
  }
}

void DropCombo::SetWidth(int32_t w) {
  if (w < 0) return;  // no width below zero: the combo keeps its own
  width_ = w;
  Layout();
}

void DropCombo::SetText(const char* text) {
  if (edit_ == nullptr) return;
  edit_->InsertText(text);
  edit_->SetFocus();
}

void DropCombo::Clear() {
  if (edit_ != nullptr) edit_->Clear();
}

void DropCombo::SetFocus() {
  if (edit_ != nullptr) edit_->SetFocus();
}

std::string DropCombo::GetText() const { return edit_ != nullptr ? edit_->Text() : std::string(); }

void DropCombo::SetMaxLength(int32_t n) {
  if (edit_ != nullptr) edit_->SetMaxLength(n);
}

std::vector<std::string> DropCombo::GetItems() const {
  std::vector<std::string> texts;
  for (const Item& item : items_) texts.push_back(item.text);
  return texts;
}

void DropCombo::AddItem(const char* text) {
  if (text == nullptr) return;
  if (list_ == nullptr) {
    list_ = new DropList();
    Attach(list_);
    // The list's width is fixed here, so SetWidth should be called before the first AddItem;
    // Layout does not touch the list.
    list_->Create(width_ - 2, 20, 12, 0x2E7412);
    list_->BringToFront();
    list_->SetTopLayer();
    list_->SetZ(kDropListZ);
  }
  while (items_.size() >= kMaxItems) {
    // The oldest text is first in both places, so even with equal texts the first caption match is
    // the right entry. The erase comes second because the text passed here belongs to that item.
    list_->RemoveItem(items_.front().text.c_str());
    items_.erase(items_.begin());
  }
  // The item's click names the item by its serial; its text is looked up
  // on the click, so an item that went in the meantime chooses nothing.
  const uint32_t serial = nextSerial_++;
  items_.push_back(Item{serial, text});
  EventRecord click = MakeEventRecord(GetId(), kComboChoose, static_cast<intptr_t>(serial));
  list_->AddItem(text, &click, 0xA40755);
}

void DropCombo::ToggleList() {
  if (list_ == nullptr || button_ == nullptr) return;
  if (list_->IsActive()) {
    list_->Deactivate();
    list_->Refresh();
    return;
  }
  // MoveTo takes a centre: half the list's size is subtracted or added so that its right edge
  // meets the button's and its top touches the button's bottom.
  SetFocusObject(list_->GetId());
  list_->MoveTo(button_->GetRight() - list_->GetWidth() / 2, button_->GetBottom() + list_->GetHeight() / 2);
  list_->Activate();
  list_->Refresh();
}

int32_t DropCombo::HandleEvent(EventRecord* record) {
  if (record->code == kComboToggle) {
    ToggleList();
  } else if (record->code == kComboChoose) {
    const Item* chosen = nullptr;
    for (const Item& item : items_) {
      // Serials are handed out by counting up, so two items with equal texts are still told apart.
      if (item.serial == static_cast<uint32_t>(record->param)) chosen = &item;
    }
    if (chosen == nullptr) {
      WriteRunLog("drop combo: the chosen item is no longer in the list; ignored");
    } else {
      const std::string text = chosen->text;  // Clear may not touch it, but be sure
      // SetText inserts at the caret, so without clearing, the choice would be mixed into the
      // digits already there.
      Clear();
      SetText(text.c_str());
    }
    // The list closes after a choice even when the item was gone.
    if (list_ != nullptr) {
      list_->Deactivate();
      list_->Refresh();
    }
  }
  return ProxyObject::HandleEvent(record);
}
