/*
 * Shows simple web pages in a window, loading each on a worker thread. Navigate2 asks the
 * OnBeforeNavigate2 hook and starts a Fetch; the worker downloads and parses it, then posts it
 * back, and OnFetchDone follows a redirect, reports an error or installs the new page and
 * document. The worker touches only its Fetch, so the view's members need no lock. generation_
 * ties the two sides together: whatever makes a running load obsolete raises it, and a result with
 * an older number is dropped. Paint lays the page out and records the link boxes that the mouse
 * handling uses.
 */
#include "platform/mfc/HtmlView.h"

#include <wininet.h>

#include <cstring>

#include "platform/mfc/HtmlReader.h"
#include "platform/mfc/HttpConnection.h"

namespace {

// The worker's result, posted to the view (wParam the fetch).
constexpr UINT kWmFetchDone = WM_APP + 0x2F1;
// Set separately for connecting, sending and receiving, so a whole load may take longer than these
// 10 seconds.
constexpr DWORD kTimeoutMs = 10000;
// The first request carries the count 0, so five redirects are followed and a sixth is reported as
// an error with its 3xx status.
constexpr int kRedirectLimit = 5;
constexpr int kMargin = 6;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return text.size() >= n && _strnicmp(text.c_str(), prefix, n) == 0;
}

bool ValidUtf8(const std::string& s) {
  // With this flag the call returns 0 on a malformed sequence. It also returns 0 for empty input,
  // which is why that case is tested apart.
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(),
                               static_cast<int>(s.size()), nullptr, 0) > 0 ||
         s.empty();
}

