#include "engine/core/input/InputModulePlatform.h"

namespace {

// No window system: points stay, the cursor is never over the window, and
// the display counter is only counted.
class NullInputPlatform : public InputModulePlatform {
 public:
  void ScreenToClient(void*, int32_t*, int32_t*) override {}
  bool CursorInWindow(void*) override { return false; }
  void SetCursor(intptr_t) override {}
  int32_t ShowCursor(bool show) override { return show ? ++counter_ : --counter_; }
  intptr_t ArrowCursor() override { return 0; }

 private:
  int32_t counter_ = 0;
};

}  // namespace

std::unique_ptr<InputModulePlatform> MakeDefaultInputPlatform() {
  return std::make_unique<NullInputPlatform>();
}
