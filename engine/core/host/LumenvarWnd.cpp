/*
 * Hosts the engine core in a window. Initialize makes and loads the modules, joins the paint
 * surface, the object module and the root scene, and then starts the timer whose callback runs the
 * core's ticks. WindowProc turns window messages into calls on the input module, paint requests
 * and size changes. Modules are looked up in the core by id when they are needed, so one that
 * failed to load is passed over.
 */
#include "engine/core/host/LumenvarWnd.h"

#include <windowsx.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/object/AreaObject.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/paint/GdiPaintModule.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/music/MusicModule.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/core/review/PresentedReview.h"

// The core's own members, not the Win32 macros.
#undef SendMessage
#undef PostMessage

namespace {

// Shared by the host windows: the first Initialize takes 19840323, the next 19840324.
std::atomic<UINT_PTR> g_nextTimerId{kFirstEngineTimerId};

// Null when the module is missing or is of another class, so callers test the result before they
// use it.
template <typename M>
M* Loaded(GameCore& core, int32_t id) {
  return dynamic_cast<M*>(core.GetModule(id));
}

void LoadOrReport(GameCore& core, Module* module, int32_t guarded, const char* name) {
  if (!module) {
    WriteRunLog("%s could not be made", name);
    return;
  }
  // A failed load is reported by the core and does not stop the others.
  core.LoadModule(module, 1, guarded);
}

}  // namespace

CLumenvarWnd::CLumenvarWnd() = default;

// UnloadAll is called here even if WM_DESTROY has already done so, which covers a host whose
// window was never created.
CLumenvarWnd::~CLumenvarWnd() {
  // The modules go before the factory that made the scene's pictures.
  core_.UnloadAll();
  // The object module owned the scene, so the pointer must not outlive the unload.
  root_ = nullptr;
}

BOOL CLumenvarWnd::Create(LPCSTR title, DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent) {
  return CreateEx(exStyle, AfxRegisterWndClass(0), title, style, rect, parent, 0, nullptr);
}

Module* CLumenvarWnd::NewObjectModule() { return new ObjectModule(); }
Module* CLumenvarWnd::NewPaintModule() { return new GdiPaintModule(); }
Module* CLumenvarWnd::NewMusicModule() { return new MusicModule(); }
Module* CLumenvarWnd::NewInputModule() { return new InputModule(); }
ResourceModule* CLumenvarWnd::NewResourceModule() { return new ResourceModule(); }

void CLumenvarWnd::Initialize(AreaObject* rootScene, ResourceModule* resourceModule) {
  Module* resources = resourceModule ? resourceModule : NewResourceModule();
  Module* objects = NewObjectModule();
  Module* paint = NewPaintModule();
  Module* music = NewMusicModule();
  Module* input = NewInputModule();

  // Set before the modules load, so that the handle is there when one of them asks the core for
  // it.
  core_.SetWindow(m_hWnd);
  // The load order is also the tick order, so these calls must keep their sequence.
  LoadOrReport(core_, resources, 1, "ResourceModule");
  LoadOrReport(core_, objects, 0, "ObjectModule");
  LoadOrReport(core_, paint, 1, "PaintModule");
  LoadOrReport(core_, music, 0, "MusicModule");
  LoadOrReport(core_, input, 1, "InputModule");

  // A WM_SIZE that came during creation has already set the size through OnSize. The client
  // rectangle is read when no usable size has arrived yet.
  if (width_ == 0 || height_ == 0) {
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    width_ = rc.right - rc.left;
    height_ = rc.bottom - rc.top;
  }
  PaintModule* paintModule = Loaded<PaintModule>(core_, kPaintModuleId);
  ObjectModule* objectModule = Loaded<ObjectModule>(core_, kObjectModuleId);
  if (objectModule) {
    factory_ = std::make_unique<PictureObjectFactory>();
    objectModule->SetFactory(factory_.get());
    // The scene steps and paints on every timer call. A window timer fires
    // every 10 ms at best (the system's floor for the 5 ms asked), and a
    // module ticks only when more than its interval has passed: with the
    // default 10 ms the scene would skip every other call and paint at
    // most 50 frames a second.
    objectModule->SetInterval(kSceneTickMs);
  }
  if (paintModule && objectModule) {
    // Surface and view are sized before the scene joins, so that OnLayout already works with the
    // final measures. A client area of 800 by 600 puts the view centre at 400, 300.
    paintModule->Resize(width_, height_);
    objectModule->SetViewCentre(width_ / 2, height_ / 2);
    objectModule->SetViewSize(width_, height_);
    root_ = rootScene;
    if (root_) {
      objectModule->AddObject(root_, nullptr);
      root_->OnLayout();
    }
    objectModule->RepaintAll();
  }

  // The timer starts last, so that no tick meets a half-built engine. It starts even when a module
  // failed to load.
  timerId_ = g_nextTimerId++;
  ::SetTimer(m_hWnd, timerId_, kEngineTimerMs, &CLumenvarWnd::EngineTimerProc);
}

// Repeats the sizing steps of Initialize for a new client size. Before Initialize it finds no
// modules and does nothing; the size then waits in width_ and height_.
void CLumenvarWnd::OnResize() {
  if (PaintModule* paint = Loaded<PaintModule>(core_, kPaintModuleId)) paint->Resize(width_, height_);
  if (ObjectModule* objects = Loaded<ObjectModule>(core_, kObjectModuleId)) {
    objects->SetViewCentre(width_ / 2, height_ / 2);
    objects->SetViewSize(width_, height_);
    if (root_) root_->OnLayout();
    objects->RepaintAll();
  }
}

void CLumenvarWnd::RunTick() { core_.Run(); }

