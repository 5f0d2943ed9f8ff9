// A scene object that shows a shared image of the paint module's cache,
// with frame selection for animations (type code 2).
#pragma once

#include <cstdint>

#include "engine/core/scene/SceneObject.h"
#include "engine/imaging/ImageFrameHandle.h"

class PictureObject : public SceneObject {
 public:
  PictureObject() = default;
  ~PictureObject() override = default;

  int32_t GetType() const override { return 2; }
  CImageFrameHandle* GetImage() const override { return const_cast<CImageFrameHandle*>(&image_); }

  // Shows the image (null shows nothing); with resize the object takes the
  // image's size.
  virtual void SetImage(const ImageInfo* info, bool resize);
  virtual void SetTint(uint32_t color);

  uint32_t GetFrameCount() const { return image_.GetFrameCount(); }
  int32_t GetFrame() const { return image_.GetFrame(); }
  uint32_t GetTotalFrameValue() const { return image_.GetTotalFrameValue(); }
  uint32_t GetFrameValue(uint16_t i) const { return image_.GetFrameValue(i); }
  // Sum of the values of frames from .. to - 1 (to below from wraps once).
  uint32_t SumFrameValues(uint32_t from, uint32_t to) const;
  uint32_t SetFrame(uint16_t n) { return image_.SetFrame(n); }
  uint32_t SelectFrameByTime(uint32_t time, uint32_t frame) { return image_.SelectFrameByTime(time, frame); }
  uint32_t NextFrame() { return image_.NextFrame(); }

 private:
  CImageFrameHandle image_;
};
