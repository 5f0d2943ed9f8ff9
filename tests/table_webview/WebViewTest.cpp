// The advert control in a real window under Wine against the web stand-in:
// pages load and draw, the link schemes do what they name, the address
// filter keeps unlisted hosts from being asked, a missing page marks the
// load as failed, and the screen capture writes pictures that decode.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/HallRecords.h"
#include "client/WebAddressOpen.h"
#include "table/dialogs/web/CAdvertHtmlCtrl.h"
#include "table/dialogs/share/ScreenCapture.h"
#include "table/dialogs/web/UrlQuery.h"
#include "tests/table_webview/WebViewFixture.h"

namespace {

// The hall's window: what the link commands post to it.
std::vector<std::pair<UINT, WPARAM>> g_hallMessages;

LRESULT CALLBACK HallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWmHallChangeClothing || message == kWmHallBecomeMember) {
    g_hallMessages.emplace_back(message, wParam);
    return 0;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

class TestServices : public LinkServices {
 public:
  std::vector<std::pair<std::string, bool>> opened;
  int32_t UserId() override { return 1001; }
  bool IsOfflineMode() override { return false; }
  void PostToHall(uint32_t message, uintptr_t wParam) override {
    if (HWND hall = ::FindWindowA(kHallFrameClass, nullptr)) ::PostMessageA(hall, message, wParam, 0);
  }
  std::string BuildSignedUrl(const std::string& address, bool sign) override {
    return sign ? AppendUrlQuery(address, "uid=1001&sign=TESTSIGN") : address;
  }
  // As the application does, without its wait text and thread: the
  // signed address goes to the client's opener, and so to the catcher.
  void OpenUrlInThread(const std::string& address, bool sign) override {
    opened.emplace_back(address, sign);
    ShellOpenWebAddress(BuildSignedUrl(address, sign).c_str());
  }
};

// The advert control that also lists the navigation errors it was told
// of, as its error hook received them from the browser's event.
class RecordingAdvertCtrl : public CAdvertHtmlCtrl {
 public:
  struct Error {
    std::string url, frame;
    DWORD status;
  };
  std::vector<Error> errors;
  // What the hook stores into its cancel flag (the control stores FALSE).
  BOOL storeCancel = -1;
  using CAdvertHtmlCtrl::OnNavigateErrorEvent;

 protected:
  void OnNavigateError(LPCSTR url, LPCSTR frame, DWORD status, BOOL* cancel) override {
    errors.push_back({url, frame, status});
    CAdvertHtmlCtrl::OnNavigateError(url, frame, status, cancel);
    if (storeCancel != -1) *cancel = storeCancel;
  }
};

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA hallClass = {};
    hallClass.lpfnWndProc = HallProc;
    hallClass.hInstance = ::GetModuleHandleA(nullptr);
    hallClass.lpszClassName = kHallFrameClass;
    ::RegisterClassA(&hallClass);
    hall_ = ::CreateWindowExA(0, kHallFrameClass, "hall", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                              nullptr, hallClass.hInstance, nullptr);
    ASSERT_NE(nullptr, hall_);
    g_hallMessages.clear();
    WNDCLASSA frameClass = {};
    frameClass.lpfnWndProc = ::DefWindowProcA;
    frameClass.hInstance = ::GetModuleHandleA(nullptr);
    frameClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    frameClass.lpszClassName = "WebViewTestFrame";
    ::RegisterClassA(&frameClass);
    frame_ = ::CreateWindowExA(WS_EX_TOPMOST, "WebViewTestFrame", "web view test",
                               WS_POPUP | WS_VISIBLE, 40, 40, 420, 320, nullptr, nullptr,
                               frameClass.hInstance, nullptr);
    ASSERT_NE(nullptr, frame_);
    control_.SetLinkServices(&services_);
    const RECT area = {10, 10, 410, 310};
    ASSERT_TRUE(control_.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, area.left,
                                  area.top, area.right - area.left, area.bottom - area.top,
                                  frame_, nullptr));
    control_.EnableUrlFilter(TRUE);
    control_.SetDomainListFile((Dir() + "/domain.dat").c_str());
  }
  void TearDown() override {
    control_.DestroyWindow();
    ::DestroyWindow(frame_);
    ::DestroyWindow(hall_);
  }
  bool Load(const std::string& path) {
    const size_t before = WebLog().size();
    control_.Navigate((Base() + path).c_str());
    return PumpUntil([&] {
      return !control_.GetBusy() && control_.GetHtmlDocument() &&
             control_.GetLocationURL() == Base() + path && WebLog().size() > before;
    });
  }
  long LinkIndex(const std::string& hrefPart) {
    CHtmlDocument* doc = control_.GetHtmlDocument();
    for (long i = 0; doc && i < doc->GetLinkCount(); ++i)
      if (doc->GetLink(i)->href.find(hrefPart) != std::string::npos) return i;
    return -1;
  }
  bool LogHas(const std::string& text, DWORD timeoutMs = 10000) {
    return PumpUntil([&] { return WebLog().find(text) != std::string::npos; }, timeoutMs);
  }

  HWND hall_ = nullptr;
  HWND frame_ = nullptr;
  TestServices services_;
  RecordingAdvertCtrl control_;
};

