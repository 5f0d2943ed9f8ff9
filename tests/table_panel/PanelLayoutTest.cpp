// The side panel's column in the real scene: bar rectangles and heights
// from the generated art outside a match, in a match and in the hidden-table
// mode; the chat hides when no height is left and comes back; the input
// bar's box and buttons; the bar pictures drawn wider and narrower than
// themselves, read back from the canvases.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/core/util/NameKey.h"
#include "table/frame/OpereateBar.h"
#include "table/frame/PanelPaint.h"
#include "table/frame/UserListBar.h"
#include "tests/engine_core/RefusingFactory.h"
#include "tests/table_panel/PanelFixture.h"

namespace {

int32_t H(SceneObject* o) { return static_cast<int32_t>(std::lround(o->GetHeight())); }
int32_t Top(SceneObject* o) { return static_cast<int32_t>(std::lround(o->GetTop())); }

struct ColumnCase {
  const char* name;
  bool match;
  int32_t roomOptionsEx;
  bool lookerOn;
  int32_t userListRows;  // rows the chat leaves for the user list (0 in a match)
};

const ColumnCase kColumns[] = {
    {"outside a match", false, 0, false, 5},
    {"hidden table mode", false, 0x8, false, 2},
    {"hidden bit while watching", false, 0x8, true, 5},
    {"in a match", true, 0, false, 0},
};

class PanelColumnTest : public PanelTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(PanelColumnTest, ChatTakesWhatTheBarsLeaveAndTheInputBarSitsAtTheBottom) {
  const ColumnCase& c = GetParam();
  host.match = phost.match = c.match;
  phost.lookerOn = c.lookerOn;
  phost.roomOptionsEx = c.roomOptionsEx;
  StartPanel(1280, 1000);
  const EngineRect area = PanelArea();
  const int32_t panelHeight = area.bottom - area.top;
  const int32_t inH = Image("SystemInputBar").height;
  ASSERT_GT(inH, 0);
  EXPECT_EQ(inH, Panel()->GetInputBarHeight());
  EXPECT_EQ(0, Panel()->GetOperateBarHeight()) << "nothing makes the operation bar";
  int32_t upper;
  if (c.match) {
    upper = Image("SystemMatchListBar").height;
    EXPECT_EQ(nullptr, Panel()->GetSystemBarCanvas());
  } else {
    const int32_t advert = frame->GetIntProperty(50007) + 4 * frame->GetIntProperty(50009) +
                           frame->GetIntProperty(50008) + frame->GetIntProperty(50011) + 1;
    const int32_t users = Image("SystemUserListBar").height + frame->GetIntProperty(50011) +
                          c.userListRows * Image("UserListBlock").height;
    EXPECT_EQ(advert, Panel()->GetAdvertBarHeight());
    EXPECT_EQ(users, Panel()->GetUserListBarHeight());
    upper = advert + users + 1;
  }
  EXPECT_EQ(panelHeight - upper - inH, Panel()->GetChatBoxHeight());

  // The upper bars: the advert bar and the user list 2 pixels narrower
  // than the panel, stacked from its top over the background strip; in a
  // match none of them.
  SceneObject* advert = frame->FindByName("AdvertBar");
  SceneObject* users = frame->FindByName("UserListBar");
  if (c.match) {
    EXPECT_EQ(nullptr, advert);
    EXPECT_EQ(nullptr, users);
  } else {
    ASSERT_NE(nullptr, advert);
    ASSERT_NE(nullptr, users);
    const int32_t W = area.right - area.left;
    const int32_t adH = Panel()->GetAdvertBarHeight(), ulH = Panel()->GetUserListBarHeight();
    EXPECT_EQ(W - 2, static_cast<int32_t>(advert->GetWidth()));
    EXPECT_EQ(adH, H(advert));
    EXPECT_DOUBLE_EQ(area.left + W / 2, advert->GetX());
    EXPECT_DOUBLE_EQ(area.top + adH / 2, advert->GetY());
    EXPECT_EQ(W - 2, static_cast<int32_t>(users->GetWidth()));
    EXPECT_EQ(ulH, H(users));
    EXPECT_DOUBLE_EQ(area.top + adH + ulH / 2, users->GetY());
    EXPECT_TRUE(users->IsActive());
    CanvasObject* strip = Panel()->GetSystemBarCanvas();
    ASSERT_NE(nullptr, strip);
    const int32_t S = ulH + adH + 2;
    EXPECT_EQ(W, static_cast<int32_t>(strip->GetWidth()));
    EXPECT_EQ(S, H(strip));
    EXPECT_EQ(area.top, Top(strip));
    // The strip is the three frames of "bit_SystemBar", its top frame at
    // the top: the first row of the strip is the picture's first row.
    const ImageInfo top = Image("bit_SystemBar", 0);
    ASSERT_NE(nullptr, top.record);
    auto* reference = dynamic_cast<CanvasObject*>(frame->CreateCanvas(top.width, top.height, 0xFF00FF));
    reference->DrawImage(&top, 0, 0, top.width, top.height, 0.0, 1.0);
    EXPECT_TRUE(Near(reference->GetPixel(top.width / 2, 0), strip->GetPixel(top.width / 2, 0)));
  }

