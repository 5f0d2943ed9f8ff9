// The box that shows another player's request to leave the running hand:
// the asker's portrait and nickname, the reason, agree and refuse buttons
// and a countdown.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "table/dialogs/TableBox.h"

class CExitRequestBox : public TableBox {
 public:
  CExitRequestBox() = default;
  ~CExitRequestBox() override = default;

  virtual void Show(const char* nickname, const char* reason, const char* avatar,
                    const EventRecord* agree, const EventRecord* refuse, int32_t seconds);
  const std::string& GetNickname() const { return nickname_; }
  const std::string& GetReason() const { return reason_; }
  const std::string& GetAvatar() const { return avatar_; }

 private:
  std::string nickname_;
  std::string reason_;
  std::string avatar_;
};
