// The web views' address filter: whether an address may load, by its host
// against the allowed-domain list.
//
// The host is the address without a leading "http://" (any letter case;
// other schemes are kept, so "https://x" has the host "https:", which no
// list holds), up to the first "/", "?", "#" or "\" (a host never runs on
// into the path, query or fragment: "http://evil.test?.allowed.test/" has
// the host "evil.test"). An empty host is refused; a host starting with
// "javascript:" is allowed without a list. Otherwise the list is loaded
// (every time: nothing is cached), and the lower-cased host is allowed when
// the list holds it, or the part after its first ".", or its last two
// labels; an empty list refuses everything.
//
// Portable.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The host of an address as the filter reads it (letter case kept).
std::string UrlFilterHost(const std::string& url);

// loadList fills the list and answers its count.
bool IsUrlAllowedBy(const std::string& url,
                    const std::function<size_t(std::vector<std::string>*)>& loadList);

// The same against an allowed-domain list file under the process-wide
// DomainListKey (the chat view's sign decision uses the web views' list).
bool IsUrlAllowedByListFile(const std::string& url, const std::string& listFile);