std::string Convert(const std::string& s, UINT from, UINT to) {
  // Goes through UTF-16, as Windows has no direct call between two code pages. An empty string
  // must leave here, since the API treats length 0 as an error.
  if (s.empty()) return s;
  int wide = ::MultiByteToWideChar(from, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (wide <= 0) return std::string();
  std::wstring w(static_cast<size_t>(wide), L'\0');
  ::MultiByteToWideChar(from, 0, s.data(), static_cast<int>(s.size()), &w[0], wide);
  int bytes = ::WideCharToMultiByte(to, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(to, 0, w.data(), wide, &out[0], bytes, nullptr, nullptr);
  return out;
}

constexpr UINT kCodePageGbk = 936;

}  // namespace

// The page in drawing form: texts in GBK.
struct CHtmlView::Page {
  std::string title;
  std::vector<HtmlRun> runs;
};

// One load, request and results together. It has one owner at a time: StartFetch until the thread
// runs, then the worker, then the posted message, and at last OnFetchDone or FreeQueuedFetches,
// which delete it.
struct CHtmlView::Fetch {
  HWND window = nullptr;
  unsigned generation = 0;
  int redirects = 0;
  std::string url;
  std::string headers;
  std::string post;
  // Results.
  DWORD error = 0;   // WinInet error, 0 when an answer came
  DWORD status = 0;  // HTTP status
  std::string location;
  bool cut = false;  // the body was over the limit
  Page page;
  std::vector<CHtmlDocument::Link> links;
};

namespace {

// A WinInet handle closed when it goes out of scope.
struct NetHandle {
  HINTERNET h = nullptr;
  ~NetHandle() {
    if (h) ::InternetCloseHandle(h);
  }
};

std::string QueryHeader(HINTERNET request, DWORD what) {
  // A value that does not fit the buffer makes the query fail and reads like a missing header.
  char buffer[2048];
  DWORD size = sizeof(buffer) - 1;
  if (!::HttpQueryInfoA(request, what, buffer, &size, nullptr)) return std::string();
  return std::string(buffer, size);
}

// Reads the answer; fills error, status, location and the page.
void RunFetch(CHtmlView::Fetch* f);

}  // namespace

// Once the post succeeds the fetch belongs to the window and must not be touched here. If the
// window is gone or the post fails, nobody else will free it.
DWORD WINAPI HtmlViewFetchThread(LPVOID param) {
  auto* fetch = static_cast<CHtmlView::Fetch*>(param);
  RunFetch(fetch);
  if (!::IsWindow(fetch->window) ||
      !::PostMessageA(fetch->window, kWmFetchDone, reinterpret_cast<WPARAM>(fetch), 0)) {
    delete fetch;
  }
  return 0;
}

namespace {

// Parses in UTF-8, which ReadHtml expects, and then turns the texts into GBK for drawing and for
// the document. It runs on the worker, so a large page does not block the window.
void BuildPage(CHtmlView::Fetch* f, const std::string& body, const std::string& contentType) {
  std::string charset = ContentTypeCharset(contentType);
  // The HTTP header goes before the page's own declaration, and only when both are silent are the
  // bytes themselves tested. Anything not taken as UTF-8 is read as GBK, which includes GB2312.
  if (charset.empty()) charset = DeclaredHtmlCharset(body.data(), body.size());
  bool utf8 = charset == "utf-8" || charset == "utf8";
  if (charset.empty()) utf8 = ValidUtf8(body);
  const std::string text = utf8 ? body : Convert(body, kCodePageGbk, CP_UTF8);
  HtmlPage page = ReadHtml(text.data(), text.size());
  auto gbk = [](const std::string& s) { return Convert(s, CP_UTF8, kCodePageGbk); };
  f->page.title = gbk(page.title);
  for (HtmlRun& run : page.runs) {
    run.text = gbk(run.text);
    f->page.runs.push_back(std::move(run));
  }
  // The order must stay as it is, because HtmlRun::link is an index into this list. Addresses are
  // resolved against the URL of this very request, so after a redirect they follow the new
  // address.
  for (const HtmlLink& link : page.links) {
    f->links.push_back({gbk(ResolveHtmlHref(f->url, link.href)), gbk(link.text)});
  }
}

// Does the blocking network work. A return with error 0 means that an answer came, whose status
// the view then judges; only status 200 gets a page.
void RunFetch(CHtmlView::Fetch* f) {
  DWORD service = 0;
  std::string host;
  std::string object;
  INTERNET_PORT port = 0;
  if (!AfxParseURL(f->url.c_str(), service, host, object, port)) {
    f->error = ::GetLastError();
    return;
  }
  // The three handles are locals declared from parent to child, so on every return they close in
  // reverse: request, connection, session.
  NetHandle session;
  session.h = ::InternetOpenA("hwmb", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session.h) {
    f->error = ::GetLastError();
    return;
  }
  DWORD timeout = kTimeoutMs;
  ::InternetSetOptionA(session.h, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
  ::InternetSetOptionA(session.h, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof(timeout));
  ::InternetSetOptionA(session.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
  NetHandle connection;
  connection.h = ::InternetConnectA(session.h, host.c_str(), port, nullptr, nullptr,
                                    INTERNET_SERVICE_HTTP, 0, 0);
  if (!connection.h) {
    f->error = ::GetLastError();
    return;
  }
  // WinInet must not follow redirects itself, so that OnFetchDone can put each new address to the
  // hook and count it.
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES |
                INTERNET_FLAG_NO_UI;
  if (service == AFX_INET_SERVICE_HTTPS) flags |= INTERNET_FLAG_SECURE;
  NetHandle request;
  request.h = ::HttpOpenRequestA(connection.h, f->post.empty() ? "GET" : "POST", object.c_str(),
                                 nullptr, nullptr, nullptr, flags, 0);
  if (!request.h) {
    f->error = ::GetLastError();
    return;
  }
  const char* headers = f->headers.empty() ? nullptr : f->headers.c_str();
  // A length of -1 lets WinInet measure the zero-terminated headers itself.
  if (!::HttpSendRequestA(request.h, headers, headers ? static_cast<DWORD>(-1) : 0,
                          f->post.empty() ? nullptr : const_cast<char*>(f->post.data()),
                          static_cast<DWORD>(f->post.size()))) {
    f->error = ::GetLastError();
    return;
  }
  DWORD status = 0;
  DWORD size = sizeof(status);
  ::HttpQueryInfoA(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                   nullptr);
  f->status = status;
  if (status >= 300 && status < 400) {
    f->location = QueryHeader(request.h, HTTP_QUERY_LOCATION);
    return;
  }
  if (status != 200) return;
  const std::string contentType = QueryHeader(request.h, HTTP_QUERY_CONTENT_TYPE);
  std::string body;
  char chunk[8192];
  for (;;) {
    DWORD read = 0;
    if (!::InternetReadFile(request.h, chunk, sizeof(chunk), &read)) {
      f->error = ::GetLastError();
      return;
    }
    // A successful read of 0 bytes marks the end of the body.
    if (read == 0) break;
    // body never grows past kPageLimit, so the subtraction cannot wrap. A body of exactly that
    // size ends normally and is not marked as cut.
    const size_t room = CHtmlView::kPageLimit - body.size();
    if (read > room) {
      body.append(chunk, room);
      f->cut = true;
      break;
    }
    body.append(chunk, read);
  }
  BuildPage(f, body, contentType);
}

}  // namespace

const CHtmlDocument::Link* CHtmlDocument::GetLink(long index) const {
  if (index < 0 || index >= GetLinkCount()) return nullptr;
  return &links_[static_cast<size_t>(index)];
}

// Answers TRUE once the navigation was asked for, even if the hook then cancels it.
BOOL CHtmlDocument::ClickLink(long index) {
  const Link* link = GetLink(index);
  if (link == nullptr || view_ == nullptr) return FALSE;
  const std::string href = link->href;  // the navigation may replace this document
  view_->Navigate2(href.c_str());
  return TRUE;
}

CHtmlView::CHtmlView() = default;

CHtmlView::~CHtmlView() {
  if (textFont_) ::DeleteObject(textFont_);
  if (titleFont_) ::DeleteObject(titleFont_);
  if (linkFont_) ::DeleteObject(linkFont_);
}

BOOL CHtmlView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                       CWnd* parent, UINT id) {
  if (className == nullptr) {
    className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                    static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  }
  return CreateEx(0, className, windowName ? windowName : "", style | WS_CHILD, rect, parent, id);
}

void CHtmlView::OnBeforeNavigate2(LPCSTR, DWORD, LPCSTR, const std::string&, LPCSTR, BOOL*) {}
void CHtmlView::OnDocumentComplete(LPCSTR) {}
void CHtmlView::OnNavigateError(LPCSTR, LPCSTR, DWORD, BOOL*) {}

// Converts a copy to a BSTR, so numbers come out as text too. Null and values that cannot be
// converted give an empty string.
std::string CHtmlView::VariantText(const VARIANT* value) {
  if (value == nullptr) return std::string();
  VARIANT text;
  ::VariantInit(&text);
  std::string out;
  // VariantChangeType reads the source without changing it.
  if (SUCCEEDED(::VariantChangeType(&text, const_cast<VARIANT*>(value), 0, VT_BSTR)) &&
      text.bstrVal != nullptr) {
    // The length is passed explicitly, so the result gets no terminator of its own and embedded
    // zeros survive.
    const int wide = static_cast<int>(::SysStringLen(text.bstrVal));
    const int n =
        ::WideCharToMultiByte(CP_ACP, 0, text.bstrVal, wide, nullptr, 0, nullptr, nullptr);
    if (n > 0) {
      out.resize(static_cast<size_t>(n));
      ::WideCharToMultiByte(CP_ACP, 0, text.bstrVal, wide, &out[0], n, nullptr, nullptr);
    }
  }
  ::VariantClear(&text);
  return out;
}

// Null and values that do not fit an unsigned 32-bit number give 0.
DWORD CHtmlView::VariantNumber(const VARIANT* value) {
  if (value == nullptr) return 0;
  VARIANT number;
  ::VariantInit(&number);
  DWORD out = 0;
  if (SUCCEEDED(::VariantChangeType(&number, const_cast<VARIANT*>(value), 0, VT_UI4))) {
    out = number.ulVal;
  }
  ::VariantClear(&number);
  return out;
}

// Unpacks the variants for the plain OnNavigateError hook. A class that overrides this method
// instead sees the raw values and decides itself whether that hook runs.
void CHtmlView::OnNavigateErrorEvent(LPDISPATCH, VARIANT* url, VARIANT* frame, VARIANT* statusCode,
                                     VARIANT_BOOL* cancel) {
  BOOL stop = FALSE;
  OnNavigateError(VariantText(url).c_str(), VariantText(frame).c_str(), VariantNumber(statusCode),
                  &stop);
  if (cancel != nullptr) *cancel = stop > 0 ? VARIANT_TRUE : VARIANT_FALSE;
}

namespace {
// A BSTR variant of GBK text.
void SetTextVariant(VARIANT* v, const std::string& text) {
  ::VariantInit(v);
  const int length = static_cast<int>(text.size());
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, &wide[0], n);
  v->vt = VT_BSTR;
  // The variant now owns the string, so the caller has to release it with VariantClear.
  v->bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}
}  // namespace

void CHtmlView::RaiseNavigateError(const std::string& url, DWORD statusCode) {
  VARIANT address, frame, status;
  SetTextVariant(&address, url);
  SetTextVariant(&frame, std::string());
  ::VariantInit(&status);
  // Holds either an HTTP status such as 404 or a WinInet or system error code, whichever ended the
  // load.
  status.vt = VT_I4;
  status.lVal = static_cast<LONG>(statusCode);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // The view has no browser object of its own to pass.
  OnNavigateErrorEvent(nullptr, &address, &frame, &status, &cancel);
  ::VariantClear(&address);
  ::VariantClear(&frame);
}

// The view frees itself with its window, so once it has a window it must have been created with
// new, and nothing may use it after this call.
void CHtmlView::PostNcDestroy() { delete this; }

// flags and targetFrame only inform the hook. A cancelled call or an unsupported scheme returns
// before generation_ changes, so a load already running goes on.
void CHtmlView::Navigate2(LPCSTR url, DWORD flags, LPCSTR targetFrame, LPCSTR headers,
                          LPCVOID postData, DWORD postLength) {
  const std::string address = url ? url : "";
  const std::string post =
      postData ? std::string(static_cast<const char*>(postData), postLength) : std::string();
  BOOL cancel = FALSE;
  OnBeforeNavigate2(address.c_str(), flags, targetFrame ? targetFrame : "", post,
                    headers ? headers : "", &cancel);
  if (cancel || m_hWnd == nullptr) return;
  // The blank page needs no worker and is complete before this call returns. Raising generation_
  // keeps an earlier load from replacing it later.
  if (_stricmp(address.c_str(), "about:blank") == 0) {
    ++generation_;
    busy_ = FALSE;
    ShowEmpty(address);
    OnDocumentComplete(address.c_str());
    return;
  }
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) {
    return;  // no other scheme loads anything
  }
  StartFetch(address, headers ? headers : "", post, 0);
}

