/*
 * Cuts a chat line to its limit and spaces lines by time.
 */
#include "table/frame/OwnChat.h"

#include <cstring>

#include "client/ClientUtil.h"

std::string CutOwnChat(const char* text, bool member) {
  if (!text) return std::string();
  const size_t limit = member ? kOwnChatMemberMaxBytes : kOwnChatMaxBytes;
  return std::string(text, WholeCharPrefix(text, std::strlen(text), limit));
}
bool OwnChatGate::Admit(uint32_t now, bool exempt) {
  if (exempt) return true;
  // A refused line leaves last_ alone, so it does not prolong the wait.
  if (sent_ && now - last_ < kOwnChatGateMs) return false;
  sent_ = true;
  last_ = now;
  return true;
}
