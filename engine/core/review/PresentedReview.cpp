/*
 * Copies the paint module's present buffer, clearing the top byte of each pixel, and hands it with
 * the scene to ReviewScreen.
 */
#include "engine/core/review/PresentedReview.h"

#include "engine/core/paint/MemoryPaintModule.h"

std::vector<uint32_t> PresentedScreen(const MemoryPaintModule& paint) {
  const int32_t w = paint.GetWidth(), h = paint.GetHeight();
  const uint32_t* present = paint.GetPresent();
  if (present == nullptr || w <= 0 || h <= 0) return {};
  std::vector<uint32_t> screen(present, present + size_t(w) * size_t(h));
  for (uint32_t& p : screen) p &= 0xFFFFFFu;
  return screen;
}

std::vector<std::string> ReviewPresented(const ObjectModule& objects, const MemoryPaintModule& paint,
                                         const ScreenRules& rules) {
  const std::vector<uint32_t> screen = PresentedScreen(paint);
  const int32_t w = paint.GetWidth(), h = paint.GetHeight();
  // Without pixels the scene is still reviewed: the null pointer makes ReviewScreen skip the
  // painting check and leave out nearby screen colours.
  return ReviewScreen(ReadScreen(objects, w, h, &paint.BackgroundInk()), screen.empty() ? nullptr : screen.data(),
                      rules);
}
