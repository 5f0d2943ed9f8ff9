// The user list on the real scene: its rows (order, styles, blank rows,
// the hidden table), their pictures read back from the block's canvas and
// the screen, scrolling by wheel and arrows, the row menu's rules and
// commands through real presses, and the card-watch set.
#include "engine/core/picture/CanvasObject.h"
#include "table/frame/ListScrollBar.h"
#include "table/frame/PopupMenu.h"
#include "table/frame/SubSystem.h"
#include "table/frame/UserListBar.h"
#include "table/frame/UserListBlock.h"
#include "engine/core/util/ModuleMessage.h"
#include "tests/engine_core/StubModule.h"
#include "tests/table_lists/ListFixture.h"

namespace {

constexpr int32_t kOwn = 500;  // the fixture's own user, seat 2
// Header, horizontal bar and seven rows.
constexpr int32_t kListHeight = 24 + 14 + 7 * 32;

// The blitter rounds a channel by at most a unit or two.
::testing::AssertionResult Near(uint32_t want, uint32_t got) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF);
    if (d < -2 || d > 2) return ::testing::AssertionFailure() << std::hex << got << " is not " << want;
  }
  return ::testing::AssertionSuccess();
}

class UserListTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    lists.Seat(0, 101, "alpha");
    lists.Seat(1, 102, "bravo");
    lists.Seat(2, kOwn, "me");
    lists.Seat(3, 104, "delta");
    lists.Look(5, 201, "watcher", 2);
    lists.Look(9, 202, "other", 0);
  }
  // The panel's own bar (the columns of a room without bit 0x4), 2 pixels
  // narrower than the panel, 100 pixels below its top; or a second one
  // with the same columns at the panel's bottom, made after the chat and
  // the input bar so that it lies over them.
  UserListBar* MakeList(bool atBottom = false) {
    if (frame == nullptr) Start();
    UserListBar* bar = nullptr;
    if (atBottom) {
      bar = new UserListBar();
      frame->GetSubSystem()->Attach(bar);
      bar->AddColumn(0, 138, "用户名", 0, 0, 0);
      bar->AddColumn(1, 60, "积分", 0, 0, 0);
      bar->AddColumn(3, 80, "级别", 0, 0, 0);
      bar->AddColumn(2, 60, "银子", 0, 0, 0);
      bar->AddColumn(5, 80, "旁观对象", 0, 0, 0);
      bar->Build();
    } else {
      bar = dynamic_cast<UserListBar*>(frame->GetSubSystem()->FindByName("UserListBar"));
      EXPECT_NE(nullptr, bar) << "the panel makes the user list outside a match";
      if (bar == nullptr) return nullptr;
    }
    const EngineRect panel = PanelArea();
    const double w = panel.right - panel.left - 2;
    const double top = atBottom ? panel.bottom - kListHeight : panel.top + 100;
    bar->SetSize(w, kListHeight);
    bar->MoveTo(panel.left + 1 + w / 2, top + kListHeight / 2.0);
    bar->Layout();
    Settle();
    list = bar;
    block = bar->GetBlock();
    return bar;
  }
  std::vector<int32_t> RowUsers() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < block->RowCount(); ++i) out.push_back(block->GetRowUserId(i));
    return out;
  }
  // The middle of row i on the screen (the name column).
  int32_t RowX() const { return static_cast<int32_t>(list->GetLeft()) + 60; }
  int32_t RowY(int32_t i) const { return static_cast<int32_t>(block->GetTop()) + i * 32 + 16; }
  PopupMenu* Menu() const { return block->GetMenu(); }
  PopupMenuItem* Item(int32_t i) const { return Menu()->GetItem(i); }
  void ClickItem(int32_t i) {
    Click(static_cast<int32_t>(Item(i)->GetX()), static_cast<int32_t>(Item(i)->GetY()));
  }
  // A pixel of the row picture's frame as drawn across the block.
  uint32_t RowPicture(int32_t frameIndex) {
    auto* c = static_cast<CanvasObject*>(frame->CreateCanvas(static_cast<int32_t>(block->GetWidth()), 32, 0));
    ImageInfo row = Image("UserListBlock", frameIndex);
    c->DrawImage(&row, 0, 0, static_cast<int32_t>(block->GetWidth()), 32, 0.0, 1.0);
    const uint32_t p = c->GetPixel(300, 16);
    frame->DestroyObject(c, false);
    return p;
  }

  UserListBar* list = nullptr;
  UserListBlock* block = nullptr;
};

