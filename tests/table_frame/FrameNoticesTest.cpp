// Notice boxes, corner pop-ups, the system board, the auto-play animation
// and the roster news the frame hands to the table view and the panel.
#include <cstring>

#include "engine/core/picture/PictureObject.h"
#include "table/dialogs/CSysInfoBox.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"
#include "tests/table_frame/FrameFixture.h"

namespace {

using Calls = std::vector<std::string>;

// Observes what the frame hands to its table view and side panel, and checks the notices it puts
// on screen. The recording view and panel write to one list owned by the fixture and then pass the
// event to their base class, so the real handling still happens and the order between the two can
// be compared. StartRecording builds the frame around them, with or without a panel, and empties
// the list once the start-up events are through. The list is held by plain pointer and has to
// outlive the frame's use of it.
class RecordingView : public CMainGameView {
 public:
  explicit RecordingView(Calls* calls) : calls_(calls) {}
  int32_t HandleEvent(EventRecord* r) override {
    calls_->push_back("view " + std::to_string(r->code));
    return CMainGameView::HandleEvent(r);
  }

 private:
  Calls* calls_;
};

// Writes to the same list as the view, so an entry's position tells which of the two was reached
// first.
class RecordingPanel : public CGameSubSystem {
 public:
  explicit RecordingPanel(Calls* calls) : calls_(calls) {}
  int32_t HandleEvent(EventRecord* r) override {
    calls_->push_back("panel " + std::to_string(r->code));
    return CGameSubSystem::HandleEvent(r);
  }

 private:
  Calls* calls_;
};

// The game's scene with children that record what they are handed.
class RecordingScene : public CGameScene {
 public:
  RecordingScene(Calls* calls, bool withPanel) : calls_(calls), withPanel_(withPanel) {}
  // Replaces the usual children with the recording ones. Without a panel SetSubSystem is not
  // called at all, which is the state the withoutPanel expectations describe.
  void CreateChildren() override {
    if (withPanel_) SetSubSystem(new RecordingPanel(calls_));
    SetMainGame(new RecordingView(calls_));
  }

