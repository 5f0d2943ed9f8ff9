// The engine demonstration: a host window whose scene loads a resource pack
// made by the build and shows pictures (one with a soft shadow), a canvas
// with Chinese text, a ball that moves back and forth while its alpha
// pulses, and a button that lights up under the pointer and counts clicks.
//
//   engine-demo.exe [--pack file.kjr] [--shots dir] [--bench seconds]
//
// Messages a test can send the window (found by its title):
//   kDemoShotMessage (wParam n): writes <shots>\shot-<n>.png from the
//     window's device context; answers 1 on success.
//   kDemoClicksMessage: answers the button's click count.
// With --bench the window runs for that many seconds and prints the time
// spent per engine tick (mean and 99th percentile) and the frames painted
// per second, then closes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/util/AppDir.h"
#include "engine/core/object/AreaObject.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/host/LumenvarWnd.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/core/object/ProxyObject.h"
#include "tests/engine_demo/EngineDemoProtocol.h"
#include "tests/window_support/TickTimingWindow.h"
#include "tests/window_support/WindowProgram.h"
#include "tests/window_support/WindowShot.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {

constexpr uint32_t kBodyFlags = 0x1BC0EB;
constexpr uint32_t kEventMoverArrived = 80000170;
constexpr int32_t kMoverLeft = 100;
constexpr int32_t kMoverRight = 700;
constexpr int32_t kMoverY = 420;

// A canvas button: lit while the pointer is over it, counting its clicks.
class DemoButton : public ProxyObject {
 public:
  void Build() {
    canvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(kDemoButtonWidth, kDemoButtonHeight, kDemoButtonNormal));
    if (!canvas_) return;
    SetBody(canvas_, kBodyFlags);
    canvas_->SetFont(18, 700, "宋体");
    SubscribeSelf(kEventPointerEnter);
    SubscribeSelf(kEventPointerLeave);
    SubscribeSelf(kEventLeftClick);
    Redraw();
  }
  int32_t HandleEvent(EventRecord* e) override {
    switch (e->code) {
      case kEventPointerEnter:
        lit_ = true;
        Redraw();
        break;
      case kEventPointerLeave:
        lit_ = false;
        Redraw();
        break;
      case kEventLeftClick:
        ++clicks_;
        Redraw();
        PlaySound("demo_click", 1, nullptr);
        break;
      default:
        break;
    }
    return ProxyObject::HandleEvent(e);
  }
  int32_t Clicks() const { return clicks_; }

 private:
  void Redraw() {
    if (!canvas_) return;
    canvas_->SetBackColor(lit_ ? kDemoButtonLit : kDemoButtonNormal);
    canvas_->Clear();
    canvas_->SetColor(0xFFFFFF, 1.0);
    canvas_->DrawBorder(0xFFFFFF, 2);
    char text[32];
    std::snprintf(text, sizeof text, "按钮 已点击 %d 次", clicks_);
    canvas_->DrawTextCentered(kDemoButtonWidth / 2, kDemoButtonHeight / 2, text);
    canvas_->Refresh();
  }

  CanvasObject* canvas_ = nullptr;
  bool lit_ = false;
  int32_t clicks_ = 0;
};

// The root scene: builds itself on its first layout, when it is registered.
class DemoScene : public AreaObject {
 public:
  explicit DemoScene(std::string pack) : pack_(std::move(pack)) {}
  void OnLayout() override {
    if (built_) return;
    built_ = true;
    LoadResourcePack(pack_.c_str());
    FillBackground(0x202020);
    ImageInfo info;
    if (GetResource(&info, "demo_back", 0)->record) DrawToBackground(&info, 0, 0, 0, 0, 0.0);
    for (int i = 0; i < 3; ++i) {
      GetResource(&info, "demo_card", 0);
      SceneObject* card = CreatePicture(&info);
      if (!card) continue;
      card->MoveTo(kDemoCardX + i * 90, kDemoCardY);
      card->Activate();
      card->Refresh();
      if (i == 0) CreateShadow(card);
    }
    MakeCanvas();
    GetResource(&info, "demo_ball", 0);
    mover_ = CreatePicture(&info);
    if (mover_) {
      mover_->MoveTo(kMoverLeft, kMoverY);
      mover_->SetZ(1000.0);
      mover_->Activate();
      mover_->Refresh();
      StartAction(mover_, -0.05, 1000000, 30, 1.0, 0.3, nullptr);
      NextMove();
    }
    button_ = new DemoButton();
    Attach(button_);
    button_->Build();
    button_->MoveTo(kDemoButtonX, kDemoButtonY);
    button_->Activate();
    button_->Refresh();
  }
  int32_t HandleEvent(EventRecord* e) override {
    if (e->code == kEventMoverArrived) NextMove();
    return AreaObject::HandleEvent(e);
  }
  int32_t Clicks() const { return button_ ? button_->Clicks() : 0; }

