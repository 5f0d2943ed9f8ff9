// Event codes of the engine's scene: the input codes that the input module
// raises through subscriptions (19840325..19840353) and the codes that the
// scene objects' default handler treats.
#pragma once

#include <cstdint>

enum EngineEvent : uint32_t {
  kEventPointerEnter = 19840325,
  kEventPointerLeave = 19840326,
  kEventPointerMove = 19840327,
  kEventLeftDown = 19840328,
  kEventLeftUp = 19840329,
  kEventLeftClick = 19840330,
  kEventLeftDrag = 19840331,
  kEventRightDown = 19840332,
  kEventRightUp = 19840333,
  kEventRightClick = 19840334,
  kEventRightDrag = 19840335,
  kEventButtonReleased = 19840336,
  kEventDoubleClick = 19840337,
  kEventHover = 19840338,
  kEventHoverEnd = 19840339,
  kEventMiddleButton = 19840340,
  kEventWheelForward = 19840342,
  kEventWheelBackward = 19840343,
  kEventKeyDown = 19840345,
  kEventKeyUp = 19840346,
  kEventChar = 19840347,
  kEventFirstPress = 19840348,
  kEventWindowFocusLost = 19840349,
  kEventWindowEnter = 19840350,
  kEventWindowLeave = 19840351,
  kEventFocusGained = 19840352,
  kEventFocusLost = 19840353,
  kEventObjectEnabled = 19840355,
  kEventObjectDisabled = 19840356,
  kEventSetCursor = 19840360,
  kEventMoveByDelta = 19840372,  // move the object by the pointer's movement
  kEventActivate = 19840375,
  kEventDeactivate = 19840376,
  kEventFreeParamA = 19840388,   // the receiver std::free()s the block of the parameter word
  kEventFreeParamB = 19840389,
};

// The input codes that go through subscriptions.
constexpr uint32_t kFirstInputEvent = kEventPointerEnter;
constexpr uint32_t kLastInputEvent = kEventFocusLost;
inline bool IsInputEvent(uint32_t code) { return code >= kFirstInputEvent && code <= kLastInputEvent; }

// Word offsets of the pointer movement in the input snapshot that is the
// data of input events.
constexpr int kInputStateMoveXWord = 2;
constexpr int kInputStateMoveYWord = 3;
