// The player's own chat before it is sent: the cut to the length a player
// may send, and the flood gate between two lines.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kOwnChatMaxBytes = 60;
constexpr size_t kOwnChatMemberMaxBytes = 250;
constexpr uint32_t kOwnChatGateMs = 2000;

// The first 60 bytes of `text` (250 for a member), never ending inside a
// double-byte character: a character that would pass the limit is left out
// whole, and so is a lone lead byte at the text's end. A null text gives
// an empty result.
std::string CutOwnChat(const char* text, bool member);

// Lets one line through per 2000 ms of the system tick count (the unsigned
// difference, so the count's wrap is harmless). The first line always
// passes.
class OwnChatGate {
 public:
  // True when a line sent at `now` goes out; it then becomes the last one.
  // An exempt line (status bit 0x1000, offline play) always passes and
  // leaves the last time unchanged.
  bool Admit(uint32_t now, bool exempt);

 private:
  bool sent_ = false;
  uint32_t last_ = 0;
};
