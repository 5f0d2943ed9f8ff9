#include "table/dialogs/CExitRequestBox.h"

namespace {
constexpr int32_t kClientWidth = 240;
constexpr int32_t kClientHeight = 120;
}  // namespace

void CExitRequestBox::Show(const char* nickname, const char* reason, const char* avatar,
                           const EventRecord* agree, const EventRecord* refuse, int32_t seconds) {
  nickname_ = nickname != nullptr ? nickname : "";
  reason_ = reason != nullptr ? reason : "";
  avatar_ = avatar != nullptr ? avatar : "";
  std::string text = nickname_ + " 请求退出：\r\n" + reason_;
  Build("系统通知框模板", kClientWidth, kClientHeight, text, avatar_.c_str());
  const double y = kClientHeight / 2.0 - 8;
  AddButton("同意", agree, -50, y);
  AddButton("拒绝", refuse, 50, y);
  StartCountdown(seconds);
}
