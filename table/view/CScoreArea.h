// The game view's score area: the pool of points lying in the middle of
// the table until a round is won, the points flying to the winner's
// board, the list of won counting cards, the big-bomb counters the boards
// show, the bird-king and prize banners, the chat lines of a hand's scores
// and the two result boxes (plain and bird-king).
//
// The view attaches one and makes it in its background step. The area's
// own timed events (the bird-king box's drag, the ends of the flying
// points and of the banners) come to the area itself; the boxes' show
// (the view shows them through the area), close, share, plain drag and
// avatar events go to the view.
// Everything it reads of a hand comes from the table state's card block
// and hand result.
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/object/GameObject.h"
#include "rules/HandRecords.h"
#include "rules/PlayRecord.h"
#include "table/view/CResultBox.h"
#include "table/view/PlayerBoardSmall.h"

class CCardHand;
class CPlayerBoard;
class CanvasObject;
class CardTableView;
class CTableState;
class ImageNumber;
class PictureObject;

// The view's events of a hand's end: show the result box (30 ms after the
// scores), the bird-king box (2000 ms after). The area's own: the flying
// points ended, the bird-king and prize banners ended.
constexpr uint32_t kEvShowResultBox = 80000157;
constexpr uint32_t kEvShowBirdKingBox = 80000158;
constexpr uint32_t kEvScoreGainEnded = 80000164;
constexpr uint32_t kEvBirdKingBannerEnded = 80000173;
constexpr uint32_t kEvPrizeBannerEnded = 80000175;
// The won-card display's widgets.
constexpr int32_t kSecondPoolCards = 36;

class CScoreArea : public GameObject {
 public:
  CScoreArea() = default;
  ~CScoreArea() override = default;

  // Once attached under the view: the pool number, the pen
  // "DigitPenTong", the bird-king and prize banners and the two result
  // boxes (hidden until a hand ends), made under the view (the engine
  // destroys the area with the view).
  void Create(CardTableView* view);
  int32_t HandleEvent(EventRecord* record) override;
  // The big-bomb counters the area and the boards read; by default the
  // area's own.
  void UseBombCounters(BigBombScore* counters) {
    counters_ = counters != nullptr ? counters : &bombCounters_;
  }
  // The widgets of the won-card display (kind 6, never drawn).
  void SetSecondPool(CCardHand* const* cards, int32_t count);
  // The pool number and both boxes for the view's area.
  void Layout();

  // --- Big-bomb counters (4 seats x {筒 points, prizes, big bombs}) ---
  BigBombScore* BombCounters() { return counters_; }
  void ClearBombCounters();
  // Every board redraws its 筒 or its prize counter.
  void RefreshBombCounters();
  void RefreshPrizeCounters();
  void ShowPrizePicture();

  // --- The table pool ---
  // The counting cards of a play (notification 221170, its play record
  // from word 12) go to the round's list; answers the points added. A body
  // too short for its play, or a play length outside 0..64, adds nothing.
  int32_t AddToTablePool(const void* body, size_t length);
  void ShowTablePool();
  // The round is won by the seat: the pool's points fly to its board.
  void AwardTablePool(int32_t seat);
  void AnimateScoreGain(int32_t position, int32_t points);
  BoardPoint GetScoreTarget(int32_t position) const;
  void ShowWonScoreCards();

  // --- The end of a hand (notification 211080) ---
  // The chat lines of the scores, the other seats' cards face up, the
  // boards' scores, the bird-king, the result box after 30 ms or the
  // bird-king box after 2000 ms, the pool cleared, and in a match the
  // frame's queue held until the next hand. The view has finished the
  // deal and put its buttons away before.
  void ShowHandScores();
  // The seat's remaining cards face up, laid out card by card.
  void SetSeatCards(int32_t seat, const int32_t* ids, int32_t count);
  // Draws the box and drops it in from above the view; answers its canvas.
  CanvasObject* ShowResultBox();
  CanvasObject* ShowBirdKingResultBox();
  void HideResultBoxes();
  void ShowBirdKing(const int32_t flags[kSeats]);

  CResultBox& PlainBox() { return plainBox_; }
  CResultBox& BirdKingBox() { return birdKingBox_; }
  ImageNumber* GetPoolNumber() const { return poolNumber_; }
  ImageNumber* GetTongPen() const { return tongPen_; }
  PictureObject* GetBirdKingBanner() const { return birdKingBanner_; }
  PictureObject* GetPrizeBanner() const { return prizeBanner_; }
  CanvasObject* GetScoreGain() const { return gainCanvas_; }

  // Speaks a voice for a seat (the view's voice player); unset: silent.
  std::function<void(int32_t seat, const char* text)> playVoice;
  // Called when a hand ends while the server's ranking notice is set.
  std::function<void()> refreshRanking;

 protected:
  // The game's board of a view position (null for another kind).
  virtual CPlayerBoard* BoardAt(int32_t position) const;

 private:
  CTableState* Table() const;
  CardBlock* Block() const;
  EngineRect Area() const;
  void BindBoards();
  void ClearPoolNumber();
  void FillRows(ResultBoxRows& rows) const;
  void DropIn(CanvasObject* box);
  CanvasObject* ShowBox(CResultBox& box);
  void PlaceBanner(PictureObject* banner, uint32_t endCode);

  CardTableView* view_ = nullptr;
  ImageNumber* poolNumber_ = nullptr;
  ImageNumber* tongPen_ = nullptr;
  PictureObject* birdKingBanner_ = nullptr;
  PictureObject* prizeBanner_ = nullptr;
  CanvasObject* gainCanvas_ = nullptr;
  ImageNumber* gainNumber_ = nullptr;
  CCardHand* secondPool_[kSecondPoolCards] = {};
  BigBombScore bombCounters_{};
  BigBombScore* counters_ = &bombCounters_;
  CResultBox plainBox_;
  CResultBox birdKingBox_;
};
