/*
 * Lays out a message box around its text, then turns presses and countdown ticks into a single
 * answer. Create measures the text first, because the frame, picture, buttons and countdown number
 * are all placed from that size. Buttons and timer send events to the box itself; HandleEvent
 * passes them to OnOk, OnCancel or OnCountdownTick, and these end in Answer. Answer sets
 * answered_, which makes later events harmless until the box is destroyed. Derived boxes change
 * the sizes and drawing by overriding the virtual steps that Create calls.
 */
#include "table/dialogs/CSysInfoBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "net/QefLog.h"
#include "table/dialogs/BoxServices.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr int32_t kFontSizeProperty = 5;
constexpr int32_t kDefaultFontSize = 14;
// Depths above the box: its text, the countdown's number over the text,
// then the buttons and the picture.
constexpr double kNumberDz = 0.01;
constexpr double kButtonDz = 0.02;
constexpr uint32_t kTextColour = 0;
}  // namespace

// An unset, zero or negative property gives 14. Margins, rows and button positions are multiples
// of this value, so the whole layout scales with it.
int32_t CSysInfoBox::GetFontSize() const {
  const int32_t size = GetIntProperty(kFontSizeProperty);
  return size > 0 ? size : kDefaultFontSize;
}

std::string CSysInfoBox::GetCaption() const {
  BoxServices* services = GetBoxServices();
  return services != nullptr ? services->BoxCaption() : std::string();
}

// The steps depend on their order: the text size fixes the frame, the frame fixes the client
// rectangle, and the picture, buttons and countdown are placed from both. flags_ must be set
// before SetPicture and CreateButtons, which read it.
void CSysInfoBox::Create(const char* text, const EventRecord* ok, const EventRecord* cancel,
                         int32_t seconds, uint32_t flags, const char* pictureName,
                         const char* okImage, const char* cancelImage) {
  text_ = text != nullptr ? text : "";
  flags_ = flags;
  const int32_t fs = GetFontSize(), m = GetMargin();
  // Width reserved for the picture. It stays 0 without the style flag, a name or a loadable image,
  // and the text then moves left into the space.
  int32_t pw = 0;
  if ((flags & kStylePicture) != 0 && pictureName != nullptr && pictureName[0] != '\0') {
    ImageInfo picture;
    GetResource(&picture, pictureName, 0);
    if (picture.record != nullptr) pw = picture.width;
  }
  textCanvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(10, 10, kWidgetTransparent));
  if (textCanvas_ == nullptr) return;
  textCanvas_->SetColor(kTextColour, 1.0);
  textCanvas_->SetFont(fs, 400, "宋体");
  textCanvas_->SetSpacing(0, fs / 3);
  // An override that returns true must have called SetTextSize. Otherwise the default applies: at
  // font size 14 the text is 17 * 14 = 238 wide and at least 4 * 14 = 56 high, growing with longer
  // text.
  if (!MeasureText(textCanvas_, text_.c_str(), fs)) {
    textWidth_ = GetTextColumns() * fs;
    textHeight_ = std::max(textCanvas_->GetTextHeight(text_.c_str(), textWidth_), GetTextRows() * fs);
  }
  // Keeps the canvas at one pixel or more, even if an override measured nothing.
  textWidth_ = std::max(textWidth_, 1);
  textHeight_ = std::max(textHeight_, 1);
  textCanvas_->Resample(textWidth_, textHeight_);
  textCanvas_->SetSizeClamped(textWidth_, textHeight_);
  textCanvas_->Clear();

  // At font size 14 the margin is 21, so a plain box is 238 + 21 + 0 + 21 = 280 wide. With a
  // picture 60 wide it is 238 + 10 + 60 + 21 = 329, the right margin shrinking to about half.
  const int32_t contentWidth = textWidth_ + ((flags & kStylePicture) != 0 ? m / 2 : m) + pw + m;
  // The three font heights are the gaps above the text, between text and buttons, and below the
  // buttons. With text 56 and buttons 30 high this gives 56 + 30 + 42 = 128.
  const int32_t contentHeight = textHeight_ + GetButtonHeight() + 3 * fs;
  ImageInfo border;
  ImageInfo fill;
  GetResource(&border, GetTemplateName(), 0);
  GetResource(&fill, GetTemplateName(), 1);
  CreateFrame(&border, &fill, contentWidth, contentHeight);
  SetCaption(GetCaption().c_str());

  EngineRect client;
  GetClientRect(&client);
  textCanvas_->MoveTo(GetLeft() + client.left + m + pw + textWidth_ / 2.0,
                      GetTop() + client.top + fs + textHeight_ / 2.0);
  // The text area is the dialog's content (just above the frame); nothing
  // lays the box out again, so it keeps its own size and place.
  SetContent(textCanvas_);
  DrawText(textCanvas_, text_.c_str());
  textCanvas_->Refresh();
  SetPicture(pictureName);
  CreateButtons(ok, cancel, okImage, cancelImage);
  StartCountdown(seconds);
}

