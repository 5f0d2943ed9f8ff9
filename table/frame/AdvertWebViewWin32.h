// The advert bar's web window over the advert HTML control: a hidden child
// window of the main window named "AdvertBar", clipping its children,
// whose address filter lets only the allowed-domain list's hosts load.
//
// Win32 only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "table/frame/AdvertWebView.h"

class CAdvertHtmlCtrl;
class LinkServices;

class AdvertWebViewWin32 : public AdvertWebView {
 public:
  // parent: the main window, the control's parent; services: the
  // application's link services for the pages' own link schemes (kept,
  // not owned; null: those links do nothing).
  AdvertWebViewWin32(HWND parent, LinkServices* services);
  ~AdvertWebViewWin32() override;

  // False (logged) without a parent or when the window cannot be made.
  bool Create(const std::string& domainListFile) override;
  bool Exists() const override;
  void Navigate(const std::string& address) override;
  void Show(bool show) override;
  void Move(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void ClickLinkWithText(const std::string& text) override;
  // Navigates again to the shown page; nothing before the first page.
  void Reload() override;

  HWND Window() const;

 private:
  HWND parent_;
  std::unique_ptr<CAdvertHtmlCtrl> control_;
};
