// The strip between the table and the side panel, "SplitterBar", with an
// arrow in its middle that folds the panel away and brings it back. The
// frame's layout reads the state; a press flips it, sets the frame's panel
// width in effect and lays the root frame out again.
//
// Portable.
#pragma once

#include <cstdint>

#include "engine/core/object/ProxyObject.h"

class CanvasObject;

class SplitterBar : public ProxyObject {
 public:
  SplitterBar() = default;
  ~SplitterBar() override = default;

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  // Body and arrow follow the bar's size and centre, then redraw.
  virtual void Layout();
  virtual void Redraw();
  // 0: panel shown (arrow "箭头右"); 1: folded (arrow "箭头左"). Setting it
  // does not repaint.
  virtual void SetState(int32_t state) { state_ = state; }
  virtual int32_t GetState() const { return state_; }
  virtual int32_t IsExpanded() const { return state_ == 0 ? 1 : 0; }

  CanvasObject* GetArrow() const { return arrow_; }

 private:
  const char* ArrowName() const { return state_ == 0 ? "箭头右" : "箭头左"; }
  void DrawArrow(int32_t frame);

  int32_t state_ = 0;
  CanvasObject* arrow_ = nullptr;
  CanvasObject* strip_ = nullptr;
};
