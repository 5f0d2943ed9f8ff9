/*
 * Paints and manages the side panel's command list. SetState does an item's whole painting: it
 * prepares the canvas for the state, then draws caption, separator and icon. Some setters repaint
 * in state 0 at once, but SetBackgrounds, SetSeparatorColours, SetSeparatorMargin, SetIcon and
 * PlaceCaption only store their value, so a SetState call must follow before it shows. The menu's
 * own setters do both for each item, walking the list through ForEachItem, which passes over items
 * of another type.
 */
#include "table/frame/PopupMenu.h"

#include <cmath>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/WidgetEvents.h"

#undef DrawText

namespace {
constexpr uint32_t kPressedCaption = 0xFFFFFF;
constexpr double kDisabledAlpha = 0.3;
constexpr int32_t kIconColumn = 24;
}  // namespace

void PopupMenuItem::SetState(int32_t state) {
  CanvasObject* c = GetCanvas();
  // Without a canvas nothing is painted, but a value stored by a setter is kept for the next
  // paint.
  if (c == nullptr) return;
  const int32_t w = static_cast<int32_t>(c->GetWidth());
  const int32_t h = static_cast<int32_t>(c->GetHeight());
  // Centres the line by its font size: a height of 28 and a size of 12 give y = 8.
  const int32_t captionY = static_cast<int32_t>(h * 0.5 - FontSize() / 2);
  bool caption = true;
  switch (state) {
    case kTextNormal:
      c->SetBackColor(normal_);
      c->Clear();
      // Undoes the lower opacity that a disabled paint leaves on the canvas.
      c->SetAlpha(1.0);
      c->SetColor(textColour_, 1.0);
      c->SetSpacing(emphasis_ ? 1 : 0, -1);
      c->SetFont(FontSize(), emphasis_ ? 600 : 400, kWidgetFace);
      break;
    // Hover and pressed set neither font nor spacing; they rely on what an earlier state put on
    // the canvas.
    case kTextHover:
      c->SetBackColor(hover_);
      c->Clear();
      c->SetAlpha(1.0);
      c->SetColor(textColour_, 1.0);
      break;
    case kTextPressed:
      c->SetAlpha(1.0);
      // 0 stands for no pressed colour, so plain black cannot be chosen as one.
      if (pressed_ != 0) {
        c->SetBackColor(pressed_);
        c->Clear();
        c->SetColor(kPressedCaption, 1.0);
      } else {
        // Without a pressed colour the picture under the pointer is
        // inverted and no caption is drawn over it.
        c->InvertRect(0, 0, c->GetPixelWidth() - 1, c->GetPixelHeight() - 1);
        caption = false;
      }
      break;
    case kTextDisabled:
      // The disabled look has no background of its own and clears with the back colour set last.
      c->Clear();
      c->SetAlpha(kDisabledAlpha);
      c->SetColor(textColour_, 1.0);
      c->SetFont(FontSize(), 400, kWidgetFace);
      break;
    // An unknown state leaves the picture as it is: caption, separator and icon are not drawn
    // again.
    default:
      c->Refresh();
      return;
  }
  if (caption) c->DrawText(captionOffset_, captionY, Caption().c_str());
  if (separator_) {
    // The two lines borrow the canvas's colour, which is put back afterwards for later drawing.
    const uint32_t pen = c->GetColor();
    c->SetColor(upper_, 1.0);
    c->DrawLine(margin_, h - 2, w - margin_, h - 2);
    c->SetColor(lower_, 1.0);
    c->DrawLine(margin_, h - 1, w - margin_, h - 1);
    c->SetColor(pen, 1.0);
  }
  if (icon_.record != nullptr && icon_.height > 0) {
    const int32_t s = GetIconSize();
    // Centred in the space left of the caption: an offset of 40 and a size of 24 give x = 8.
    c->DrawImage(&icon_, (captionOffset_ - s) / 2, static_cast<int32_t>((h - s) * 0.5), s, s, 0.0, 1.0);
  }
  c->Refresh();
}

void PopupMenuItem::SetTextColor(uint32_t color) {
  textColour_ = color;
  if (CanvasObject* c = GetCanvas()) c->SetColor(color, 1.0);
  SetState(kTextNormal);
}

void PopupMenuItem::SetSeparator(bool on) {
  separator_ = on;
  SetState(kTextNormal);
}

