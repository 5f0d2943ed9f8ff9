// A proxy's replies as arbitrary bytes: every handshake ends, fails or
// waits, never reads past what it asked for.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/ProxyHandshake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ProxySettings settings;
  // The low two bits choose the type, and later bits are tested separately. For 0x46, 0x46 % 4 = 2
  // gives type 3, bit 2 turns the login on, bit 5 is clear so the operation is connect, and bit 6
  // passes address 0 beside the name.
  settings.type = 1 + data[0] % 4;
  settings.login = (data[0] >> 2) & 1;
  settings.user = "user";
  settings.password = "password";
  const int operation = (data[0] & 0x20) ? kProxyOpBind : kProxyOpConnect;
  const bool byName = (data[0] & 0x40) != 0;
  ProxyHandshake hs;
  hs.Start(settings, operation, "game.test", byName ? 0 : 0x0100007f, 21660);
  std::vector<uint8_t> out;
  if (!hs.FirstRequest(&out)) return 0;
  hs.FirstRequestSent();
  size_t pos = 1;
  while (pos < size) {
    const size_t want = hs.WantBytes();
    if (want == 0) break;
    // At least one byte is left and want is not zero, so n is at least 1 and the loop must end.
    const size_t n = size - pos < want ? size - pos : want;
    const ProxyHandshake::Result r = hs.Feed(data + pos, n, &out);
    pos += n;
    if (r == ProxyHandshake::kFailed) {
      // A failure has to leave an error code behind.
      if (hs.Error() == kProxyErrNone) __builtin_trap();
      break;
    }
    if (r == ProxyHandshake::kConnected || r == ProxyHandshake::kAccepted) break;
  }
  return 0;
}
