/*
 * Decides whether an address may load by reducing it to a host and looking that up in a freshly
 * loaded list. The list source is passed in as a function, so the same rule serves a file or
 * another source.
 */
#include "table/dialogs/web/UrlFilter.h"

#include <algorithm>

#include "net/QefKeySettings.h"
#include "table/dialogs/web/DomainList.h"
#include "table/dialogs/web/UrlQuery.h"

std::string UrlFilterHost(const std::string& url) {
  std::string host = StartsWithNoCase(url, "http://") ? url.substr(7) : url;
  return host.substr(0, host.find_first_of("/?#\\"));
}

bool IsUrlAllowedBy(const std::string& url,
                    const std::function<size_t(std::vector<std::string>*)>& loadList) {
  const std::string host = LowerAscii(UrlFilterHost(url));
  if (host.empty()) return false;
  if (StartsWithNoCase(host, "javascript:")) return true;
  std::vector<std::string> list;
  if (!loadList || loadList(&list) == 0) return false;
  auto holds = [&list](const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  if (holds(host)) return true;
  // For "a.b.c.test" the names tried are the whole host, then "b.c.test", then "c.test".
  const size_t firstDot = host.find('.');
  if (firstDot == std::string::npos) return false;
  if (holds(host.substr(firstDot + 1))) return true;
  const size_t lastDot = host.rfind('.');
  // With the only dot at 0, lastDot - 1 would wrap to npos and rfind would find that same dot
  // again.
  const size_t secondLast = lastDot == 0 ? std::string::npos : host.rfind('.', lastDot - 1);
  const std::string lastTwo =
      secondLast == std::string::npos ? host : host.substr(secondLast + 1);
  return holds(lastTwo);
}

bool IsUrlAllowedByListFile(const std::string& url, const std::string& listFile) {
  return IsUrlAllowedBy(url, [&listFile](std::vector<std::string>* list) {
    return LoadDomainListFile(listFile.c_str(), QefDomainListKey(), list);
  });
}
