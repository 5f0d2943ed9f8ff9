// The game's player board: the name plate with the team mark, the points
// the seat won in the hand, the finish place or bird-king mark, the
// big-bomb and prize counters with their fireworks, the character figure
// beside the plate and the chat bubble that shows a spoken phrase for five
// seconds. The score number, counters and status icon are children of the
// plate, so they turn with a side seat's board.
//
// Portable. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/PlayRecord.h"
#include "table/view/PlayerBoardSmall.h"

class CanvasObject;
class ImageNumber;
class PictureObject;

// Board events: the score count ended, the fireworks ended, the bubble's
// time is up.
constexpr uint32_t kEvBoardScoreCounted = 80000004;
constexpr uint32_t kEvBoardFireworksEnded = 80000005;
constexpr uint32_t kEvBubbleTimeUp = 80000160;
// The finish rank that shows the bird-king mark.
constexpr int32_t kFinishBirdKing = 5;
// How long a phrase stays in the bubble.
constexpr uint32_t kBubbleMs = 5000;
// Below this area height no bubble shows.
constexpr int32_t kBubbleMinAreaHeight = 600;

class CPlayerBoard : public PlayerBoardSmall {
 public:
  CPlayerBoard() = default;
  ~CPlayerBoard() override;

  int32_t HandleEvent(EventRecord* record) override;

  void Create(int32_t position) override;
  void SetSeat(int32_t seat) override;
  void ClearSeat() override;
  void ResetHand() override;
  void DrawPlate() override;
  void Layout() override;
  void LayoutStatePicture() override;
  BoardPoint* GetClockPoint(BoardPoint* out, int32_t flag) override;
  // Counts the score number by delta in five steps of 100 ms.
  void AnimateScore(int32_t delta) override;
  void ShowFigure() override;

  // Rank 1 to 4 shows that frame of "名次"; 5 the bird-king mark.
  void ShowFinishRank(int32_t rank);
  void ShowFinishPlace(int32_t place) { ShowFinishRank(place); }
  void HideFinishRank();
  void LayoutFinishRank(int32_t birdKing);
  // The seat's points of the hand (word 5 of its card-block record).
  void UpdateScore();
  void SetScore(int32_t value);
  // The big-bomb points (筒) and prize count (奖) of the seat, read from the
  // counters given to SetBombCounters (none: zero).
  void UpdateBigBombCounter();
  void UpdatePrizeCounter();
  void PlayFireworks();
  // The seat's big-bomb points grew: the counter redrawn, the fireworks.
  void ShowBigBombGain(int32_t delta);
  // The parts that show while the cards are out: the points and counters.
  void RefreshPlayParts();
  // The view's per-seat big-bomb counters; the board keeps the pointer.
  void SetBombCounters(const BigBombScore* counters) { bombCounters_ = counters; }

  // Shows the phrase in the bubble for five seconds (a new one restarts
  // the time). Nothing on an area under 600 pixels high.
  void ShowChatBubble(std::string text);
  void LayoutChatBubble();

  // The team mark: plate frames 2 and 3; the plate is redrawn.
  void SetTeamMark(int32_t mark) {
    mark_ = mark;
    DrawPlate();
  }
  int32_t GetTeamMark() const { return mark_; }
  ImageNumber* GetScoreNumber() const { return scoreNumber_; }
  PictureObject* GetFinishPicture() const { return finishPicture_; }
  CanvasObject* GetOwnFigure() const { return ownFigure_; }
  CanvasObject* GetBubble() const { return bubble_; }
  CanvasObject* GetBubbleText() const { return bubbleText_; }
  uint64_t GetBubbleTimer() const { return bubbleTimer_; }
  const std::vector<PictureObject*>& GetBubbleFaces() const { return bubbleFaces_; }
  CanvasObject* GetBigBombBox() const { return bigBombBox_; }
  CanvasObject* GetPrizeBox() const { return prizeBox_; }
  PictureObject* GetFireworks() const { return fireworks_; }

  // The steps of the bubble's layout, open for the tests.
  // True when one of the chat's face codes occurs in the text.
  static bool ContainsFaceCode(const char* text);
  // Takes the next token off the front of buffer into token: 1 for a face
  // code ("#" and four bytes), 0 for text up to the next "#", -1 when the
  // buffer is empty. A GBK lead byte without its second byte ends a token.
  static int32_t NextBubbleToken(std::string& buffer, std::string& token);
  void ClearBubbleFaces();

 protected:
  CanvasObject* FigureCanvas() const override { return ownFigure_; }
  // Auto-play and offline pulse three times and end at full opacity.
  int32_t PulseCycles() const override;

 private:
  // The table state's seat record word 5 (0 without one).
  int32_t SeatPoints() const;
  // Bit 0x100 of the table state word: the cards are out.
  bool CardsOut() const;
  // Places a plate child with the board turned to angle 0 for the moment.
  void PlaceUpright(SceneObject* child, double x, double y);
  // Clears the counter box and draws the icon and the number by the pen
  // "DigitPenTong"; answers the icon's width.
  int32_t DrawCounterBox(CanvasObject* box, const char* image, int32_t value);
  void DrawRichBubbleText(const char* text);
  void DrawBubbleTextRun(const std::string& token, int32_t& x, int32_t& y, int32_t wide,
                         int32_t narrow, bool tall);
  bool PlaceBubbleFace(const std::string& name, int32_t& x, int32_t& y);

  ImageNumber* scoreNumber_ = nullptr;
  int32_t mark_ = 0;
  PictureObject* finishPicture_ = nullptr;
  CanvasObject* ownFigure_ = nullptr;
  CanvasObject* bubble_ = nullptr;
  CanvasObject* bubbleText_ = nullptr;
  uint64_t bubbleTimer_ = 0;
  std::vector<PictureObject*> bubbleFaces_;
  CanvasObject* bigBombBox_ = nullptr;
  CanvasObject* prizeBox_ = nullptr;
  PictureObject* fireworks_ = nullptr;
  const BigBombScore* bombCounters_ = nullptr;
};
