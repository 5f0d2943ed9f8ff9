/*
 * Decides what may be done with an address but opens nothing itself: the chat test answers an
 * action for the caller to carry out, the advert test a yes or no, and the log lines give a reason
 * or a length but not the address.
 */
#include "table/frame/PanelAddresses.h"

#include <cstring>

#include "engine/widgets/richtext/RichTextPlatform.h"
#include "net/QefLog.h"

namespace {

// A local path: its second and third bytes are ":" and "\\".
bool IsLocalPath(const char* a) { return a[0] != '\0' && a[1] == ':' && a[2] == '\\'; }

}  // namespace

ChatUrlAction ClassifyChatUrl(const char* address,
                              const std::function<bool(const char*)>& isFolder) {
  if (!address || !*address) return ChatUrlAction::kDrop;
  // The third byte must be a backslash, so "C:" alone or "C:/x" counts as no local path and goes
  // to the opener.
  if (!IsLocalPath(address)) return ChatUrlAction::kOpenWeb;
  if (isFolder && isFolder(address)) return ChatUrlAction::kOpenFolder;
  QefLogWrite("chat link of %u bytes is a local path but no folder; not opened",
              static_cast<unsigned>(std::strlen(address)));
  return ChatUrlAction::kDrop;
}

bool IsAdvertAddressLoadable(const char* address) {
  if (!address) return false;
  const size_t n = std::strlen(address);
  // The length leaves out the terminator: 255 bytes pass this test, 256 are refused.
  if (n >= kAdvertAddressLimit) {
    QefLogWrite("advert address of %u bytes is too long; not loaded",
                static_cast<unsigned>(n));
    return false;
  }
  if (!IsOpenableAddress(address)) {
    QefLogWrite("advert address is not an http or https address; not loaded");
    return false;
  }
  return true;
}