TEST_F(WebViewTest, APageShowsItsTitleAndLinks) {
  ASSERT_TRUE(Load("/adv.html"));
  EXPECT_EQ(1, control_.Loaded());
  EXPECT_EQ(0, control_.LoadFailed());
  CHtmlDocument* doc = control_.GetHtmlDocument();
  EXPECT_EQ("广告排行", doc->GetTitle());
  ASSERT_EQ(7, doc->GetLinkCount());
  EXPECT_EQ("刷新排名", doc->GetLink(1)->innerText);
  EXPECT_EQ(Base() + "/rank.html?from=table", doc->GetLink(1)->href);
  // The title is drawn in dark pixels on the white page.
  ASSERT_TRUE(PumpUntil([&] {
    RECT r;
    return control_.GetLinkRect(0, &r) != 0;
  }));
  HDC dc = ::GetDC(control_.GetSafeHwnd());
  int dark = 0, white = 0;
  for (int y = 4; y < 24; ++y) {
    for (int x = 4; x < 120; ++x) {
      const COLORREF c = ::GetPixel(dc, x, y);
      if (GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80) ++dark;
      if (c == RGB(255, 255, 255)) ++white;
    }
  }
  ::ReleaseDC(control_.GetSafeHwnd(), dc);
  EXPECT_GT(dark, 20);
  EXPECT_GT(white, 500);
}