 private:
  Calls* calls_;
  bool withPanel_;
};

class FrameNoticeTest : public FrameTest {
 protected:
  void StartRecording(bool withPanel) {
    auto d = std::make_unique<TestFrameDesktop>();
    // The raw pointer stays valid after the move below, since moving a unique_ptr hands over the
    // desktop without relocating it; the frame owns it from then on.
    desk = d.get();
    desk->work = desk->window = MakeRect(0, 0, 1024, 768);
    ResizeView(1024, 768, false);
    frame = new RecordingScene(&calls, withPanel);
    // Host and desktop are given before AddObject puts the frame into the object system, so they
    // are in place when it starts to work.
    frame->SetHost(&host);
    frame->SetDesktop(std::move(d));
    objects->AddObject(frame, nullptr);
    frame->SetArea(MakeRect(0, 0, 1024, 768));
    Settle();
    // Adding the frame and setting its area can send events of their own; they are dropped so that
    // tests begin with an empty list.
    calls.clear();
  }
  Calls calls;
};

// Positions are centres. A 200 x 120 pop-up in the 1024 x 768 window rests at x = 1024 - 4 - 100 =
// 920 and y = 768 - 4 - 60 = 704, and starts at 768 + 60 = 828, just below the edge. The second
// pop-up lies 10 higher in Z than the first. The null call must not flash the window, hence two
// flashes for three calls.
TEST_F(FrameNoticeTest, PopupsAndNoticesStackByTheCounter) {
  StartRecording(true);
  SceneObject* a = Shown(0, 0, 200, 120);
  SceneObject* b = Shown(0, 0, 200, 120);
  frame->ShowCornerPopup(nullptr);
  frame->ShowCornerPopup(a);
  EXPECT_DOUBLE_EQ(920, a->GetX());
  EXPECT_DOUBLE_EQ(828, a->GetY());
  EXPECT_DOUBLE_EQ(90020, a->GetZ());
  frame->ShowCornerPopup(b);
  EXPECT_DOUBLE_EQ(90030, b->GetZ());
  RunFor(2000);
  EXPECT_DOUBLE_EQ(920, a->GetX());
  EXPECT_DOUBLE_EQ(704, a->GetY()) << "at rest 4 pixels above the bottom";
  EXPECT_DOUBLE_EQ(704, b->GetY());
  EXPECT_EQ(2, desk->flashes);
  frame->ShowNoticeEx("text", 5, 0x31, "kjf打牌");
  std::vector<CSysInfoBox*> boxes = All<CSysInfoBox>();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_DOUBLE_EQ(90008, boxes[0]->GetZ());
  EXPECT_DOUBLE_EQ(512, boxes[0]->GetX());
  EXPECT_DOUBLE_EQ(384, boxes[0]->GetY());
}

// The boxes are answered newest first. Cancel closes the window and sends no request, which is
// checked before OK is pressed, as OK adds 201125.
TEST_F(FrameNoticeTest, NoticeExButtonsLeaveOrClose) {
  StartRecording(true);
  frame->ShowNoticeEx("one", 10, 0, nullptr);
  frame->ShowNoticeEx("two", 10, 0, nullptr);
  std::vector<CSysInfoBox*> boxes = All<CSysInfoBox>();
  ASSERT_EQ(2u, boxes.size());
  EXPECT_GT(boxes[1]->GetZ(), boxes[0]->GetZ()) << "the newest on top";
  boxes[1]->Press(1);  // Cancel: the window closes
  Settle();
  EXPECT_EQ(1, desk->closes);
  EXPECT_TRUE(host.requests.empty());
  boxes[0]->Press(0);  // OK: leave by the rules
  Settle();
  EXPECT_EQ("201125", host.requests.front());
}

// A notice of 3 seconds stays for about 4: 2 is left after 1.1 seconds, 0 after 3.1, and the box
// goes on the tick after that.
TEST_F(FrameNoticeTest, NoticeCountsDownAndCloses) {
  StartRecording(true);
  frame->ShowNotice("bye", nullptr, 0, 3, 0, nullptr);
  std::vector<CSysInfoBox*> boxes = All<CSysInfoBox>();
  ASSERT_EQ(1u, boxes.size());
  RunFor(1100);
  EXPECT_EQ(2, boxes[0]->GetSecondsLeft());
  RunFor(2000);
  EXPECT_EQ(0, boxes[0]->GetSecondsLeft()) << "0 is shown for a second";
  RunFor(1000);
  EXPECT_TRUE(All<CSysInfoBox>().empty()) << "answered on the tick after 0";
  EXPECT_EQ(0, desk->closes) << "running out sends nothing";
}

TEST_F(FrameNoticeTest, LinkNoticeAttachesOnlyWebAddresses) {
  StartRecording(true);
  const char* links[] = {"http://a.test/x", "https://b.test/", "file:///c:/boot.ini", "javascript:alert(1)", ""};
  // Matches links by index: the http and https addresses are kept, the other entries leave the box
  // without a link.
  const char* kept[] = {"http://a.test/x", "https://b.test/", "", "", ""};
  for (size_t i = 0; i < 5; ++i) {
    frame->ShowNoticeBox("t", links[i], 7, 5, 0, nullptr, "0", "0");
    std::vector<CSysInfoBox*> boxes = All<CSysInfoBox>();
    // Earlier boxes stay open because no time runs in the loop, so the count grows by one per pass
    // and back() is the newest.
    ASSERT_EQ(i + 1, boxes.size());
    EXPECT_EQ(kept[i], boxes.back()->GetLink()) << links[i];
  }
}

// The board is centred across the table view and sits a third of the way down, in whole pixels: a
// view from 4 to 764 would give x = 4 + 760 / 2 = 384. OK just hides the board, so the next call
// must return the same object, shown again.
TEST_F(FrameNoticeTest, SystemBoardIsReusedAtTheTablesThird) {
  StartRecording(true);
  frame->ShowSystemBoard("恭喜您，报名成功！", 0xFFFFFF, 16);
  CanvasObject* board = frame->GetSystemBoard();
  ASSERT_NE(nullptr, board);
  const EngineRect view = ViewArea();
  EXPECT_DOUBLE_EQ(view.left + (view.right - view.left) / 2, board->GetX());
  EXPECT_DOUBLE_EQ(view.top + (view.bottom - view.top) / 3, board->GetY());
  EXPECT_DOUBLE_EQ(70000, board->GetZ());
  // OK at (left + 135, top + 163) hides it.
  Click(static_cast<int32_t>(board->GetLeft() + 135), static_cast<int32_t>(board->GetTop() + 163));
  EXPECT_FALSE(board->IsActive());
  frame->ShowSystemBoard("您已退赛！", 0xFFFFFF, 18);
  EXPECT_EQ(board, frame->GetSystemBoard());
  EXPECT_TRUE(board->IsActive());
}

// Switching off before anything was shown still creates the animation, but hidden; switching on
// then shows that object and its frames advance.
TEST_F(FrameNoticeTest, AutoPlayAnimationOffFirstStaysHidden) {
  StartRecording(true);
  frame->ShowAutoPlayAnimation(0);
  PictureObject* animation = frame->GetAutoPlayAnimation();
  ASSERT_NE(nullptr, animation);
  EXPECT_FALSE(animation->IsActive());
  EXPECT_DOUBLE_EQ(52000, animation->GetZ());
  frame->ShowAutoPlayAnimation(1);
  EXPECT_TRUE(animation->IsActive());
  RunFor(500);
  EXPECT_NE(0, animation->GetFrame()) << "its frames run";
  frame->ShowAutoPlayAnimation(0);
  EXPECT_FALSE(animation->IsActive());
}

// The expected strings are the list entries joined by spaces, in the order of arrival.
struct ForwardCase {
  const char* name;
  void (*call)(GameFrame*, PlayerRecord*);
  const char* withPanel;
  const char* withoutPanel;
};

// Roster and seat changes go to the view, then the panel, followed by 80000019 for the panel
// alone. The silver change lacks that extra event, the reward skips the view, and the seat names
// reach the panel before the view.
const ForwardCase kForwards[] = {
    {"Entered", [](GameFrame* f, PlayerRecord* r) { f->NotifyPlayerEntered(r); },
     "view 80000014 panel 80000014 panel 80000019", "view 80000014"},
    {"Left", [](GameFrame* f, PlayerRecord* r) { f->NotifyPlayerLeft(r); },
     "view 80000016 panel 80000016 panel 80000019", "view 80000016"},
    {"LookerOnJoined", [](GameFrame* f, PlayerRecord* r) { f->NotifyLookerOnJoined(r); },
     "view 80000015 panel 80000015 panel 80000019", "view 80000015"},
    {"LookerOnLeft", [](GameFrame* f, PlayerRecord* r) { f->NotifyLookerOnLeft(r); },
     "view 80000017 panel 80000017 panel 80000019", "view 80000017"},
    {"RandomSeat", [](GameFrame* f, PlayerRecord*) { f->NotifyRandomSeat(); },
     "view 80000018 panel 80000018 panel 80000019", "view 80000018"},
    {"TableChanged", [](GameFrame* f, PlayerRecord*) { f->NotifyTableChanged(); },
     "view 80000020 panel 80000020 panel 80000019", "view 80000020"},
    {"Silver", [](GameFrame* f, PlayerRecord* r) { f->NotifySilverChanged(r); },
     "view 80000021 panel 80000021", "view 80000021"},
    {"Reward", [](GameFrame* f, PlayerRecord* r) { f->NotifyReward(r); }, "panel 80000104", ""},
    {"SeatNames", [](GameFrame* f, PlayerRecord* r) { f->NotifySeatNamesChanged(r, 52); },
     "panel 80000062 view 80000062", "view 80000062"},
};

TEST_F(FrameNoticeTest, ForwardersReachViewAndPanel) {
  for (bool withPanel : {true, false}) {
    // The framework has already called SetUp once for this test, and each pass needs a fresh frame
    // for its own panel setting. Pairing the calls this way leaves one set-up fixture at the end
    // for the framework's own TearDown.
    TearDown();
    SetUp();
    StartRecording(withPanel);
    for (const ForwardCase& c : kForwards) {
      calls.clear();
      // Made anew for each row, because the LookerOnLeft call can clear the record it is given.
      PlayerRecord record;
      std::memset(&record, 0, sizeof(record));
      record.userId = 42;
      c.call(frame, &record);
      std::string got;
      for (const std::string& s : calls) got += (got.empty() ? "" : " ") + s;
      EXPECT_EQ(withPanel ? c.withPanel : c.withoutPanel, got) << c.name;
      if (std::string(c.name) == "LookerOnLeft") {
        EXPECT_EQ(withPanel ? 0 : 42, record.userId) << "the record is cleared only with a panel";
      }
    }
  }
}

}  // namespace
