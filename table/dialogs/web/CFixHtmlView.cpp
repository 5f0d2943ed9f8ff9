/*
 * Adds an optional host filter to the HTML view's navigation. When the filter is on, the
 * before-navigation event checks the address against the list loaded from the domain file, and a
 * refused address is cancelled before the base view sees it. The child control variant differs
 * here only in how it answers mouse activation.
 */
#include "table/dialogs/web/CFixHtmlView.h"

#include <cstring>

#include "net/QefKeySettings.h"
#include "net/QefLog.h"
#include "table/dialogs/web/DomainList.h"
#include "table/dialogs/web/UrlFilter.h"
#include "table/dialogs/web/UrlQuery.h"

void CFixHtmlView::Navigate(LPCSTR url, DWORD flags, LPCSTR targetFrame, LPCSTR headers,
                            LPCSTR postData, DWORD postLength) {
  // strlen stops at the first NUL, so post data that contains NUL bytes needs its length passed
  // in.
  if (postData != nullptr && postLength == 0) {
    postLength = static_cast<DWORD>(std::strlen(postData));
  }
  Navigate2(url, flags, targetFrame, headers, postData, postLength);
}

BOOL CFixHtmlView::IsUrlAllowed(LPCSTR url) {
  // The list is fetched through the virtual LoadDomainList, so a derived class can supply entries
  // from another source.
  return IsUrlAllowedBy(url ? url : "", [this](std::vector<std::string>* list) {
           return static_cast<size_t>(LoadDomainList(list));
         })
             ? TRUE
             : FALSE;
}

int CFixHtmlView::LoadDomainList(std::vector<std::string>* list) {
  return static_cast<int>(LoadDomainListFile(domainListFile_.c_str(), QefDomainListKey(), list));
}

void CFixHtmlView::OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrame,
                                     const std::string& postData, LPCSTR headers, BOOL* cancel) {
  // The switch is tested first, so the list file is not read while the filter is off.
  if (urlFilterEnabled_ && !IsUrlAllowed(url)) {
    QefLogWrite("web view: %s is not on the allowed list", AddressForLog(url ? url : "").c_str());
    *cancel = TRUE;
    return;
  }
  CHtmlView::OnBeforeNavigate2(url, flags, targetFrame, postData, headers, cancel);
}

LRESULT CHtmlCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A control inside another window: no view activation on a click.
  if (message == WM_MOUSEACTIVATE) return Default();
  return CFixHtmlView::WindowProc(message, wParam, lParam);
}
