// Reading reply data inside the request catalogue: words that the reply may
// not hold, the reply block's owner, bounded copies into fixed records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "client/CGameServerConn.h"

// Reply word i when the reply holds it, else 0.
inline int32_t ReplyWord(const uint8_t* reply, int32_t length, int i) {
  if (!reply || length < 4 * (i + 1)) return 0;
  int32_t w;
  memcpy(&w, reply + 4 * i, sizeof w);
  return w;
}

// Frees the reply block when the request operation is done with it.
struct OwnedReply {
  OwnedReply() = default;
  OwnedReply(const OwnedReply&) = delete;
  OwnedReply& operator=(const OwnedReply&) = delete;
  ~OwnedReply() { FreeReplyData(data); }
  uint8_t* data = nullptr;
};

// The bytes of a reply of that length (0 without data).
inline size_t ReplySize(const OwnedReply& reply, int32_t length) {
  return reply.data != nullptr && length > 0 ? static_cast<size_t>(length) : 0;
}

// Copies what the reply holds of a record of n bytes; the rest is zero.
inline void CopyReply(void* out, size_t n, const uint8_t* reply,
                      int32_t length) {
  memset(out, 0, n);
  if (!reply || length <= 0) return;
  memcpy(out, reply, size_t(length) < n ? size_t(length) : n);
}
