// The side panel's chat bar "ChatBox": its text view (ChatRichView) with the
// chat's background, the lines the panel writes, and the face picker that
// the panel's face button opens above the input bar.
//
// Portable.
#pragma once

#include <cstdint>

#include "table/frame/PanelBar.h"

class ChatRichView;
class CFacePicker;
class ImageButton;

// The picker lost the input focus (routed from its 19840353).
constexpr uint32_t kChatFacePickerFocusLost = 80001000;
// The face button's object name.
extern const char kFaceButtonName[];

class ChatBox : public PanelBar {
 public:
  ChatBox() = default;
  ~ChatBox() override = default;

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  // Sizes and paints the view: the top picture "SystemChatBox1" once, the
  // fill picture "SystemChatBox2" repeated down to the bottom (a fill of
  // no height draws nothing more).
  void Layout() override;
  virtual void ToggleFacePicker();
  // Fills the picker from the text resource "表情索引.text".
  virtual void LoadFaceIndex();
  // The picker's right edge 50 pixels inside the panel's, its bottom on
  // the input bar.
  virtual void PlaceFacePicker();
  virtual void Clear();
  virtual void AddLine(const char* text);
  // A line whose links always work (the downloaded system notice); from
  // the first one on, the font limit is 300.
  virtual void AddLinkedLine(const char* text);

  ChatRichView* GetView() const { return view_; }
  CFacePicker* GetFacePicker() const { return picker_; }

 private:
  ImageButton* FaceButton() const;

  ChatRichView* view_ = nullptr;
  CFacePicker* picker_ = nullptr;
};
