// The replay board of a normal table: its file holds the table block with
// the room's ids and options and one server player record per seat.
//
// Portable.
#pragma once

#include "table/dialogs/replay/CReplayBoard.h"

class CReplayRecorder : public CReplayBoard {
 public:
  CReplayRecorder(CTableClient* app, ReplayPlatform* platform)
      : CReplayBoard(ReplayVariant::kNormal, app, platform) {}

  // The room and table ids, the seat count (as many seat blocks follow),
  // the room options and four words of the table state's card block.
  void WriteTableBlock() override;
  // The seat's player record as the server sends it.
  void WriteSeatBlock(int32_t seat) override;
  void UpdateButtons() override;

 protected:
  ReplayIdentity Identity() override;
  void RestoreStartData() override;
  void SignalStart() override;
};
