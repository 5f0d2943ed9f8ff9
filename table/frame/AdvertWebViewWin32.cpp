/*
 * Wraps one advert HTML control, which the constructor makes at once while its window is only made
 * by Create. Each call that acts on the page or the window first tests the control's handle and
 * does nothing without one, so a caller can drive the bar even when Create failed.
 */
#include "table/frame/AdvertWebViewWin32.h"

#include "net/QefLog.h"
#include "table/dialogs/web/CAdvertHtmlCtrl.h"

AdvertWebViewWin32::AdvertWebViewWin32(HWND parent, LinkServices* services)
    : parent_(parent), control_(std::make_unique<CAdvertHtmlCtrl>(services)) {}

AdvertWebViewWin32::~AdvertWebViewWin32() {
  if (Exists()) control_->DestroyWindow();
}

bool AdvertWebViewWin32::Create(const std::string& domainListFile) {
  if (parent_ == nullptr) {
    QefLogWrite("advert web window: no main window to put it in");
    return false;
  }
  // A second call keeps the present window and the domain list it was given first; the new file
  // name is not used.
  if (Exists()) return true;
  // The view's own class (arrow cursor, white page); hidden until the bar
  // shows its advert tab.
  LPCSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                           static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  if (!control_->CreateEx(0, windowClass, "AdvertBar", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 10, 10, parent_,
                          nullptr)) {
    QefLogWrite("advert web window: the window could not be made (error %lu)", ::GetLastError());
    return false;
  }
  // Filter and list are set before Create returns. Navigate does nothing until the window exists,
  // so no page asked for through this class loads ahead of them.
  control_->EnableUrlFilter(TRUE);
  control_->SetDomainListFile(domainListFile.c_str());
  return true;
}

bool AdvertWebViewWin32::Exists() const { return control_->GetSafeHwnd() != nullptr; }

HWND AdvertWebViewWin32::Window() const { return control_->GetSafeHwnd(); }

void AdvertWebViewWin32::Navigate(const std::string& address) {
  if (Exists()) control_->Navigate(address.c_str());
}

void AdvertWebViewWin32::Show(bool show) {
  if (!Exists()) return;
  control_->ShowWindow(show ? SW_SHOW : SW_HIDE);
  control_->UpdateWindow();
}

void AdvertWebViewWin32::Move(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (Exists()) ::MoveWindow(control_->GetSafeHwnd(), x, y, width, height, TRUE);
}

void AdvertWebViewWin32::ClickLinkWithText(const std::string& text) {
  if (Exists()) control_->ClickLinkWithText(text.c_str());
}

void AdvertWebViewWin32::Reload() {
  if (!Exists()) return;
  const std::string address = control_->GetLocationURL();
  if (!address.empty()) control_->Navigate(address.c_str());
}
