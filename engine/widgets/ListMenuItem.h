// One entry of a list menu: a text button drawn as a menu row (caption
// centred; bold, tinted blue and framed under the pointer; inverted while
// pressed; faded when disabled) with the link to the next item of its menu.
#pragma once

#include "engine/widgets/TextButton.h"

class ListMenuItem : public TextButton {
 public:
  ListMenuItem() = default;
  ~ListMenuItem() override = default;

  void SetState(int32_t state) override;

  ListMenuItem* GetNext() const { return next_; }
  void SetNext(ListMenuItem* next) { next_ = next; }

 private:
  ListMenuItem* next_ = nullptr;
  StateLooks looks_{kTextPressed};  // normal and hover
};

constexpr uint32_t kMenuHoverTint = 0xFF0000;    // blue in 0x00BBGGRR
constexpr uint32_t kMenuHoverBorder = 0xBB5B6C;
