#include "table/dialogs/CSysInfoBox.h"

namespace {
constexpr int32_t kClientWidth = 280;
constexpr int32_t kClientHeight = 110;
}  // namespace

void CSysInfoBox::Create(const char* text, const EventRecord* ok, const EventRecord* cancel,
                         int32_t seconds, uint32_t style, const char* picture, int32_t, int32_t) {
  style_ = style;
  Build("系统信息框模板", kClientWidth, kClientHeight, text != nullptr ? text : "",
        (style & kStylePicture) != 0 ? picture : nullptr);
  const double y = kClientHeight / 2.0 - 8;
  if (ok != nullptr && cancel != nullptr) {
    AddButton("系统信息框_确定", ok, -50, y);
    AddButton("系统信息框_取消", cancel, 50, y);
  } else if (ok != nullptr) {
    AddButton("系统信息框_确定", ok, 0, y);
  } else if (cancel != nullptr) {
    AddButton("系统信息框_取消", cancel, 0, y);
  } else {
    // A box without events still closes by its OK.
    AddButton("系统信息框_确定", nullptr, 0, y);
  }
  StartCountdown(seconds);
}

void CSysInfoBox::SetLink(const char* address, int32_t word) {
  link_ = address != nullptr ? address : "";
  linkWord_ = word;
}
