// The box in which the player asks the others to let him leave a running
// hand: the text, a reason of at most the set length, OK and Cancel. OK
// hands the reason to its owner as a heap copy in the record's param (the
// owner frees it with std::free).
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/dialogs/TableBox.h"

class CForceExitRequestBox : public TableBox {
 public:
  CForceExitRequestBox() = default;
  ~CForceExitRequestBox() override = default;

  // Keeps the number and builds the box with 5 seconds and no style flags.
  virtual void Show(const char* text, const EventRecord* ok, const EventRecord* cancel,
                    int32_t number);
  // The longest reason in bytes; a longer one is cut at a whole character.
  virtual void SetReasonMaxLength(size_t bytes);
  void SetReason(const std::string& reason);
  const std::string& GetReason() const { return reason_; }
  int32_t GetNumber() const { return number_; }
  void SetTitle(const char* title) { SetCaption(title); }

 protected:
  void OnButton(size_t index, EventRecord* record) override;

 private:
  std::string reason_;
  size_t maxLength_ = 60;
  int32_t number_ = 0;
};
