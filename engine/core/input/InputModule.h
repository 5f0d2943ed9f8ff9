// Engine module 1005: turns the host window's mouse, keyboard, focus and
// cursor messages into engine events on scene objects: the hovered object
// (which keeps the pointer while a button is held), the keyboard focus
// object, and an optional listener that gets a copy of every input event.
// Each raised input code becomes one event record per matching subscription
// of the object, posted to the object module with a snapshot of the input
// state as its data; the object module hands the record back (message 1044)
// once delivered, and the blocks return to this module's pools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/util/EngineRect.h"
#include "engine/core/util/EventRecord.h"
#include "engine/core/util/MemoryPool.h"
#include "engine/core/util/Module.h"
#include "engine/core/input/InputModulePlatform.h"

class ObjectModule;
class SceneObject;

// Bits of InputState::flags.
enum InputFlag : uint32_t {
  kInputLeftHeld = 0x10,
  kInputRightHeld = 0x20,
  kInputHoverSent = 0x10000,
  kInputMiddleHeld = 0x80000,
  kInputKeyHeld = 0x100000,
};

// The input snapshot that is the data of input events. Words 2 and 3 are
// the pointer movement that dragged objects follow.
struct InputState {
  int32_t x;            // client x minus the view rectangle's left
  int32_t y;
  int32_t moveX;        // change of the last position update
  int32_t moveY;
  uint32_t flags;       // InputFlag bits
  uint32_t hovered;     // hovered object id (the pressed one while a button is held)
  uint32_t focus;       // keyboard focus object id
  uint32_t keyFlags;    // flags word of the last key message
  uint32_t lastKeyDown; // cleared when that key goes up
  uint32_t lastKeyUp;   // cleared when that key goes down again
  uint32_t repeat;
  char lastChar[4];     // first byte, or lead and second byte of a GBK character
  intptr_t pool;        // internal: the snapshot pool (0 after a focus loss)
};
static_assert(offsetof(InputState, moveX) == 8 && offsetof(InputState, moveY) == 12,
              "drag handlers read the movement from words 2 and 3");

constexpr uint32_t kInputModuleInterval = 100;
constexpr uint32_t kInputModuleMaxQueue = 1024;
constexpr uint32_t kDefaultHoverDelay = 500;
constexpr uint32_t kDefaultDoubleClickTime = 500;
constexpr const char* kCursorObjectName = "object_cursor";

class InputModule : public Module {
 public:
  // Uses the platform's window system (Win32 in the Windows build).
  InputModule();
  explicit InputModule(std::unique_ptr<InputModulePlatform> platform);
  ~InputModule() override;

