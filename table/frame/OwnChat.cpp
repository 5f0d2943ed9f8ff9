#include "table/frame/OwnChat.h"

std::string CutOwnChat(const char* text, bool member) {
  std::string out;
  if (!text) return out;
  const size_t limit = member ? kOwnChatMemberMaxBytes : kOwnChatMaxBytes;
  size_t n = 0;
  while (text[n]) {
    const bool lead = static_cast<unsigned char>(text[n]) >= 0x81 && text[n + 1];
    const size_t step = lead ? 2 : 1;
    if (n + step > limit) break;
    n += step;
  }
  out.assign(text, n);
  return out;
}

bool OwnChatGate::Admit(uint32_t now, bool exempt) {
  if (exempt) return true;
  if (sent_ && now - last_ < kOwnChatGateMs) return false;
  sent_ = true;
  last_ = now;
  return true;
}
