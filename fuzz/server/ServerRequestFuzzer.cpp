// Fuzzes the server's request path: bytes of a client link (raw, or cut into
// well-formed enciphered frames so that the request decoding and dispatch
// are reached) go into a game server with a table and bots; every request
// must end in a reply, a notification, a refusal or a closed link.
//
// Every input starts from the same state: a new game server (its tables,
// links and timers) over an emptied account store. The store (SQLite,
// whose opening costs more than a whole input) and the client side's
// codecs are made once per process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "net/QefKeySettings.h"
#include "net/QefMessageFrames.h"
#include "net/QefPacketCodec.h"
#include "peers/server/AccountStore.h"
#include "peers/server/GameServer.h"
#include "peers/server/ServerLog.h"

namespace {

// The request ids the structured mode picks from.
const int32_t kIds[] = {
    200110, 200040, 200041, 200042, 200043, 201001, 201020, 201120, 201125,
    201130, 201140, 201160, 201161, 201162, 201165, 201180, 201200, 201210,
    201211, 201212, 201213, 201220, 201300, 201302, 201303, 214000, 214001,
    214010, 221070, 221080, 223000, 229510, 229550, 229560, 123456};

struct World {
  World() {
    ServerLog::Instance().SetEnabled(false);
    config.tables = 2;
    config.botThinkMs = 0;
    config.playStartDelayMs = 0;
    config.nextHandDelayMs = 0;
    config.seed = 1;
    accounts.Open("");
  }
  // A server as at start, over a store with no account. It goes at the
  // end of the input, so that an input frees what it allocated and
  // libFuzzer's leak check (run after any input that does not) stays rare.
  std::unique_ptr<GameServer> Fresh() {
    if (!accounts.Clear()) std::abort();
    return std::make_unique<GameServer>(config, accounts,
                                        QefGameChannelKeys().entry[kQefGameChannelKeyEntry]);
  }
  ServerConfig config;
  AccountStore accounts;
  // The client side's codecs (a codec keeps nothing from one message to
  // the next): the key is expanded once, not for every message.
  QefPacketCodec plainCodec{QefGameChannelKeys().entry[kQefGameChannelKeyEntry], 128, 0x100, 0};
  QefPacketCodec zlibCodec{QefGameChannelKeys().entry[kQefGameChannelKeyEntry], 128, 0x100, 0x400};
};

std::vector<uint8_t> Greeting() {
  std::vector<uint8_t> g;
  QefAppendGreeting(reinterpret_cast<const uint8_t*>(kQefGameGreeting),
                    kQefGameGreetingLength, g);
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  const std::unique_ptr<GameServer> fresh = world.Fresh();
  GameServer& server = *fresh;
  ConnId conn = server.Open("fuzz");
  uint64_t now = 1;
  server.SetNow(now);
  std::vector<uint8_t> g = Greeting();
  bool alive = server.Feed(conn, g.data(), g.size());
  if (size > 0 && (data[0] & 1) == 0) {
    // Raw stream after the greeting.
    if (alive) server.Feed(conn, data + 1, size - 1);
  } else if (size > 0) {
    // Structured: [id index][flags][length][body...] repeated.
    QefFrameBuilder builder;
    QefPacketCodec& codec = (data[0] & 2) ? world.zlibCodec : world.plainCodec;
    size_t pos = 1;
    while (alive && pos + 3 <= size) {
      int32_t id = kIds[data[pos] % (sizeof kIds / sizeof kIds[0])];
      bool wait = data[pos + 1] & 1;
      size_t n = std::min<size_t>(data[pos + 2] * 4u, size - pos - 3);
      pos += 3;
      QefRecordBody body;
      body.words[1] = uint32_t(id);
      body.length = int32_t(n);
      body.data = n ? const_cast<uint8_t*>(data + pos) : nullptr;
      pos += n;
      std::vector<uint8_t> frames;
      if (!QefAppendMessageFrames(builder, kQefPacketMessage,
                                  builder.NextMessageSerial(), wait ? 1 : 0,
                                  true, body, codec, kQefMaxPartLimit,
                                  &frames))
        continue;
      alive = server.Feed(conn, frames.data(), frames.size());
      now += 50;
      server.Tick(now);
    }
  }
  server.TakeDirty();
  for (ConnId other : server.TakeClosing()) server.Closed(other);
  server.Closed(conn);
  now += 1000;
  server.Tick(now);
  return 0;
}
