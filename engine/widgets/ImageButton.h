// A button drawn by a picture of four frames (0 normal, 1 hover, 2 pressed
// or checked, 3 disabled). A click sends the owner's record at once; with
// the fire-on-press flag the press sends it instead. With the Enter flag
// the button can take the focus and Enter clicks it. A caption canvas can
// be laid over the picture, sounds play on leave, enter and press, and the
// cursor can turn to a hand over the button.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/EventRecord.h"
#include "engine/widgets/ButtonBase.h"
#include "engine/imaging/ImageRecord.h"

class CanvasObject;
class PictureObject;

enum ImageButtonFlag : uint32_t {
  kButtonChecked = 0x1,      // the pressed frame stays
  kButtonFireOnPress = 0x2,  // the press sends the record, the click does not
  kButtonEnterKey = 0x4,     // focusable; Enter clicks the button
};

enum ImageButtonSound : int32_t {
  kSoundLeave = 0,
  kSoundEnter = 1,
  kSoundPress = 2,
  kSoundSpare = 3,  // kept, played by no event
};

enum ImageButtonFrame : uint16_t {
  kFrameNormal = 0,
  kFrameHover = 1,
  kFramePressed = 2,
  kFrameDisabled = 3,
};

class ImageButton : public ButtonBase {
 public:
  ImageButton() = default;
  ~ImageButton() override = default;

  int32_t GetType() const override { return 8; }
  // Makes the picture (frame 0, interactive, on its parent's layer, with
  // the extra picture flags, 4 for the alpha hit test) as the body, routes
  // its pointer events to the button and ORs in the button flags. A null
  // click record leaves the button silent. Answers the picture, null when
  // none could be made.
  virtual PictureObject* Create(const ImageInfo* image, const EventRecord* click, uint32_t buttonFlags,
                                uint32_t pictureFlags);
  virtual EventRecord* SetClickHandler(const EventRecord* record);
  virtual void SetImage(const ImageInfo* image, bool resize);
  // A transparent canvas of the picture's size over it, made on first call.
  virtual CanvasObject* GetCaptionCanvas();
  virtual void SetSound(int32_t index, const char* name);
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnMouseDown() override;
  void OnClick() override;
  virtual void ShowPressed();
  virtual void ShowNormal();
  bool HitTest(int32_t x, int32_t y) const override;
  virtual void SetFrame(uint16_t frame);
  virtual int32_t GetFrame() const;
  // Sends the record as it is (SendEvent refuses a target or code of 0).
  virtual void FireClick();
  // Draws a caption centred on the caption canvas, over what it holds.
  virtual void SetCaption(const char* text, uint32_t color, int32_t size);
  virtual void SetFireOnPress();
  virtual void ClearFireOnPress();
  virtual void SetChecked(bool checked);
  virtual bool IsChecked() const;
  // A value the owner keeps in the button.
  virtual void SetUserData(intptr_t value) { userData_ = value; }
  virtual intptr_t GetUserData() const { return userData_; }

  PictureObject* GetPicture() const { return picture_; }
  uint32_t GetButtonFlags() const { return flags_; }
  const EventRecord& GetClickRecord() const { return click_; }

 protected:
  SceneObject* Face() const override;
  // Frame 1 under the pointer, else frame 0.
  void ShowEnabledLook() override;
  void ShowDisabledLook() override;

 private:
  void PlayButtonSound(int32_t index);
  // Frame 1 when the pointer's point lies on the picture, else frame 0.
  uint16_t RestingFrame() const;

  CanvasObject* caption_ = nullptr;
  PictureObject* picture_ = nullptr;
  EventRecord click_;
  std::string sounds_[4];
  uint32_t flags_ = 0;
  intptr_t userData_ = 0;
};
