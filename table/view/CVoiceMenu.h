// The quick-phrase menu of the voice button: a list menu of the dialect
// phrases. Least form: the engine's list menu as it draws itself.
//
// Portable. User-interface thread only.
#pragma once

#include "engine/widgets/ListMenu.h"

class CVoiceMenu : public ListMenu {
 public:
  CVoiceMenu() = default;
  ~CVoiceMenu() override = default;
};