TEST_F(UserListTest, AnEmptyTableShowsSevenBlankRowsInAlternatingStyles) {
  std::memset(lists.seats, 0, sizeof(lists.seats));
  std::memset(lists.lookers, 0, sizeof(lists.lookers));
  MakeList();
  ASSERT_EQ(7, block->RowCount());
  const uint32_t style1 = RowPicture(2), style2 = RowPicture(1);
  ASSERT_NE(style1, style2);
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(i % 2 + 1, block->Row(i)->style) << i;
    EXPECT_EQ(0, block->GetRowUserId(i));
    EXPECT_TRUE(Near(i % 2 == 0 ? style1 : style2, block->GetCanvas()->GetPixel(300, i * 32 + 16))) << i;
  }
  // What shows on the screen is the top of the block, under the header.
  EXPECT_TRUE(Near(OnScreen(block->GetCanvas()->GetPixel(40, 16)), Screen(RowX() - 20, RowY(0))));
  EXPECT_TRUE(Near(OnScreen(block->GetCanvas()->GetPixel(40, 48)), Screen(RowX() - 20, RowY(1))));
}

TEST_F(UserListTest, RowsKeepSeatThenSlotOrderAndTheHiddenTableShowsOnlyTheOwnSeat) {
  struct Case {
    int32_t roomOptionsEx;
    bool lookerOn;
    std::vector<int32_t> users;
  };
  const Case cases[] = {
      {0, false, {101, 102, kOwn, 104, 201, 202, 0}},
      // Hidden table, own user playing: no other seated player.
      {0x8, false, {kOwn, 201, 202, 0, 0, 0, 0}},
      // A looker-on sees every seated player.
      {0x8, true, {101, 102, kOwn, 104, 201, 202, 0}},
  };
  MakeList();
  for (const Case& c : cases) {
    lists.roomOptionsEx = c.roomOptionsEx;
    lists.lookerOn = c.lookerOn;
    EventRecord rebuild = MakeEventRecord(list->GetId(), kUserListRebuild);
    EXPECT_EQ(1, list->HandleEvent(&rebuild));
    EXPECT_EQ(c.users, RowUsers()) << c.roomOptionsEx << " " << c.lookerOn;
    EXPECT_DOUBLE_EQ(32.0 * c.users.size(), block->GetHeight());
  }
}

TEST_F(UserListTest, TenPeopleMakeTenRowsAndNoBlankOne) {
  for (int32_t slot = 10; slot < 14; ++slot) lists.Look(slot, 300 + slot, "x", 1);
  MakeList();
  EXPECT_EQ(10, block->RowCount());
  for (int32_t i = 0; i < 10; ++i) EXPECT_GT(block->GetRowUserId(i), 0) << i;
  EXPECT_EQ(10, list->CountRows());
}

TEST_F(UserListTest, TheOwnRowIsBoldAndAHoveredRowShowsTheHoverPicture) {
  MakeList();
  FontDesc font;
  block->DrawRow(2);
  block->GetCanvas()->GetFontDesc(&font);
  EXPECT_EQ(700, font.weight);
  block->DrawRow(1);
  block->GetCanvas()->GetFontDesc(&font);
  EXPECT_EQ(400, font.weight);
  std::memset(&lists.lookers[9], 0, sizeof(PlayerRecord));
  list->RebuildRows();
  const uint32_t hover = RowPicture(0);
  MoveTo(RowX(), RowY(1));
  EXPECT_EQ(1, block->GetHoverRow());
  EXPECT_TRUE(Near(hover, block->GetCanvas()->GetPixel(300, 48)));
  // A blank row takes no hover.
  MoveTo(RowX(), RowY(6));
  EXPECT_EQ(1, block->GetHoverRow());
  MoveTo(RowX(), static_cast<int32_t>(list->GetTop()) - 40);
  EXPECT_EQ(-1, block->GetHoverRow());
  EXPECT_TRUE(Near(RowPicture(1), block->GetCanvas()->GetPixel(300, 48)));
}

