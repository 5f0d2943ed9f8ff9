// The advert bar's web control: a CHtmlCtrl that turns the pages' private
// link schemes into LinkCommand objects (run later from its own window
// message), clicks a page's link by its text on request, and keeps a small
// load state: loadFailed once a navigation failed, loaded once a real page
// finished loading without a failure. Neither flag is ever cleared.
//
// Win32 only.
#pragma once

#include "table/dialogs/web/CFixHtmlView.h"
#include "table/dialogs/web/LinkCommand.h"

class CAdvertHtmlCtrl : public CHtmlCtrl, public LinkCommandOwner {
 public:
  // services: the application's link services (kept, not owned); may be
  // set later.
  explicit CAdvertHtmlCtrl(LinkServices* services = nullptr) : services_(services) {}
  void SetLinkServices(LinkServices* services) { services_ = services; }

  // Clicks every link of the shown page whose inner text equals text
  // (byte comparison of GBK strings).
  virtual void ClickLinkWithText(LPCSTR text);

  int LoadFailed() const { return loadFailed_; }
  int Loaded() const { return loaded_; }

  // LinkCommandOwner.
  bool PostLinkCommand(LinkCommand* command) override;
  void NavigateTo(const std::string& address) override;
  bool IsAddressAllowed(const std::string& address) override;
  LinkServices& Services() override;

 protected:
  void OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrame,
                         const std::string& postData, LPCSTR headers, BOOL* cancel) override;
  void OnDocumentComplete(LPCSTR url) override;
  // Marks the failure; the navigation is not cancelled. The browser's
  // NavigateError event reaches it through the view's event hook
  // (OnNavigateErrorEvent), which converts the event's variants.
  void OnNavigateError(LPCSTR url, LPCSTR frame, DWORD statusCode, BOOL* cancel) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnRunLinkCommand(WPARAM wParam);

 private:
  LinkServices* services_;
  int loadFailed_ = 0;
  int loaded_ = 0;
};