  InputBar* input = Input();
  ChatBox* chat = Chat();
  ASSERT_NE(nullptr, input);
  ASSERT_NE(nullptr, chat);
  // Centres: integer halves, the chat's x half a pixel right for odd
  // widths.
  const int32_t W = area.right - area.left, chH = Panel()->GetChatBoxHeight();
  EXPECT_EQ(inH, H(input));
  EXPECT_EQ(W, static_cast<int32_t>(input->GetWidth()));
  EXPECT_DOUBLE_EQ(area.bottom - inH / 2, input->GetY());
  EXPECT_DOUBLE_EQ(area.left + W / 2, input->GetX());
  EXPECT_TRUE(chat->IsActive());
  EXPECT_EQ(chH, H(chat));
  EXPECT_DOUBLE_EQ(area.bottom - inH - chH / 2, chat->GetY()) << "the chat ends on the input bar";
  EXPECT_DOUBLE_EQ(area.left + (W + 1) / 2, chat->GetX());
}

INSTANTIATE_TEST_SUITE_P(Modes, PanelColumnTest, ::testing::ValuesIn(kColumns),
                         [](const ::testing::TestParamInfo<ColumnCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n) if (ch == ' ') ch = '_';
                           return n;
                         });

// The user list's columns in the order the panel adds them, by bit 0x4 of
// the room options.
struct ColumnSetCase {
  const char* name;
  bool option4;
  std::vector<std::pair<int32_t, std::string>> columns;  // id, title
  int32_t totalWidth;
};

const ColumnSetCase kColumnSets[] = {
    {"score_room", false, {{0, "用户名"}, {1, "积分"}, {3, "级别"}, {2, "银子"}, {5, "旁观对象"}}, 418},
    {"silver_room", true, {{0, "用户名"}, {2, "银子"}, {1, "积分"}, {4, "财富等级"}, {3, "级别"}, {5, "旁观对象"}}, 498},
};

class PanelUserListColumnsTest : public PanelTest, public ::testing::WithParamInterface<ColumnSetCase> {};

TEST_P(PanelUserListColumnsTest, FollowTheRoomsSilverOption) {
  const ColumnSetCase& c = GetParam();
  phost.option4 = c.option4;
  StartPanel();
  auto* users = dynamic_cast<UserListBar*>(frame->FindByName("UserListBar"));
  ASSERT_NE(nullptr, users);
  ASSERT_EQ(c.columns.size(), users->GetColumns().size());
  for (size_t i = 0; i < c.columns.size(); ++i) {
    EXPECT_EQ(c.columns[i].first, users->GetColumns()[i].id) << "column " << i;
    EXPECT_EQ(c.columns[i].second, users->GetColumns()[i].title) << "column " << i;
  }
  EXPECT_LE(c.totalWidth, users->GetTotalColumnWidth()) << "the layout widens the columns, never narrows them";
  EXPECT_NE(nullptr, users->GetBlock()) << "built";
}

INSTANTIATE_TEST_SUITE_P(Rooms, PanelUserListColumnsTest, ::testing::ValuesIn(kColumnSets),
                         [](const ::testing::TestParamInfo<ColumnSetCase>& i) { return std::string(i.param.name); });

TEST_F(PanelTest, TheChatHidesWhenNoHeightIsLeftAndComesBack) {
  StartPanel(1280, 1000);
  ASSERT_TRUE(Chat()->IsActive());
  const EngineRect area = PanelArea();
  const int32_t needed = (area.bottom - area.top) - Panel()->GetChatBoxHeight();
  EngineRect small = area;
  small.bottom = small.top + needed;  // chat height 0
  Panel()->SetArea(small);
  EXPECT_EQ(0, Panel()->GetChatBoxHeight());
  EXPECT_FALSE(Chat()->IsActive());
  small.bottom = small.top + needed - 40;  // negative
  Panel()->SetArea(small);
  EXPECT_FALSE(Chat()->IsActive());
  small.bottom = small.top + needed + 30;
  Panel()->SetArea(small);
  EXPECT_TRUE(Chat()->IsActive());
  EXPECT_EQ(30, H(Chat()));
}