TEST_F(UserListTest, ALookerOnOfASeatOutsideTheTableShowsNoWatchedName) {
  lists.Look(5, 201, "watcher", 9);
  lists.Look(9, 202, "other", -3);
  MakeList();
  EXPECT_EQ(201, block->GetRowUserId(4));
  EXPECT_EQ("", UserListCellText(5, block->Row(4)->record, nullptr));
  // Column 5 of the row is left as its background: the pixels right of
  // the text start match the row picture of an untouched column.
  const int32_t column5 = 138 + 60 + 80 + 60;
  const uint32_t back = block->GetCanvas()->GetPixel(column5 + 60, 4 * 32 + 16);
  for (int32_t x = column5 + 4; x < column5 + 40; ++x)
    EXPECT_EQ(back, block->GetCanvas()->GetPixel(x, 4 * 32 + 16)) << x;
}

TEST_F(UserListTest, TheWheelMovesOneRowAndTheArrowsTenPixels) {
  for (int32_t slot = 10; slot < 14; ++slot) lists.Look(slot, 300 + slot, "x", 1);
  MakeList();
  ListScrollBar* vertical = list->GetVerticalBar();
  ListScrollBar* horizontal = list->GetHorizontalBar();
  const double top = block->GetTop();
  // A press gives the block the focus the wheel goes to.
  Click(RowX(), RowY(0));
  Wheel(RowX(), RowY(0), -120);
  EXPECT_EQ(32, vertical->GetPosition());
  EXPECT_DOUBLE_EQ(top - 32, block->GetTop());
  Wheel(RowX(), RowY(1), 120);
  Wheel(RowX(), RowY(1), 120);
  EXPECT_EQ(0, vertical->GetPosition()) << "not above the top";
  EXPECT_DOUBLE_EQ(top, block->GetTop());
  // The horizontal bar's right arrow: 10 pixels, the header moving along.
  const double left = block->GetLeft(), headerLeft = list->GetHeader()->GetLeft();
  ImageButton* right = horizontal->GetSecondButton();
  ASSERT_NE(nullptr, right);
  Click(static_cast<int32_t>(right->GetX()), static_cast<int32_t>(right->GetY()));
  EXPECT_EQ(10, horizontal->GetPosition());
  EXPECT_DOUBLE_EQ(left - 10, block->GetLeft());
  EXPECT_DOUBLE_EQ(headerLeft - 10, list->GetHeader()->GetLeft());
  ImageButton* leftButton = horizontal->GetFirstButton();
  Click(static_cast<int32_t>(leftButton->GetX()), static_cast<int32_t>(leftButton->GetY()));
  Click(static_cast<int32_t>(leftButton->GetX()), static_cast<int32_t>(leftButton->GetY()));
  EXPECT_EQ(0, horizontal->GetPosition());
}

TEST_F(UserListTest, StepsStayWithinTheContent) {
  // Seven rows in a page of seven: nothing to step to (the maximum is 0).
  MakeList();
  list->StepDown();
  EXPECT_EQ(0, list->GetVerticalBar()->GetPosition());
  // Nine rows: two rows down at most.
  lists.Look(10, 310, "x", 1);
  lists.Look(11, 311, "y", 1);
  lists.Look(12, 312, "z", 1);
  list->RebuildRows();
  for (int i = 0; i < 4; ++i) list->StepDown();
  EXPECT_EQ(64, list->GetVerticalBar()->GetPosition());
  // The columns (418) are wider than the view: 10 pixels a step.
  list->StepRight();
  EXPECT_EQ(10, list->GetHorizontalBar()->GetPosition());
  for (int i = 0; i < 3; ++i) list->StepLeft();
  EXPECT_EQ(0, list->GetHorizontalBar()->GetPosition());
}

