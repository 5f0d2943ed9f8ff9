// The side panel's match list bar "MatchListBar": the match's name, a
// status line (players signed up before the start; the hand number and
// the running time after it), the own avatar, the own rank over the
// players still in the match in image digits, and the ranking as a list
// with a menu for each player.
//
// The values it shows are the application's: the ranking, the match name
// and the own records through GameFrameHost, the countdown, stage, own rank
// and state and the players remaining through GameFrame::Match(). The bar
// reads them when it redraws and keeps none of them.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object/ProxyObject.h"

class CanvasObject;
class CMatchListGrid;
class GameFrame;
class ImageNumber;
class PictureObject;

// The events the panel delivers to the bar, and the bar's own clock tick.
enum MatchListEvent : uint32_t {
  kMatchListClockTick = 80000001,
  kMatchListRebuild = 80000022,
  kMatchListStartClock = 80000025,
  kMatchListStopClock = 80000026,
  kMatchListSignUpCount = 80000028,
  // The panel's code for "show the details of this user" (param: user id).
  kMatchListOwnDetails = 19840401,
};

class MatchListBar : public ProxyObject {
 public:
  MatchListBar() = default;
  ~MatchListBar() override = default;

  // Own operations, in slot order.
  // Places the title, status, avatar, digits and the list on the bar.
  virtual void Layout();
  // The list made anew from the application's ranking (at most 100 rows);
  // the digits count to the own rank and the players remaining.
  virtual void RebuildList();
  virtual void PlaceRankDigits();
  // The match name centred in the title, its size fitted to the width;
  // nothing is drawn for an empty name.
  virtual void DrawTitle();
  virtual void DrawAvatar();
  // The running clock from 0 (the match begins) or from the seconds the
  // match has already run (negative countdown); a start while a clock runs
  // stops that one first, so only one clock ever ticks.
  virtual void StartClock();
  virtual void StopClock();
  virtual void ResumeClock();
  virtual void TickClock();
  // Only before the match begins.
  virtual void ShowSignUpCount(int32_t count);

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  CMatchListGrid* GetGrid() const { return grid_; }
  ImageNumber* GetRankDigits() const { return rankDigits_; }
  ImageNumber* GetRestDigits() const { return restDigits_; }
  PictureObject* GetDivider() const { return divider_; }
  CanvasObject* GetAvatarCanvas() const { return avatar_; }
  CanvasObject* GetTitleCanvas() const { return title_; }
  CanvasObject* GetStatusCanvas() const { return status_; }
  int32_t GetElapsedSeconds() const { return elapsed_; }
  bool IsClockRunning() const { return clock_ != 0; }
  // What was last drawn (the canvases draw glyphs): the status line's
  // tagged text, the title and its font height, the avatar's picture.
  const std::string& StatusText() const { return statusText_; }
  const std::string& TitleText() const { return titleText_; }
  int32_t TitleFontHeight() const { return titleFontHeight_; }
  const std::string& AvatarPicture() const { return avatarPicture_; }

 private:
  // The root scene this bar belongs to (the application's values); null
  // outside a table window.
  GameFrame* Frame() const;
  void StartClockAt(int32_t elapsed);
  void ShowStatus(const std::string& text, bool separators);

  CMatchListGrid* grid_ = nullptr;
  ImageNumber* rankDigits_ = nullptr;
  ImageNumber* restDigits_ = nullptr;
  PictureObject* divider_ = nullptr;
  CanvasObject* avatar_ = nullptr;
  CanvasObject* title_ = nullptr;
  CanvasObject* status_ = nullptr;
  uint64_t clock_ = 0;
  int32_t elapsed_ = 0;
  std::string statusText_;
  std::string titleText_;
  int32_t titleFontHeight_ = 0;
  std::string avatarPicture_;
};
