// A page of the widget gallery: a group of widgets built once under the
// gallery's scene, shown one page at a time, answering the window test's
// value queries. A page is one source file: a class deriving GalleryPage
// and a GalleryPageRegistration that gives its maker and its number (pages
// are shown in the order of their numbers); list the file in the
// gallery's CMakeLists.txt.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class AreaObject;
class SceneObject;

class GalleryPage {
 public:
  virtual ~GalleryPage() = default;
  // Builds the widgets under the scene; they start hidden.
  virtual void Build(AreaObject* scene) = 0;
  // Shows the page's objects (the page may act on being shown).
  virtual void Show();
  virtual void Hide();
  // The page's value for a key of its protocol, -1 when it has none.
  virtual int32_t Query(int32_t) { return -1; }

 protected:
  // An object the page shows and hides.
  void Keep(SceneObject* object) { objects_.push_back(object); }

 private:
  std::vector<SceneObject*> objects_;
};

using GalleryPageMaker = std::unique_ptr<GalleryPage> (*)();

// A static object of each page file registers its maker.
struct GalleryPageRegistration {
  GalleryPageRegistration(int32_t number, GalleryPageMaker make);
};

// The registered pages, made in the order of their numbers, with them.
struct GalleryPageEntry {
  int32_t number;
  std::unique_ptr<GalleryPage> page;
};
std::vector<GalleryPageEntry> MakeGalleryPages();
