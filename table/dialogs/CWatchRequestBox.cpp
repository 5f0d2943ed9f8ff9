/*
 * Fills in the general box for a watch request: Show stores the name and calls Create, which calls
 * back into the overrides here for text size, notice head and framed portrait.
 */
#include "table/dialogs/CWatchRequestBox.h"

#include <algorithm>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/imaging/GlyphTextEscape.h"
#include "engine/widgets/WidgetEvents.h"

#pragma push_macro("DrawText")
#undef DrawText

// A name of 6 bytes gives 8 columns, raised to 12, or 168 pixels at size 14; 20 bytes give 15
// columns, or 210.
int32_t RequestTextWidth(size_t nameLength, int32_t fontSize) {
  const int64_t columns = std::max<int64_t>(12, (static_cast<int64_t>(nameLength) + 10) / 2);
  return static_cast<int32_t>(columns * fontSize);
}

std::string RequestTitle(const std::string& name, const char* suffix) {
  return "<c=255>" + EscapeGlyphTags(name.c_str()) + "<c=0> " + suffix;
}

void CWatchRequestBox::Show(const char* name, const char* pictureName, const EventRecord* ok,
                            const EventRecord* cancel) {
  // Must precede Create, whose MeasureText call reads name_. The flags 0x15 combine kTwoButtons,
  // kCountdownCancels and kStylePicture; 0 seconds starts no countdown.
  name_ = name != nullptr ? name : "";
  Create(RequestTitle(name_, "请求看牌!").c_str(), ok, cancel, 0, 0x15, pictureName, "同意",
         "拒绝");
}

bool CWatchRequestBox::MeasureText(CanvasObject*, const char*, int32_t fontSize) {
  SetTextSize(RequestTextWidth(name_.size(), fontSize), 2 * fontSize);
  return true;
}

void CWatchRequestBox::DrawText(CanvasObject* canvas, const char* text) {
  DrawNoticeHead(canvas, text);
}

void CWatchRequestBox::SetPicture(const char* name) {
  CSysInfoBox::SetPicture(name);
  PictureObject* portrait = GetPicture();
  if (portrait == nullptr) return;
  ImageInfo frame;
  GetResource(&frame, "系统通知框_头像背景", 0);
  SceneObject* back = CreatePicture(&frame);
  if (back == nullptr) return;
  // Just beneath the portrait, so the frame shows around it.
  back->SetZ(portrait->GetZ() - 0.0000001);
  back->MoveTo(portrait->GetX(), portrait->GetY());
  portrait->AddChild(back, kWidgetBodyFlags);
}

#pragma pop_macro("DrawText")
