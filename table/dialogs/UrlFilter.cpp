/*
 * Decides whether an address's host is on a supplied list. The host is cut out and lowered, then
 * compared whole and in two shortened forms; without a usable list the answer is no.
 */
#include "table/dialogs/UrlFilter.h"

#include <algorithm>

namespace {

// The prefix must be given in lower case, as only the text's letters are folded.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    char a = text[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != prefix[i]) return false;
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::string UrlFilterHost(const std::string& url) {
  std::string host = StartsWithNoCase(url, "http://") ? url.substr(7) : url;
  // Without a delimiter find_first_of gives npos and the whole string remains.
  return host.substr(0, host.find_first_of("/?#\\"));
}

bool IsUrlAllowedBy(const std::string& url,
                    const std::function<size_t(std::vector<std::string>*)>& loadList) {
  const std::string host = Lower(UrlFilterHost(url));
  if (host.empty()) return false;
  if (StartsWithNoCase(host, "javascript:")) return true;
  std::vector<std::string> list;
  if (!loadList || loadList(&list) == 0) return false;
  // Whole names are compared exactly, so list entries must be in lower case.
  auto holds = [&list](const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  if (holds(host)) return true;
  const size_t firstDot = host.find('.');
  if (firstDot == std::string::npos) return false;
  // For a.b.c.example.com this tries b.c.example.com, and the last step tries example.com.
  if (holds(host.substr(firstDot + 1))) return true;
  const size_t lastDot = host.rfind('.');
  // With the only dot at position 0, lastDot - 1 would wrap round to the largest size.
  const size_t secondLast = lastDot == 0 ? std::string::npos : host.rfind('.', lastDot - 1);
  const std::string lastTwo =
      secondLast == std::string::npos ? host : host.substr(secondLast + 1);
  return holds(lastTwo);
}
