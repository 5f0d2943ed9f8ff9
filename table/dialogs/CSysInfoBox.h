// The table's general engine-drawn box: a skinned frame around a text area,
// one or two image buttons (OK, Cancel), an optional close button, an
// optional picture at the left of the text, an optional countdown that
// answers the box by itself, and an optional web link opened when the
// player confirms. A box never talks to the server: each answer sends the
// event record its maker handed in and removes the box (deferred); at most
// one answer is ever sent.
//
// The request boxes derive from it and replace its hooks (the virtual
// operations below, in their slot order).
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/EventRecord.h"
#include "engine/widgets/SkinDialog.h"

class CanvasObject;
class ImageButton;
class PictureObject;

#pragma push_macro("DrawText")
#undef DrawText

// Events a box sends to itself.
constexpr uint32_t kBoxCountdownTick = 80000001;
constexpr uint32_t kBoxOk = 80000002;
constexpr uint32_t kBoxCancel = 80000003;

class CSysInfoBox : public SkinDialog {
 public:
  // Create's flags.
  static constexpr uint32_t kTwoButtons = 0x01;
  static constexpr uint32_t kCountdownCancels = 0x04;
  static constexpr uint32_t kStylePicture = 0x10;
  static constexpr uint32_t kPictureLoops = 0x20;

  CSysInfoBox() = default;
  ~CSysInfoBox() override = default;

  // The countdown's tick, OK and Cancel; every event then goes on to the
  // dialog.
  int32_t HandleEvent(EventRecord* record) override;
  // The caption in "宋体" 12 at (5, 6) of the caption canvas.
  void DrawCaption() override;
  // The box's depth is its body's: the body and its parts move by the
  // difference.
  void SetZ(double z) override { MoveZ(z - GetZ()); }

  // Builds the box. ok and cancel may be null (an answer then sends
  // nothing); null images select the box's own OK and Cancel pictures.
  virtual void Create(const char* text, const EventRecord* ok, const EventRecord* cancel,
                      int32_t seconds, uint32_t flags, const char* pictureName, const char* okImage,
                      const char* cancelImage);
  virtual void CreateButtons(const EventRecord* ok, const EventRecord* cancel, const char* okImage,
                             const char* cancelImage);
  virtual ImageButton* CreateOkButton(const char* image);
  virtual ImageButton* CreateCancelButton(const char* image);
  virtual void CreateCloseButton();
  virtual void StartCountdown(int32_t seconds);
  virtual void SetPicture(const char* name);
  // May set the text area's size itself and answer true; false: the
  // default sizing (17 columns, at least 4 rows of the font size).
  virtual bool MeasureText(CanvasObject* canvas, const char* text, int32_t fontSize);
  virtual void DrawText(CanvasObject* canvas, const char* text);
  virtual int32_t GetButtonHeight();
  virtual int32_t GetTextHeight() const { return textHeight_; }
  virtual int32_t GetTextWidth() const { return textWidth_; }
  virtual int32_t GetTextColumns() const { return 17; }
  virtual int32_t GetTextRows() const { return 4; }
  // The engine's font size property (14 unless changed).
  virtual int32_t GetFontSize() const;
  virtual int32_t GetMargin() const { return GetFontSize() * 3 / 2; }
  virtual int32_t GetSpacing() const { return GetFontSize(); }
  virtual const char* GetTemplateName() const { return "系统信息框模板"; }
  // The caption the box is built with: the application's game title. (The
  // caption shown is SkinDialog::GetCaption; a maker may set another.)
  virtual std::string GetCaption() const;
  virtual void OnCountdownTick();
  virtual void OnOk();
  virtual void OnCancel();
  // The address OK opens (after Create); a nonzero signLink signs it.
  virtual void SetLink(const char* url, int32_t signLink);

  // State, for makers and tests.
  const std::string& GetText() const { return text_; }
  uint32_t GetStyle() const { return flags_; }
  int32_t GetSecondsLeft() const { return countdown_; }
  const std::string& GetLink() const { return link_; }
  int32_t GetLinkWord() const { return signLink_; }
  // OK and (with two buttons) Cancel; the close button is not counted.
  size_t GetButtonCount() const { return cancelButton_ != nullptr ? 2 : (okButton_ != nullptr ? 1 : 0); }
  // 0: OK, 1: Cancel (null when missing).
  ImageButton* GetButton(size_t index) const;
  ImageButton* GetCloseButton() const { return closeButton_; }
  CanvasObject* GetTextCanvas() const { return textCanvas_; }
  CanvasObject* GetCountdownNumber() const { return countdownNumber_; }
  PictureObject* GetPicture() const { return picture_; }
  // The answer a press of button index sends (tests, keyboard): 0 OK, 1
  // Cancel.
  void Press(size_t index);
  bool IsAnswered() const { return answered_; }

 protected:
  // Stops the countdown, sends the record when it holds one, removes the
  // box; later answers do nothing.
  void Answer(EventRecord* record);
  void SetTextSize(int32_t width, int32_t height) {
    textWidth_ = width;
    textHeight_ = height;
  }
  // Draws the number of the countdown (the base box's).
  void DrawCountdownNumber();
  ImageButton* MakeButton(const char* image, const char* fallback, uint32_t code);
  // The notice head of the request boxes: the title line in bold and the
  // two rules under it.
  void DrawNoticeHead(CanvasObject* canvas, const char* title);

  int32_t countdown_ = 0;
  EventRecord okEvent_{};
  EventRecord cancelEvent_{};

 private:
  std::string text_;
  uint32_t flags_ = 0;
  int32_t textWidth_ = 0;
  int32_t textHeight_ = 0;
  CanvasObject* textCanvas_ = nullptr;
  CanvasObject* countdownNumber_ = nullptr;
  ImageButton* okButton_ = nullptr;
  ImageButton* cancelButton_ = nullptr;
  ImageButton* closeButton_ = nullptr;
  PictureObject* picture_ = nullptr;
  std::string link_;
  int32_t signLink_ = 0;
  bool answered_ = false;
};

#pragma pop_macro("DrawText")
