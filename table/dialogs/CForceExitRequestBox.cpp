/*
 * Asks the player for a reason and sends it with the OK record. Show fixes the number of reason
 * lines, MeasureText reserves room for them, and DrawText creates the edit box in that room. Until
 * then reasonEdit_ is null, so the reason setters do nothing and GetReason answers an empty
 * string. OnOk passes the text on as a heap string.
 */
#include "table/dialogs/CForceExitRequestBox.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/WidgetEvents.h"
#include "engine/widgets/richtext/EditBox.h"
#include "engine/widgets/richtext/EscapeMarkup.h"
#include "net/QefLog.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr uint32_t kReasonBackground = 0xEAF2F2;
constexpr uint32_t kReasonBorder = 0x5A5151;
}  // namespace

void CForceExitRequestBox::Show(const char* text, const EventRecord* ok,
                                const EventRecord* cancel, int32_t reasonLines) {
  reasonLines_ = std::clamp(reasonLines, 1, 20);
  Create(text, ok, cancel, 0, kTwoButtons | kCountdownCancels, nullptr, nullptr, nullptr);
}

void CForceExitRequestBox::SetReasonMaxLength(int32_t bytes) {
  if (reasonEdit_ != nullptr) reasonEdit_->SetMaxLength(bytes);
}

bool CForceExitRequestBox::MeasureText(CanvasObject* canvas, const char* text, int32_t fontSize) {
  const int32_t width = 17 * fontSize;
  // The text gets at least four font heights, and the edit box its lines plus 6. At font size 12
  // with 3 lines, a text 30 high gives 48 + 36 + 6 = 90.
  const int32_t height = std::max(canvas->GetTextHeight(text, width), 4 * fontSize) +
                         reasonLines_ * fontSize + 6;
  SetTextSize(width, height);
  return true;
}

void CForceExitRequestBox::DrawText(CanvasObject* canvas, const char* text) {
  canvas->DrawText(0, 0, text);
  const int32_t fs = GetFontSize();
  // The height must match the share MeasureText added, or the edit box would overlap the text
  // above it.
  const int32_t w = GetTextWidth() + 6, h = reasonLines_ * fs + 6;
  reasonEdit_ = new EditBox();
  Attach(reasonEdit_);
  reasonEdit_->Create(w, h, kRichStyleBackColor);
  reasonEdit_->SetBackgroundColor(kReasonBackground);
  reasonEdit_->SetFontSize(fs);
  reasonEdit_->SetTextColor(0);
  reasonEdit_->SetTextOffset(3, 3);
  reasonEdit_->SetZ(canvas->GetZ());
  reasonEdit_->MoveTo(canvas->GetX(), canvas->GetBottom() - h / 2.0);
  if (CanvasObject* body = dynamic_cast<CanvasObject*>(reasonEdit_->GetBody())) {
    body->DrawBorder(kReasonBorder, 1);
  }
  reasonEdit_->Activate();
  reasonEdit_->Refresh();
  AddChild(reasonEdit_, kWidgetBodyFlags);
}

void CForceExitRequestBox::SetReason(const std::string& reason) {
  if (reasonEdit_ == nullptr) return;
  reasonEdit_->Clear();
  // Escaping keeps markup typed in a reason from being interpreted by the rich text edit box.
  reasonEdit_->InsertText(EscapeMarkup(reason.c_str(), KeepFaceCodes::kNo).c_str());
}

std::string CForceExitRequestBox::GetReason() const {
  if (reasonEdit_ == nullptr) return std::string();
  char* text = reasonEdit_->GetPlainText();
  std::string out = text != nullptr ? text : "";
  // GetPlainText hands over a heap string, so it is released after the copy.
  std::free(text);
  return out;
}

void CForceExitRequestBox::OnOk() {
  // A second OK would allocate another reason and answer again.
  if (IsAnswered()) return;
  char* reason = reasonEdit_ != nullptr ? reasonEdit_->GetPlainText() : nullptr;
  okEvent_.param = reinterpret_cast<intptr_t>(reason);
  // The receiver owns the reason once it gets the record; a record that
  // cannot reach anyone would leave it with nobody.
  if (okEvent_.target == 0 || okEvent_.code == 0 || FindById(okEvent_.target) == nullptr) {
    QefLogWrite("forced-exit box: its answer has no receiver; the reason is dropped");
    std::free(reason);
    // The record is still answered below, so the freed pointer must not stay in it.
    okEvent_.param = 0;
  }
  Answer(&okEvent_);
}

#pragma pop_macro("DrawText")