void CALLBACK CLumenvarWnd::EngineTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
  // FromHandlePermanent makes no temporary object, so a handle with no host window behind it gives
  // null and the tick is skipped.
  if (CLumenvarWnd* wnd = dynamic_cast<CLumenvarWnd*>(CWnd::FromHandlePermanent(hwnd))) wnd->RunTick();
}

void CLumenvarWnd::OnSize(int32_t width, int32_t height) {
  // Minimising a window reports 0 by 0. Ignoring that keeps the last size, so restoring the window
  // to it needs no new surface or layout.
  if (width == 0 || height == 0) return;
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  OnResize();
}

// With three faults the answer is 4 and with none it is 1, so a caller can tell a screen without
// faults from a review that did not take place. The paint module must be a MemoryPaintModule, else
// the answer is 0.
LRESULT CLumenvarWnd::ReviewOwnScreen() {
  const char* folder = std::getenv("QEF_SCREENSHOT_DIR");
  auto* paint = Loaded<MemoryPaintModule>(core_, kPaintModuleId);
  auto* objects = Loaded<ObjectModule>(core_, kObjectModuleId);
  if (folder == nullptr || *folder == 0 || paint == nullptr || objects == nullptr) return 0;
  std::vector<std::string> faults;
  {
    // The run lock, which the program's other threads take to reach the scene.
    EngineLockGuard guard(core_.GetRunLock());
    // The lock covers the review alone. The lines are held in a local vector, so the file is
    // written without keeping other threads out of the scene.
    faults = ReviewPresented(*objects, *paint);
  }
  char name[32];
  std::snprintf(name, sizeof name, "\\review-%08lx.txt",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_hWnd)));
  FILE* f = std::fopen((std::string(folder) + name).c_str(), "wb");
  if (f == nullptr) {
    WriteRunLog("screen review: %s%s cannot be written", folder, name);
    return 0;
  }
  for (const std::string& line : faults) std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
  return LRESULT(faults.size()) + 1;
}

LRESULT CLumenvarWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows gives the same number to each program that registers this name. It gives 0 on failure,
  // which equals WM_NULL and must not start a review.
  static const UINT reviewMessage = ::RegisterWindowMessageA("LumenvarScreenReview");
  if (message == reviewMessage && reviewMessage != 0) return ReviewOwnScreen();
  InputModule* input = Loaded<InputModule>(core_, kInputModuleId);
  // The signed macros matter: while the mouse is captured, points left of or above the client area
  // are negative, and a low word of 0xFFFF means -1.
  const int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  const uint32_t flags = static_cast<uint32_t>(wParam);
  switch (message) {
    case WM_PAINT:
      // Default() follows in either case, so the window's update region is validated even without
      // a paint module; otherwise Windows would keep sending WM_PAINT.
      if (core_.GetModule(kPaintModuleId)) core_.SendMessage(kPaintModuleId, kMsgPaintWindow, 0, 0);
      return Default();
    case WM_ERASEBKGND:
      // Non-zero tells Windows that the background is done, so nothing is erased before the engine
      // paints.
      return 1;
    case WM_SIZE: {
      const LRESULT r = Default();
      OnSize(LOWORD(lParam), HIWORD(lParam));
      return r;
    }
    case WM_WINDOWPOSCHANGING:
      return Default();
    case WM_SETCURSOR:
      if (input) input->OnSetCursor();
      return 0;
    case WM_MOUSEMOVE:
      if (input) input->OnMouseMove(x, y, flags);
      return 0;
    // Capture keeps move and release messages coming while the button is down outside the window.
    // Without it a drag that ends out there would never see its release.
    case WM_LBUTTONDOWN:
      ::SetFocus(m_hWnd);
      ::SetCapture(m_hWnd);
      if (input) input->OnLButtonDown(x, y, flags);
      return 0;
    case WM_LBUTTONUP:
      ::ReleaseCapture();
      if (input) input->OnLButtonUp(x, y, flags);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (input) input->OnLButtonDblClk(x, y, flags);
      return 0;
    case WM_RBUTTONDOWN:
      ::SetCapture(m_hWnd);
      if (input) input->OnRButtonDown(x, y, flags);
      return 0;
    case WM_RBUTTONUP:
      ::ReleaseCapture();
      if (input) input->OnRButtonUp(x, y, flags);
      return 0;
    case WM_MBUTTONDOWN:
      if (input) input->OnMButtonDown(x, y, flags);
      return 0;
    case WM_MBUTTONUP:
      if (input) input->OnMButtonUp(x, y, flags);
      return 0;
    case WM_MOUSEWHEEL:
      if (input) {
        input->OnMouseWheel(x, y, GET_WHEEL_DELTA_WPARAM(wParam), GET_KEYSTATE_WPARAM(wParam));
      }
      return 0;
    case WM_KEYDOWN:
      if (input) input->OnKeyDown(static_cast<uint32_t>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_KEYUP:
      if (input) input->OnKeyUp(static_cast<uint32_t>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_CHAR:
      if (input) input->OnChar(static_cast<uint32_t>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_KILLFOCUS:
      if (input) input->OnKillFocus();
      return Default();
    case WM_COPYDATA:
      // The data behind lParam is valid only while this message is handled, so the scene must copy
      // what it wants to keep.
      if (root_) root_->OnCopyData(reinterpret_cast<const void*>(lParam));
      return Default();
    case WM_DESTROY:
      // The modules are unloaded while the window handle still exists. Messages that arrive later
      // find no input module and no root scene, and are passed over.
      core_.UnloadAll();
      root_ = nullptr;
      if (timerId_) ::KillTimer(m_hWnd, timerId_);
      return Default();
    default:
      return Default();
  }
}
