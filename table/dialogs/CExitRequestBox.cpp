/*
 * Shows another player's request to leave, with name and reason drawn as literal text. Show stores
 * the strings and creates the box, MeasureText and DrawText lay them out from the stored copies,
 * and the countdown ticks end in OnOk or OnCancel.
 */
#include "table/dialogs/CExitRequestBox.h"

#include "engine/core/picture/CanvasObject.h"
#include "engine/imaging/GlyphTextEscape.h"
#include "table/dialogs/CWatchRequestBox.h"

#pragma push_macro("DrawText")
#undef DrawText

void CExitRequestBox::Show(const char* nickname, const char* reason, const char* pictureName,
                           const EventRecord* ok, const EventRecord* cancel, int32_t seconds) {
  nickname_ = nickname != nullptr ? nickname : "";
  reason_ = reason != nullptr ? reason : "";
  avatar_ = pictureName != nullptr ? pictureName : "";
  Create(RequestTitle(nickname_, "请求退出!").c_str(), ok, cancel, seconds, 0x15, pictureName,
         "同意", "拒绝");
}

void CExitRequestBox::StartCountdown(int32_t seconds) {
  countdown_ = seconds;
  if (seconds <= 0) return;
  EventRecord tick = MakeEventRecord(GetId(), kBoxCountdownTick);
  // The answer comes on tick seconds + 1, when the count drops below 0: from 5, the sixth tick
  // gives -1. The three extra repeats leave room for it.
  StartRepeatEvent(1000, seconds + 3, &tick);
}

void CExitRequestBox::OnCountdownTick() {
  if (--countdown_ >= 0) return;
  if ((GetStyle() & kCountdownCancels) != 0) {
    OnCancel();
  } else {
    OnOk();
  }
}

bool CExitRequestBox::MeasureText(CanvasObject* canvas, const char* text, int32_t fontSize) {
  (void)text;
  const int32_t width = RequestTextWidth(nickname_.size(), fontSize);
  const std::string reason = EscapeGlyphTags(reason_.c_str());
  // The two font heights are the title's space; DrawText starts the reason at the same offset, so
  // change both together.
  SetTextSize(width, canvas->GetTextHeight(reason.c_str(), width) + 2 * fontSize);
  return true;
}

void CExitRequestBox::DrawText(CanvasObject* canvas, const char* text) {
  DrawNoticeHead(canvas, text);
  canvas->DrawText(0, 2 * GetFontSize(), EscapeGlyphTags(reason_.c_str()).c_str());
}

#pragma pop_macro("DrawText")
