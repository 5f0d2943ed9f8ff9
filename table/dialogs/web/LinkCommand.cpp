/*
 * Splits a page link's life into two steps. Execute decides what to do with the address: scheme
 * links are posted to the owner's window, app links are answered at once, and the rest are left to
 * the control. Open later runs a posted command, rebuilding the http address and deciding whether
 * it is signed.
 */
#include "table/dialogs/web/LinkCommand.h"

#include "net/QefLog.h"
#include "table/dialogs/web/UrlQuery.h"

namespace {


bool EqualsNoCase(const std::string& text, const char* other) {
  return StartsWithNoCase(text, other) && text.size() == std::string(other).size();
}

}  // namespace

LinkCommand::LinkCommand(LinkCommandOwner* owner, const char* url)
    : url_(url ? url : ""), owner_(owner) {}

bool LinkCommand::IsOldSchemeLink() const { return StartsWithNoCase(url_, "zqoold:"); }
bool LinkCommand::IsNewSchemeLink() const { return StartsWithNoCase(url_, "zqonew:"); }
bool LinkCommand::IsAboutBlank() const { return EqualsNoCase(url_, "about:blank"); }
bool LinkCommand::IsHttpLink() const { return StartsWithNoCase(url_, "http:"); }
bool LinkCommand::IsAppLink() const { return StartsWithNoCase(url_, "zqoapp:"); }

std::string LinkCommand::GetHttpUrl() const {
  const size_t colon = url_.find(':');
  return colon == std::string::npos ? std::string("http") : "http" + url_.substr(colon);
}

LinkTaken LinkCommand::Execute() {
  if (owner_ == nullptr) return LinkTaken::kNo;
  if (IsOldSchemeLink() || IsNewSchemeLink()) {
    // After a successful post the window owns this object, so the caller must not free it. A
    // failed post still answers kDone: the caller frees the command and does not navigate to the
    // private scheme.
    if (owner_->PostLinkCommand(this)) return LinkTaken::kPosted;
    QefLogWrite("link command: could not be posted to the control");
    return LinkTaken::kDone;
  }
  if (!IsAppLink()) return LinkTaken::kNo;
  LinkServices& services = owner_->Services();
  if (EqualsNoCase(url_, "zqoapp://changeclothing/")) {
    services.PostToHall(kWmHallChangeClothing, static_cast<uintptr_t>(services.UserId()));
    return LinkTaken::kDone;
  }
  if (EqualsNoCase(url_, "zqoapp://becomemember/")) {
    services.PostToHall(kWmHallBecomeMember, static_cast<uintptr_t>(services.UserId()));
    return LinkTaken::kDone;
  }
  if (EqualsNoCase(url_, "zqoapp://memberclose/")) return LinkTaken::kDone;
  return LinkTaken::kNo;
}

bool LinkCommand::Open() {
  if (owner_ == nullptr) return false;
  LinkServices& services = owner_->Services();
  const std::string address = GetHttpUrl();
  const bool sign = ShouldSign(services.IsOfflineMode(), owner_->IsAddressAllowed(address));
  if (IsNewSchemeLink()) {
    QefLogWrite("link command: opening %s in the browser%s",
                AddressForLog(address).c_str(), sign ? " (signed)" : "");
    services.OpenUrlInThread(address, sign);
  } else if (IsOldSchemeLink()) {
    owner_->NavigateTo(services.BuildSignedUrl(address, sign));
  }
  return true;
}
