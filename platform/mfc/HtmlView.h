// Stand-in for the framework's HTML view: a small web view as a child
// window (the system's browser control needs an HTML engine that this
// machine lacks). It offers what the program's views call:
//
// - Navigate2 (address, flags, target frame, headers, post data, length):
//   the before-navigate hook runs first on the UI thread (cancel stops the
//   navigation). "about:blank" shows an empty page; "http" and "https"
//   addresses are fetched over WinInet on a worker thread (one navigation
//   at a time: a newer one drops the older one's result; at most 4 MiB;
//   GBK or UTF-8 pages, shown as GBK; redirects are followed through the
//   hook, so a filter sees every address); every other scheme, "javascript:"
//   included, loads nothing (there is no script engine).
// - When the page has arrived the view draws its title, text and
//   underlined links with GDI and calls the document-complete hook; an
//   HTTP status other than 200 or a WinInet failure fires the browser's
//   NavigateError event instead: its raw arguments (address and frame as
//   BSTR variants, the status or the WinInet error as a VT_I4 variant, a
//   VARIANT_BOOL cancel) go to the event hook, whose default converts them
//   and calls the navigation-error hook.
// - A click on a link navigates to it through the same hook; the document
//   object lists the links with their inner text and clicks one.
//
// Win32 only.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Wnd.h"

class CHtmlView;

// The loaded page as the program sees it: title and links, texts in GBK.
class CHtmlDocument {
 public:
  struct Link {
    std::string href;       // resolved against the page's address
    std::string innerText;  // GBK
  };

  const std::string& GetTitle() const { return title_; }
  const std::string& GetUrl() const { return url_; }
  long GetLinkCount() const { return static_cast<long>(links_.size()); }
  const Link* GetLink(long index) const;
  // Clicks link index: the view navigates to it through its hook. FALSE
  // for an index outside the links.
  BOOL ClickLink(long index);

 private:
  friend class CHtmlView;
  CHtmlView* view_ = nullptr;
  std::string url_;
  std::string title_;
  std::vector<Link> links_;
};

class CHtmlView : public CWnd {
 public:
  CHtmlView();
  ~CHtmlView() override;

  // Creates the view's child window (style gets WS_CHILD).
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
              CWnd* parent, UINT id);

  void Navigate2(LPCSTR url, DWORD flags = 0, LPCSTR targetFrame = nullptr,
                 LPCSTR headers = nullptr, LPCVOID postData = nullptr, DWORD postLength = 0);
  void Stop();

  // The shown page, null before the first one.
  CHtmlDocument* GetHtmlDocument() { return document_.get(); }
  std::string GetLocationURL() const { return document_ ? document_->url_ : std::string(); }
  // A fetch is under way.
  BOOL GetBusy() const { return busy_; }
  // Where link index was last drawn (client coordinates); FALSE when it
  // is not on screen.
  BOOL GetLinkRect(long index, RECT* rect) const;

  // The largest page body read.
  static constexpr size_t kPageLimit = 4u << 20;

  // One navigation's fetch, run by a worker thread (internal).
  struct Fetch;

 protected:
  // Before each navigation (UI thread); setting *cancel stops it.
  virtual void OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrame,
                                 const std::string& postData, LPCSTR headers, BOOL* cancel);
  // The page has arrived and is shown.
  virtual void OnDocumentComplete(LPCSTR url);
  // The page could not be loaded: status is the HTTP status or the
  // WinInet error.
  virtual void OnNavigateError(LPCSTR url, LPCSTR frame, DWORD statusCode, BOOL* cancel);
  // The browser's NavigateError event (dispatch id 271) with its raw
  // arguments; the default converts them and calls OnNavigateError, and
  // sets *cancel to VARIANT_TRUE when that stored a positive value.
  virtual void OnNavigateErrorEvent(LPDISPATCH browser, VARIANT* url, VARIANT* frame,
                                    VARIANT* statusCode, VARIANT_BOOL* cancel);
  // The text of a variant in the ANSI code page (empty when it has none).
  static std::string VariantText(const VARIANT* value);
  // The number of a variant (0 when it has none).
  static DWORD VariantNumber(const VARIANT* value);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A framework view deletes itself when its window goes; a view kept as a
  // member overrides this with an empty body.
  void PostNcDestroy() override;

 private:
  struct Box {
    RECT rect;
    int link;
  };
  friend class CHtmlDocument;
  friend DWORD WINAPI HtmlViewFetchThread(LPVOID);

  void StartFetch(const std::string& url, const std::string& headers, const std::string& post,
                  int redirects);
  void OnFetchDone(Fetch* fetch);
  // Fires the NavigateError event for url with the status or error.
  void RaiseNavigateError(const std::string& url, DWORD statusCode);
  void ShowEmpty(const std::string& url);
  void Paint(HDC dc);
  void FreeQueuedFetches();

  struct Page;
  std::unique_ptr<CHtmlDocument> document_;
  std::unique_ptr<Page> page_;
  std::vector<Box> boxes_;
  unsigned generation_ = 0;
  BOOL busy_ = FALSE;
  HFONT textFont_ = nullptr;
  HFONT titleFont_ = nullptr;
  HFONT linkFont_ = nullptr;
};