// Boxes exist only after a paint. A link wrapped over several lines has several, and the first one
// is answered.
BOOL CHtmlView::GetLinkRect(long index, RECT* rect) const {
  for (const Box& box : boxes_) {
    if (box.link == index) {
      *rect = box.rect;
      return TRUE;
    }
  }
  return FALSE;
}

// The worker is not interrupted; it still posts its result, which OnFetchDone then frees without
// showing it.
void CHtmlView::Stop() {
  ++generation_;
  busy_ = FALSE;
}

void CHtmlView::StartFetch(const std::string& url, const std::string& headers,
                           const std::string& post, int redirects) {
  auto* fetch = new Fetch;
  fetch->window = m_hWnd;
  fetch->generation = ++generation_;
  fetch->url = url;
  fetch->headers = headers;
  fetch->post = post;
  fetch->redirects = redirects;
  // From here on the worker may already have deleted the fetch, so it is touched again only if no
  // thread was created.
  HANDLE thread = ::CreateThread(nullptr, 0, HtmlViewFetchThread, fetch, 0, nullptr);
  if (thread == nullptr) {
    const DWORD error = ::GetLastError();
    delete fetch;
    RaiseNavigateError(url, error);
    return;
  }
  ::CloseHandle(thread);
  busy_ = TRUE;
}

