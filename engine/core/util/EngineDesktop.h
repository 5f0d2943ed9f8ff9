// What the engine asks of the desktop: message boxes, the text of the last
// system error, whether the main window is minimised, and the cursor
// confinement of dragged objects. The portable code calls it through this
// interface; the Windows build offers a Win32 implementation that the host
// window installs, and tests install fakes. Until one is installed a null
// desktop answers (no box, empty error text, not minimised, no confinement).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/EngineRect.h"

enum class EngineBoxIcon : uint32_t { kNone = 0, kError = 1, kInformation = 2 };

class EngineDesktop {
 public:
  virtual ~EngineDesktop() = default;
  // A modal box over the main window of the current thread (caption may be
  // null for the framework's default caption).
  virtual void ShowMessageBox(const char* text, const char* caption, EngineBoxIcon icon) = 0;
  // System text of the thread's last error.
  virtual std::string LastErrorText() = 0;
  // True while the main window of the current thread is minimised.
  virtual bool IsMainWindowMinimised() = 0;
  // Current cursor confinement in screen coordinates (false when unknown).
  virtual bool GetCursorClip(EngineRect* out) = 0;
  // Confines the cursor to the rectangle (screen coordinates).
  virtual void SetCursorClip(const EngineRect& rect) = 0;
  // Screen position of the client origin of a window (0,0 when unknown).
  virtual void ClientOriginOnScreen(void* window, int32_t* x, int32_t* y) = 0;
};

// The installed desktop, never null.
EngineDesktop& GetEngineDesktop();
// Installs a desktop (null goes back to the null desktop). The caller keeps
// ownership and uninstalls it before destroying it.
void SetEngineDesktop(EngineDesktop* desktop);

// Shows the last system error: "<text> 由于以下错误而失败: <system text>",
// captioned "错误", with the error icon.
void ShowLastError(const char* text);
