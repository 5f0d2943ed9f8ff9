/*
 * Holds the process-wide desktop pointer and falls back to a do-nothing object while it is null,
 * so callers need no null check.
 */
#include "engine/core/util/EngineDesktop.h"

#include <atomic>

namespace {
class NullDesktop : public EngineDesktop {
 public:
  void ShowMessageBox(const char*, const char*, EngineBoxIcon) override {}
  std::string LastErrorText() override { return std::string(); }
  bool IsMainWindowMinimised() override { return false; }
  bool GetCursorClip(EngineRect*) override { return false; }
  void SetCursorClip(const EngineRect&) override {}
  void ClientOriginOnScreen(void*, int32_t* x, int32_t* y) override { *x = *y = 0; }
};

NullDesktop g_nullDesktop;
std::atomic<EngineDesktop*> g_desktop{nullptr};
}  // namespace

EngineDesktop& GetEngineDesktop() {
  // Loaded once, so the test and the dereference see the same pointer even if another thread
  // installs a desktop in between.
  EngineDesktop* d = g_desktop.load();
  return d ? *d : g_nullDesktop;
}

void SetEngineDesktop(EngineDesktop* desktop) { g_desktop.store(desktop); }

void ShowLastError(const char* text) {
  EngineDesktop& desktop = GetEngineDesktop();
  // The error text is fetched before the box opens, since showing a box can change the thread's
  // last error.
  const std::string message =
      std::string(text ? text : "") + " 由于以下错误而失败: " + desktop.LastErrorText();
  desktop.ShowMessageBox(message.c_str(), "错误", EngineBoxIcon::kError);
}
