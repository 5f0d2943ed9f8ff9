// The table's message box in a real engine window under Wine: a real click
// on the OK of a box with a web link opens the link through the client's
// one opener, so the URL catcher (the browser program beside the test) gets
// the address, signed when the box asks for it; the box answers once and
// goes. The application's part (the signed address) is stood in for here
// as the web view tests do.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "client/WebAddressOpen.h"
#include "engine/core/host/LumenvarWnd.h"
#include "engine/core/object/AreaObject.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/BoxServices.h"
#include "table/dialogs/CSysInfoBox.h"
#include "table/dialogs/web/UrlQuery.h"
#include "tests/table_webview/WebViewFixture.h"
#include "tests/window_support/WindowProgram.h"

namespace {

constexpr uint32_t kBoxAnswered = 80000401;

// The application's side of the boxes: the caption and the one opener.
class OpenerServices : public BoxServices {
 public:
  std::string BoxCaption() override { return "测试"; }
  void OpenBoxLink(const std::string& address, int32_t sign) override {
    ++opens;
    ShellOpenWebAddress(sign ? AppendUrlQuery(address, "uid=1001&sign=TESTSIGN").c_str()
                             : address.c_str());
  }
  int opens = 0;
};

// The scene: the skin's common pack and one box in the middle, whose
// answer the scene counts.
class BoxScene : public AreaObject {
 public:
  BoxScene(std::string link, int32_t sign) : link_(std::move(link)), sign_(sign) {}
  void OnLayout() override {
    if (box_ != nullptr) return;
    const char* skins = std::getenv("QEF_SKINS_DIR");
    LoadResourcePack((std::string(skins != nullptr ? skins : ".") + "\\common.kjr").c_str());
    FillBackground(0x204020);
    box_ = new CSysInfoBox();
    Attach(box_);
    const EventRecord ok = MakeEventRecord(GetId(), kBoxAnswered);
    box_->Create("查看本场比赛的成绩。", &ok, nullptr, 0, 0, nullptr, nullptr, nullptr);
    box_->SetLink(link_.c_str(), sign_);
    box_->MoveTo(GetViewWidth() / 2, GetViewHeight() / 2);
    box_->Activate();
    box_->Refresh();
  }
  int32_t HandleEvent(EventRecord* record) override {
    if (record->code == kBoxAnswered) {
      ++answers;
      return 1;
    }
    return AreaObject::HandleEvent(record);
  }
  CSysInfoBox* Box() const { return box_; }
  int answers = 0;

 private:
  std::string link_;
  int32_t sign_;
  CSysInfoBox* box_ = nullptr;
};

class BoxLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { SetBoxServices(&services_); }
  void TearDown() override {
    SetBoxServices(nullptr);
    if (window_.GetSafeHwnd() != nullptr) window_.DestroyWindow();
  }
  // Opens the window with the box; false when it did not come up.
  bool Open(const std::string& link, int32_t sign) {
    if (!OpenProgramWindow(window_, "box link test", "box link test", 640, 480)) return false;
    scene_ = new BoxScene(link, sign);
    window_.Initialize(scene_, nullptr);
    if (!PumpUntil([&] { return scene_->Box() != nullptr && scene_->Box()->GetButton(0) != nullptr; })) {
      return false;
    }
    boxId_ = scene_->Box()->GetId();
    return true;
  }
  // A press and release on the box's OK at its place in the window, once
  // the window is shown there and the scene finds the OK at that point.
  void ClickOk() {
    const ImageButton* ok = scene_->Box()->GetButton(0);
    const int32_t x = static_cast<int32_t>(ok->GetX()), y = static_cast<int32_t>(ok->GetY());
    POINT p = {x, y};
    ::ClientToScreen(window_.GetSafeHwnd(), &p);
    auto* objects = dynamic_cast<ObjectModule*>(window_.GetCore()->GetModule(kObjectModuleId));
    ASSERT_NE(nullptr, objects);
    auto okAt = [&] {
      for (const SceneObject* o = objects->HitTest(x, y); o != nullptr; o = o->GetParent()) {
        if (o == ok) return true;
      }
      return false;
    };
    ASSERT_TRUE(PumpUntil([&] {
      return ::IsWindowVisible(window_.GetSafeHwnd()) && ::WindowFromPoint(p) == window_.GetSafeHwnd() && okAt();
    })) << "the OK is not under " << p.x << "," << p.y;
    ASSERT_TRUE(Xdo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1"));
  }

  OpenerServices services_;
  CLumenvarWnd window_;
  BoxScene* scene_ = nullptr;
  uint32_t boxId_ = 0;
};

TEST_F(BoxLinkTest, ARealClickOnOkOpensTheLinkOnceSigned) {
  const std::string link = Base() + "/match/result.html?round=3";
  const size_t before = Caught().size();
  ASSERT_TRUE(Open(link, 1));
  ClickOk();
  ASSERT_TRUE(PumpUntil([&] { return Caught().size() > before; })) << Caught();
  const std::string caught = Caught().substr(before);
  EXPECT_NE(std::string::npos, caught.find("\"" + link + "&uid=1001&sign=TESTSIGN\"")) << caught;
  EXPECT_TRUE(PumpUntil([&] { return scene_->answers == 1; }));
  const uint32_t box = boxId_;
  EXPECT_TRUE(PumpUntil([&] { return scene_->FindById(box) == nullptr; }, 3000)) << "the box goes";
  // Nothing more opens: the box, now gone, answered once.
  EXPECT_EQ(1, services_.opens);
  EXPECT_EQ(1, scene_->answers);
}

TEST_F(BoxLinkTest, AnUnsignedLinkGoesAsItIs) {
  const std::string link = Base() + "/notice.html";
  const size_t before = Caught().size();
  ASSERT_TRUE(Open(link, 0));
  ClickOk();
  ASSERT_TRUE(PumpUntil([&] { return Caught().size() > before; })) << Caught();
  const std::string caught = Caught().substr(before);
  EXPECT_NE(std::string::npos, caught.find("\"" + link + "\"")) << caught;
  EXPECT_EQ(std::string::npos, caught.find("sign=")) << caught;
  EXPECT_TRUE(PumpUntil([&] { return scene_->answers == 1; }));
  EXPECT_EQ(1, services_.opens);
}

}  // namespace