TEST_F(UserListTest, AWideBarWidensTheColumnsForGood) {
  MakeList();
  const int32_t corner = static_cast<int32_t>(list->GetTopRightCorner()->GetWidth());
  const int32_t wide = static_cast<int32_t>(list->GetWidth()) + 200;
  list->SetSize(wide, kListHeight);
  list->Layout();
  EXPECT_EQ(wide - corner, list->GetTotalColumnWidth());
  EXPECT_DOUBLE_EQ(wide - corner, block->GetWidth());
  list->SetSize(wide - 300, kListHeight);
  list->Layout();
  EXPECT_EQ(wide - corner, list->GetTotalColumnWidth());
}

struct MenuCase {
  const char* what;
  int32_t row;  // 0 alpha, 2 own, 4 watcher of the own seat, 5 watcher of seat 0
  bool ownLooksOn;
  bool running;
  bool callEnabled;
  bool watchEnabled;
};

TEST_F(UserListTest, MenuItemsFollowWhoTheRowIs) {
  const MenuCase cases[] = {
      {"a player", 0, false, true, true, false},
      {"the own row", 2, false, true, false, false},
      {"a looker-on of the own seat", 4, false, true, true, true},
      {"a looker-on of another seat", 5, false, true, true, false},
      {"outside a running game", 4, false, false, true, false},
      {"while the own user looks on", 0, true, true, false, false},
  };
  MakeList();
  for (const MenuCase& c : cases) {
    lists.lookerOn = c.ownLooksOn;
    lists.handRunning = c.running;
    RightClick(RowX(), RowY(c.row));
    ASSERT_TRUE(Menu()->IsActive()) << c.what;
    EXPECT_EQ(c.row, block->GetSelectedRow());
    EXPECT_EQ(block->GetRowName(c.row), Item(0)->GetCaption()) << c.what;
    EXPECT_EQ(c.callEnabled, Item(6)->IsInteractive()) << c.what;
    EXPECT_EQ(c.watchEnabled, Item(5)->IsInteractive()) << c.what;
    EXPECT_EQ("允许旁观看牌", Item(5)->GetCaption()) << c.what;
    block->ShowMenu(false, -1, -1);
  }
}

TEST_F(UserListTest, TheMenuShowsThePersonsFigures) {
  lists.seats[0].silver = 12345;
  lists.seats[0].score = -7;
  std::strcpy(lists.seats[0].levelTitle, "新手");
  MakeList();
  RightClick(RowX(), RowY(0));
  EXPECT_EQ("银子：12345两", Item(2)->GetCaption());
  EXPECT_EQ("积分：-7分", Item(3)->GetCaption());
  EXPECT_EQ("级别：新手", Item(4)->GetCaption());
  EXPECT_EQ("查看详细", Item(1)->GetCaption());
}

TEST_F(UserListTest, APressOnABlankRowOpensNothingAndKeepsTheSelection) {
  MakeList();
  RightClick(RowX(), RowY(1));
  EXPECT_EQ(1, block->GetSelectedRow());
  block->ShowMenu(false, -1, -1);
  RightClick(RowX(), RowY(6));
  EXPECT_FALSE(Menu()->IsActive());
  EXPECT_EQ(1, block->GetSelectedRow());
  Click(RowX(), RowY(6));
  EXPECT_TRUE(desk->calls.empty());
  // A left press on a person asks the hall for the details.
  Click(RowX(), RowY(3));
  EXPECT_EQ((std::vector<std::string>{"info 104"}), desk->calls);
}