// The base box measures nothing itself, which sends Create to its default sizing.
bool CSysInfoBox::MeasureText(CanvasObject*, const char*, int32_t) { return false; }

// Centres the text vertically: 20 pixels of text in an area of 56 start at 18. Text taller than
// the area starts at 0, so its beginning stays visible.
void CSysInfoBox::DrawText(CanvasObject* canvas, const char* text) {
  const int32_t used = canvas->GetTextHeight(text, textWidth_);
  canvas->DrawText(0, std::max(0, (textHeight_ - used) / 2), text);
}

// At font size 14 the rules lie at y 19 and 20. Weight and colour are put back at the end so that
// an override can go on drawing normal text below the head.
void CSysInfoBox::DrawNoticeHead(CanvasObject* canvas, const char* title) {
  const int32_t fs = GetFontSize();
  canvas->SetFont(fs, 700, "宋体");
  canvas->SetColor(kTextColour, 1.0);
  canvas->DrawText(0, 0, title);
  const int32_t w = canvas->GetPixelWidth();
  canvas->SetColor(0xBDD0B4, 1.0);
  canvas->DrawLine(0, fs + 5, w - 1, fs + 5);
  canvas->SetColor(0xDEEED7, 1.0);
  canvas->DrawLine(0, fs + 6, w - 1, fs + 6);
  canvas->SetFont(fs, 400, "宋体");
  canvas->SetColor(kTextColour, 1.0);
}

// Measured on the box's own OK picture, even when Create is given another one. A missing picture
// counts as 0, and the frame then reserves no button row.
int32_t CSysInfoBox::GetButtonHeight() {
  ImageInfo ok;
  GetResource(&ok, "系统信息框_确定", 0);
  return ok.record != nullptr ? ok.height : 0;
}

// fallback is used only when image is null, so one of the two must be given. The click goes to the
// box's own id, which brings it through HandleEvent and the answered_ check.
ImageButton* CSysInfoBox::MakeButton(const char* image, const char* fallback, uint32_t code) {
  auto* button = new ImageButton();
  Attach(button);
  ImageInfo info;
  GetResource(&info, image != nullptr ? image : fallback, 0);
  EventRecord click = MakeEventRecord(GetId(), code);
  button->Create(&info, &click, 0, 4);
  button->SetSound(kSoundEnter, "SndTouchButton");
  button->SetSound(kSoundPress, "SndHitButton");
  button->SetZ(GetZ() + kButtonDz);
  AddChild(button, kWidgetBodyFlags);
  return button;
}

ImageButton* CSysInfoBox::CreateOkButton(const char* image) {
  return MakeButton(image, "系统信息框_确定", kBoxOk);
}

ImageButton* CSysInfoBox::CreateCancelButton(const char* image) {
  return MakeButton(image, "系统信息框_取消", kBoxCancel);
}

