// The facade between the plain scene node and every object that game and
// widget code writes: one-call access to the five modules by id, object
// creation and lookup, the core's properties, resources and images, the
// view's background, input routing, cursor and focus, sounds, action groups,
// the timed-action starters and the diagnostic overlays. It adds no data.
// Every service goes to the core the object is registered in; the modules
// are looked up by id at the moment of each call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/scene/ActionRecord.h"
#include "engine/core/util/EngineRect.h"
#include "engine/core/util/EventRecord.h"
#include "engine/core/scene/SceneObject.h"
#include "engine/core/object/TimedActionSteps.h"
#include "engine/imaging/ImageRecord.h"

class GameCore;
class InputModule;
class Module;
class MusicModule;
class ObjectModule;
class PaintModule;
class ResourceModule;
struct InputState;

// The shortest step interval of a continuous timed action, milliseconds.
constexpr uint32_t kMinActionInterval = 30;
// Largest data block a callback action carries.
constexpr uint32_t kCallbackDataBytes = 60;
// Bytes of a sound name kept by a play-sound action, the terminating zero
// included.
constexpr uint32_t kActionSoundNameBytes = 32;

// The function of a callback action, called with the record's copy of the
// caller's data.
using ActionCallback = void (*)(void* data);

class GameObject : public SceneObject {
 public:
  GameObject() = default;
  ~GameObject() override = default;

  // Modules of the object's core (null before registration or when the
  // module is not loaded).
  virtual ObjectModule* GetObjectModule() const;
  virtual PaintModule* GetPaintModule() const;
  virtual ResourceModule* GetResourceModule() const;
  virtual MusicModule* GetMusicModule() const;
  virtual InputModule* GetInputModule() const;

  // Pop-up message box around a word-wrapped text, with OK and cancel
  // buttons for the events given and a countdown for seconds above 0.
  virtual SceneObject* ShowTextBox(const char* text, const EventRecord* ok,
                                   const EventRecord* cancel, int32_t seconds);
  virtual SceneObject* ShowSystemDetails();
  virtual void ShowSystemNote(bool show);
  virtual SceneObject* ShowSystemBoard(const char* text, int32_t seconds);
  // Sends {property 16, property 17, param, data} when both are set.
  virtual void SendAppEvent(intptr_t param, intptr_t data);
  virtual void HideSystemBoard();
  virtual SceneObject* GetSystemBoard();

  virtual int32_t GetViewWidth() const;
  virtual int32_t GetViewHeight() const;
  virtual EngineRect* GetViewRect(EngineRect* out) const;
  virtual uint32_t GetTime() const;
  virtual void SetIntProperty(int32_t key, int32_t value);
  // -1 when unset, -2 without a core.
  virtual int32_t GetIntProperty(int32_t key) const;
  virtual void SetStringProperty(int32_t key, const char* text);
  // Null when unset or without a core.
  virtual const char* GetStringProperty(int32_t key) const;

  // Registers a file under a name; answers the first word of its key.
  virtual uint32_t AddResourceFile(const char* path, const char* name);
  virtual void LoadResourceDirectory(const char* path);
  virtual void LoadResourcePack(const char* path);
  // A pack held in memory: the resource module reads it within size bytes
  // and copies the entries out, so the caller may free the image after.
  virtual void LoadResourcePackImage(const uint8_t* block, uint32_t size);
  // The paint module's image state for the name and frame; an empty state
  // (null record) and a run-log line when the image does not exist.
  virtual ImageInfo* GetResource(ImageInfo* out, const char* name, int32_t frame);
  virtual void ReleaseImage(const char* name, bool alsoResource);
  virtual bool SaveImageAsPps(const char* name, const char* path);
  virtual uint8_t* GetResourceData(const char* name);
  // A width or height of 0 or less stands for the view's.
  virtual void DrawToBackground(const ImageInfo* image, int32_t left, int32_t top, int32_t width,
                                int32_t height, double angle);
  virtual void FillBackground(uint32_t color);
  virtual void RepaintAll();

  virtual void SubscribeInput(uint32_t source, const EventRecord& route);
  virtual void UnsubscribeInput(uint32_t source);
  virtual uint32_t SetInputListener(uint32_t id);
  virtual void SetModalObject(uint32_t id);
  virtual void RefreshPointer();

  virtual SceneObject* CreateObject();
  virtual SceneObject* CreatePicture(const ImageInfo* image);
  virtual SceneObject* CreateCanvas(int32_t width, int32_t height, uint32_t backColor);
  // A soft drop shadow of the object's picture, placed just behind it.
  virtual SceneObject* CreateShadow(SceneObject* object);
  virtual SceneObject* FindByName(const char* name) const;
  virtual SceneObject* FindById(uint32_t id) const;
  // At once (removed and deleted when the call returns) or deferred
  // (deactivated now, removed on a later tick; safe inside the object's own
  // event handler).
  virtual void DestroyObject(SceneObject* object, bool deferred);

