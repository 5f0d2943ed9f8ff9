// The operation bar "OpereateBar" (the name is spelled so): a strip showing
// the picture "SystemOperateBar" with three places for buttons spread
// evenly across it. The side panel can make it and keeps the top of its
// column for it, but nothing makes one, so in the running program it does
// not exist and its height counts as 0.
//
// Portable.
#pragma once

#include "table/frame/PanelBar.h"

class OpereateBar : public PanelBar {
 public:
  OpereateBar() = default;
  ~OpereateBar() override = default;

  // Without its picture the bar stays without a body and the core's fault
  // notice (1002 to 1010) is sent.
  void OnCreate() override;
  // Four equal gaps around three buttons of the first one's width; nothing
  // while the first place is empty.
  void Layout() override;

  void SetButtons(SceneObject* first, SceneObject* second, SceneObject* third) {
    buttons_[0] = first;
    buttons_[1] = second;
    buttons_[2] = third;
  }

 private:
  SceneObject* buttons_[3] = {nullptr, nullptr, nullptr};
};