int32_t PopupMenuItem::SetCaptionOffset(int32_t x) {
  if (x > 0) captionOffset_ = x;
  return captionOffset_;
}

void PopupMenuItem::SetEmphasis(bool on) {
  emphasis_ = on;
  SetState(kTextNormal);
}

void PopupMenuItem::SetBackgrounds(uint32_t normal, uint32_t hover, uint32_t pressed) {
  normal_ = normal;
  hover_ = hover;
  pressed_ = pressed;
}

void PopupMenuItem::SetSeparatorColours(uint32_t upper, uint32_t lower) {
  upper_ = upper;
  lower_ = lower;
}

int32_t PopupMenuItem::GetIconSize() const {
  // A height of 16 stays 16 and one of 32 is drawn at 24. A height of 0 also answers 24, but
  // SetState then draws no icon.
  return icon_.height >= 1 && icon_.height < kIconColumn ? icon_.height : kIconColumn;
}

PopupMenuItem* PopupMenu::AddItem(const char* caption, const EventRecord* click, uint32_t colour,
                                  int32_t unused, bool emphasis) {
  (void)unused;
  // The static_cast holds only while AppendItem answers the item it was given or null.
  auto* item = static_cast<PopupMenuItem*>(AppendItem(new PopupMenuItem(), caption, click, colour));
  if (item != nullptr) item->SetEmphasis(emphasis);
  return item;
}

template <typename F>
void PopupMenu::ForEachItem(F f) const {
  // GetNext is called after f, so f must not delete the item it receives.
  for (ListMenuItem* item = GetFirstItem(); item != nullptr; item = item->GetNext()) {
    if (auto* p = dynamic_cast<PopupMenuItem*>(item)) f(p);
  }
}

bool PopupMenu::MarkLastSeparator() {
  PopupMenuItem* last = nullptr;
  // The walk leaves the last match in place. Items marked earlier keep their separators, so
  // calling this between additions divides the list into groups.
  ForEachItem([&](PopupMenuItem* item) { last = item; });
  if (last == nullptr) return false;
  last->SetSeparator(true);
  return true;
}

void PopupMenu::EnableByEvent(uint32_t target, uint32_t code, bool enabled) {
  EnableItems(target, code, enabled);
}

PopupMenuItem* PopupMenu::GetItem(int32_t index) const {
  // Null also when the item found is not a PopupMenuItem.
  return dynamic_cast<PopupMenuItem*>(ListMenu::GetItem(index));
}

PopupMenuItem* PopupMenu::FindItemByCaption(const char* text) const {
  return dynamic_cast<PopupMenuItem*>(FindItem(text));
}

int32_t PopupMenu::CountItems() const {
  int32_t n = 0;
  ForEachItem([&](PopupMenuItem*) { ++n; });
  return n;
}

void PopupMenu::SetItemBackgrounds(uint32_t normal, uint32_t hover, uint32_t pressed) {
  ForEachItem([&](PopupMenuItem* item) {
    item->SetBackgrounds(normal, hover, pressed);
    item->SetState(kTextNormal);
  });
}

void PopupMenu::SetSeparatorColours(uint32_t upper, uint32_t lower) {
  ForEachItem([&](PopupMenuItem* item) {
    item->SetSeparatorColours(upper, lower);
    item->SetState(kTextNormal);
  });
}

void PopupMenu::SetSeparatorMargin(int32_t pixels) {
  ForEachItem([&](PopupMenuItem* item) {
    item->SetSeparatorMargin(pixels);
    item->SetState(kTextNormal);
  });
}

void PopupMenu::DrawBorder(uint32_t colour) {
  CanvasObject* body = GetCanvas();
  if (body == nullptr) return;
  // The colour is not stored, so the frame has to be asked for again once the body is cleared.
  body->DrawBorder(colour, 1);
  body->Refresh();
}

void PopupMenu::CentreCaptions() {
  ForEachItem([&](PopupMenuItem* item) {
    const double width = item->GetWidth();
    // Size 12 and 8 bytes make 48 pixels, so in an item 120 wide the caption starts at 36. A text
    // wider than the item gives a negative x, which PlaceCaption takes and SetCaptionOffset would
    // ignore.
    const double text = fontSize_ * static_cast<double>(item->GetCaption().size()) * 0.5;
    item->PlaceCaption(static_cast<int32_t>((width - text) * 0.5));
    item->SetState(kTextNormal);
  });
}
