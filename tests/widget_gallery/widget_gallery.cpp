// The widget gallery: a host window whose scene loads the widget pack made
// by the build and shows the widgets one page at a time (each page one
// source file, see GalleryPage.h).
//
//   widget-gallery.exe [--pack file.kjr] [--shots dir] [--page number]
//
// Messages a test can send the window (found by its title): see
// GalleryProtocol.h.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/host/LumenvarWnd.h"
#include "engine/core/object/AreaObject.h"
#include "engine/core/util/AppDir.h"
#include "tests/widget_gallery/GalleryPage.h"
#include "tests/widget_gallery/GalleryProtocol.h"
#include "tests/window_support/WindowProgram.h"
#include "tests/window_support/WindowShot.h"

namespace {

// The root scene: builds every page on its first layout, then shows one.
class GalleryScene : public AreaObject {
 public:
  GalleryScene(std::string pack, int32_t firstPage) : pack_(std::move(pack)), shown_(firstPage) {}
  void OnLayout() override {
    if (built_) return;
    built_ = true;
    LoadResourcePack(pack_.c_str());
    FillBackground(0x303030);
    pages_ = MakeGalleryPages();
    for (GalleryPageEntry& e : pages_) e.page->Build(this);
    const int32_t first = shown_;
    shown_ = -1;
    if (!ShowPage(first) && !pages_.empty()) ShowPage(pages_.front().number);
  }
  bool ShowPage(int32_t number) {
    GalleryPage* next = Find(number);
    if (!next) return false;
    if (GalleryPage* current = Find(shown_)) current->Hide();
    shown_ = number;
    next->Show();
    RefreshPointer();
    return true;
  }
  int32_t Query(int32_t key) {
    GalleryPage* page = Find(shown_);
    return page ? page->Query(key) : -1;
  }

 private:
  GalleryPage* Find(int32_t number) {
    for (GalleryPageEntry& e : pages_) {
      if (e.number == number) return e.page.get();
    }
    return nullptr;
  }

  std::string pack_;
  int32_t shown_;
  bool built_ = false;
  std::vector<GalleryPageEntry> pages_;
};

class GalleryWindow : public CLumenvarWnd {
 public:
  std::string shotDir;
  GalleryScene* scene = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case kGalleryShotMessage:
        return WriteWindowShot(m_hWnd, GetWidth(), GetHeight(),
                               shotDir + "\\gallery-" + std::to_string(wParam) + ".png")
                   ? 1
                   : 0;
      case kGalleryPageMessage:
        return scene && scene->ShowPage(static_cast<int32_t>(wParam)) ? 1 : 0;
      case kGalleryQueryMessage:
        return scene ? scene->Query(static_cast<int32_t>(wParam)) : -1;
      case WM_DESTROY: {
        LRESULT r = CLumenvarWnd::WindowProc(message, wParam, lParam);
        PostQuitMessage(0);
        return r;
      }
      default:
        return CLumenvarWnd::WindowProc(message, wParam, lParam);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string pack = QueryProgramDirectory() + "widgets.kjr";
  std::string shots = ".";
  int32_t page = kPageButtons;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--pack")) pack = argv[i + 1];
    else if (!std::strcmp(argv[i], "--shots")) shots = argv[i + 1];
    else if (!std::strcmp(argv[i], "--page")) page = std::atoi(argv[i + 1]);
  }
  GalleryWindow window;
  window.shotDir = shots;
  if (!OpenProgramWindow(window, "widget-gallery", kGalleryWindowTitle, kGalleryClientWidth, kGalleryClientHeight)) return 1;
  window.scene = new GalleryScene(pack, page);
  window.Initialize(window.scene, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