TEST_F(PanelTest, AnInputBarWhoseCanvasCouldNotBeMadeIsStillLaidOut) {
  // Canvases of the bar picture's size are refused (asked when the canvas
  // is made: the skin's packs load with the scene).
  RefusingFactory refusing(factory.get());
  refusing.refuseCanvas = [this](int32_t w, int32_t h) {
    ImageInfo bar;
    memory->GetImageInfo(&bar, "SystemInputBar", 0);
    return bar.record != nullptr && w == bar.width && h == bar.height;
  };
  objects->SetFactory(&refusing);
  StartPanel(1280, 1000);
  objects->SetFactory(factory.get());
  ASSERT_NE(nullptr, Input());
  ASSERT_EQ(nullptr, Input()->GetBodyCanvas());
  // Without its canvas the bar is its own body, and a new window size lays
  // the column out again.
  ResizeView(1200, 900);
  Settle();
  const int32_t inH = Image("SystemInputBar").height;
  ASSERT_GT(inH, 0);
  EXPECT_EQ(PanelArea().bottom, Top(Input()) + inH);
  EXPECT_NEAR(Top(Input()), Top(Chat()) + H(Chat()), 1) << "the chat ends on the bar";
}

TEST_F(PanelTest, PanelButtonsAndPhrasesOfTheGame) {
  StartPanel();
  InputBar* input = Input();
  ASSERT_NE(nullptr, input);
  // Four buttons outside safe-box rooms, 10 pixels apart, 20 from the left.
  int count = 0;
  for (int i = 0; i < kInputBarItems; ++i) count += input->GetBarItem(i) != nullptr;
  EXPECT_EQ(4, count);
  SceneObject* first = input->GetBarItem(0);
  EXPECT_EQ(first, frame->FindByName(kFaceButtonName));
  EXPECT_DOUBLE_EQ(input->GetLeft() + 20, first->GetX());
  EXPECT_DOUBLE_EQ(input->GetTop() + 6, first->GetTop());
  EXPECT_EQ(nullptr, frame->FindByName("系统栏划银按钮"));
  ASSERT_EQ(9u, input->Phrases().size());
  EXPECT_EQ(std::string("你走天就亮"), input->Phrases().front());
}

TEST_F(PanelTest, SafeBoxRoomsGetTheFifthButton) {
  phost.safeBox = true;
  StartPanel();
  EXPECT_NE(nullptr, frame->FindByName("系统栏划银按钮"));
  EXPECT_NE(nullptr, Input()->GetBarItem(4));
}

// The input box: W - send picture - 28 wide, its corner 10 right of and 32
// below the bar's, the send button 10 inside the right edge.
TEST_F(PanelTest, InputBoxAndButtonsFollowTheBarWidth) {
  StartPanel();
  InputBar* input = Input();
  const int32_t send = Image("btnSendChat").width, quick = Image("btnQuickChat").width;
  for (int32_t width : {300, 251, 120}) {
    input->SetSizeClamped(width, input->GetHeight());
    input->GetBody()->SetSizeClamped(width, input->GetHeight());
    input->Layout();
    CanvasObject* box = input->GetInputBox();
    const int32_t bw = width - send - 28;
    EXPECT_EQ(bw, static_cast<int32_t>(box->GetWidth())) << width;
    EXPECT_DOUBLE_EQ(input->GetLeft() + 10 + bw / 2, box->GetX()) << width;
    EXPECT_DOUBLE_EQ(input->GetTop() + 32, box->GetTop()) << width;
    EXPECT_DOUBLE_EQ(input->GetRight() - 10, input->GetSendButton()->GetRight()) << width;
    EXPECT_NEAR(box->GetRight() + 1, input->GetQuickChatButton()->GetRight(), 0.5) << width;
    EXPECT_EQ(bw - quick - 8, static_cast<int32_t>(input->GetEditBox()->GetWidth())) << width;
  }
}

