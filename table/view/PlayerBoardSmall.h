// The framework's player board: the name plate of one seat with its status
// icon (auto-play, offline or match rank), the ready or pass picture, the
// number of cards left and the character figure. The board is a proxy
// whose body is the plate canvas; the table view keeps one per view
// position (0 the own seat at the bottom, 1 left, 2 top, 3 right) and binds
// it to a seat. The game's board derives from it and replaces every
// operation that draws or places.
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object/ProxyObject.h"
#include "engine/core/util/EngineRect.h"

class CanvasObject;
class CTableClient;
class ImageNumber;
class PictureObject;

// Board events: the pointer enters and leaves the plate.
constexpr uint32_t kEvBoardEnter = 80000001;
constexpr uint32_t kEvBoardLeave = 80000002;
// Sent to the root scene with the seat's user id: show and close details.
constexpr uint32_t kEvShowPlayerDetail = 80000047;
constexpr uint32_t kEvClosePlayerDetail = 80000048;

struct BoardPoint {
  double x = 0;
  double y = 0;
};

class PlayerBoardSmall : public ProxyObject {
 public:
  PlayerBoardSmall() = default;
  ~PlayerBoardSmall() override;

  int32_t HandleEvent(EventRecord* record) override;

  virtual CTableClient* GetApp() const;
  // Builds the plate, status icon, rest-card number and figure canvas.
  virtual void Create(int32_t position);
  // Binds the board to a seat and shows it; -1 does nothing.
  virtual void SetSeat(int32_t seat);
  virtual void ClearSeat();
  virtual void ResetHand();
  virtual void DrawPlate();
  virtual void Layout();
  virtual void LayoutStatePicture();
  virtual void SetTurnMark(int32_t flag);
  virtual void ShowReady();
  virtual void HideReady();
  virtual void ShowStatePicture(const char* imageName);
  virtual void HideStatePicture();
  // Where the turn clock of this seat stands: flag 1 when the seat leads a
  // new trick, 0 when it follows, 2 while the cards are not out.
  virtual BoardPoint* GetClockPoint(BoardPoint* out, int32_t flag);
  virtual void AnimateScore(int32_t delta) { (void)delta; }
  // Texts of 10 bytes or more become their first 8 bytes (7 when the
  // eighth would split a double-byte character) and "..".
  virtual void ShortenName(const char* source, char* destination, size_t size);
  virtual void RefreshScore(int32_t a, int32_t b);
  virtual void SetAutoPlay(int32_t on);
  virtual void SetOffline(int32_t on);
  virtual int32_t IsOffline() const { return offline_; }
  virtual void HideStatusIcon();
  virtual void SetRestCards(int32_t count);
  virtual void ShowRestCardsAt(int32_t x, int32_t y);
  virtual void SetPosition(int32_t position) { position_ = position; }
  virtual void ShowFigure();
  virtual void HideFigure();
  virtual int32_t IsFigureShown() const;
  virtual void RefreshParts(int32_t plate, int32_t figure);
  virtual void DrawFigure();
  virtual void LayoutFigure();

  int32_t GetRestCardsWidth() const;
  int32_t GetRestCardsHeight() const;

  int32_t GetSeat() const { return seat_; }
  int32_t GetPosition() const { return position_; }
  int32_t GetTurnMark() const { return turnMark_; }
  int32_t GetHover() const { return hover_; }
  CanvasObject* GetPlate() const { return plate_; }
  PictureObject* GetStatusIcon() const { return statusIcon_; }
  PictureObject* GetStatePicture() const { return statePicture_; }
  ImageNumber* GetRestCards() const { return restCards_; }
  CanvasObject* GetFigure() const { return figure_; }

 protected:
  // The table view's area (empty without a root frame).
  EngineRect Area() const;
  int32_t SeatCount() const;
  // Frame of the status icon's pulse or still badge.
  void StartPulse(const char* imageName, int32_t cycles);
  void StatusIconOff();
  // The canvas the character figure stands in (the game's board has its
  // own).
  virtual CanvasObject* FigureCanvas() const { return figure_; }
  // The seat's character id (0 without a player record).
  int32_t SeatCharacter() const;
  // Fills the canvas with the seat's 135 x 270 character figure; false
  // (nothing drawn) for character 0 or 1.
  bool PaintFigure(CanvasObject* canvas);

  int32_t turnMark_ = 0;
  int32_t seat_ = -1;
  int32_t position_ = -1;
  int32_t nameRight_ = 0;
  CanvasObject* plate_ = nullptr;
  PictureObject* statusIcon_ = nullptr;
  PictureObject* statePicture_ = nullptr;
  ImageNumber* restCards_ = nullptr;
  int32_t offline_ = 0;
  int32_t hover_ = 0;
  CanvasObject* figure_ = nullptr;
};
