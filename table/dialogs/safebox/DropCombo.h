// The amount input of the save and take dialogs: a framed digits edit with
// a drop button that opens a list of up to six recent texts, oldest first.
// Choosing a text puts it in the edit. Made with new and attached to its
// dialog (the engine runs OnCreate), then added to a parent.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object/ProxyObject.h"
#include "engine/widgets/ListMenu.h"

class CanvasObject;
class ImageButton;
class NumberEdit;

// A list menu whose items can be removed by caption.
class DropList : public ListMenu {
 public:
  DropList() = default;
  ~DropList() override = default;
  // Unlinks and destroys (deferred) the first item whose caption is the
  // text, byte for byte; lays the list out again in every case.
  virtual void RemoveItem(const char* text);
};

class DropCombo : public ProxyObject {
 public:
  static constexpr size_t kMaxItems = 6;

  DropCombo() = default;
  ~DropCombo() override = default;

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  virtual void Layout();
  virtual void SetWidth(int32_t w);
  // Inserts at the caret (no clearing first), then takes the focus.
  virtual void SetText(const char* text);
  virtual void Clear();
  // Appends a text to the list; at six the oldest goes first.
  virtual void AddItem(const char* text);
  virtual void ToggleList();
  virtual void SetFocus();
  virtual std::string GetText() const;
  void SetMaxLength(int32_t n);

  DropList* GetList() const { return list_; }
  NumberEdit* GetEdit() const { return edit_; }
  ImageButton* GetButton() const { return button_; }
  // The texts of the list, oldest first.
  std::vector<std::string> GetItems() const;

 private:
  struct Item {
    uint32_t serial;  // what the item's click names
    std::string text;
  };

  int32_t width_ = 0;
  NumberEdit* edit_ = nullptr;
  ImageButton* button_ = nullptr;
  DropList* list_ = nullptr;
  CanvasObject* frame_ = nullptr;
  CanvasObject* body_ = nullptr;
  std::vector<Item> items_;
  uint32_t nextSerial_ = 1;
};
