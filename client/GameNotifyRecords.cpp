/*
 * Turns raw notification payloads into checked or fully initialised records, so that short or
 * inconsistent input never causes a read past the payload.
 */
#include "client/GameNotifyRecords.h"

#include <cstring>

#include "net/QefLog.h"

bool ReadTableAction(const void* payload, size_t length, TableAction* out) {
  if (!payload || length < sizeof(TableActionHeader)) {
    QefLogWrite("Game message of %llu bytes dropped (20 needed)",
                (unsigned long long)length);
    return false;
  }
  TableActionHeader header;
  memcpy(&header, payload, sizeof header);
  // The sign is tested before the cast, which would turn a negative length into a huge one. A
  // 50-byte payload allows at most 30 data bytes; out->data points into the payload, which must
  // outlive it.
  if (header.length < 0 ||
      size_t(header.length) > length - sizeof(TableActionHeader)) {
    QefLogWrite("Game message %d with length %d in %llu bytes dropped",
                header.messageId, header.length, (unsigned long long)length);
    return false;
  }
  out->innerId = header.messageId;
  out->data = static_cast<const uint8_t*>(payload) + sizeof header;
  out->length = header.length;
  return true;
}

bool IsViewGameMessage(int32_t innerId) {
  return (innerId >= kMsgSeatBack && innerId <= kMsgRuleRequest32) ||
         (innerId >= kMsgRuleRequest35 && innerId <= kMsgSeatCards);
}

ThrowMessage MakeHandBonusRecord(const void* payload, size_t length) {
  int32_t words[80];
  // Defaults come first because a short payload overwrites only its own bytes: 100 bytes replace
  // words 0..24 and leave 25..79 at -1.
  for (int i = 0; i < 80; ++i) words[i] = i < 16 ? 0 : -1;
  if (payload)
    memcpy(words, payload, length < sizeof words ? length : sizeof words);
  ThrowMessage record;
  static_assert(sizeof record == sizeof words, "80 words");
  memcpy(&record, words, sizeof record);
  return record;
}
