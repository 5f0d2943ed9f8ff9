/*
 * Runs the password key pad from key click to result. A click arrives in HandleEvent with the
 * key's index, digits_ turns the index into the digit shown there, and password_ collects it,
 * while the display receives only stars. Since digits_ serves both the labels and the typing, each
 * change to it must be followed by relabelling the keys. OK computes the result, stores it,
 * notifies the receiver chosen by the mode and closes the pad.
 */
#include "table/dialogs/safebox/NumKeyPadDlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "net/QefAesCore.h"
#include "net/QefKeyPad.h"
#include "table/dialogs/safebox/AmountInput.h"
#include "table/dialogs/safebox/InputFrame.h"
#include "table/dialogs/safebox/KeyPadOwner.h"
#include "table/dialogs/safebox/NumberEdit.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr int32_t kClientWidth = 190;
constexpr int32_t kClientHeight = 180;
constexpr uint32_t kKeyCaptionColour = 0x2D22;
}  // namespace

// Walks from the last element down, swapping each with one drawn from 0 to i inclusive, hence the
// bound i + 1; for ten digits the first draw is from 0 to 9. If a draw fails midway, the swaps
// already made stay, and the array still holds the same values once each.
bool ShuffleDigits(int32_t* a, size_t n, const QefWordSource& source) {
  if (a == nullptr || n < 2) return true;
  for (size_t i = n - 1; i > 0; --i) {
    uint32_t j = 0;
    if (!QefUniformBelow(static_cast<uint32_t>(i + 1), source, &j)) return false;
    const int32_t t = a[i];
    a[i] = a[j];
    a[j] = t;
  }
  return true;
}

NumKeyPadDlg::NumKeyPadDlg() : source_(QefSystemWordSource()) {
  // Starts in the order 0 to 9, so the keys have valid digits before the first shuffle.
  for (size_t i = 0; i < kDigitKeys; ++i) digits_[i] = static_cast<int32_t>(i);
  std::memset(password_, 0, sizeof password_);
}

NumKeyPadDlg::~NumKeyPadDlg() { Wipe(); }

void NumKeyPadDlg::Wipe() { QefAesWipe(password_, sizeof password_); }

// The length is not stored but found from the first zero byte, so the unused rest of the buffer
// must stay zero. The bound stops the count at the buffer's end.
size_t NumKeyPadDlg::TypedLength() const { return strnlen(password_, kBufferBytes); }

void NumKeyPadDlg::Create(int32_t challenge) {
  SetName("NumKeyPadDlg");
  SetChallenge(challenge);
  // The frame must exist before the display and the keys, as both are placed from the client
  // rectangle.
  BuildFrame(kClientWidth, kClientHeight, "请输入保护密码");
  CreateInput();
  CreateKeys();
}

void NumKeyPadDlg::CreateInput() {
  input_ = new AmountInput();
  Attach(input_);
  // The display must not take keyboard input: such characters would show without reaching
  // password_. With the bold flag off as well, the stars go in without markup.
  input_->SetEditFlags(input_->GetEditFlags() & ~uint32_t(kNumberEditKeys | kNumberEditBold | kNumberEditSpare));
  input_->SetZ(GetZ() + 0.02);
  input_->SetMaxLength(static_cast<int32_t>(kQefKeyPadMaxDigits));
  input_->SetSize(166, 32);
  const EngineRect client = ClientRectInScene();
  input_->MoveTo(client.left + 12 + 166 / 2.0, client.top + 12 + 32 / 2.0);
  if (IsActive()) input_->Activate();
  input_->Refresh();
  AddChild(input_, kInputPartFlags);
}

void NumKeyPadDlg::CreateKeys() {
  AddCornerClose(kKeyPadClose);
  const EngineRect client = ClientRectInScene();
  // Lays out three rows of four. Key 6 is column 2, row 1: its centre is 29 + 88 = 117 from the
  // client's left and 71 + 41 = 112 from its top. Keys 10 and 11 are backspace and OK.
  for (size_t i = 0; i < kKeys; ++i) {
    uint32_t code = kKeyPadDigit;
    if (i == 10) code = kKeyPadBackspace;
    if (i == 11) code = kKeyPadOk;
    ImageButton* key =
        MakeButton(kGameDialogButton, code, client.left + 29 + 44 * static_cast<int32_t>(i % 4),
                   client.top + 71 + 41 * static_cast<int32_t>(i / 4), i < kDigitKeys ? static_cast<intptr_t>(i) : 0);
    AddChild(key, kWidgetBodyFlags);
    if (IsActive()) key->Activate();
    keys_[i] = key;
    // These two captions never change, so they are drawn once here; the digit captions are left to
    // LabelKeys.
    if (i >= kDigitKeys) {
      if (CanvasObject* c = key->GetCaptionCanvas()) {
        c->Clear();
        c->SetFont(14, 400, kWidgetFace);
        c->SetColor(kKeyCaptionColour, 1.0);
        c->DrawTextCentered(static_cast<int32_t>(c->GetWidth() / 2), static_cast<int32_t>(c->GetHeight() / 2),
                            i == 10 ? "←" : "确定");
        c->Refresh();
      }
    }
    key->Refresh();
  }
  LabelKeys(digits_, kDigitKeys);
}