  int32_t Init() override;
  int32_t Shutdown() override;
  int32_t OnTick() override;
  int32_t GetID() const override { return kInputModuleId; }
  const char* GetName() const override { return "InputModule"; }
  // 1044 frees an event's blocks, 1045 input on, 1046 input off; answers 1.
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) override;
  uint32_t GetMaxQueue() const override { return kInputModuleMaxQueue; }
  void OnMessageDropped(const ModuleMessageEntry& entry) override;

  // Host window messages (client coordinates; the wheel's point is on the
  // screen).
  virtual void OnMouseMove(int32_t x, int32_t y, uint32_t flags);
  virtual void OnMouseWheel(int32_t x, int32_t y, int32_t delta, uint32_t flags);
  virtual void OnLButtonDown(int32_t x, int32_t y, uint32_t flags);
  virtual void OnLButtonUp(int32_t x, int32_t y, uint32_t flags);
  virtual void OnLButtonDblClk(int32_t x, int32_t y, uint32_t flags);
  virtual void OnRButtonDown(int32_t x, int32_t y, uint32_t flags);
  virtual void OnRButtonUp(int32_t x, int32_t y, uint32_t flags);
  virtual void OnMButtonDown(int32_t x, int32_t y, uint32_t flags);
  virtual void OnMButtonUp(int32_t x, int32_t y, uint32_t flags);
  virtual void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags);
  virtual void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags);
  virtual void OnChar(uint32_t character, uint32_t repeat, uint32_t flags);
  virtual void OnKillFocus();
  // 1 when the object exists and the point (view-relative) hits it.
  virtual int32_t ObjectContains(int32_t x, int32_t y, uint32_t id);
  virtual bool IsInputAllowed(uint32_t id);
  virtual void UpdateHover(int32_t x, int32_t y);
  // Makes the client point view-relative (in place) and stores it.
  virtual void UpdatePosition(int32_t* x, int32_t* y);
  virtual void FreeEventData(EventRecord* record);
  // Replays the pointer at its stored position, so that objects that moved,
  // appeared or vanished under a resting pointer get their leave and enter.
  virtual void RefreshPointer();
  virtual void LeaveHover();
  virtual void OnSetCursor();
  virtual void SetHoverDelay(uint32_t ms) { hoverDelay_ = ms; }
  virtual void SetModalObject(uint32_t id) { modal_ = id; }
  // Answers the previous listener.
  virtual uint32_t SetListener(uint32_t id);
  // Answers the previous focus id, 0 when nothing changed.
  virtual uint32_t SetFocusObject(uint32_t id);
  virtual void SetCursor(intptr_t cursor);
  virtual void ShowCursor(int32_t flag);
  virtual void SubscribeListener(uint32_t source, const EventRecord& route);
  virtual void UnsubscribeListener(uint32_t source);
  // 1 when something was posted.
  virtual int32_t RaiseEvent(uint32_t code, uint32_t id);

  InputState* GetInputState(InputState* out) const;
  const InputState& State() const { return state_; }
  bool IsInputOn() const { return inputOn_ != 0; }
  uint32_t GetModalObject() const { return modal_; }
  uint32_t GetListener() const { return listener_; }
  intptr_t GetCursorHandle() const { return cursor_; }
  int32_t IsCursorShown() const { return cursorShown_; }
  // Bytes of event records and snapshots handed out and not yet returned.
  uint32_t GetPoolBytesInUse() const {
    return eventPool_.GetTotal() - eventPool_.GetFree() + snapshotPool_.GetTotal() -
           snapshotPool_.GetFree();
  }

 private:
  ObjectModule* Objects() const;
  SceneObject* FindObject(uint32_t id) const;
  EngineRect ViewRect() const;
  EventRecord* NewRecord(const EventRecord& words);
  // The common part of a button release: position, flags, the up and
  // release codes, and the click when the point is still on the object.
  void ReleaseButton(int32_t* x, int32_t* y, uint32_t heldFlag, uint32_t upCode,
                     uint32_t clickCode);
  // Position, the held flag set or cleared, the code on listener and hovered.
  void ChangeButton(int32_t* x, int32_t* y, uint32_t heldFlag, bool down, uint32_t code);
  // Raises the code on the first object, then on the second.
  void RaiseOnBoth(uint32_t code, uint32_t first, uint32_t second);
  // Calls the system ShowCursor until the cursor is shown / hidden.
  void DriveSystemCursor(bool show);

  std::unique_ptr<InputModulePlatform> platform_;
  uint8_t pendingLead_ = 0;
  MemoryPool snapshotPool_;
  MemoryPool eventPool_;
  bool poolsReady_ = false;
  InputState state_;
  uint32_t listener_ = 0;
  uint32_t hoverDelay_ = kDefaultHoverDelay;
  uint32_t hoverTime_ = 0;
  uint32_t lastClickTime_ = 0;
  int32_t lastClickX_ = 0;
  int32_t lastClickY_ = 0;
  uint32_t doubleClickTime_ = kDefaultDoubleClickTime;
  uint32_t lastTickTime_ = 0;
  bool ticked_ = false;
  intptr_t cursor_ = 0;
  int32_t cursorShown_ = 1;
  int32_t pointerInside_ = 0;
  int32_t firstPressSeen_ = 0;
  int32_t inputOn_ = 1;
  uint32_t modal_ = 0;
};
