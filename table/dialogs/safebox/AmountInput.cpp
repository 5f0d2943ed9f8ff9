/*
 * Lays out a framed digits input made of a body, a frame and an edit, and passes text, focus and
 * flag calls on to the edit. OnCreate has to build the parts first: until then the size setters
 * only store their numbers and the edit calls do nothing. Once the parts exist, a size change goes
 * through Rebuild, which redraws them around the body's position.
 */
#include "table/dialogs/safebox/AmountInput.h"

#include "engine/core/picture/CanvasObject.h"
#include "table/dialogs/safebox/InputFrame.h"
#include "table/dialogs/safebox/NumberEdit.h"

void AmountInput::OnCreate() {
  InputParts parts;
  // On failure the part pointers stay null, which the later methods test for.
  if (!BuildInputParts(this, 4, &parts)) return;
  body_ = parts.body;
  frame_ = parts.frame;
  edit_ = parts.edit;
  FillFrame(2, 2, body_->GetPixelWidth() - 2, body_->GetPixelHeight() - 2, kInputEditBackground);
}

void AmountInput::SetSize(int32_t w, int32_t h) {
  if (w < 0 || h < 0) return;
  width_ = w;
  height_ = h;
  Rebuild();
}

void AmountInput::SetWidth(int32_t w) {
  if (w < 0) return;
  width_ = w;
  Rebuild();
}

void AmountInput::SetHeight(int32_t h) {
  if (h < 0) return;
  height_ = h;
  Rebuild();
}

void AmountInput::Rebuild() {
  if (body_ == nullptr) return;
  ImageInfo image;
  GetResource(&image, kInputFrameImage, 0);
  // A size of 0 is replaced by the image's and kept, so a later SetHeight leaves that width alone.
  // Without an image record it becomes 120 by 24.
  if (width_ == 0) width_ = image.record != nullptr ? image.width : 120;
  if (height_ == 0) height_ = image.record != nullptr ? image.height : 24;
  const double x = body_->GetX(), y = body_->GetY();
  body_->Resample(width_, height_);
  body_->SetSizeClamped(width_, height_);
  body_->Clear();
  body_->Refresh();
  if (frame_ != nullptr) {
    frame_->Resample(width_, height_);
    frame_->SetSizeClamped(width_, height_);
    frame_->Clear();
    DrawInputFrameNine(frame_, image);
    frame_->MoveTo(x, y);
    frame_->Activate();
    frame_->Refresh();
  }
  if (edit_ != nullptr) {
    // At 100 by 24 the edit is 96 wide and 14 high, or 20 high when flag 0x4 is set.
    const int32_t editHeight = (edit_->GetFlags() & 0x4) ? height_ - 4 : 14;
    edit_->Relayout(width_ - 4, editHeight);
    edit_->MoveTo(x, y);
    edit_->Activate();
    edit_->Refresh();
  }
  // Clearing the frame above also wiped the old fill, so it is drawn again, two pixels in from the
  // edges.
  FillFrame(2, 2, width_ - 2, height_ - 2, kInputEditBackground);
}

void AmountInput::FillFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  FillInputFrame(frame_, left, top, right, bottom, colour);
}

void AmountInput::SetFocus() {
  if (edit_ != nullptr) edit_->SetFocus();
}

void AmountInput::Clear() {
  if (edit_ != nullptr) edit_->Clear();
}

void AmountInput::SetText(const char* text) {
  if (edit_ == nullptr) return;
  edit_->InsertText(text);
  edit_->SetFocus();
}

std::string AmountInput::GetText() const { return edit_ != nullptr ? edit_->Text() : std::string(); }

void AmountInput::SetMaxLength(int32_t n) {
  if (edit_ != nullptr) edit_->SetMaxLength(n);
}

void AmountInput::SetEditFlags(uint32_t flags) {
  if (edit_ != nullptr) edit_->SetEditFlags(flags);
}

uint32_t AmountInput::GetEditFlags() const { return edit_ != nullptr ? edit_->GetEditFlags() : 0; }