void CHtmlView::ShowEmpty(const std::string& url) {
  document_.reset(new CHtmlDocument);
  document_->view_ = this;
  document_->url_ = url;
  page_.reset(new Page);
  boxes_.clear();
  Invalidate();
}

// Takes ownership of the fetch, so each return below frees it.
void CHtmlView::OnFetchDone(Fetch* fetch) {
  std::unique_ptr<Fetch> owned(fetch);
  if (fetch->generation != generation_) return;  // a newer navigation replaced it
  busy_ = FALSE;
  if (fetch->error == 0 && fetch->status >= 300 && fetch->status < 400 &&
      !fetch->location.empty() && fetch->redirects < kRedirectLimit) {
    const std::string next = ResolveHtmlHref(fetch->url, fetch->location);
    BOOL cancel = FALSE;
    OnBeforeNavigate2(next.c_str(), 0, "", std::string(), "", &cancel);
    if (cancel) return;
    if (StartsWithNoCase(next, "http://") || StartsWithNoCase(next, "https://")) {
      // The redirected request keeps the headers but drops the post data, so it goes out as a GET.
      StartFetch(next, fetch->headers, std::string(), fetch->redirects + 1);
    }
    return;
  }
  // Redirects without a location or beyond the limit end here too, with their 3xx status as the
  // code.
  if (fetch->error != 0 || fetch->status != 200) {
    RaiseNavigateError(fetch->url, fetch->error ? fetch->error : fetch->status);
    return;
  }
  document_.reset(new CHtmlDocument);
  document_->view_ = this;
  document_->url_ = fetch->url;
  document_->title_ = fetch->page.title;
  document_->links_ = std::move(fetch->links);
  // This empties fetch->page, so the title has to be copied before it.
  page_.reset(new Page(std::move(fetch->page)));
  // The old boxes hold link numbers of the old document; a click before the next paint must not
  // use them.
  boxes_.clear();
  Invalidate();
  // Comes last, so the hook finds the new document in place and may navigate again.
  OnDocumentComplete(fetch->url.c_str());
}

