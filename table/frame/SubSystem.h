// The side panel "SubSystem" of the table window. Its bars come with the
// side panel; here it takes the events the notification handlers, the
// frame and the application send, and frees the heap copy of the system
// notice that event 80000060 hands it.
//
// In a match it holds the match list bar at its top and hands it the
// match's events (SubSystemMatch.cpp).
//
// Portable.
#pragma once

#include "engine/core/object/AreaObject.h"

class GameFrame;
class MatchListBar;

class SubSystem : public AreaObject {
 public:
  SubSystem() = default;
  ~SubSystem() override = default;

  // Creates the bars (the match list bar in a match).
  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;
  // The match list bar draws the own avatar and the match's name.
  void OnTableReady() override;
  // The match list bar's clock resumes when the match already runs.
  virtual void RefreshMatchList();
  virtual void RefreshNormalLists() {}
  // The height the input bar takes at the bottom of the panel; 0 without
  // one.
  virtual int32_t GetInputBarHeight() const { return 0; }

  // --- Match (SubSystemMatch.cpp) ---
  virtual void CreateMatchListBar();
  // The height of the bar's picture "SystemMatchListBar"; 0 without it.
  virtual int32_t GetMatchListBarHeight() const;
  // The bar across the panel's top: width x its height, then its own
  // layout; nothing without the bar.
  void LayoutMatchListBar();
  MatchListBar* GetMatchListBar() const;

 protected:
  // The root scene whose application the panel serves; null without one.
  GameFrame* Frame() const;
  bool InMatch() const;
  // The match's events (80000022/25/26/28 to the bar, 19840401 asks for a
  // user's details); false for every other code.
  bool HandleMatchEvent(const EventRecord& record);
};

// The game's side panel. It takes every event, so nothing the frame hands
// it reaches the engine's default handling.
class CGameSubSystem : public SubSystem {
 public:
  int32_t HandleEvent(EventRecord* record) override {
    SubSystem::HandleEvent(record);
    return 1;
  }
  void OnLayout() override;
};