TEST_F(UserListTest, CardWatchTogglesThroughTheServerAndAFailureChangesNothing) {
  lists.handRunning = true;
  MakeList();
  lists.cardViewSent = false;
  RightClick(RowX(), RowY(4));
  ClickItem(5);
  EXPECT_EQ((std::vector<std::string>{"229560 201 1"}), lists.requests);
  EXPECT_FALSE(block->IsCardWatcher(201));
  EXPECT_TRUE(lists.lines.empty());
  EXPECT_FALSE(Menu()->IsActive());

  lists.cardViewSent = true;
  RightClick(RowX(), RowY(4));
  ClickItem(5);
  EXPECT_TRUE(block->IsCardWatcher(201));
  ASSERT_EQ(1u, lists.lines.size());
  EXPECT_EQ(" <c=2906200>me允许watcher看牌 \r\n", lists.lines[0]);
  RightClick(RowX(), RowY(4));
  EXPECT_EQ("禁止旁观看牌", Item(5)->GetCaption());
  ClickItem(5);
  EXPECT_EQ("229560 201 0", lists.requests.back());
  EXPECT_FALSE(block->IsCardWatcher(201));
  EXPECT_EQ(" <c=2906200>me禁止watcher看牌 \r\n", lists.lines.back());

  // 80000056 forgets every permission.
  RightClick(RowX(), RowY(4));
  ClickItem(5);
  ASSERT_TRUE(block->IsCardWatcher(201));
  EventRecord forget = MakeEventRecord(list->GetId(), kUserListForgetWatchers);
  EXPECT_EQ(1, list->HandleEvent(&forget));
  EXPECT_FALSE(block->IsCardWatcher(201));
  EXPECT_EQ(0u, block->GetCardWatchers().Size());
}

TEST_F(UserListTest, ThePanelsEventsReachTheList) {
  lists.handRunning = true;
  MakeList();
  RightClick(RowX(), RowY(4));
  ClickItem(5);
  ASSERT_TRUE(block->IsCardWatcher(201));
  // The looker-on leaves: the panel hands his record.
  EventRecord left = MakeEventRecord(list->GetId(), kUserListLookerOnLeft,
                                     reinterpret_cast<intptr_t>(&lists.lookers[5]));
  EXPECT_EQ(1, list->HandleEvent(&left));
  EXPECT_FALSE(block->IsCardWatcher(201));
  EventRecord nobody = MakeEventRecord(list->GetId(), kUserListLookerOnLeft, 0);
  EXPECT_EQ(1, list->HandleEvent(&nobody));
  std::memset(&lists.lookers[5], 0, sizeof(PlayerRecord));
  EventRecord rebuild = MakeEventRecord(list->GetId(), kUserListPanelRebuild);
  list->HandleEvent(&rebuild);
  EXPECT_EQ((std::vector<int32_t>{101, 102, kOwn, 104, 202, 0, 0}), RowUsers());
  std::memset(&lists.lookers[9], 0, sizeof(PlayerRecord));
  list->OnTableReady();
  EXPECT_EQ(0, block->GetRowUserId(4));
}

TEST_F(UserListTest, UnterminatedTextFieldsAreReadWithinTheirFields) {
  // Every text field filled to its last byte: the list, its menu and the
  // card-watch line read no further (ASan watches the record's end).
  PlayerRecord& p = lists.Look(5, 201, "", 2);
  std::memset(p.nickname, 'n', sizeof(p.nickname));
  std::memset(p.secondName, 's', sizeof(p.secondName));
  std::memset(p.levelTitle, 'l', sizeof(p.levelTitle));
  PlayerRecord& own = lists.seats[2];
  std::memset(own.nickname, 'm', sizeof(own.nickname));
  lists.handRunning = true;
  MakeList();
  EXPECT_EQ(std::string(32, 'n'), block->GetRowName(4));
  EXPECT_EQ(std::string(16, 'l'), block->GetRowLevelText(4));
  RightClick(RowX(), RowY(4));
  EXPECT_EQ(std::string(32, 'n'), Item(0)->GetCaption());
  EXPECT_EQ("级别：" + std::string(16, 'l'), Item(4)->GetCaption());
  ClickItem(5);
  ASSERT_EQ(1u, lists.lines.size());
  EXPECT_EQ(" <c=2906200>" + std::string(32, 'm') + "允许" + std::string(32, 'n') + "看牌 \r\n", lists.lines[0]);
  RightClick(RowX(), RowY(4));
  ClickItem(7);
  EXPECT_EQ(std::string(32, 'n'), desk->clipboard);
}

