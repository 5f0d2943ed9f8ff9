// The connection to the game server: CRC on every packet, parts of at most
// 4000 bytes, AES-128 keys from the installation's key table
// (GameChannelKeys, see QefKeySettings.h).
//
// Win32 only.
#pragma once

#include "net/QefSocket.h"

class GameChannelConnection : public QefSocket {
 public:
  static constexpr uint32_t kPartLimit = 4000;

  GameChannelConnection(const uint8_t* key, int keyBits, uint32_t cipherFlags,
                        uint32_t zlibFlags);

  // As the base, but a null key selects entry 0 of GameChannelKeys with 128
  // bits (the given bit count is then ignored).
  int SetCodecParams(const uint8_t* key, int keyBits, uint32_t cipherFlags,
                     uint32_t zlibFlags) override;
  // Key := entry 0 to 3 of GameChannelKeys, 128 bits, and the two flag
  // words; answers 1. Any other entry is refused (0) and changes nothing.
  virtual int SetKeySlot(int entry, uint32_t cipherFlags, uint32_t zlibFlags);
};