// A picture wider than the box shows its two ends side by side; wider, its
// middle two columns stretch. Checked column by column against the
// picture's own pixels.
TEST_F(PanelTest, BarPicturesKeepTheirEndsAtAnyWidth) {
  StartPanel();
  const ImageInfo picture = Image("InputBoxBkg");
  ASSERT_NE(nullptr, picture.record);
  const int32_t iw = picture.width, ih = picture.height;
  auto* source = dynamic_cast<CanvasObject*>(frame->CreateCanvas(iw, ih, 0xFF00FF));
  source->DrawImage(&picture, 0, 0, iw, ih, 0.0, 1.0);
  const int32_t y = ih / 2;
  for (int32_t w : {1, 7, 8, iw - 1, iw, iw + 1, 2 * iw + 3}) {
    auto* canvas = dynamic_cast<CanvasObject*>(frame->CreateCanvas(w, ih, 0xFF00FF));
    DrawTwoEnds(canvas, picture, 0, 0, w, ih);
    EXPECT_EQ(source->GetPixel(0, y), canvas->GetPixel(0, y)) << "left end, width " << w;
    if (w > 1) {
      EXPECT_EQ(source->GetPixel(iw - 1, y), canvas->GetPixel(w - 1, y)) << "right end, width " << w;
    }
    if (w < iw && w > 1) {
      const int32_t left = (w + 1) / 2;
      EXPECT_EQ(source->GetPixel(left - 1, y), canvas->GetPixel(left - 1, y)) << w;
      EXPECT_EQ(source->GetPixel(iw - (w - left), y), canvas->GetPixel(left, y)) << w;
    }
    if (w > iw) {
      EXPECT_EQ(source->GetPixel(iw / 2 - 1, y), canvas->GetPixel(iw / 2 - 1, y)) << w;
      EXPECT_EQ(source->GetPixel(iw / 2, y), canvas->GetPixel(w / 2, y)) << "stretched middle, " << w;
    }
  }
}

// The chat's background: the top picture once, the fill picture repeated
// down to the bottom, read back from the view's background canvas.
TEST_F(PanelTest, ChatBackgroundIsTheTopThenTheRepeatedFill) {
  StartPanel();
  CanvasObject* back = View()->GetBackgroundCanvas();
  ASSERT_NE(nullptr, back);
  const ImageInfo top = Image("SystemChatBox1"), fill = Image("SystemChatBox2");
  ASSERT_GT(fill.height, 0);
  auto* tile = dynamic_cast<CanvasObject*>(frame->CreateCanvas(top.width, top.height + fill.height, 0xFF00FF));
  tile->DrawImage(&top, 0, 0, top.width, top.height, 0.0, 1.0);
  tile->DrawImage(&fill, 0, top.height, fill.width, fill.height, 0.0, 1.0);
  const int32_t x = 1;  // inside the left end, which keeps its size
  const int32_t h = static_cast<int32_t>(Chat()->GetHeight());
  EXPECT_EQ(tile->GetPixel(x, 1), back->GetPixel(x, 1));
  for (int32_t k : {0, 3, (h - top.height) / fill.height - 1}) {
    const int32_t y = top.height + k * fill.height + fill.height / 2;
    EXPECT_EQ(tile->GetPixel(x, top.height + fill.height / 2), back->GetPixel(x, y)) << "fill row " << k;
  }
}

TEST_F(PanelTest, AFillPictureOfNoHeightEndsTheBackground) {
  StartPanel();
  frame->GetResourceModule()->Remove(MakeNameKey("SystemChatBox2"));
  frame->ReleaseImage("SystemChatBox2", false);
  Chat()->Layout();  // returns: the top alone is drawn
  EXPECT_TRUE(Chat()->IsActive());
}

TEST_F(PanelTest, OperationBarPlacesThreeButtonsWithFourGaps) {
  StartPanel();
  Panel()->CreateOperateBar();
  auto* bar = dynamic_cast<OpereateBar*>(frame->FindByName("OpereateBar"));
  ASSERT_NE(nullptr, bar);
  const int32_t opH = Image("SystemOperateBar").height;
  EXPECT_EQ(opH, Panel()->GetOperateBarHeight());
  Panel()->OnLayout();
  const EngineRect area = PanelArea();
  EXPECT_EQ(area.top, Top(bar));
  EXPECT_EQ(opH, H(bar));
  const int32_t chH = Panel()->GetChatBoxHeight();
  EXPECT_EQ(area.bottom - area.top - opH - Panel()->GetAdvertBarHeight() - Panel()->GetUserListBarHeight() -
                Panel()->GetInputBarHeight() - 1,
            chH);
  EXPECT_EQ(chH, H(Chat()));
  ImageButton* buttons[3];
  for (ImageButton*& b : buttons) {
    b = new ImageButton();
    frame->Attach(b);
    ImageInfo image = Image("btnFace");
    EventRecord click = MakeEventRecord(0, 1);
    b->Create(&image, &click, 0, 4);
  }
  bar->SetButtons(buttons[0], buttons[1], buttons[2]);
  bar->Layout();
  const double w = buttons[0]->GetWidth();
  const int32_t gap = static_cast<int32_t>((bar->GetWidth() - 3 * w) / 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(bar->GetLeft() + (i + 1) * gap + (i + 0.5) * w, buttons[i]->GetX()) << i;
    EXPECT_DOUBLE_EQ(bar->GetY() - 2, buttons[i]->GetY());
  }
}

}  // namespace
