/*
 * Forwards image and tint changes to the object's image handle and adds up frame values over a
 * range.
 */
#include "engine/core/picture/PictureObject.h"

void PictureObject::SetImage(const ImageInfo* info, bool resize) {
  // Null resets the handle to default attributes and keeps the object's size.
  image_.SetAttributes(info ? *info : ImageInfo());
  if (resize && info) SetSizeClamped(info->width, info->height);
  Refresh();
}

void PictureObject::SetTint(uint32_t color) { image_.SetTint(color); }

uint32_t PictureObject::SumFrameValues(uint32_t from, uint32_t to) const {
  const uint32_t count = GetFrameCount();
  if (to < from) to += count;
  uint32_t sum = 0;
  for (uint32_t i = from; i < to; ++i) sum += image_.GetFrameValue(i);
  return sum;
}