// A posted message that is never handled would leak the fetch its wParam points to, so the queue
// is emptied while the window still exists.
void CHtmlView::FreeQueuedFetches() {
  MSG msg;
  while (::PeekMessageA(&msg, m_hWnd, kWmFetchDone, kWmFetchDone, PM_REMOVE)) {
    delete reinterpret_cast<Fetch*>(msg.wParam);
  }
}

// Lays the page out anew on each paint, since the line ends depend on the window's width. Pages
// are drawn from the top, and boxes_ always matches what was drawn last.
void CHtmlView::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  boxes_.clear();
  if (!page_) return;
  // The fonts are made at the first paint and kept until the destructor. A negative height asks
  // for the character height, here 13 or 16 pixels.
  if (textFont_ == nullptr) {
    textFont_ = ::CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0,
                              0, 0, "SimSun");
    linkFont_ = ::CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, GB2312_CHARSET, 0, 0,
                              0, 0, "SimSun");
    titleFont_ = ::CreateFontA(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0,
                               0, 0, "SimSun");
  }
  ::SetBkMode(dc, TRANSPARENT);
  // The previous font is put back at the end, so that no font of the view stays selected in the
  // DC.
  HGDIOBJ oldFont = ::SelectObject(dc, titleFont_);
  const int width = client.right - kMargin;
  int x = kMargin;
  int y = kMargin;
  TEXTMETRICA tm;
  if (!page_->title.empty()) {
    ::GetTextMetricsA(dc, &tm);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::TextOutA(dc, x, y, page_->title.c_str(), static_cast<int>(page_->title.size()));
    y += tm.tmHeight + 4;
  }
  ::SelectObject(dc, textFont_);
  ::GetTextMetricsA(dc, &tm);
  const int lineHeight = tm.tmHeight + 2;
  for (const HtmlRun& run : page_->runs) {
    // At the left margin the line is still empty, so no second line feed is added.
    if (run.newLine && x > kMargin) {
      x = kMargin;
      y += lineHeight;
    }
    ::SelectObject(dc, run.link >= 0 ? linkFont_ : textFont_);
    ::SetTextColor(dc, run.link >= 0 ? RGB(0, 0, 204) : RGB(0, 0, 0));
    const char* text = run.text.c_str();
    int left = static_cast<int>(run.text.size());
    while (left > 0) {
      int fit = 0;
      SIZE size;
      ::GetTextExtentExPointA(dc, text, left, width - x > 0 ? width - x : 0, &fit, nullptr, &size);
      // Never split a double-byte character.
      int whole = 0;
      // Counts whole characters within fit. With two double-byte characters and fit 3, whole stops
      // at 2, because the second would end at 4.
      while (whole < fit) {
        const int step = ::IsDBCSLeadByteEx(kCodePageGbk, static_cast<BYTE>(text[whole])) ? 2 : 1;
        if (whole + step > fit) break;
        whole += step;
      }
      if (whole == 0 && x > kMargin) {  // nothing fits on this line: wrap
        x = kMargin;
        y += lineHeight;
        continue;
      }
      // Not even one character fits on an empty line. It is drawn anyway, or the loop would never
      // end in a very narrow window.
      if (whole == 0) whole = ::IsDBCSLeadByteEx(kCodePageGbk, static_cast<BYTE>(text[0])) && left > 1 ? 2 : 1;
      ::GetTextExtentPoint32A(dc, text, whole, &size);
      ::TextOutA(dc, x, y, text, whole);
      // One box per drawn piece, so each line of a wrapped link can be clicked.
      if (run.link >= 0) boxes_.push_back({{x, y, x + size.cx, y + size.cy}, run.link});
      x += size.cx;
      text += whole;
      left -= whole;
      if (left > 0) {
        x = kMargin;
        y += lineHeight;
      }
    }
    // Nothing below the window is laid out, so links there have no boxes either.
    if (y > client.bottom) break;
  }
  ::SelectObject(dc, oldFont);
}

