// The framework's card widget: one scene object per card slot of the
// table view. The view writes the public fields and calls UpdateLook,
// which picks the image (face or back, in the size that suits the area),
// the angle, opacity, tint, depth and place from them. Mouse actions on the
// card go to "MainGame" as game events with the widget as the parameter.
// The game's card derives from it and replaces the look and the places.
//
// Portable. User-interface thread only.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/object/ProxyObject.h"
#include "engine/core/util/EngineRect.h"

class PictureObject;

// What a card is used for.
enum CardKind : int32_t {
  kWidgetPile = 0,
  kWidgetHand = 1,
  kWidgetPlayed = 2,
  kWidgetIdle = 3,
  kWidgetSecondPool = 6,
  kWidgetIdle7 = 7,
  kWidgetShown = 8,
};

// Game events a card sends to "MainGame" (parameter: the widget).
constexpr uint32_t kEvCardPress = 80000116;
constexpr uint32_t kEvCardRelease = 80000117;
constexpr uint32_t kEvCardRightPress = 80000118;
constexpr uint32_t kEvCardDrag = 80000119;
constexpr uint32_t kEvCardEnter = 80000121;
constexpr uint32_t kEvCardLeave = 80000122;
// Sent to the card when its move action ends.
constexpr uint32_t kEvCardMoveEnded = 80000123;

struct CardSpot {
  int32_t x = 0;
  int32_t y = 0;
};

class CardHandView : public ProxyObject {
 public:
  CardHandView() = default;
  ~CardHandView() override = default;

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  virtual int32_t GetFaceFrame(int32_t cardId) const { return cardId % 54; }
  virtual void ChooseCardImages();
  virtual void UpdateLook();
  virtual void Reset();
  virtual CardSpot GetDealPosition();
  virtual CardSpot GetHandPosition();
  virtual CardSpot GetPlayedPosition();
  virtual int32_t GetHandSpacing() const;
  virtual int32_t GetOpenSpacing() const;
  virtual int32_t GetCardHeight() const { return cardHeight; }
  virtual CardSpot GetRowPosition();
  virtual void Select();
  virtual void SelectTimed();
  virtual void Deselect();
  virtual void SetMouseRoutes(bool on);

  PictureObject* GetPicture() const { return picture; }

  int32_t sizeMode = 0;
  int32_t cardWidth = 0;
  int32_t cardHeight = 0;
  int32_t smallWidth = 0;
  int32_t smallHeight = 0;
  int32_t index = -1;
  int32_t index2 = -1;
  int32_t count = 0;
  int32_t posX = -10000;
  int32_t posY = -10000;
  int32_t cardId = -1;
  int32_t kind = 0;
  int32_t ownerSeat = -1;
  int32_t screenPos = -1;
  int32_t slot2 = -1;
  int32_t dealt = 0;
  int32_t moving = 0;
  int32_t raised = 1;
  int32_t spare[2] = {0, 0};
  int32_t strongMark = 0;
  int32_t faceUp = 0;
  int32_t hoverMark = 0;
  uint32_t selectTime = 0;

 protected:
  EngineRect Area() const;
  // The area's width and height: the positions are reckoned inside the
  // area, then moved onto the table by InArea.
  std::pair<int32_t, int32_t> AreaSize() const;
  CardSpot InArea(CardSpot p) const;
  // Pixels between the table's edge and a hand.
  virtual int32_t HandEdge() const { return 48; }
  // Spacings an own card stands left of its place (an arranged card's gap).
  virtual int32_t ArrangedShift() const { return 0; }
  // The own hand card's look: the large image, the marks' tint, the place;
  // depth 10 x index + zBase.
  void LookOwnHand(double zBase);
  // A card on the table (played or shown): the image, the depth by index
  // and view position, the place stored and applied unless it is moving.
  void LookOnTable(const char* image, int32_t frame, const CardSpot& p);
  // The large face or back of the size mode.
  const char* LargeName(bool face) const;
  void ShowImage(const char* name, int32_t frame);
  void Place(const CardSpot& p);

  PictureObject* picture = nullptr;
};
