// The window that hosts the engine: it embeds the GameCore, creates and
// loads the five modules (resource, object, paint, music, input: this is
// also their tick order), attaches the root scene, drives the engine with a
// 5 ms window timer, keeps the view and the paint surface in step with the
// client size, and hands input, paint and WM_COPYDATA messages on.
//
// Started with QEF_SCREENSHOT_DIR naming a folder (the window tests' folder
// of screenshots), the window answers the registered message
// "LumenvarScreenReview": it reviews the screen it presents
// (PresentedReview.h), writes the faults a line each to
// <folder>\review-<window handle, 8 hex digits>.txt and returns their
// count + 1 (0: no review).
//
// Win32 only.
#pragma once

#include <cstdint>
#include <memory>

// The core before windows.h, whose SendMessage and PostMessage macros would
// rename the core's members.
#include "engine/core/util/GameCore.h"
#include "platform/mfc/Wnd.h"

class AreaObject;
class Module;
class ObjectFactory;
class ResourceModule;

// The first engine timer id; each host window takes the next one.
constexpr UINT_PTR kFirstEngineTimerId = 19840323;
constexpr UINT kEngineTimerMs = 5;
// The object module's tick interval in a host window: under the timer's
// period, so that it ticks on each timer call.
constexpr uint32_t kSceneTickMs = kEngineTimerMs - 1;

class CLumenvarWnd : public CWnd {
 public:
  CLumenvarWnd();
  ~CLumenvarWnd() override;

  // Creates the window (class registered with no style, cursor, brush or
  // icon); the engine stays idle until Initialize.
  virtual BOOL Create(LPCSTR title, DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent);
  // Once, after the window exists. A null resource module makes one. The
  // root scene is registered with (and then owned by) the object module;
  // when the paint or the object module is missing it is not taken and
  // stays the caller's.
  virtual void Initialize(AreaObject* rootScene, ResourceModule* resourceModule);
  virtual void OnResize();
  // One engine tick.
  virtual void RunTick();
  virtual int32_t GetWidth() const { return width_; }
  virtual int32_t GetHeight() const { return height_; }

  AreaObject* GetRootScene() const { return root_; }
  GameCore* GetCore() { return &core_; }
  UINT_PTR GetTimerId() const { return timerId_; }

  // The timer callback: ticks the window object of hwnd.
  static void CALLBACK EngineTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The modules Initialize loads (a test host replaces some of them; null
  // means the module is missing, which counts as a failed load).
  virtual Module* NewObjectModule();
  virtual Module* NewPaintModule();
  virtual Module* NewMusicModule();
  virtual Module* NewInputModule();
  virtual ResourceModule* NewResourceModule();

 private:
  void OnSize(int32_t width, int32_t height);
  LRESULT ReviewOwnScreen();

  // The maker of pictures and canvases handed to the object module; it must
  // outlive the objects, so it is declared before the core.
  std::unique_ptr<ObjectFactory> factory_;
  AreaObject* root_ = nullptr;
  UINT_PTR timerId_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  GameCore core_;
};