TEST_F(WebViewTest, LinkSchemes) {
  const size_t caughtBefore = Caught().size();
  ASSERT_TRUE(Load("/adv.html"));
  // The new scheme opens in the browser, signed only for a listed host.
  ASSERT_TRUE(control_.GetHtmlDocument()->ClickLink(LinkIndex("zqonew://127.0.0.1")));
  ASSERT_TRUE(control_.GetHtmlDocument()->ClickLink(LinkIndex("zqonew://unlisted.test")));
  ASSERT_TRUE(PumpUntil([&] { return services_.opened.size() == 2; }));
  EXPECT_EQ(Base() + "/new.html", services_.opened[0].first);
  EXPECT_TRUE(services_.opened[0].second);
  EXPECT_EQ("http://unlisted.test/new.html", services_.opened[1].first);
  EXPECT_FALSE(services_.opened[1].second);
  // Two catchers run at once and write in either order.
  const std::string signedLine = "\"" + Base() + "/new.html?uid=1001&sign=TESTSIGN\"";
  const std::string plainLine = "\"http://unlisted.test/new.html\"";
  EXPECT_TRUE(PumpUntil([&] {
    const std::string caught = Caught().substr(caughtBefore);
    return caught.find(signedLine) != std::string::npos && caught.find(plainLine) != std::string::npos;
  })) << Caught().substr(caughtBefore);
  // The hall's change-clothing command carries the user id; member close
  // does nothing: between two change-clothing commands (the hall's window
  // takes them in the order they were posted) nothing else comes.
  ASSERT_TRUE(control_.GetHtmlDocument()->ClickLink(LinkIndex("changeclothing")));
  ASSERT_TRUE(control_.GetHtmlDocument()->ClickLink(LinkIndex("memberclose")));
  ASSERT_TRUE(control_.GetHtmlDocument()->ClickLink(LinkIndex("changeclothing")));
  ASSERT_TRUE(PumpUntil([&] { return g_hallMessages.size() >= 2; }));
  PumpWaiting();
  ASSERT_EQ(2u, g_hallMessages.size());
  for (const auto& m : g_hallMessages) {
    EXPECT_EQ(kWmHallChangeClothing, m.first);
    EXPECT_EQ(1001u, m.second);
  }
  // An unlisted host is never asked (a stand-in listens there too, on the
  // same port, and writes the same log). A link clicked by its text
  // afterwards reaches the server; by then a request to the unlisted host
  // would have been made.
  ASSERT_TRUE(control_.GetHtmlDocument()->ClickLink(LinkIndex("127.0.0.2")));
  EXPECT_FALSE(control_.GetBusy());
  EXPECT_EQ(Base() + "/adv.html", control_.GetLocationURL());
  control_.ClickLinkWithText("刷新排名");
  EXPECT_TRUE(LogHas("GET /rank.html?from=table 200")) << WebLog();
  ASSERT_TRUE(PumpUntil([&] { return control_.GetLocationURL() == Base() + "/rank.html?from=table"; }));
  EXPECT_EQ(std::string::npos, WebLog().find("unlisted.html")) << WebLog();
  // Without the filter the same host is asked, and the log shows it.
  control_.EnableUrlFilter(FALSE);
  const std::string unlisted = Base().replace(Base().find("127.0.0.1"), 9, "127.0.0.2");
  control_.Navigate((unlisted + "/rank.html?from=unlisted").c_str());
  EXPECT_TRUE(LogHas("GET /rank.html?from=unlisted 200")) << WebLog();
}

TEST_F(WebViewTest, ARealClickOnAnOldSchemeLinkLoadsTheSignedAddress) {
  ASSERT_TRUE(Load("/adv.html"));
  RECT r;
  ASSERT_TRUE(PumpUntil([&] { return control_.GetLinkRect(0, &r) != 0; }));
  POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ClientToScreen(control_.GetSafeHwnd(), &p);
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1"));
  EXPECT_TRUE(LogHas("GET /old.html?uid=1001&sign=TESTSIGN 200")) << WebLog();
  EXPECT_TRUE(PumpUntil([&] {
    return control_.GetHtmlDocument() && control_.GetHtmlDocument()->GetTitle() == "old";
  }));
}

TEST_F(WebViewTest, TheBrowsersCancelledPageMarksAFailure) {
  control_.Navigate("res://ieframe.dll/NAVCANCL.htm");
  EXPECT_EQ(1, control_.LoadFailed());
  EXPECT_EQ(nullptr, control_.GetHtmlDocument());
}

TEST_F(WebViewTest, AMissingPageSetsOnlyLoadFailed) {
  control_.Navigate((Base() + "/missing.html").c_str());
  ASSERT_TRUE(PumpUntil([&] { return control_.LoadFailed() == 1; }));
  EXPECT_EQ(0, control_.Loaded());
  EXPECT_TRUE(LogHas("GET /missing.html 404"));
  // The browser's error event carried the address, an empty frame and the
  // status as variants; the hook had them as text and number.
  ASSERT_EQ(1u, control_.errors.size());
  EXPECT_EQ(Base() + "/missing.html", control_.errors[0].url);
  EXPECT_EQ("", control_.errors[0].frame);
  EXPECT_EQ(404u, control_.errors[0].status);
  // about:blank (a host the list cannot hold, so without the filter)
  // completes without counting as a loaded page.
  control_.EnableUrlFilter(FALSE);
  control_.Navigate("about:blank");
  EXPECT_EQ(0, control_.Loaded());
  EXPECT_EQ("about:blank", control_.GetLocationURL());
}

