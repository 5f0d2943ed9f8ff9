/*
 * Shows a button as a picture whose frame follows the pointer, and sends the stored click record.
 * ButtonBase calls the hooks, which choose frame, sound and cursor; frame changes after Create go
 * through SetFrame, which does nothing without a picture. The bits in flags_ decide whether the
 * record goes out on press or on click, and whether the button is held in its checked look.
 */
#include "engine/widgets/ImageButton.h"

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/WidgetEvents.h"

PictureObject* ImageButton::Create(const ImageInfo* image, const EventRecord* click, uint32_t buttonFlags,
                                   uint32_t pictureFlags) {
  picture_ = dynamic_cast<PictureObject*>(CreatePicture(image));
  if (picture_) {
    picture_->SetFrame(kFrameNormal);
    picture_->SetTopLayer();
    // The picture takes the pointer itself; the button is hit-transparent.
    picture_->AddFlags(pictureFlags | kSceneInteractive);
    SetBody(picture_, kWidgetBodyFlags);
    RouteButtonEvents(picture_);
  }
  // Only a button with this flag hears key-downs, which ButtonBase turns into OnClick for Enter.
  if (buttonFlags & kButtonEnterKey) {
    SetFocusable(true);
    SubscribeSelf(kEventKeyDown);
  }
  // Merged rather than assigned, so a flag set before Create, such as by SetFireOnPress, survives.
  flags_ |= buttonFlags;
  if (click) click_ = *click;
  return picture_;
}

// A null record changes nothing. The answer points at the button's own copy, so the caller can
// edit it in place while the button lives.
EventRecord* ImageButton::SetClickHandler(const EventRecord* record) {
  if (record) click_ = *record;
  return &click_;
}

void ImageButton::SetImage(const ImageInfo* image, bool resize) {
  if (picture_) picture_->SetImage(image, resize);
}

// Made on first use and then reused. Its size is the picture's at that moment, with fractions cut
// off; without a picture the answer is null.
CanvasObject* ImageButton::GetCaptionCanvas() {
  if (caption_ || !picture_) return caption_;
  caption_ = dynamic_cast<CanvasObject*>(CreateCanvas(static_cast<int32_t>(picture_->GetWidth()),
                                                      static_cast<int32_t>(picture_->GetHeight()),
                                                      kWidgetTransparent));
  if (!caption_) return nullptr;
  caption_->SetTopLayer();
  caption_->MoveTo(picture_->GetX(), picture_->GetY());
  caption_->SetZ(picture_->GetZ() + 0.01);
  picture_->AddChild(caption_, kWidgetBodyFlags);
  // The picture may already be active when the caption is first asked for, so the new child is
  // activated here to match.
  if (picture_->IsActive()) caption_->Activate();
  caption_->Refresh();
  return caption_;
}

void ImageButton::SetSound(int32_t index, const char* name) {
  if (index < 0 || index > 3) return;
  // A null name is stored as an empty string, which PlayButtonSound treats as silence.
  sounds_[index] = name ? name : "";
}

// The index is not checked here; callers pass the kSound constants.
void ImageButton::PlayButtonSound(int32_t index) {
  if (!sounds_[index].empty()) PlaySound(sounds_[index].c_str(), 1, nullptr);
}

void ImageButton::OnMouseEnter() {
  // A checked button keeps its pressed frame while the pointer passes, with no sound or cursor
  // change; OnMouseLeave holds to the same rule.
  if (!IsInteractive() || IsChecked()) return;
  SetFrame(kFrameHover);
  PlayButtonSound(kSoundEnter);
  if (GetHandCursor()) ShowHandCursor();
}

void ImageButton::OnMouseLeave() {
  if (!IsInteractive() || IsChecked()) return;
  SetFrame(kFrameNormal);
  PlayButtonSound(kSoundLeave);
  if (GetHandCursor()) ShowArrowCursor();
}

void ImageButton::OnMouseDown() {
  if (!IsInteractive()) return;
  SetFrame(kFramePressed);
  PlayButtonSound(kSoundPress);
  // OnClick tests the same flag the other way round, so a press and its release send the record
  // once, not twice.
  if ((flags_ & kButtonFireOnPress) && click_.code) SendEvent(&click_);
}

// Relies on HandleEvent for the interactive and hit tests; a direct call gets neither.
void ImageButton::OnClick() {
  SetFrame(kFrameHover);
  if (!(flags_ & kButtonFireOnPress) && click_.code) SendEvent(&click_);
}

void ImageButton::ShowPressed() { SetFrame(kFramePressed); }
void ImageButton::ShowNormal() { SetFrame(kFrameNormal); }

bool ImageButton::HitTest(int32_t x, int32_t y) const { return picture_ && picture_->HitTest(x, y); }

void ImageButton::SetFrame(uint16_t frame) {
  if (!picture_) return;
  picture_->SetFrame(frame);
  picture_->Refresh();
}

int32_t ImageButton::GetFrame() const { return picture_ ? picture_->GetFrame() : 0; }

// Sends the record whatever the flags, the code or the interactive state.
void ImageButton::FireClick() { SendEvent(&click_); }

// The canvas is made even when text is null. The text is centred on the truncated half size: a
// width of 101 gives x = 50.
void ImageButton::SetCaption(const char* text, uint32_t color, int32_t size) {
  CanvasObject* c = GetCaptionCanvas();
  if (!c || !text) return;
  c->SetColor(color, 1.0);
  c->SetFont(size, 400, kWidgetFace);
  c->DrawTextCentered(static_cast<int32_t>(c->GetWidth() / 2), static_cast<int32_t>(c->GetHeight() / 2), text);
  c->Refresh();
}

void ImageButton::SetFireOnPress() { flags_ |= kButtonFireOnPress; }
void ImageButton::ClearFireOnPress() { flags_ &= ~uint32_t(kButtonFireOnPress); }

void ImageButton::SetChecked(bool checked) {
  if (checked) {
    flags_ |= kButtonChecked;
    SetFrame(kFramePressed);
    return;
  }
  flags_ &= ~uint32_t(kButtonChecked);
  // The pointer may be resting on the button, with no new enter event to come, so the frame is
  // chosen from its present position.
  SetFrame(RestingFrame());
}

bool ImageButton::IsChecked() const { return (flags_ & kButtonChecked) != 0; }

uint16_t ImageButton::RestingFrame() const { return PointerOnButton() ? kFrameHover : kFrameNormal; }

SceneObject* ImageButton::Face() const { return picture_; }

void ImageButton::ShowEnabledLook() { SetFrame(RestingFrame()); }

void ImageButton::ShowDisabledLook() { SetFrame(kFrameDisabled); }
