#include "table/frame/PanelAddresses.h"

#include <cctype>
#include <cstring>

#include "engine/widgets/richtext/RichTextPlatform.h"
#include "net/QefLog.h"

namespace {

// "X:\" or "X:/" at the start.
bool IsDrivePath(const char* a) {
  return std::isalpha(static_cast<unsigned char>(a[0])) && a[1] == ':' &&
         (a[2] == '\\' || a[2] == '/');
}

}  // namespace

ChatUrlAction ClassifyChatUrl(const char* address,
                              const std::function<bool(const char*)>& isFolder) {
  if (!address || !*address) return ChatUrlAction::kDrop;
  if (IsOpenableAddress(address)) return ChatUrlAction::kOpenWeb;
  if (IsDrivePath(address) && isFolder && isFolder(address))
    return ChatUrlAction::kOpenFolder;
  QefLogWrite("chat link of %u bytes is neither a web address nor a folder; "
              "not opened",
              static_cast<unsigned>(std::strlen(address)));
  return ChatUrlAction::kDrop;
}

bool IsAdvertAddressLoadable(const char* address) {
  if (!address) return false;
  const size_t n = std::strlen(address);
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