void CSysInfoBox::CreateButtons(const EventRecord* ok, const EventRecord* cancel,
                                const char* okImage, const char* cancelImage) {
  if (ok != nullptr) okEvent_ = *ok;
  if (cancel != nullptr) cancelEvent_ = *cancel;
  const int32_t fs = GetFontSize();
  EngineRect client;
  GetClientRect(&client);
  // Top edge of the button row: one font height above the text and one below it, matching the sum
  // in Create.
  const double row = GetTop() + client.top + textHeight_ + 2 * fs;
  okButton_ = CreateOkButton(okImage);
  if ((flags_ & kTwoButtons) != 0) {
    // The buttons stand 10 either side of the centre line. An OK button 80 wide has its centre at
    // -50 and its right edge at -10, leaving a gap of 20.
    okButton_->MoveTo(GetX() - okButton_->GetWidth() / 2 - 10, row + okButton_->GetHeight() / 2);
    cancelButton_ = CreateCancelButton(cancelImage);
    cancelButton_->MoveTo(GetX() + cancelButton_->GetWidth() / 2 + 10,
                          row + cancelButton_->GetHeight() / 2);
  } else {
    okButton_->MoveTo(GetX(), row + okButton_->GetHeight() / 2);
  }
  // Where OK stands from the box's centre (the real-click tests read it).
  QefLogWrite("info box: OK at %+d,%+d from its centre",
              static_cast<int>(okButton_->GetX() - GetX()), static_cast<int>(okButton_->GetY() - GetY()));
  CreateCloseButton();
}

void CSysInfoBox::CreateCloseButton() {
  // Closing means refusing where there is a Cancel button; in a box with OK alone it counts as OK.
  const uint32_t code = (flags_ & kTwoButtons) != 0 ? kBoxCancel : kBoxOk;
  closeButton_ = MakeButton("系统信息框_关闭", nullptr, code);
  closeButton_->MoveTo(GetRight() - 7 - closeButton_->GetWidth() / 2,
                       GetTop() + 1 + closeButton_->GetHeight() / 2);
}

void CSysInfoBox::SetPicture(const char* name) {
  // The same conditions under which Create reserved the picture's width; the two must agree or the
  // picture would overlap the text.
  if ((flags_ & kStylePicture) == 0 || name == nullptr || name[0] == '\0') return;
  ImageInfo image;
  GetResource(&image, name, 0);
  picture_ = dynamic_cast<PictureObject*>(CreatePicture(&image));
  if (picture_ == nullptr) return;
  const int32_t fs = GetFontSize(), m = GetMargin();
  EngineRect client;
  GetClientRect(&client);
  picture_->SetZ(GetZ() + kButtonDz);
  picture_->MoveTo(GetLeft() + client.left + m / 2 + picture_->GetWidth() / 2,
                   GetTop() + client.top + fs + picture_->GetHeight() / 2);
  AddChild(picture_, kWidgetBodyFlags);
  if ((flags_ & kPictureLoops) != 0) {
    StartFrameAnimation(picture_, 0, 0xFFFFFFFFu, 0, MinActionSteps(), nullptr);
  }
}

// Zero or negative seconds mean no countdown: no number is drawn and no ticks are started.
void CSysInfoBox::StartCountdown(int32_t seconds) {
  countdown_ = seconds;
  if (seconds <= 0 || textCanvas_ == nullptr) return;
  const int32_t fs = GetFontSize();
  char digits[16];
  const int n = std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(seconds));
  // Half a font size per digit, so "30" at size 14 gets 14 pixels. The starting value has the most
  // digits, so the canvas fits every later number.
  const int32_t w = std::max(1, n * fs / 2);
  countdownNumber_ = dynamic_cast<CanvasObject*>(CreateCanvas(w, fs, kWidgetTransparent));
  if (countdownNumber_ != nullptr) {
    countdownNumber_->SetZ(textCanvas_->GetZ() + kNumberDz);
    // The height works out to the middle of the button row, near the right edge of the text.
    countdownNumber_->MoveTo(textCanvas_->GetRight() - w,
                             textCanvas_->GetBottom() + fs + GetButtonHeight() / 2);
    AddChild(countdownNumber_, kWidgetBodyFlags);
    DrawCountdownNumber();
  }
  EventRecord tick = MakeEventRecord(GetId(), kBoxCountdownTick);
  // With 5 seconds, ticks one to five show 4 down to 0 and the sixth answers. The count asked for,
  // 8, leaves a margin, and Answer stops the remainder.
  StartRepeatEvent(1000, seconds + 3, &tick);
}

