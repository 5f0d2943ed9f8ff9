/*
 * Builds a popup menu of chat phrases for a view and draws its entries. MakePhraseMenu attaches
 * the menu, fills it from the dialect phrase table and adds a close button; AddItem chains each
 * new entry to the end of the list, and Layout then resizes and redraws the whole frame for the
 * new count. Clicks and drags go to the view as events, so nothing here sends a phrase or hides
 * the menu on close.
 */
#include "table/view/CVoiceMenu.h"

#include <cmath>
#include <cstdio>

#include "engine/core/object/GameObject.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/view/ChatTables.h"

namespace {

constexpr uint32_t kEntryFlags = 0x198028;
constexpr uint32_t kEntryBack = 0xFFFFFF;
constexpr uint32_t kHoverTint = 0xFF0000;
constexpr uint32_t kHoverBorder = 0xBB5B6C;
constexpr uint32_t kPhraseColour = 0x353504;
// The frame: the top picture's height, the bottom's, and the room the
// frame takes beside the entries.
constexpr int32_t kMiddleTop = 53;
constexpr int32_t kBottomHeight = 19;
// The 62 pixels are 47 above the first entry and 15 below the last.
constexpr int32_t kFrameExtra = 62;
constexpr int32_t kEntriesTop = 47;
constexpr int32_t kEntriesLeft = 14;
constexpr uint32_t kInDrag = 19840331;

}  // namespace

void CVoiceBox::SetState(int32_t state) {
  CanvasObject* c = GetCanvas();
  if (c == nullptr) return;
  const std::string caption = Caption();
  switch (state) {
    case kTextNormal:
      c->Clear();
      c->SetAlpha(0.6);
      c->SetFont(FontSize(), 400, "宋体");
      c->DrawText(0, 3, caption.c_str());
      break;
    case kTextHover:
      c->SetFont(FontSize(), 700, "宋体");
      c->Clear();
      c->SetAlpha(1.0);
      c->DrawText(0, 3, caption.c_str());
      c->Tint(kHoverTint, 0.2);
      c->DrawBorder(kHoverBorder, 1);
      break;
    case kTextPressed:
      c->SetAlpha(1.0);
      // Pressed inverts what is already on the canvas instead of redrawing the caption, so its
      // look depends on the state drawn before it.
      c->InvertRect(0, 0, c->GetPixelWidth(), c->GetPixelHeight());
      break;
    case kTextDisabled:
      c->Clear();
      c->SetFont(FontSize(), 400, "宋体");
      c->SetAlpha(0.3);
      c->DrawText(0, 3, caption.c_str());
      break;
    default:
      break;
  }
  c->Refresh();
}

void CVoiceMenu::Create(int32_t itemWidth, int32_t itemHeight, int32_t fontSize, uint32_t colourKey) {
  // The list menu's body, focus and focus-loss hiding, over the colour key.
  ListMenu::Create(itemWidth, itemHeight, fontSize, colourKey);
}

ListMenuItem* CVoiceMenu::AddItem(const char* text, const EventRecord* click, uint32_t textColor) {
  CVoiceBox* entry = new CVoiceBox();
  Attach(entry);
  // Registration can fail; the entry is then deleted before it enters the list, and the caller
  // gets null.
  if (!entry->IsRegistered()) {
    delete entry;
    return nullptr;
  }
  entry->Create(text, itemWidth_, itemHeight_, fontSize_, kEntryBack, 0, click);
  entry->SetZ(GetZ() + 0.01);
  entry->SetTextColor(textColor);
  AddChild(entry, kEntryFlags);
  // An entry added while the menu is showing is shown at once.
  if (IsActive()) entry->Activate();
  if (first_ == nullptr) {
    first_ = entry;
  } else {
    ListMenuItem* last = first_;
    while (last->GetNext() != nullptr) last = last->GetNext();
    last->SetNext(entry);
  }
  Layout();
  return entry;
}

