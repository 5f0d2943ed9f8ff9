// Feeds arbitrary bytes to the web views' readers. The first byte picks
// one: the address filter (the rest as an address, against a small list),
// the allowed-domain list reader (the rest as file bytes), or the HTML
// reader (the rest as a page; every link is then resolved against a page
// address).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/HtmlReader.h"
#include "table/dialogs/web/DomainList.h"
#include "table/dialogs/web/LinkCommand.h"
#include "table/dialogs/web/UrlFilter.h"

namespace {

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pick = data[0] % 3;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  if (pick == 0) {
    const std::string url(rest, n);
    IsUrlAllowedBy(url, [](std::vector<std::string>* list) {
      *list = {"allowed.test", "a.b.c.test", "solo"};
      return list->size();
    });
    LinkCommand command(nullptr, url.c_str());
    (void)command.GetHttpUrl();
    (void)command.Execute();
  } else if (pick == 1) {
    const std::vector<std::string> list = ReadDomainList(data + 1, n, kKey);
    for (const std::string& entry : list) {
      if (entry.size() > kDomainRecordSize) __builtin_trap();
    }
  } else {
    const HtmlPage page = ReadHtml(rest, n);
    (void)DeclaredHtmlCharset(rest, n);
    for (const HtmlLink& link : page.links) {
      (void)ResolveHtmlHref("http://a.test/d/p.html?q", link.href);
    }
  }
  return 0;
}
