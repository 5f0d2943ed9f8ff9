/*
 * Keeps a program-wide list that pairs root addresses with hosts, plus one current host.
 * Registering appends a pair and takes over as current; leaving removes the host from both.
 * Lookups go by root address or straight to the current host, and the two free functions at the
 * end forward to that host or return empty values. Nothing here locks.
 */
#include "table/view/TableViewHost.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using HostEntry = std::pair<const void*, TableViewHost*>;

// The registered hosts with their roots' addresses, and the current one.
// The list is never destroyed: a frame may leave it during the program's
// exit.
std::vector<HostEntry>& Hosts() {
  static auto* hosts = new std::vector<HostEntry>();
  return *hosts;
}
TableViewHost* g_current = nullptr;

}  // namespace

void TableViewHost::RegisterAs(const void* root) {
  Hosts().emplace_back(root, this);
  g_current = this;
}

void TableViewHost::Unregister() {
  auto& hosts = Hosts();
  // Drops every pair of this host, so one registered under several addresses leaves no dangling
  // pointer.
  hosts.erase(std::remove_if(hosts.begin(), hosts.end(), [this](const HostEntry& h) { return h.second == this; }),
              hosts.end());
  if (g_current == this) g_current = nullptr;
}

void TableViewHost::MakeCurrent() {
  for (const HostEntry& h : Hosts()) {
    if (h.second == this) g_current = this;
  }
}

TableViewHost* TableViewHost::Of(const void* root) {
  if (root == nullptr) return nullptr;
  const auto& hosts = Hosts();
  // Searched from the back, so the newest registration wins when an address occurs twice.
  for (auto it = hosts.rbegin(); it != hosts.rend(); ++it) {
    if (it->first == root) return it->second;
  }
  return nullptr;
}

TableViewHost* TableViewHost::Current() { return g_current; }

EngineRect* GetMainGameArea(EngineRect* out) {
  TableViewHost* host = TableViewHost::Current();
  *out = host != nullptr ? host->GetMainGameRect() : EngineRect{};
  return out;
}

std::string GetAvatarPicture(int32_t characterId, int32_t sizeKind) {
  TableViewHost* host = TableViewHost::Current();
  return host != nullptr ? host->GetAvatarPicture(characterId, sizeKind) : std::string();
}
