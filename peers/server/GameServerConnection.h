// The server's record of one client link, and the reading of a request's
// fixed body, shared by the server's source files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "peers/server/GameServer.h"
#include "peers/server/PeerLink.h"

struct GameServer::Connection : PeerLinkSink {
  Connection(GameServer& server, ConnId id, const std::string& peer,
             const uint8_t key[16])
      : server(server), id(id), peer(peer), link(*this, key) {}
  void OnRequest(const ClientRequest& request) override {
    server.Handle(*this, request);
  }

  GameServer& server;
  ConnId id;
  std::string peer;
  PeerLink link;
  int32_t userId = 0;
  GameTable* table = nullptr;
  int seat = -1;
  bool lookerOn = false;
  bool replied = false;  // the request in hand got its reply
  uint64_t openedAt = 0;
  uint64_t lastMessageAt = 0;  // the greeting, then each whole message
  uint64_t unfinishedSince = 0;  // 0: no message under way
  size_t unfinished = 0;         // its bytes, as counted in unfinished_
  uint64_t heldSince = 0;        // 0: read; else when the owner held it back
  uint64_t scheduledAt = 0;      // the entry in linkTimers_ that counts
  bool ending = false;           // handed to the owner to close
  uint64_t lastChangeTable = 0;
  // The challenge of the last protection query (200043); one take uses it.
  bool challengeSet = false;
  int32_t challenge = 0;
};

// A body of at least the fixed size T, copied so that short bodies read
// zeros instead of what lies beyond them.
template <typename T>
bool ReadBody(const ClientRequest& r, T* out) {
  memset(out, 0, sizeof *out);
  if (r.data.size() < sizeof(T)) return false;
  memcpy(out, r.data.data(), sizeof(T));
  return true;
}
