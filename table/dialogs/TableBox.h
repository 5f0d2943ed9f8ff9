// The base of the table's small boxes (notices, exit requests): a skinned
// dialog with a text canvas as its content, up to three buttons that each
// deliver the record their owner gave and then close the box, a countdown
// of whole seconds drawn in the lower right corner (the box closes itself
// silently when it runs out) and an optional picture beside the text.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/util/EventRecord.h"
#include "engine/widgets/SkinDialog.h"

class CanvasObject;
class ImageButton;

class TableBox : public SkinDialog {
 public:
  TableBox() = default;
  ~TableBox() override = default;

  int32_t HandleEvent(EventRecord* record) override;
  // The box's depth is its body's: the body (and the buttons) end at z.
  void SetZ(double z) override { MoveZ(z - GetZ()); }

  int32_t GetSecondsLeft() const { return secondsLeft_; }
  const std::string& GetText() const { return text_; }
  size_t GetButtonCount() const { return buttons_.size(); }
  ImageButton* GetButton(size_t index) const;
  // Clicks button index as the pointer would (tests, keyboard).
  void Press(size_t index);

 protected:
  // The skin picture (frame 0 the border, frame 1 the client fill), the
  // client size, the text and the picture drawn at the text's left.
  void Build(const char* skin, int32_t clientWidth, int32_t clientHeight, const std::string& text,
             const char* picture);
  // A button at (dx, dy) from the box's centre; a null record only closes.
  void AddButton(const char* picture, const EventRecord* record, double dx, double dy);
  void StartCountdown(int32_t seconds);
  // Draws the text, the picture and the seconds into the content canvas.
  virtual void DrawContent();
  // A button was pressed: deliver its record and close. Subclasses may
  // fill the record first.
  virtual void OnButton(size_t index, EventRecord* record);
  void Close();
  CanvasObject* Content() const { return content_; }

  std::string text_;
  std::string picture_;

 private:
  struct Slot {
    ImageButton* button;
    EventRecord record;
    double dx;
    double dy;
  };
  void PlaceButtons();

  CanvasObject* content_ = nullptr;
  std::vector<Slot> buttons_;
  int32_t secondsLeft_ = 0;
  uint64_t countdown_ = 0;
  bool closed_ = false;
};