  // Sound services; without a music module they do nothing and answer 0.
  virtual uint32_t PlaySound(const char* name, int32_t repeats, const EventRecord* done);
  virtual void StopSound(uint32_t channel);
  virtual void PlayChannel(uint32_t channel, int32_t restart);
  virtual void PauseSound(uint32_t channel);
  virtual void UnloadSound(const char* name);
  virtual void StopAllSounds();
  virtual void SetSilent(uint32_t flag);

  // Action groups (posted; they take effect on a later tick).
  virtual ActionGroup* BeginGroup();
  virtual ActionGroup* NextGroup();
  virtual void EndGroup();
  virtual void StopGroup(ActionGroup* group);
  virtual void StopObjectActions(uint32_t id);
  virtual void StopAction(uint64_t actionId);

  virtual void SetCursor(intptr_t cursor);
  virtual void LoadCursorFile(const char* path);
  virtual void ShowCursor(bool show);
  virtual uint32_t SetFocusObject(uint32_t id);
  virtual uint32_t ReplaceInputListener(uint32_t id);
  virtual InputState* GetInputState(InputState* out) const;
  virtual uint32_t MinActionSteps() const { return kMinActionInterval; }

  // The timed-action starters. Each answers the action's id, or 0 when the
  // start was refused or no record was available.
  virtual uint64_t StartAction(SceneObject* target, double step, int32_t count, uint32_t interval,
                               double maximum, double minimum, const EventRecord* end);
  virtual uint64_t StartRotateTo(SceneObject* target, double step, double angle, uint32_t interval,
                                 const EventRecord* end);
  virtual uint64_t StartFadeTo(SceneObject* target, double step, double alpha, uint32_t interval,
                               const EventRecord* end);
  virtual uint64_t StartSetActive(SceneObject* target, bool active, const EventRecord* end);
  virtual uint64_t StartMoveTo(SceneObject* target, int32_t x, int32_t y, double speed,
                               double acceleration, double maximumSpeed, const EventRecord* end);
  virtual uint64_t StartDelay(uint32_t ms, const EventRecord* end);
  virtual uint64_t StartTimeout(uint32_t ms, const EventRecord* end);
  virtual uint64_t StartRepeatEvent(uint32_t interval, int32_t count, const EventRecord* event);
  virtual uint64_t StartFrameAnimation(SceneObject* picture, uint32_t mode, uint32_t value,
                                       uint32_t startFrame, uint32_t interval,
                                       const EventRecord* end);
  virtual uint64_t StartPlaySound(const char* name, uint32_t repeats, const EventRecord* done);
  virtual uint64_t StartDestroy(SceneObject* target, const EventRecord* end);
  virtual uint64_t StartResize(SceneObject* target, int32_t width, int32_t height,
                               int32_t endWidth, int32_t endHeight, int32_t widthStep,
                               int32_t heightStep, const EventRecord* end);
  virtual uint64_t StartFlip(SceneObject* canvas, int32_t step, int32_t end,
                             const ImageInfo& otherFace, uint32_t interval,
                             const EventRecord* endEvent);
  // Data of more than kCallbackDataBytes is refused.
  virtual uint64_t StartCallback(ActionCallback function, const void* data, uint32_t size);

  // The step of the diagnostic corner note: redraws it every second.
  static int32_t DrawSystemNote(SceneObject* note, void* params, GameCore* core, uint32_t elapsed);

 protected:
  // A zeroed record for a starter, or null.
  ActionRecord* NewActionRecord() const;
  // Fills the common fields and posts the record; answers its id.
  uint64_t PostAction(ActionRecord* record, SceneObject* target, ActionStep step,
                      uint32_t interval, const EventRecord* end, const void* params,
                      size_t paramBytes) const;
  // Centres the box in the view, fades it in from alpha 0.
  void PresentFadingIn(SceneObject* box);
};

// Replaces each byte of every pixel of a w x h grid by the integer mean of
// that byte over the 3 x 3 box around the pixel, clipped at the edges.
void BlurShadowMask(uint32_t* grid, int32_t w, int32_t h);

// A cursor loaded from a cursor file (0 when it cannot be loaded; always 0
// outside the Windows build).
intptr_t LoadCursorFromFilePath(const char* path);

// Names of the fixed diagnostic objects.
constexpr const char* kSystemNoteName = "object_systemnote";
constexpr const char* kSystemBoardName = "object-systemboard";