 private:
  void MakeCanvas() {
    CanvasObject* c = dynamic_cast<CanvasObject*>(CreateCanvas(kDemoCanvasWidth, kDemoCanvasHeight, 0x402010));
    if (!c) return;
    c->Clear();
    c->DrawBorder(0xF0F0F0, 2);
    c->SetFont(22, 400, "宋体");
    c->SetColor(0x40E0FF, 1.0);
    c->DrawText(14, 12, "引擎演示：你好，世界！");
    c->SetFont(16, 400, "宋体");
    c->SetColor(0xFFFFFF, 1.0);
    c->DrawText(14, 50, "Lumenvar 每 5 毫秒一拍");
    c->MoveTo(kDemoCanvasX, kDemoCanvasY);
    c->Activate();
    c->Refresh();
  }
  void NextMove() {
    towardRight_ = !towardRight_;
    const EventRecord arrived = MakeEventRecord(GetId(), kEventMoverArrived);
    StartMoveTo(mover_, towardRight_ ? kMoverRight : kMoverLeft, kMoverY, 6, 0, 0, &arrived);
  }

  std::string pack_;
  bool built_ = false;
  bool towardRight_ = false;
  SceneObject* mover_ = nullptr;
  DemoButton* button_ = nullptr;
};

class DemoWindow : public TickTimingWindow {
 public:
  std::string shotDir;
  DemoScene* scene = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kDemoShotMessage) return WriteShot(static_cast<int>(wParam)) ? 1 : 0;
    if (message == kDemoClicksMessage) return scene ? scene->Clicks() : -1;
    if (message == WM_DESTROY) {
      LRESULT r = TickTimingWindow::WindowProc(message, wParam, lParam);
      PostQuitMessage(0);
      return r;
    }
    return TickTimingWindow::WindowProc(message, wParam, lParam);
  }

 private:
  // The client area through the window's device context, as a PNG.
  bool WriteShot(int n) {
    return WriteWindowShot(m_hWnd, GetWidth(), GetHeight(), shotDir + "\\shot-" + std::to_string(n) + ".png");
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string pack = QueryProgramDirectory() + "demo.kjr";
  std::string shots = ".";
  int benchSeconds = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--pack")) pack = argv[i + 1];
    else if (!std::strcmp(argv[i], "--shots")) shots = argv[i + 1];
    else if (!std::strcmp(argv[i], "--bench")) benchSeconds = std::atoi(argv[i + 1]);
  }
  DemoWindow window;
  window.shotDir = shots;
  if (!OpenProgramWindow(window, "engine-demo", kDemoWindowTitle, kDemoClientWidth, kDemoClientHeight)) return 1;
  window.scene = new DemoScene(pack);
  window.Initialize(window.scene, nullptr);
  if (benchSeconds > 0) {
    window.StartTiming();
    ::SetTimer(window.m_hWnd, 1, static_cast<UINT>(benchSeconds) * 1000u, nullptr);
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (benchSeconds > 0 && msg.message == WM_TIMER && msg.hwnd == window.m_hWnd && msg.wParam == 1) {
      window.PrintReport("engine-demo");
      window.DestroyWindow();
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

#pragma pop_macro("DrawText")
