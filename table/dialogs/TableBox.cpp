/*
 * Runs a small box from building to closing. Button clicks and countdown ticks arrive as private
 * codes in HandleEvent; a click passes a copy of the owner's record to OnButton, and both a click
 * and the last tick end in Close. The closed_ flag makes closing happen once and silences events
 * that still arrive afterwards.
 */
#include "table/dialogs/TableBox.h"

#include <cstdio>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
// Private codes: the countdown's tick and the buttons (base + index).
constexpr uint32_t kBoxTick = 80009001;
constexpr uint32_t kBoxButton = 80009010;
constexpr uint32_t kTextColour = 0x202020;
}  // namespace

// The text and picture name are stored before drawing because DrawContent reads them again at each
// tick.
void TableBox::Build(const char* skin, int32_t clientWidth, int32_t clientHeight,
                     const std::string& text, const char* picture) {
  text_ = text;
  picture_ = picture != nullptr ? picture : "";
  ImageInfo border;
  ImageInfo fill;
  GetResource(&border, skin, 0);
  GetResource(&fill, skin, 1);
  Create(&border, &fill, clientWidth, clientHeight);
  content_ = dynamic_cast<CanvasObject*>(CreateCanvas(clientWidth, clientHeight, kWidgetTransparent));
  if (content_ != nullptr) SetContent(content_);
  DrawContent();
}

void TableBox::DrawContent() {
  if (content_ == nullptr) return;
  content_->Clear();
  // The text starts at 10 without a picture. A picture 40 wide is drawn at 8 and moves the text to
  // 56, leaving a gap of 8.
  int32_t left = 10;
  if (!picture_.empty()) {
    ImageInfo face;
    GetResource(&face, picture_.c_str(), 0);
    if (face.record != nullptr) {
      content_->DrawImage(&face, 8, 8, face.width, face.height, 0.0, 1.0);
      left = face.width + 16;
    }
  }
  content_->SetFont(12, 400, "宋体");
  content_->SetColor(kTextColour, 1.0);
  content_->SetMargins(left, 10);
  content_->DrawWrappedText(text_.c_str(), 10);
  if (secondsLeft_ > 0) {
    char seconds[16];
    std::snprintf(seconds, sizeof(seconds), "%d", static_cast<int>(secondsLeft_));
    // The margins set for the wrapped text are cleared before the seconds are placed from the
    // canvas corner.
    content_->SetMargins(0, 0);
    content_->DrawText(content_->GetPixelWidth() - 24, content_->GetPixelHeight() - 16, seconds);
  }
  content_->Refresh();
}

void TableBox::AddButton(const char* picture, const EventRecord* record, double dx, double dy) {
  auto* button = new ImageButton();
  Attach(button);
  ImageInfo image;
  GetResource(&image, picture, 0);
  // The code uses the count before the push, so it equals the new slot's index: the first button
  // gets 80009010, the second 80009011.
  EventRecord click = MakeEventRecord(GetId(), kBoxButton + static_cast<uint32_t>(buttons_.size()));
  button->Create(&image, &click, 0, 4);
  button->SetSound(kSoundEnter, "SndTouchButton");
  button->SetSound(kSoundPress, "SndHitButton");
  AddChild(button, kWidgetBodyFlags);
  buttons_.push_back(Slot{button, record != nullptr ? *record : EventRecord{}, dx, dy});
  PlaceButtons();
}

// Runs over the whole list, so adding a button also places the earlier ones again from the box's
// present centre and depth.
void TableBox::PlaceButtons() {
  for (const Slot& slot : buttons_) {
    slot.button->SetZ(GetZ() + 0.1);
    slot.button->MoveTo(GetX() + slot.dx, GetY() + slot.dy);
    slot.button->Activate();
    slot.button->Refresh();
  }
}

ImageButton* TableBox::GetButton(size_t index) const {
  return index < buttons_.size() ? buttons_[index].button : nullptr;
}

// Takes the same path as a real click. An index past the last button matches no slot and falls
// through to SkinDialog.
void TableBox::Press(size_t index) {
  EventRecord record = MakeEventRecord(GetId(), kBoxButton + static_cast<uint32_t>(index));
  HandleEvent(&record);
}

void TableBox::StartCountdown(int32_t seconds) {
  // Zero or a negative number starts no timer and shows no seconds.
  secondsLeft_ = seconds > 0 ? seconds : 0;
  if (secondsLeft_ > 0) {
    EventRecord tick = MakeEventRecord(GetId(), kBoxTick);
    countdown_ = StartRepeatEvent(1000, secondsLeft_, &tick);
  }
  DrawContent();
}

void TableBox::OnButton(size_t, EventRecord* record) {
  // A record without target or code is not sent; the box just closes.
  if (record->target != 0 && record->code != 0) SendEvent(record);
  Close();
}

void TableBox::Close() {
  if (closed_) return;
  closed_ = true;
  // The repeating tick is stopped before the box is destroyed, as it is addressed to the box.
  if (countdown_ != 0) StopAction(countdown_);
  countdown_ = 0;
  Deactivate();
  for (const Slot& slot : buttons_) slot.button->Deactivate();
  DestroyObject(this, true);
}

int32_t TableBox::HandleEvent(EventRecord* record) {
  if (record->code == kBoxTick) {
    if (closed_) return 1;
    // From 3 the ticks draw 2 and 1; the third closes the box, so 0 is never shown.
    if (--secondsLeft_ <= 0) {
      secondsLeft_ = 0;
      Close();
      return 1;
    }
    DrawContent();
    return 1;
  }
  if (record->code >= kBoxButton && record->code < kBoxButton + buttons_.size()) {
    if (closed_) return 1;
    size_t index = record->code - kBoxButton;
    // A copy, so a subclass that fills the record leaves the slot unchanged.
    EventRecord out = buttons_[index].record;
    OnButton(index, &out);
    return 1;
  }
  // Moves of the box carry its buttons along.
  int32_t result = SkinDialog::HandleEvent(record);
  return result;
}

#pragma pop_macro("DrawText")
