// The advert bar's web window: a real child window of the main window that
// lies over the engine's drawing and shows the advert page through the
// address filter. The Win32 form wraps the advert HTML control; tests give
// the bar a fake that records the calls.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

class AdvertWebView {
 public:
  virtual ~AdvertWebView() = default;

  // Creates the hidden child window ("AdvertBar", clipping its children,
  // at (0, 0, 10, 10)) with the address filter on and the allowed-domain
  // list file; false when no window could be made.
  virtual bool Create(const std::string& domainListFile) = 0;
  virtual bool Exists() const = 0;
  // Navigates with no flags, target, headers or post data.
  virtual void Navigate(const std::string& address) = 0;
  // Shows or hides the window and updates it.
  virtual void Show(bool show) = 0;
  // Moves and sizes the window (client coordinates of the main window),
  // repainting it.
  virtual void Move(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  // Clicks every link of the page whose text equals the text.
  virtual void ClickLinkWithText(const std::string& text) = 0;
  // Reloads the page completely.
  virtual void Reload() = 0;
};
