// The HTML views of the table: CFixHtmlView, a view whose navigation can
// pass headers and post data and whose optional address filter cancels
// every navigation to a host the allowed-domain list does not hold; and
// CHtmlCtrl, the same view used as a plain child control that its owner
// keeps as a member (the object outlives its window).
//
// Win32 only.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/HtmlView.h"

class CFixHtmlView : public CHtmlView {
 public:
  // postLength 0 with post data: the data's string length.
  void Navigate(LPCSTR url, DWORD flags = 0, LPCSTR targetFrame = nullptr,
                LPCSTR headers = nullptr, LPCSTR postData = nullptr, DWORD postLength = 0);
  void EnableUrlFilter(BOOL flag) { urlFilterEnabled_ = flag ? 1 : 0; }
  void SetDomainListFile(LPCSTR path) { domainListFile_ = path ? path : ""; }

  // Whether the address may load (the list file is read on every call).
  virtual BOOL IsUrlAllowed(LPCSTR url);
  // Appends the list file's entries; answers the list's count.
  virtual int LoadDomainList(std::vector<std::string>* list);

 protected:
  void OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrame,
                         const std::string& postData, LPCSTR headers, BOOL* cancel) override;

  uint32_t urlFilterEnabled_ = 0;
  std::string domainListFile_;
};

class CHtmlCtrl : public CFixHtmlView {
 protected:
  void PostNcDestroy() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
