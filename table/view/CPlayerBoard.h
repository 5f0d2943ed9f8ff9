// The game's player board: the framework's board with the seat's team mark,
// its finish place, its points of the hand and its chat bubble. Least form:
// the marks are kept, nothing of them is drawn yet.
//
// Portable. User-interface thread only.
#pragma once

#include <cstdint>

#include "table/view/PlayerBoardSmall.h"

class CPlayerBoard : public PlayerBoardSmall {
 public:
  CPlayerBoard() = default;
  ~CPlayerBoard() override = default;

  // The team mark (1 marked, 0 none), then the plate redrawn.
  virtual void SetTeamMark(int32_t mark) {
    mark_ = mark;
    DrawPlate();
  }
  int32_t GetTeamMark() const { return mark_; }
  // The seat's finish place 1 to 4, or 5 for a bird king.
  virtual void ShowFinishPlace(int32_t place) { place_ = place; }
  virtual void HideFinishRank() { place_ = 0; }
  int32_t GetFinishPlace() const { return place_; }
  // The parts that show while a hand is played.
  virtual void RefreshPlayParts() {}
  // The points the seat has won in the hand (word 5 of its seat record).
  virtual void UpdateScore() {}
  virtual void SetScore(int32_t value) { (void)value; }
  // The seat's big-bomb points grew by delta.
  virtual void ShowBigBombGain(int32_t delta) { (void)delta; }
  // A phrase in the seat's chat bubble, drawn as plain text.
  virtual void ShowChatBubble(const char* text) { (void)text; }

 protected:
  int32_t mark_ = 0;
  int32_t place_ = 0;
};