TEST_F(UserListTest, CallAndCopyName) {
  MakeList();
  RightClick(RowX(), RowY(1));
  ClickItem(6);
  EXPECT_EQ((std::vector<std::string>{"201200 102"}), lists.requests);
  RightClick(RowX(), RowY(3));
  ClickItem(7);
  EXPECT_EQ("delta", desk->clipboard);
  EXPECT_FALSE(Menu()->IsActive());
  // A hidden table calls nobody.
  lists.roomOptionsEx = 0x8;
  RightClick(RowX(), RowY(0));
  ClickItem(6);
  EXPECT_EQ(1u, lists.requests.size());
}

TEST_F(UserListTest, TheMenuIsPulledInsideThePanel) {
  MakeList(true);
  const EngineRect panel = PanelArea();
  // Near the bottom right corner of the panel.
  RightClick(panel.right - 30, RowY(4));
  ASSERT_TRUE(Menu()->IsActive());
  EXPECT_EQ(panel.right - 83, static_cast<int32_t>(Menu()->GetX()));
  EXPECT_EQ(panel.bottom - 122, static_cast<int32_t>(Menu()->GetY()));
  EXPECT_LE(Menu()->GetRight(), panel.right);
  // Away from the edges the menu opens just below and right of the press.
  block->ShowMenu(true, panel.left + 10, panel.top + 10);
  EXPECT_EQ(panel.left + 10 + 1 + 83, static_cast<int32_t>(Menu()->GetX()));
  // A negative coordinate: 10 pixels left of the block's right edge, its
  // top on the block's top.
  block->ShowMenu(true, -1, -1);
  EXPECT_EQ(static_cast<int32_t>(block->GetRight() - 10), static_cast<int32_t>(Menu()->GetX()));
  EXPECT_DOUBLE_EQ(block->GetTop(), Menu()->GetTop());
}

TEST_F(UserListTest, ARebuildWithFewerRowsDropsTheHoverRow) {
  for (int32_t slot = 10; slot < 14; ++slot) lists.Look(slot, 300 + slot, "x", 1);
  MakeList();
  MoveTo(RowX(), RowY(4));
  ASSERT_EQ(4, block->GetHoverRow());
  std::memset(lists.lookers, 0, sizeof(lists.lookers));
  std::memset(lists.seats, 0, sizeof(lists.seats));
  list->RebuildRows();
  ASSERT_EQ(7, block->RowCount());
  MoveTo(RowX(), static_cast<int32_t>(list->GetTop()) - 40);
  EXPECT_EQ(-1, block->GetHoverRow());
}

// The engine core's fault notices (message 1002 to the notification
// address 1010).
class FaultSink : public StubModule {
 public:
  FaultSink() : StubModule(kNotificationAddress, "FaultSink") {}
  int32_t OnMessage(uint32_t msg, MessageWord, MessageWord) override {
    if (msg == kMsgModuleFault) ++faults;
    return kMessageHandled;
  }
  int faults = 0;
};

TEST_F(UserListTest, AMissingBarPictureIsReportedToTheCoreAndBuildsNothing) {
  Start();
  auto* sink = new FaultSink();
  ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(sink, 1, 0));
  frame->ReleaseImage("SystemUserListBar", true);
  ImageInfo gone;
  frame->GetResource(&gone, "SystemUserListBar", 0);
  ASSERT_EQ(nullptr, gone.record);
  auto* bar = new UserListBar();
  frame->GetSubSystem()->Attach(bar);
  bar->AddColumn(0, 138, "用户名", 0, 0, 0);
  bar->Build();
  EXPECT_EQ(1, sink->faults);
  EXPECT_EQ(nullptr, bar->GetBlock());
}

}  // namespace
