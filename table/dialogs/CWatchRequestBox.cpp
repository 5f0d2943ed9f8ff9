#include "table/dialogs/CWatchRequestBox.h"

namespace {
constexpr int32_t kClientWidth = 240;
constexpr int32_t kClientHeight = 100;
}  // namespace

void CWatchRequestBox::Show(const char* name, const char* picture, const EventRecord* ok,
                            const EventRecord* cancel) {
  name_ = name != nullptr ? name : "";
  // The box draws plain text: the name stands as it is.
  Build("系统通知框模板", kClientWidth, kClientHeight, name_ + " 请求看牌!", picture);
  const double y = kClientHeight / 2.0 - 8;
  AddButton("同意", ok, -50, y);
  AddButton("拒绝", cancel, 50, y);
}
