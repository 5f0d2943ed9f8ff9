/*
 * Intercepts the navigations of an embedded web control and runs private links as commands. Each
 * navigation is first offered to a new LinkCommand: if the command does not take it, it goes on to
 * the base view, otherwise it is cancelled. A posted command travels through the window's message
 * queue and is opened when its message arrives, or deleted unopened when the window is destroyed.
 * Load results are kept in two flags on the side.
 */
#include "table/dialogs/web/CAdvertHtmlCtrl.h"

#include <memory>

#include "net/QefLog.h"
#include "table/dialogs/web/UrlQuery.h"

namespace {


// Answers for a control whose services were never set: nothing is signed
// or sent.
class NoLinkServices : public LinkServices {
 public:
  int32_t UserId() override { return 0; }
  bool IsOfflineMode() override { return true; }
  void PostToHall(uint32_t, uintptr_t) override {}
  std::string BuildSignedUrl(const std::string& address, bool) override { return address; }
  void OpenUrlInThread(const std::string&, bool) override {
    QefLogWrite("advert control: no link services; the address was not opened");
  }
};

}  // namespace

void CAdvertHtmlCtrl::ClickLinkWithText(LPCSTR text) {
  if (m_hWnd == nullptr || text == nullptr) return;
  CHtmlDocument* document = GetHtmlDocument();
  if (document == nullptr) return;
  // Each click navigates and may replace the document: take the matching
  // links first.
  std::vector<std::string> targets;
  for (long i = 0; i < document->GetLinkCount(); ++i) {
    const CHtmlDocument::Link* link = document->GetLink(i);
    // The href is copied as a string, so it stays valid when the document goes away. Two links
    // with the same text give two navigations.
    if (link->innerText == text) targets.push_back(link->href);
  }
  for (const std::string& href : targets) Navigate2(href.c_str());
}

bool CAdvertHtmlCtrl::PostLinkCommand(LinkCommand* command) {
  // Ownership passes to the message queue only when the post succeeds; on false the command still
  // belongs to the caller.
  return m_hWnd != nullptr &&
         ::PostMessageA(m_hWnd, kWmRunLinkCommand, reinterpret_cast<WPARAM>(command), 0);
}

void CAdvertHtmlCtrl::NavigateTo(const std::string& address) { Navigate(address.c_str()); }

bool CAdvertHtmlCtrl::IsAddressAllowed(const std::string& address) {
  // Asks the domain list even while the view's own filter is switched off, because IsUrlAllowed
  // does not look at that switch.
  return IsUrlAllowed(address.c_str()) != 0;
}

LinkServices& CAdvertHtmlCtrl::Services() {
  static NoLinkServices none;
  return services_ ? *services_ : none;
}

void CAdvertHtmlCtrl::OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrame,
                                        const std::string& postData, LPCSTR headers,
                                        BOOL* cancel) {
  // Allocated on the heap because a posted command outlives this call.
  auto* command = new LinkCommand(this, url);
  const LinkTaken taken = command->Execute();
  if (taken == LinkTaken::kNo) {
    delete command;
    // Landing on the browser's page for a cancelled navigation counts as a failed load.
    if (LowerAscii(url ? url : "").find("navcancl.") != std::string::npos) loadFailed_ = 1;
    CFixHtmlView::OnBeforeNavigate2(url, flags, targetFrame, postData, headers, cancel);
    return;
  }
  *cancel = TRUE;
  // A posted command now belongs to the queue and is deleted by OnRunLinkCommand or at WM_DESTROY;
  // deleting it here as well would free it twice.
  if (taken != LinkTaken::kPosted) delete command;
}

void CAdvertHtmlCtrl::OnDocumentComplete(LPCSTR url) {
  const std::string address = url ? url : "";
  // A recorded failure keeps loaded_ from being set later, but a failure that comes after a good
  // load leaves it at 1, so both flags can be 1.
  if (!address.empty() && LowerAscii(address).find("about:blank") == std::string::npos &&
      loadFailed_ == 0) {
    loaded_ = 1;
  }
}

void CAdvertHtmlCtrl::OnNavigateError(LPCSTR url, LPCSTR, DWORD statusCode, BOOL* cancel) {
  QefLogWrite("advert control: %s failed (%lu)", AddressForLog(url ? url : "").c_str(),
              static_cast<unsigned long>(statusCode));
  loadFailed_ = 1;
  *cancel = FALSE;
}

void CAdvertHtmlCtrl::OnRunLinkCommand(WPARAM wParam) {
  // Takes the command over from the queue, so it is freed once Open returns.
  std::unique_ptr<LinkCommand> command(reinterpret_cast<LinkCommand*>(wParam));
  if (command) command->Open();
}

LRESULT CAdvertHtmlCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWmRunLinkCommand) {
    OnRunLinkCommand(wParam);
    return 0;
  }
  if (message == WM_DESTROY) {
    // Commands still queued for this window would be lost with it.
    MSG msg;
    // The filter names this window and this one message, so other queued messages stay. It has to
    // run while m_hWnd is still valid, before the base class handles the message.
    while (::PeekMessageA(&msg, m_hWnd, kWmRunLinkCommand, kWmRunLinkCommand, PM_REMOVE)) {
      delete reinterpret_cast<LinkCommand*>(msg.wParam);
    }
  }
  return CHtmlCtrl::WindowProc(message, wParam, lParam);
}
