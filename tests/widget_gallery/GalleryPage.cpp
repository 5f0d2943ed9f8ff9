/*
 * Collects the page makers that static registrations hand in, makes the pages from them in number
 * order, and switches a page on or off by activating or deactivating its kept objects and
 * refreshing each one.
 */
#include "tests/widget_gallery/GalleryPage.h"

#include <algorithm>
#include <utility>

#include "engine/core/scene/SceneObject.h"

namespace {
std::vector<std::pair<int32_t, GalleryPageMaker>>& Makers() {
  // A function static is built on first use, so registrations in different source files can run in
  // any order at start-up.
  static std::vector<std::pair<int32_t, GalleryPageMaker>> makers;
  return makers;
}
}  // namespace

void GalleryPage::Show() {
  for (SceneObject* o : objects_) {
    o->Activate();
    o->Refresh();
  }
}

void GalleryPage::Hide() {
  for (SceneObject* o : objects_) {
    o->Deactivate();
    o->Refresh();
  }
}

GalleryPageRegistration::GalleryPageRegistration(int32_t number, GalleryPageMaker make) {
  Makers().push_back({number, make});
}

std::vector<GalleryPageEntry> MakeGalleryPages() {
  auto makers = Makers();
  // Sorts the copy, so the registered list keeps its own order.
  std::sort(makers.begin(), makers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<GalleryPageEntry> pages;
  for (const auto& [number, make] : makers) pages.push_back({number, make()});
  return pages;
}
