// The replay board of a match table: its file holds parts of the
// application's match table block and of each player's match seat record,
// and a saved file may go to the FTP upload.
//
// Portable.
#pragma once

#include "table/dialogs/replay/CReplayBoard.h"

class CMatchReplayRecorder : public CReplayBoard {
 public:
  CMatchReplayRecorder(CTableClient* app, ReplayPlatform* platform)
      : CReplayBoard(ReplayVariant::kMatch, app, platform) {}

  void WriteTableBlock() override;
  void WriteSeatBlock(int32_t seat) override;

 protected:
  ReplayIdentity Identity() override;
  void RestoreStartData() override;
  void SignalStart() override;
};
