// The box that shows a looker-on's request to see this player's cards:
// the asker's portrait and name, agree and refuse buttons. Each button
// delivers its record to the table view and closes the box, which then
// goes away.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "table/dialogs/TableBox.h"

class CWatchRequestBox : public TableBox {
 public:
  CWatchRequestBox() = default;
  ~CWatchRequestBox() override = default;

  virtual void Show(const char* name, const char* picture, const EventRecord* ok,
                    const EventRecord* cancel);
  const std::string& GetName() const { return name_; }
  size_t GetNameLength() const { return name_.size(); }

 private:
  std::string name_;
};
