// An integer in an image font of ten digit frames, with an optional text
// suffix, that can count towards a target as a timed action of its own
// (any stop of the object's actions ends it). Characters without a glyph
// (a minus sign, the suffix's) leave an empty cell.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/EventRecord.h"
#include "engine/widgets/ImageText.h"

class ImageNumber : public ImageText {
 public:
  ImageNumber() = default;
  ~ImageNumber() override = default;

  // The digit strip's frames 0 to 9 as the glyphs of "0" to "9"; a cell is
  // two frames wide, so in fixed mode a digit takes one frame width.
  virtual void Create(const char* imageName, uint32_t flags);
  virtual int32_t GetValue() const { return value_; }
  virtual void SetValue(int32_t value);
  // Stores the suffix and shows it from the next change of value.
  virtual void SetSuffix(const char* text);
  virtual void ClearSuffix();
  virtual void AddValue(int32_t delta);
  virtual void Redraw();
  // Every interval (30 ms when 0) the value moves by |step| (1 when 0)
  // towards the target; the last step sets the target and posts the record.
  virtual void CountTo(int32_t target, int32_t step, uint32_t interval, const EventRecord* done);
  virtual void StopCounting();

  // The name other callers use for Create.
  void SetDigitImage(const char* imageName, uint32_t flags) { Create(imageName, flags); }
  const std::string& GetSuffix() const { return suffix_; }

 private:
  static int32_t CountStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);

  int32_t value_ = 0;
  std::string suffix_;
};