LRESULT CHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kWmFetchDone:
      OnFetchDone(reinterpret_cast<Fetch*>(wParam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      Paint(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself; erasing first would only make it flicker.
      return 1;
    case WM_SIZE:
      // A new width moves the line ends, so the whole text has to be laid out again.
      Invalidate();
      break;
    case WM_SETCURSOR: {
      POINT pt;
      ::GetCursorPos(&pt);
      ::ScreenToClient(m_hWnd, &pt);
      for (const Box& box : boxes_) {
        if (::PtInRect(&box.rect, pt)) {
          ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
          // TRUE ends the handling here; otherwise the default would set the class cursor again.
          return TRUE;
        }
      }
      break;
    }
    case WM_LBUTTONUP: {
      // The casts keep the sign: a coordinate of 0xFFFF means -1, not 65535.
      const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      for (const Box& box : boxes_) {
        if (::PtInRect(&box.rect, pt) && document_) {
          document_->ClickLink(box.link);
          // Return at once: the click may have loaded the blank page, which clears the boxes this
          // loop walks over.
          return 0;
        }
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      ::SetFocus(m_hWnd);
      return MA_ACTIVATE;
    case WM_DESTROY:
      // Loads still on their way become obsolete, and those already queued are freed while m_hWnd
      // is valid.
      ++generation_;
      FreeQueuedFetches();
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
