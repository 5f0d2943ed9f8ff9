// A check box drawn by a two-frame picture (0 unchecked, 1 checked). Every
// left press flips it and posts one of the owner's two records, delivered
// on a later tick.
#pragma once

#include <cstdint>

#include "engine/core/util/EventRecord.h"
#include "engine/core/object/ProxyObject.h"
#include "engine/imaging/ImageRecord.h"

class PictureObject;

class CheckBox : public ProxyObject {
 public:
  CheckBox() = default;
  ~CheckBox() override = default;

  int32_t GetType() const override { return 6; }
  int32_t HandleEvent(EventRecord* record) override;

  // The picture as the body, showing the state; posts nothing. Any
  // non-zero state counts as checked. Answers the stored state.
  virtual int32_t Create(const ImageInfo* image, int32_t checked);
  virtual int32_t GetChecked() const { return checked_; }
  // Stores 1 for any non-zero value (0 otherwise); once created, shows it
  // and posts its record, even when the state does not change.
  virtual void SetChecked(int32_t checked);
  virtual void SetCheckedHandler(const EventRecord* record);
  virtual void SetUncheckedHandler(const EventRecord* record);
  virtual void Toggle();

  PictureObject* GetPicture() const { return picture_; }

 private:
  // Shows the state and posts its record when target and code are set.
  void ShowAndPost();

  int32_t checked_ = 0;
  EventRecord checkedRecord_;
  EventRecord uncheckedRecord_;
  PictureObject* picture_ = nullptr;
};
