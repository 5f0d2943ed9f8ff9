/*
 * Sets up a QefSocket whose cipher key is either given by the caller or taken from the game
 * channel key table. The setters only settle the key and its length, then leave the rest to the
 * base class.
 */
#include "net/GameChannelConnection.h"

#include "net/QefKeySettings.h"
#include "net/QefLog.h"

GameChannelConnection::GameChannelConnection(const uint8_t* key, int keyBits,
                                             uint32_t cipherFlags,
                                             uint32_t zlibFlags)
    : QefSocket(key, keyBits, cipherFlags, zlibFlags, 1, kPartLimit) {}

int GameChannelConnection::SetCodecParams(const uint8_t* key, int keyBits,
                                          uint32_t cipherFlags,
                                          uint32_t zlibFlags) {
  // The length is replaced along with the key, because the caller's value does not describe the
  // table entry.
  if (!key) {
    key = QefGameChannelKeys().entry[0];
    keyBits = 128;
  }
  return QefSocket::SetCodecParams(key, keyBits, cipherFlags, zlibFlags);
}

int GameChannelConnection::SetKeySlot(int entry, uint32_t cipherFlags,
                                      uint32_t zlibFlags) {
  // Checked before indexing; a refused entry returns 0 without calling the base class.
  if (entry < 0 || entry >= int(kQefChannelKeyEntries)) {
    QefLogWrite("channel: key entry %d does not exist", entry);
    return 0;
  }
  return QefSocket::SetCodecParams(QefGameChannelKeys().entry[entry], 128,
                                   cipherFlags, zlibFlags);
}
