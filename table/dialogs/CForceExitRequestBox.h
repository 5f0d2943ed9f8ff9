// This player asks the others to let him leave the running hand: the
// explanatory text and an edit box for the reason. OK hands the reason to
// the maker as a heap string (std::malloc) in the record's param, which the
// receiver frees; when the record cannot be delivered the box frees it.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/dialogs/CSysInfoBox.h"

#pragma push_macro("DrawText")
#undef DrawText

class EditBox;

class CForceExitRequestBox : public CSysInfoBox {
 public:
  CForceExitRequestBox() = default;
  ~CForceExitRequestBox() override = default;

  // Builds the box with no countdown and flags 0x05 (OK and Cancel; the
  // close button cancels).
  virtual void Show(const char* text, const EventRecord* ok, const EventRecord* cancel,
                    int32_t reasonLines);
  // The longest reason in bytes (the edit box keeps whole characters).
  virtual void SetReasonMaxLength(int32_t bytes);

  bool MeasureText(CanvasObject* canvas, const char* text, int32_t fontSize) override;
  void DrawText(CanvasObject* canvas, const char* text) override;
  void OnOk() override;

  // The caption the maker sets ("请求强退").
  void SetTitle(const char* title) { SetCaption(title); }
  // Replaces the edit box's text, as literal characters (tests, paste).
  void SetReason(const std::string& reason);
  // The reason as the edit box holds it.
  std::string GetReason() const;
  EditBox* GetReasonEdit() const { return reasonEdit_; }
  int32_t GetReasonLines() const { return reasonLines_; }

 private:
  EditBox* reasonEdit_ = nullptr;
  int32_t reasonLines_ = 3;
};

#pragma pop_macro("DrawText")
