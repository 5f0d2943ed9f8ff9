// A pop-up list of menu items over a framed body canvas. The owner places
// and shows it; it closes itself when it loses the keyboard focus. Its
// sizes, body and item chain are open to subclasses, which may walk and
// unlink the chain.
#pragma once

#include <cstdint>

#include "engine/core/util/EventRecord.h"
#include "engine/core/object/ProxyObject.h"

class CanvasObject;
class ListMenuItem;

class ListMenu : public ProxyObject {
 public:
  ListMenu() = default;
  ~ListMenu() override = default;

  // The body canvas of one item's size; focusable, on its parent's layer;
  // focus loss deactivates it.
  virtual void Create(int32_t itemWidth, int32_t itemHeight, int32_t fontSize, uint32_t background);
  // A new item at the end of the chain (white, black border, the click
  // record sent on a click, the caption in textColor), then Layout.
  virtual ListMenuItem* AddItem(const char* text, const EventRecord* click, uint32_t textColor);
  // Enables or disables each item whose click record goes to targetId
  // with code.
  virtual void EnableItems(uint32_t targetId, uint32_t code, bool enabled);
  // Sizes and frames the body for the items and stacks them top-down;
  // without items the menu hides.
  virtual void Layout();
  virtual ListMenuItem* GetItem(int32_t index) const;
  // The first item whose caption is exactly the text.
  virtual ListMenuItem* FindItem(const char* text) const;

  CanvasObject* GetCanvas() const { return canvas_; }
  ListMenuItem* GetFirstItem() const { return first_; }

 protected:
  // Registers a new item (which it deletes when registration fails),
  // makes its face, joins the menu and the end of the chain, then Layout;
  // the item, or null.
  ListMenuItem* AppendItem(ListMenuItem* item, const char* text, const EventRecord* click,
                           uint32_t textColor);

  int32_t itemWidth_ = 0;
  int32_t itemHeight_ = 0;
  int32_t fontSize_ = 12;
  int32_t margin_ = 2;
  ListMenuItem* first_ = nullptr;
  CanvasObject* canvas_ = nullptr;
};
