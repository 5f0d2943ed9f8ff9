// The conventions the game's dialogs share (the safe box, its transfer
// dialogs, the key pad, the quick-amount dialog): the skin "系统信息框模板",
// the caption in 宋体 12 at (5, 6), a content canvas 15 pixels inside the
// client area, captioned image buttons that deliver {dialog, code} with the
// button sounds, the corner close button, centring on the drawing surface,
// and Close, which only hides the dialog.
//
// Portable.
#pragma once

#include <cstdint>

#include "engine/widgets/SkinDialog.h"

class CanvasObject;
class ImageButton;

extern const char kGameDialogSkin[];        // "系统信息框模板"
extern const char kGameDialogButton[];      // "系统通知框_按钮"
extern const char kGameDialogCloseButton[]; // "系统信息框_关闭"

class GameDialog : public SkinDialog {
 public:
  GameDialog() = default;
  ~GameDialog() override = default;

  void DrawCaption() override;
  // The client size the frame is built with; ignored unless both are
  // above 0. A frame already built is laid out again around it.
  void SetClientSize(int32_t clientWidth, int32_t clientHeight) override;
  int32_t ClientWidth() const { return clientWidth_; }
  int32_t ClientHeight() const { return clientHeight_; }
  // Deactivates and refreshes.
  virtual void Close();
  // The dialog's middle on the middle of the drawing surface.
  void CenterOnSurface();
  // Only the dialog's own buttons: the depth moves the whole dialog.
  void SetZ(double z) override { MoveZ(z - GetZ()); }

 protected:
  // Frame from the skin with that client size (SetClientSize), and the
  // caption.
  void BuildFrame(int32_t clientWidth, int32_t clientHeight, const char* caption);
  // A transparent canvas of (client - 30) on both axes, 15 pixels inside
  // the client area, made the content.
  CanvasObject* CreateInsetContent();
  // A captioned image button {this, code} added to the content (or to the
  // dialog when content is null), 0.02 above the dialog; its caption in
  // 宋体 at that size and weight 400 in colour 0x2E23. Centre at (cx, cy).
  ImageButton* AddButton(const char* image, const char* caption, uint32_t code, double cx,
                         double cy, int32_t captionSize = 12);
  // The corner close button delivering code.
  ImageButton* AddCornerClose(uint32_t code);
  // The OK/Cancel pair in one row at centre line y: OK's right edge 12
  // pixels left of the content's centre, Cancel's left edge 12 right of it.
  void AddOkCancel(uint32_t okCode, uint32_t cancelCode, double y);
  // A button {this, code} on the image at (cx, cy), 0.02 above the dialog,
  // with the button sounds; not yet added anywhere.
  ImageButton* MakeButton(const char* image, uint32_t code, double cx, double cy, intptr_t param = 0);
  // Width and height of an image of the skin (0 when absent).
  void ImageSize(const char* name, int32_t* w, int32_t* h);
  // Sends {0, code, 0, 0} at once to the object of that name; false when
  // none is registered.
  bool Deliver(const char* name, uint32_t code);
  // The client area's rectangle in scene coordinates.
  EngineRect ClientRectInScene() const;

 private:
  int32_t clientWidth_ = 0;
  int32_t clientHeight_ = 0;
};