void NumKeyPadDlg::LabelKeys(const int32_t* digits, size_t n) {
  for (size_t i = 0; i < n && i < kKeys; ++i) {
    if (keys_[i] == nullptr) continue;
    CanvasObject* c = keys_[i]->GetCaptionCanvas();
    if (c == nullptr) continue;
    char label[16];
    std::snprintf(label, sizeof label, "%d", static_cast<int>(digits[i]));
    c->Clear();
    c->SetFont(18, 400, kWidgetFace);
    c->SetColor(kKeyCaptionColour, 1.0);
    c->DrawTextCentered(static_cast<int32_t>(c->GetWidth() / 2), static_cast<int32_t>(c->GetHeight() / 2), label);
    c->Refresh();
  }
}

void NumKeyPadDlg::Reshuffle() {
  for (ImageButton* key : keys_) {
    // With any key not yet made, nothing is shuffled or drawn, so an Activate before Create leaves
    // the digits alone.
    if (key == nullptr) return;
  }
  if (!ShuffleDigits(digits_, kDigitKeys, source_)) {
    // The layout stays as it was; the keys still show what they type.
    WriteRunLog("NumKeyPadDlg: the system's random source failed; the keys keep their order");
  }
  // Runs after a failed shuffle too, so the labels match digits_ whatever state it was left in.
  LabelKeys(digits_, kDigitKeys);
}

void NumKeyPadDlg::Activate() {
  // Shuffled before the pad is shown, so the previous layout does not appear first.
  Reshuffle();
  GameDialog::Activate();
}

void NumKeyPadDlg::MoveTo(double x, double y) {
  // Before Create the pad has no frame of its own and is its own body:
  // it moves itself then, rather than calling itself again.
  SceneObject* body = GetBody();
  if (body == nullptr || body == this) {
    GameDialog::MoveTo(x, y);
    return;
  }
  body->MoveTo(x, y);
}

void NumKeyPadDlg::PressDigit(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kDigitKeys) || input_ == nullptr) return;
  const size_t n = TypedLength();
  if (n >= kQefKeyPadMaxDigits) return;
  // Appends at the first zero byte. If digits_[3] is 7, pressing key 3 adds the character '7'.
  password_[n] = static_cast<char>('0' + digits_[index]);
  UpdateDisplay();
}

void NumKeyPadDlg::Backspace() {
  if (input_ == nullptr) return;
  const size_t n = TypedLength();
  if (n == 0 || n > kQefKeyPadMaxDigits) return;
  password_[n - 1] = '\0';
  UpdateDisplay();
}

void NumKeyPadDlg::UpdateDisplay() {
  if (input_ == nullptr) return;
  input_->Clear();
  // The display is rebuilt from the length alone: four typed digits give "****", and the digits
  // themselves never reach the widget.
  const std::string stars(TypedLength(), '*');
  input_->SetText(stars.c_str());
}

void NumKeyPadDlg::ClearInput() {
  Wipe();
  if (input_ != nullptr) input_->Clear();
}

void NumKeyPadDlg::OnOk() {
  const size_t n = TypedLength();
  // A length outside the limits leaves the typed digits and the pad as they are, so the user can
  // go on typing after the notice.
  if (n < kQefKeyPadMinDigits || n > kQefKeyPadMaxDigits) {
    char text[128];
    std::snprintf(text, sizeof text, "保护密码至少要有%d位,不能超过%d位。", static_cast<int>(kQefKeyPadMinDigits),
                  static_cast<int>(kQefKeyPadMaxDigits));
    if (host_ != nullptr) host_->ShowNotice(text, nullptr, kSafeBoxNoticeSeconds, kNoticeOk, kSafeBoxNoticePicture);
    return;
  }
  int32_t result = 0;
  const bool computed = QefKeyPadResult(password_, n, challenge_, &result);
  // The digits are not needed once the result exists.
  Wipe();
  if (input_ != nullptr) input_->Clear();
  // On failure result_ keeps its earlier value and no receiver is told, so none takes the old
  // value for a new one.
  if (!computed) {
    WriteRunLog("NumKeyPadDlg: the key pad result could not be computed");
    Close();
    return;
  }
  // Must be stored before Deliver, which runs the receiver's handler at once; a receiver that asks
  // for the value there would otherwise read the previous one.
  result_ = result;
  if (mode_ == 0) {
    Deliver("TakeDepositDlg", kTakeKeyPadDone);
  } else if (mode_ == 1) {
    Deliver(kInputBarName, kInputBarKeyPadDone);
  }
  Close();
}

void NumKeyPadDlg::Close() {
  // Closing by the corner button or through the owner drops the digits as well, so an abandoned
  // entry does not stay in memory while the pad is hidden.
  Wipe();
  GameDialog::Close();
}

int32_t NumKeyPadDlg::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case kKeyPadOk:
      OnOk();
      break;
    case kKeyPadClose:
      Close();
      break;
    case kKeyPadDigit:
      PressDigit(static_cast<int32_t>(record->param));
      break;
    case kKeyPadBackspace:
      Backspace();
      break;
    default:
      break;
  }
  // The base class gets the record in every case, also after the pad has acted on it or closed.
  return GameDialog::HandleEvent(record);
}

#pragma pop_macro("DrawText")
