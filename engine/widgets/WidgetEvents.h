// Event codes and child flags the widgets share: the codes they send their
// owners, the codes they send each other, the private codes a widget routes
// from its parts to itself, and the child flags that tie parts to a widget.
#pragma once

#include <cstdint>

enum WidgetEvent : uint32_t {
  kEventShowHandCursor = 19840357,   // to "object_cursor": show the hand
  kEventShowArrowCursor = 19840358,  // to "object_cursor": show the arrow
  // Scroll bar and slider: the position changed by a drag or a press; the
  // param points at three doubles valid during the synchronous delivery.
  kEventScrollChanged = 19840362,
  kEventScrollRight = 19840363,
  kEventScrollLeft = 19840364,
  kEventScrollUp = 19840365,
  kEventScrollDown = 19840366,
  // Slider: the user set a value; the param points at it (a double).
  kEventSliderValue = 19840374,
  // Message box: its OK and cancel buttons and its countdown's tick.
  kEventMsgBoxOk = 19840392,
  kEventMsgBoxCancel = 19840393,
  kEventMsgBoxTick = 19840394,
};

// Private codes a widget routes from its own parts to itself. Each widget
// gives them its own meaning; they never leave the widget.
enum WidgetPrivateEvent : uint32_t {
  kPrivateEvent1 = 80000001,
  kPrivateEvent2 = 80000002,
  kPrivateEvent3 = 80000003,
  kPrivateEvent4 = 80000004,
  kPrivateEvent5 = 80000005,
  kPrivateEvent6 = 80000006,
  kPrivateEvent7 = 80000007,
};

// A widget's body and parts follow the widget's moves, size, scale, z,
// alpha, rotation, refresh, event passing, activation and deactivation,
// and go with it when it is destroyed.
constexpr uint32_t kWidgetBodyFlags = 0x1BC0EB;
// Parts on a body that keep their own size (buttons on a box, a thumb on a
// track).
constexpr uint32_t kWidgetPartFlags = 0x1BC0AB;
// Menu items on their menu's body: moves, z, refresh, activation and
// deactivation.
constexpr uint32_t kMenuItemFlags = 0x198020;

// The colour key of canvases: pixels of this colour are transparent.
constexpr uint32_t kWidgetTransparent = 0xFF00FF;
// The face every widget text is drawn in.
constexpr const char kWidgetFace[] = "宋体";
