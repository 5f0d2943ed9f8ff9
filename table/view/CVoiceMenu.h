// The phrase menu of the table's voice button: a list menu framed by the
// three "语音框" pictures whose entries (CVoiceBox) are drawn as faded
// captions that light up under the pointer. A click on an entry posts its
// event to the view, which sends the phrase.
//
// Portable. User-interface thread only.
#pragma once

#include <cstdint>

#include "engine/widgets/ListMenu.h"
#include "engine/widgets/ListMenuItem.h"

class GameObject;

// Events of the phrase menu to the view: a phrase chosen (parameter: its
// index), the menu dragged, the close button.
constexpr uint32_t kEvPhraseChosen = 80000162;
constexpr uint32_t kEvPhraseMenuDrag = 80000165;
constexpr uint32_t kEvPhraseMenuClose = 80000166;
// The menu's width whatever its entries.
constexpr int32_t kVoiceMenuWidth = 200;

class CVoiceBox : public ListMenuItem {
 public:
  CVoiceBox() = default;
  ~CVoiceBox() override = default;
  // 0 normal (faded), 1 under the pointer (bold, tinted, framed), 2 pressed
  // (the hover look inverted), 3 disabled.
  void SetState(int32_t state) override;
};

class CVoiceMenu : public ListMenu {
 public:
  CVoiceMenu() = default;
  ~CVoiceMenu() override = default;

  // The body canvas of one entry's size with the colour key; top layer.
  void Create(int32_t itemWidth, int32_t itemHeight, int32_t fontSize, uint32_t colourKey) override;
  // A new CVoiceBox at the end (white, no border), then Layout.
  ListMenuItem* AddItem(const char* text, const EventRecord* click, uint32_t textColor) override;
  // The same; the fourth value is not used.
  ListMenuItem* AddItem(const char* text, const EventRecord& click, uint32_t textColor, int32_t) {
    return AddItem(text, &click, textColor);
  }
  // 200 x (entries x item height + 62): the frame, then the entries from
  // 47 pixels below the top; without entries the menu hides.
  void Layout() override;
};

// The view's phrase menu: one entry per dialect phrase ("  " and the
// phrase, posting kEvPhraseChosen with its index to the view), a close
// button "X" at the upper right, dragging posting kEvPhraseMenuDrag;
// attached to the view, hidden, depth 10000.
CVoiceMenu* MakePhraseMenu(GameObject* view);