// The error event as the browser raises it: the address as a by-reference
// variant of a GBK text, the status as a number; the event's cancel flag
// is set only when the hook stored a positive value.
TEST_F(WebViewTest, TheErrorEventsVariantsReachTheHookAndItsCancel) {
  const std::wstring wideUrl = L"http://127.0.0.1/\u5e7f\u544a?uid=1";  // "广告"
  VARIANT url, byRef, frame, status;
  ::VariantInit(&url);
  url.vt = VT_BSTR;
  url.bstrVal = ::SysAllocString(wideUrl.c_str());
  ::VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &url;
  ::VariantInit(&frame);
  ::VariantInit(&status);
  status.vt = VT_I4;
  status.lVal = 500;
  const struct {
    BOOL stored;
    VARIANT_BOOL cancel;
  } cases[] = {{-1, VARIANT_FALSE}, {TRUE, VARIANT_TRUE}, {FALSE, VARIANT_FALSE}};
  for (const auto& c : cases) {
    control_.errors.clear();
    control_.storeCancel = c.stored;
    VARIANT_BOOL cancel = 7;
    control_.OnNavigateErrorEvent(nullptr, &byRef, &frame, &status, &cancel);
    ASSERT_EQ(1u, control_.errors.size());
    EXPECT_EQ("http://127.0.0.1/广告?uid=1", control_.errors[0].url);
    EXPECT_EQ("", control_.errors[0].frame) << "an empty variant has no text";
    EXPECT_EQ(500u, control_.errors[0].status);
    EXPECT_EQ(c.cancel, cancel) << c.stored;
  }
  EXPECT_EQ(1, control_.LoadFailed());
  ::VariantClear(&url);
}

TEST_F(WebViewTest, OtherSchemesLoadNothing) {
  control_.EnableUrlFilter(FALSE);
  const size_t before = WebLog().size();
  control_.Navigate("javascript:alert(1)");
  control_.Navigate("file:///C:/windows/win.ini");
  EXPECT_FALSE(control_.GetBusy());
  EXPECT_EQ(nullptr, control_.GetHtmlDocument());
  // A page asked for afterwards is the first line the log gains.
  ASSERT_TRUE(Load("/rank.html?after=schemes"));
  const std::string gained = WebLog().substr(before);
  EXPECT_NE(std::string::npos, gained.substr(0, gained.find('\n')).find("GET /rank.html?after=schemes "))
      << gained;
}

TEST_F(WebViewTest, CapturesDecodeToTheirSize) {
  ASSERT_TRUE(Load("/adv.html"));
  // The page's white is on the screen where the part below reads it.
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(frame_, 190, 140) == RGB(255, 255, 255); }))
      << std::hex << ScreenPixel(frame_, 190, 140);
  const std::string desktop = Dir() + "/desktop.jpg";
  ASSERT_TRUE(CaptureDesktopToJpeg(desktop.c_str(), 75));
  const Picture whole = LoadPicture(desktop);
  EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN), whole.width);
  EXPECT_EQ(::GetSystemMetrics(SM_CYSCREEN), whole.height);
  // A rectangle of the frame window, cut at the screen's edges; the page's
  // white shows inside it.
  const std::string part = Dir() + "/part.jpg";
  ASSERT_TRUE(CaptureWindowToJpeg(frame_, RECT{-20, -30, 200, 150}, part.c_str(), 75));
  const Picture cut = LoadPicture(part);
  ASSERT_EQ(200, cut.width);
  ASSERT_EQ(150, cut.height);
  const uint8_t* inside = cut.At(190, 140);
  EXPECT_GT(inside[0], 200);
  EXPECT_GT(inside[1], 200);
  EXPECT_GT(inside[2], 200);
  // An empty rectangle writes nothing.
  const std::string none = Dir() + "/none.jpg";
  std::remove(none.c_str());
  EXPECT_FALSE(CaptureWindowToJpeg(frame_, RECT{50, 50, 50, 80}, none.c_str(), 75));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(none.c_str()));
}

}  // namespace