void CVoiceMenu::Layout() {
  int32_t n = 0;
  for (ListMenuItem* item = first_; item != nullptr; item = item->GetNext()) ++n;
  if (n == 0 || canvas_ == nullptr) {
    Deactivate();
    return;
  }
  // Ten entries of 20 pixels give H = 262; the middle picture is then stretched over 262 - 53 - 19
  // = 190 pixels between the other two.
  const int32_t H = itemHeight_ * n + kFrameExtra;
  canvas_->Resample(kVoiceMenuWidth, H);
  canvas_->SetSizeClamped(kVoiceMenuWidth, H);
  canvas_->Clear();
  ImageInfo top, middle, bottom;
  GetResource(&top, "语音框_1", 0);
  GetResource(&middle, "语音框_2", 0);
  GetResource(&bottom, "语音框_3", 0);
  canvas_->DrawImage(&top, 0, 0, -1, -1, 0.0, 1.0);
  canvas_->DrawImage(&middle, 0, kMiddleTop, kVoiceMenuWidth, H - kMiddleTop - kBottomHeight, 0.0,
                     1.0);
  canvas_->DrawImage(&bottom, 0, H - kBottomHeight, -1, -1, 0.0, 1.0);
  canvas_->Refresh();
  // MoveTo is given centres, so half an entry is added to each offset: entries of 173 x 20 sit at
  // left + 87 + 14, the first at top + 10 + 47, each later one 20 lower.
  const double x = std::trunc(canvas_->GetLeft() + (itemWidth_ + 1) / 2 + kEntriesLeft);
  double y = std::trunc(canvas_->GetTop() + (itemHeight_ + 1) / 2 + kEntriesTop);
  for (ListMenuItem* item = first_; item != nullptr; item = item->GetNext()) {
    item->MoveTo(x, y);
    item->Refresh();
    y += itemHeight_;
  }
}

CVoiceMenu* MakePhraseMenu(GameObject* view) {
  if (view == nullptr) return nullptr;
  CVoiceMenu* menu = new CVoiceMenu();
  view->Attach(menu);
  if (!menu->IsRegistered()) {
    delete menu;
    return nullptr;
  }
  menu->Create(173, 20, 12, kWidgetTransparent);
  menu->SetTopLayer();
  // Set before the entries are added, since AddItem derives their depth from the menu's: 10000.01.
  menu->SetZ(10000.0);
  if (CanvasObject* body = menu->GetCanvas()) {
    body->SubscribeRoute(kInDrag, view->GetId(), kEvPhraseMenuDrag, 0, 0);
  }
  for (size_t i = 0; i < kDialectChatPhraseCount; ++i) {
    char text[128];
    // A phrase longer than 125 bytes is cut: the two spaces and the terminator share the 128 bytes
    // with it.
    std::snprintf(text, sizeof(text), "  %s", kDialectChatPhrases[i]);
    const EventRecord click = MakeEventRecord(view->GetId(), kEvPhraseChosen, static_cast<intptr_t>(i));
    menu->AddItem(text, &click, kPhraseColour);
  }
  ImageButton* close = new ImageButton();
  menu->Attach(close);
  if (close->IsRegistered()) {
    ImageInfo x;
    menu->GetResource(&x, "X", 0);
    const EventRecord click = MakeEventRecord(view->GetId(), kEvPhraseMenuClose);
    close->Create(&x, &click, 0, 0);
    close->SetSound(1, "SndTouchButton");
    close->SetSound(2, "SndHitButton");
    close->SetZ(menu->GetZAbove());
    const SceneObject* body = menu->GetCanvas();
    // Placed after the loop, because each AddItem resizes the body the button is aligned to.
    if (body != nullptr) close->MoveTo(body->GetRight() - 26, body->GetTop() + 30);
    menu->AddChild(close, kWidgetBodyFlags);
  }
  menu->Deactivate();
  return menu;
}
