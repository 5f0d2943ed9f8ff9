// What the table view asks of the replay board: the recorder that takes
// the table's notifications while recording is on, and the player that
// opens a replay file in replay mode. This game keeps recording off and
// makes no board, so every caller tests the view's board for null.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

class ReplayBoard {
 public:
  virtual ~ReplayBoard() = default;
  // One notification of a normal table or of a match table.
  virtual void RecordNotification(int32_t id, const void* data, size_t length) = 0;
  virtual void RecordMatchNotification(int32_t id, const void* data, size_t length) = 0;
  // Opens the replay file at that path for playing.
  virtual bool OpenReplayFile(const char* path) = 0;
  // The hands of every seat at the start of the replayed hand.
  virtual void ShowReplayHands() = 0;
  // The scene object the board draws into (centred by the view).
  virtual class SceneObject* GetBoardObject() = 0;
};
