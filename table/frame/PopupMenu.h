// The side panel's pop-up command list (the user list's row menu, the
// input bar's quick-set menu): the engine's list menu with items of their
// own look. Each item has three background colours by state (no pressed
// colour: pressing inverts the item), an optional 24-pixel icon column, an
// optional two-tone separator under it, an emphasis flag (weight 600 with
// one pixel of letter spacing) and a disabled look at opacity 0.3. A click
// sends the item's event to its target; a disabled item sends nothing. The
// menu hides itself when it loses the input focus.
//
// Portable.
#pragma once

#include <cstdint>

#include "engine/core/util/EventRecord.h"
#include "engine/imaging/ImageRecord.h"
#include "engine/widgets/ListMenu.h"
#include "engine/widgets/ListMenuItem.h"

class PopupMenuItem : public ListMenuItem {
 public:
  PopupMenuItem() = default;
  ~PopupMenuItem() override = default;

  // States 0 normal, 1 hover, 2 pressed, 3 disabled, then the separator
  // and the icon.
  void SetState(int32_t state) override;
  // Keeps the colour for the caption, then state 0.
  void SetTextColor(uint32_t color) override;

  void SetIcon(const ImageInfo& icon) { icon_ = icon; }
  // Keeps the flag and repaints in state 0.
  void SetSeparator(bool on);
  // Changes the caption's x only when x is above 0; answers the offset.
  int32_t SetCaptionOffset(int32_t x);
  // Keeps the flag and repaints in state 0, so the emphasis shows at once.
  void SetEmphasis(bool on);
  // Colours are 0x00BBGGRR; a pressed colour of 0 inverts instead.
  void SetBackgrounds(uint32_t normal, uint32_t hover, uint32_t pressed);
  void SetSeparatorColours(uint32_t upper, uint32_t lower);
  void SetSeparatorMargin(int32_t pixels) { margin_ = pixels; }
  // The icon's height when it is 1 to 23, else 24.
  int32_t GetIconSize() const;

  bool HasSeparator() const { return separator_; }
  bool HasEmphasis() const { return emphasis_; }
  int32_t GetCaptionOffset() const { return captionOffset_; }
  // Sets it as it is (the menu's centring may give 0 or less).
  void PlaceCaption(int32_t x) { captionOffset_ = x; }

 private:
  int32_t margin_ = 4;
  uint32_t textColour_ = 0;
  uint32_t normal_ = 0xF0F0F0;
  uint32_t hover_ = 0xCBDADC;
  uint32_t pressed_ = 0;
  uint32_t upper_ = 0xA0A0A0;
  uint32_t lower_ = 0xFFFFFF;
  bool separator_ = false;
  ImageInfo icon_;
  int32_t captionOffset_ = 40;
  bool emphasis_ = false;
};

class PopupMenu : public ListMenu {
 public:
  PopupMenu() = default;
  ~PopupMenu() override = default;

  // An item with its caption, click event {target, code, param, data},
  // caption colour and emphasis; the fourth value is not used (callers
  // pass 0). The menu is laid out again.
  PopupMenuItem* AddItem(const char* caption, const EventRecord* click, uint32_t colour, int32_t unused,
                         bool emphasis);
  // The last item added gets the separator; false without items.
  bool MarkLastSeparator();
  // Enables or disables every item whose click event goes to that target
  // with that code.
  void EnableByEvent(uint32_t target, uint32_t code, bool enabled);
  // Index 0 is the first item added; null past the end.
  PopupMenuItem* GetItem(int32_t index) const override;
  // The first item whose caption equals the text byte for byte.
  PopupMenuItem* FindItemByCaption(const char* text) const;
  int32_t CountItems() const;
  // Each of these sets the value on every item and repaints it in state 0.
  void SetItemBackgrounds(uint32_t normal, uint32_t hover, uint32_t pressed);
  void SetSeparatorColours(uint32_t upper, uint32_t lower);
  void SetSeparatorMargin(int32_t pixels);
  // A 1-pixel frame of that colour round the body.
  void DrawBorder(uint32_t colour);
  // Each caption centred by its byte count (a byte is half the font size
  // wide); the icon keeps its column.
  void CentreCaptions();

 private:
  template <typename F>
  void ForEachItem(F f) const;
};
