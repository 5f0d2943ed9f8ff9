#include "table/dialogs/CForceExitRequestBox.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int32_t kClientWidth = 300;
constexpr int32_t kClientHeight = 120;

// The longest prefix of at most n bytes that does not split a GBK pair.
size_t WholePrefix(const std::string& text, size_t n) {
  size_t i = 0;
  while (i < text.size()) {
    size_t step = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  return i;
}
}  // namespace

void CForceExitRequestBox::Show(const char* text, const EventRecord* ok, const EventRecord* cancel,
                                int32_t number) {
  number_ = number;
  Build("系统信息框模板", kClientWidth, kClientHeight, text != nullptr ? text : "", nullptr);
  const double y = kClientHeight / 2.0 - 8;
  AddButton("系统信息框_确定", ok, -50, y);
  AddButton("系统信息框_取消", cancel, 50, y);
  StartCountdown(5);
}

void CForceExitRequestBox::SetReasonMaxLength(size_t bytes) {
  maxLength_ = bytes;
  reason_.resize(WholePrefix(reason_, maxLength_));
}

void CForceExitRequestBox::SetReason(const std::string& reason) {
  reason_ = reason.substr(0, WholePrefix(reason, maxLength_));
}

void CForceExitRequestBox::OnButton(size_t index, EventRecord* record) {
  if (index == 0 && record->target != 0) {
    char* copy = static_cast<char*>(std::malloc(reason_.size() + 1));
    if (copy != nullptr) {
      std::memcpy(copy, reason_.c_str(), reason_.size() + 1);
      record->param = reinterpret_cast<intptr_t>(copy);
    }
    if (SendEvent(record) == 0) std::free(copy);
    Close();
    return;
  }
  TableBox::OnButton(index, record);
}