void CSysInfoBox::DrawCountdownNumber() {
  if (countdownNumber_ == nullptr) return;
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(countdown_));
  countdownNumber_->Clear();
  countdownNumber_->SetFont(GetFontSize(), 400, "宋体");
  countdownNumber_->SetColor(kTextColour, 1.0);
  countdownNumber_->DrawTextCentered(countdownNumber_->GetPixelWidth() / 2,
                                     countdownNumber_->GetPixelHeight() / 2, digits);
  countdownNumber_->Refresh();
}

// Counts only while the base box's number canvas exists. Zero is still drawn, and the answer
// follows on the tick after it, through the same virtual OnOk or OnCancel as a press.
void CSysInfoBox::OnCountdownTick() {
  if (countdownNumber_ == nullptr) return;
  if (--countdown_ >= 0) {
    DrawCountdownNumber();
    return;
  }
  if ((flags_ & kCountdownCancels) != 0) {
    OnCancel();
  } else {
    OnOk();
  }
}

// The link is opened before Answer takes the box down. A countdown that ends in OK opens it too.
void CSysInfoBox::OnOk() {
  if (answered_) return;
  if (!link_.empty()) {
    if (BoxServices* services = GetBoxServices()) {
      services->OpenBoxLink(link_, signLink_);
    } else {
      QefLogWrite("info box: no application to open its link");
    }
  }
  Answer(&okEvent_);
}

void CSysInfoBox::OnCancel() { Answer(&cancelEvent_); }

void CSysInfoBox::Answer(EventRecord* record) {
  if (answered_) return;
  // Set before the record is sent, so an answer arriving while the receiver handles it is ignored.
  answered_ = true;
  StopObjectActions(GetId());
  // An all-zero record (the maker gave none) is refused by SendEvent.
  SendEvent(record);
  Deactivate();
  DestroyObject(this, true);
}

// Null clears the link, and OK then just answers.
void CSysInfoBox::SetLink(const char* url, int32_t signLink) {
  link_ = url != nullptr ? url : "";
  signLink_ = signLink;
}

ImageButton* CSysInfoBox::GetButton(size_t index) const {
  return index == 0 ? okButton_ : (index == 1 ? cancelButton_ : nullptr);
}

// Takes the same route as a real click, so overrides and the answered_ check apply. Any index
// other than 0 counts as Cancel, even in a box with OK alone.
void CSysInfoBox::Press(size_t index) {
  EventRecord record = MakeEventRecord(GetId(), index == 0 ? kBoxOk : kBoxCancel);
  HandleEvent(&record);
}

int32_t CSysInfoBox::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case kBoxCountdownTick:
      if (!answered_) OnCountdownTick();
      break;
    case kBoxOk:
      if (!answered_) OnOk();
      break;
    case kBoxCancel:
      if (!answered_) OnCancel();
      break;
    default:
      break;
  }
  // Still uses the box after it may have answered, which relies on DestroyObject being deferred.
  return SkinDialog::HandleEvent(record);
}

void CSysInfoBox::DrawCaption() {
  CanvasObject* caption = GetCaptionCanvas();
  if (caption == nullptr) return;
  caption->Clear();
  caption->SetFont(12, 400, "宋体");
  caption->SetColor(kTextColour, 1.0);
  // The qualified call skips this class's own GetCaption, which would return the application's
  // title instead of the caption set on the dialog.
  caption->DrawText(5, 6, SkinDialog::GetCaption().c_str());
  caption->Refresh();
}

#pragma pop_macro("DrawText")
