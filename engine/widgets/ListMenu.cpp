/*
 * Keeps menu rows as a singly linked chain of items stacked over one canvas. Create sets the sizes
 * and the font that later items copy, so it precedes AddItem. AppendItem registers an item, makes
 * its face, ties it to the menu as a child and links it at the tail; Layout then fits the canvas
 * to the chain and places the rows. Lookups by index, caption or click record walk the same chain.
 */
#include "engine/widgets/ListMenu.h"

#include <cmath>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/ListMenuItem.h"
#include "engine/widgets/WidgetEvents.h"

namespace {
constexpr uint32_t kItemBack = 0xFFFFFF;
}

void ListMenu::Create(int32_t itemWidth, int32_t itemHeight, int32_t fontSize, uint32_t background) {
  itemWidth_ = itemWidth;
  itemHeight_ = itemHeight;
  fontSize_ = fontSize;
  canvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(itemWidth, itemHeight, background));
  if (canvas_) SetBody(canvas_, kWidgetBodyFlags);
  SetFocusable(true);
  SubscribeRoute(kEventFocusLost, GetId(), kEventDeactivate, 0, 0);
  SetTopLayer();
}

ListMenuItem* ListMenu::AddItem(const char* text, const EventRecord* click, uint32_t textColor) {
  return AppendItem(new ListMenuItem(), text, click, textColor);
}

ListMenuItem* ListMenu::AppendItem(ListMenuItem* item, const char* text, const EventRecord* click,
                                   uint32_t textColor) {
  Attach(item);
  // An item that could not be registered is deleted before it is linked, so the chain holds no
  // dead pointer.
  if (!item->IsRegistered()) {
    delete item;
    return nullptr;
  }
  item->Create(text, itemWidth_, itemHeight_, fontSize_, kItemBack, 0, click);
  item->SetZ(GetZ() + 0.01);
  item->SetTextColor(textColor);
  // The items go with the menu when it is destroyed.
  AddChild(item, kMenuItemFlags | kChildDestroy);
  // An item added while the menu is shown has missed the menu's own activation.
  if (IsActive()) item->Activate();
  if (!first_) {
    first_ = item;
  } else {
    ListMenuItem* last = first_;
    while (last->GetNext()) last = last->GetNext();
    last->SetNext(item);
  }
  Layout();
  return item;
}

void ListMenu::EnableItems(uint32_t targetId, uint32_t code, bool enabled) {
  // An item sends its own click record; its body's routes only lead back
  // to the item.
  for (ListMenuItem* item = first_; item; item = item->GetNext()) {
    const EventRecord& click = item->GetClickRecord();
    if (click.target == targetId && click.code == code) item->SetEnabled(enabled);
  }
}

void ListMenu::Layout() {
  int32_t n = 0;
  for (ListMenuItem* item = first_; item; item = item->GetNext()) ++n;
  if (n == 0 || !canvas_) {
    Deactivate();
    return;
  }
  const int32_t w = itemWidth_ + 2 * margin_;
  const int32_t h = itemHeight_ * n + 2 * margin_;
  canvas_->Resample(w, h);
  canvas_->SetSizeClamped(w, h);
  canvas_->Clear();
  canvas_->DrawBorder(0, 1);
  // Items are placed by their centres, and the edges are read after the resize. For 100 x 20
  // items, margin 2 and a canvas corner at 0, 0, the first centre is 52, 12 and the next 52, 32.
  // Adding 1 before halving rounds odd sizes up, and truncation keeps whole pixels.
  const double x = std::trunc(canvas_->GetLeft() + (itemWidth_ + 1) / 2 + margin_);
  double y = std::trunc(canvas_->GetTop() + (itemHeight_ + 1) / 2 + margin_);
  for (ListMenuItem* item = first_; item; item = item->GetNext()) {
    item->MoveTo(x, y);
    item->Refresh();
    y += itemHeight_;
  }
}

ListMenuItem* ListMenu::GetItem(int32_t index) const {
  if (index < 0) return nullptr;
  ListMenuItem* item = first_;
  // Stops at the chain's end, so an index equal to or beyond the number of items gives null.
  for (; item && index > 0; --index) item = item->GetNext();
  return item;
}

ListMenuItem* ListMenu::FindItem(const char* text) const {
  if (!text) return nullptr;
  for (ListMenuItem* item = first_; item; item = item->GetNext()) {
    if (item->GetCaption() == text) return item;
  }
  return nullptr;
}
