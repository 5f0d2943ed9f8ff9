// One result box of a hand: the framed table of the four seats' results
// (avatar, nickname, points or silver, sign-in and bird-king marks, the
// big-bomb columns), the teams' totals and the next hand's base, with a
// close, an OK and a share button. The plain box and the bird-king box
// are two of these, each with its own canvas, buttons and avatar canvases.
// The box lives with the view that made it and is redrawn at every use.
// Events: drag (plain 80000109 to the view, bird-king 80000159 to the
// drag target), right press and the close and OK buttons 80000132, share
// 80000167, the pointer on a row's avatar 80000112/80000113 with the
// player's avatar word.
//
// Portable. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "rules/HandRecords.h"
#include "rules/PlayRecord.h"

class CanvasObject;
class GameObject;
class ImageButton;

// Events of the boxes to the view.
constexpr uint32_t kEvResultBoxDrag = 80000109;
constexpr uint32_t kEvResultAvatarEnter = 80000112;
constexpr uint32_t kEvResultAvatarLeave = 80000113;
constexpr uint32_t kEvResultBoxClose = 80000132;
constexpr uint32_t kEvBirdKingBoxDrag = 80000159;
constexpr uint32_t kEvShare = 80000167;

enum class ResultBoxKind { kPlain, kBirdKing };

// What a box shows beside the hand result: the rows' seats (the own seat,
// its partner, then the other two), their names and avatar words, the
// seats' big-bomb counters, and whether silver stands for points.
struct ResultBoxRows {
  int32_t ownSeat = 0;
  int32_t seats[kSeats] = {0, 0, 0, 0};
  std::string nicknames[kSeats];
  int32_t avatars[kSeats] = {0, 0, 0, 0};
  BigBombScore counters{};
  bool silver = false;
};

// The seats of the rows: the own seat, its partner (PrevSeat twice), the
// own seat's PrevSeat, the partner's PrevSeat.
void ResultRowSeats(int32_t ownSeat, int32_t out[kSeats]);

class CResultBox {
 public:
  CResultBox() = default;

  // The canvas, buttons and avatar canvases, made once under the view,
  // hidden. The bird-king box's drag goes to dragTarget, every other event
  // to the view.
  bool Create(GameObject* view, uint32_t dragTarget, ResultBoxKind kind);
  // Redraws the box for the hand result; plays the win or lose sound.
  void Draw(const HandResultRecord& result, const ResultBoxRows& rows);

  bool IsMade() const { return canvas_ != nullptr; }
  CanvasObject* GetCanvas() const { return canvas_; }
  CanvasObject* GetAvatarCanvas(int32_t row) const { return avatars_[row]; }
  ImageButton* GetButton(int32_t i) const { return buttons_[i]; }
  ResultBoxKind GetKind() const { return kind_; }

 private:
  void DrawRow(int32_t r, const HandResultRecord& result, const ResultBoxRows& rows);
  void DrawWinMark(bool won);

  GameObject* view_ = nullptr;
  ResultBoxKind kind_ = ResultBoxKind::kPlain;
  CanvasObject* canvas_ = nullptr;
  CanvasObject* avatars_[kSeats] = {};
  ImageButton* buttons_[3] = {};
};
