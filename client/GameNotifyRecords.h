// The game's notification records as the handlers read them: the wrapped
// game message of notification 229500 and the hand bonus record of 221170.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/GameProtocol.h"
#include "rules/GameMessages.h"

// One wrapped game message: its inner id and its data inside the payload.
struct TableAction {
  int32_t innerId = 0;
  const uint8_t* data = nullptr;
  int32_t length = 0;
};

// Reads the 20-byte header (word 2 the inner id, word 4 the data length)
// of a 229500 payload. False, logged, for a payload under 20 bytes or a
// length outside 0..length - 20.
bool ReadTableAction(const void* payload, size_t length, TableAction* out);

// Whether the table view's game-message handlers take an inner id:
// 19840324..19840332 and 19840335..19840337.
bool IsViewGameMessage(int32_t innerId);

// The hand bonus record of 221170: words 0..15 zero, 16..79 -1 (empty card
// slots), then at most 320 bytes of the payload over its start.
ThrowMessage MakeHandBonusRecord(const void* payload, size_t length);
