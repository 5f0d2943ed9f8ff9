// The side panel's match list bar in a match scene: its place at the
// panel's top, the row kinds and columns, the title size, the running
// clock, the digits by the own state, the sign-up count, and the list's
// rows, menu and avatar driven by real clicks through the input module.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageNumber.h"
#include "table/frame/MatchListBar.h"
#include "table/frame/MatchListGrid.h"
#include "table/frame/SubSystem.h"
#include "tests/table_frame/FrameFixture.h"

namespace {

MatchRankEntry Entry(int32_t userId, int32_t rank, int32_t score, const char* nickname, int32_t state = 0,
                     int32_t outFlag = 0) {
  MatchRankEntry e;
  std::memset(&e, 0, sizeof(e));
  e.userId = userId;
  e.rank = rank;
  e.score = score;
  e.state = state;
  e.outFlag = outFlag;
  std::strncpy(e.nickname, nickname, sizeof(e.nickname) - 1);
  return e;
}

class MatchListBarTest : public FrameTest {
 protected:
  void StartMatch() {
    host.match = true;
    Start(1280, 1000);
    host.requests.clear();
  }
  MatchListBar* Bar() const { return frame->GetSubSystem()->GetMatchListBar(); }
  CMatchListGrid* Grid() const { return Bar()->GetGrid(); }
  void Panel(uint32_t code, intptr_t param = 0) {
    EventRecord r = MakeEventRecord(0, code, param, 0);
    frame->GetSubSystem()->HandleEvent(&r);
  }
  // The rows of the list, in their order in the list.
  std::vector<CMatchListItem*> Rows() const {
    std::vector<CMatchListItem*> rows;
    for (RichSegment* s = Grid()->GetFirstSegment(); s != nullptr; s = s->next) {
      if (!s->IsObject()) continue;
      if (auto* row = dynamic_cast<CMatchListItem*>(frame->FindById(s->data))) rows.push_back(row);
    }
    return rows;
  }
  void SetRanking(int n) {
    host.ranking.clear();
    for (int i = 0; i < n; ++i) {
      const int32_t id = i == 0 ? 500 : 600 + i;
      host.ranking.push_back(Entry(id, i + 1, 100 - i, ("p" + std::to_string(i)).c_str()));
    }
  }
  static int32_t X(const SceneObject* o) { return static_cast<int32_t>(o->GetX()); }
  static int32_t Y(const SceneObject* o) { return static_cast<int32_t>(o->GetY()); }
};

TEST_F(MatchListBarTest, InAMatchTheBarSpansThePanelTopAndOutsideThereIsNone) {
  StartMatch();
  MatchListBar* bar = Bar();
  ASSERT_NE(nullptr, bar);
  const EngineRect panel = PanelArea();
  const int32_t width = panel.right - panel.left;
  EXPECT_EQ(width, static_cast<int32_t>(bar->GetWidth()));
  EXPECT_EQ(Image("SystemMatchListBar").height, static_cast<int32_t>(bar->GetHeight()));
  EXPECT_EQ(panel.top, static_cast<int32_t>(bar->GetTop()));
  EXPECT_EQ(panel.left + width / 2, X(bar));
  // The parts by the bar's edges; the list above its bottom.
  EXPECT_EQ(static_cast<int32_t>(bar->GetTop()) + 30, Y(bar->GetTitleCanvas()));
  EXPECT_EQ(static_cast<int32_t>(bar->GetTop()) + 67, Y(bar->GetStatusCanvas()));
  EXPECT_EQ(static_cast<int32_t>(bar->GetLeft()) + 36, X(bar->GetAvatarCanvas()));
  EXPECT_EQ(static_cast<int32_t>(bar->GetTop()) + 120, Y(bar->GetAvatarCanvas()));
  EXPECT_EQ(width - 12, Grid()->GetTextViewWidth());
  EXPECT_EQ(168, Grid()->GetTextViewHeight());
  EXPECT_GT(Grid()->GetZ(), bar->GetZ());
  EXPECT_EQ(static_cast<int32_t>(bar->GetBottom()) - 90, Y(Grid()));
  EXPECT_LE(Image("SystemMatchListBar").height, panel.bottom - panel.top);

  // A narrower window: the bar follows the panel's new width.
  desk->work = MakeRect(0, 0, 1024, 768);
  ResizeView(1024, 768);
  Settle();
  EXPECT_EQ(PanelArea().right - PanelArea().left, static_cast<int32_t>(Bar()->GetWidth()));
  EXPECT_EQ(Bar()->GetWidth() - 12, Grid()->GetTextViewWidth());
}

TEST_F(MatchListBarTest, NoBarOutsideAMatch) {
  Start(1280, 1000);
  EXPECT_EQ(nullptr, frame->GetSubSystem()->GetMatchListBar());
  Panel(kMatchListRebuild);
  Panel(kMatchListStartClock);
  Panel(kMatchListSignUpCount, 7);
  EXPECT_TRUE(host.requests.empty());
}

struct KindCase {
  bool promotion;
  int32_t advancing;
  std::vector<int32_t> kinds;
  std::vector<int32_t> frames;
};

TEST_F(MatchListBarTest, RowKindsFollowTheAdvancingPlaces) {
  StartMatch();
  const KindCase cases[] = {
      {true, 3, {5, 2, 1, 4, 3}, {1, 2, 1, 4, 3}},
      {false, 3, {5, 4, 3, 4, 3}, {1, 4, 3, 4, 3}},
      {true, 0, {5, 4, 3, 4, 3}, {1, 4, 3, 4, 3}},
  };
  SetRanking(5);
  for (const KindCase& c : cases) {
    host.promotion = c.promotion;
    host.advancing = c.advancing;
    Panel(kMatchListRebuild);
    std::vector<int32_t> kinds, frames;
    for (CMatchListItem* row : Rows()) {
      kinds.push_back(row->GetKind());
      frames.push_back(row->DrawnFrame());
    }
    EXPECT_EQ(c.kinds, kinds) << c.promotion << " " << c.advancing;
    EXPECT_EQ(c.frames, frames) << c.promotion << " " << c.advancing;
  }
}

TEST_F(MatchListBarTest, ThirdColumnShowsOutUnlessTheStateKeepsTheScore) {
  StartMatch();
  host.ranking = {Entry(500, 1, 90, "own"), Entry(601, 2, 80, "out", 0, 1), Entry(602, 3, 70, "kept", -4, 1),
                  Entry(603, 4, -5, "neg")};
  Panel(kMatchListRebuild);
  std::vector<std::string> third, rank;
  for (CMatchListItem* row : Rows()) {
    third.push_back(row->ThirdText());
    rank.push_back(row->RankText());
  }
  EXPECT_EQ((std::vector<std::string>{"90", "出局", "70", "-5"}), third);
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), rank);
  EXPECT_EQ("kept", Rows()[2]->GetName());
}

// A name that reads as a tag of the glyph renderer ("<size=200>" would
// change the font and draw nothing) is drawn as its ten characters, as wide
// as any other ten-character name.
TEST_F(MatchListBarTest, ARowDrawsANameThatLooksLikeATagAsTyped) {
  StartMatch();
  auto drawn = [&](const char* name) {
    host.ranking = {Entry(500, 1, 90, name)};
    Panel(kMatchListRebuild);
    EXPECT_EQ(1u, Rows().size());
    return CanvasPixels(dynamic_cast<CanvasObject*>(Rows()[0]->GetBody()));
  };
  const std::vector<uint32_t> none = drawn("");
  const auto* canvas = dynamic_cast<CanvasObject*>(Rows()[0]->GetBody());
  ASSERT_NE(nullptr, canvas);
  const int32_t w = canvas->GetPixelWidth(), h = canvas->GetPixelHeight();
  const int32_t plain = DifferingSpan(drawn("abcdefghij"), none, w, 0, h);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(plain, DifferingSpan(drawn("<size=200>"), none, w, 0, h));
  EXPECT_EQ("<size=200>", Rows()[0]->GetName());
}

TEST_F(MatchListBarTest, ARebuildReadsAtMostTheTablesHundredRows) {
  StartMatch();
  SetRanking(100);
  host.rankingCount = 150;  // more than the table holds: never read past it
  Panel(kMatchListRebuild);
  EXPECT_EQ(100u, Rows().size());
  host.rankingCount = 0;
  Panel(kMatchListRebuild);
  EXPECT_TRUE(Rows().empty());
}

struct TitleCase {
  size_t bytes;
  int32_t fontHeight;  // 2 x the size, 0 when nothing is drawn
};

TEST_F(MatchListBarTest, TitleSizeFitsTheNameIntoTheCanvas) {
  StartMatch();
  const int32_t w = Bar()->GetTitleCanvas()->GetPixelWidth();
  ASSERT_EQ(Image("SystemMatchListBar").width, w);
  const TitleCase cases[] = {
      {10, 32},                                          // 16 x 10 fits
      {20, 2 * ((w - 30) / 20)},                         // too wide: (W - 30) / n
      {static_cast<size_t>(w), 2},                       // at least size 1
      {0, 0},                                            // an empty name draws nothing
  };
  for (const TitleCase& c : cases) {
    host.matchName = std::string(c.bytes, 'M');
    Bar()->DrawTitle();
    EXPECT_EQ(c.fontHeight, Bar()->TitleFontHeight()) << c.bytes;
  }
  EXPECT_EQ(22, 2 * ((250 - 30) / 20)) << "the 250-pixel example";
}

TEST_F(MatchListBarTest, ClockShowsTheHandAndTheRunningTime) {
  StartMatch();
  host.handIndex = 1;
  frame->Match().countdown = -3724;
  frame->GetSubSystem()->RefreshMatchList();
  EXPECT_TRUE(Bar()->IsClockRunning());
  RunFor(1050);
  EXPECT_EQ(3725, Bar()->GetElapsedSeconds());
  EXPECT_EQ(" <rgb=115,226,149>总第<rgb=198,255,10> 02 <rgb=115,226,149>局   比赛进行:<rgb=198,255,10>01小时02分05秒",
            Bar()->StatusText());

  // Without an own match record the line names no hand.
  host.handIndex = -1;
  Bar()->TickClock();
  EXPECT_EQ("           <rgb=115,226,149>比赛进行:<rgb=198,255,10>01小时02分06秒", Bar()->StatusText());
}

TEST_F(MatchListBarTest, ClockStartsOnTheBeginEventStopsOnTheEndAndNeverRunsTwice) {
  StartMatch();
  Panel(kMatchListStartClock);
  RunFor(1050);
  EXPECT_EQ(1, Bar()->GetElapsedSeconds());
  // A second start replaces the running clock: one tick a second.
  Panel(kMatchListStartClock);
  RunFor(3050);
  EXPECT_EQ(3, Bar()->GetElapsedSeconds());
  Panel(kMatchListStopClock);
  RunFor(2000);
  EXPECT_EQ(3, Bar()->GetElapsedSeconds());
  EXPECT_FALSE(Bar()->IsClockRunning());

  // The resume only starts a clock once the match runs.
  frame->Match().countdown = 30;
  frame->GetSubSystem()->RefreshMatchList();
  EXPECT_FALSE(Bar()->IsClockRunning());
}

TEST_F(MatchListBarTest, SignUpCountShowsOnlyBeforeTheMatchBegins) {
  StartMatch();
  Panel(kMatchListSignUpCount, 37);
  EXPECT_EQ("    <rgb=115,226,149>本场比赛当前<rgb=255,255,255> 37 <rgb=115,226,149>人报名。", Bar()->StatusText());
  host.stage = 500;
  Panel(kMatchListSignUpCount, 38);
  EXPECT_NE(std::string::npos, Bar()->StatusText().find(" 37 "));
  // The frame's waiting board hands the panel the application's count.
  host.stage = 0;
  frame->Match().signUpCount = 12;
  frame->ShowMatchWaiting();
  EXPECT_NE(std::string::npos, Bar()->StatusText().find(" 12 "));
}

struct DigitCase {
  int32_t state;
  bool divider;  // divider and remaining digits shown with the rank
  int32_t rankX;
  int32_t rankY;
};

TEST_F(MatchListBarTest, DigitsArePlacedByTheOwnState) {
  StartMatch();
  SetRanking(8);
  frame->Match().ownRank = 3;
  frame->Match().remaining = 20;
  const int32_t left = static_cast<int32_t>(Bar()->GetLeft()), top = static_cast<int32_t>(Bar()->GetTop());
  const DigitCase cases[] = {
      {0, true, 170, 115}, {-1, false, 180, 125}, {-2, false, 180, 125}, {-4, false, 180, 125}, {-3, true, 170, 115},
  };
  for (const DigitCase& c : cases) {
    frame->Match().ownState = c.state;
    Panel(kMatchListRebuild);
    EXPECT_TRUE(Bar()->GetRankDigits()->IsActive()) << c.state;
    EXPECT_EQ(c.divider, Bar()->GetDivider()->IsActive() != 0) << c.state;
    EXPECT_EQ(c.divider, Bar()->GetRestDigits()->IsActive() != 0) << c.state;
    // The rank is right-aligned at its place, the remaining left-aligned.
    EXPECT_EQ(left + c.rankX, static_cast<int32_t>(Bar()->GetRankDigits()->GetRight())) << c.state;
    if (c.divider) {
      EXPECT_EQ(left + 178, X(Bar()->GetDivider()));
      EXPECT_EQ(left + 185, static_cast<int32_t>(Bar()->GetRestDigits()->GetLeft()));
    }
    EXPECT_EQ(top + c.rankY, Y(Bar()->GetRankDigits())) << c.state;
  }
  // The digits count to their values.
  RunFor(2000);
  EXPECT_EQ(3, Bar()->GetRankDigits()->GetValue());
  EXPECT_EQ(20, Bar()->GetRestDigits()->GetValue());

  // Nobody remaining: digits hidden, the list still holds every entry.
  frame->Match().ownState = 0;
  frame->Match().remaining = 0;
  Panel(kMatchListRebuild);
  EXPECT_FALSE(Bar()->GetRankDigits()->IsActive());
  EXPECT_FALSE(Bar()->GetDivider()->IsActive());
  EXPECT_FALSE(Bar()->GetRestDigits()->IsActive());
  EXPECT_EQ(8u, Rows().size());

  // An empty ranking hides them in the layout too.
  host.ranking.clear();
  Bar()->PlaceRankDigits();
  EXPECT_FALSE(Bar()->GetRankDigits()->IsActive());
}

TEST_F(MatchListBarTest, PressingARowSelectsItAndAsksForItsDetails) {
  StartMatch();
  SetRanking(4);
  Panel(kMatchListRebuild);
  RunFor(50);  // the list lays its rows out on a later tick
  std::vector<CMatchListItem*> rows = Rows();
  ASSERT_EQ(4u, rows.size());
  Click(X(rows[2]), Y(rows[2]));
  EXPECT_EQ(rows[2], Grid()->GetSelected());
  EXPECT_TRUE(rows[2]->IsHighlighted());
  EXPECT_EQ(0, rows[2]->DrawnFrame());
  EXPECT_EQ((std::vector<std::string>{"201230 602"}), host.requests);

  // Another row moves the selection and its highlight.
  Click(X(rows[1]), Y(rows[1]));
  EXPECT_EQ(rows[1], Grid()->GetSelected());
  EXPECT_FALSE(rows[2]->IsHighlighted());
  EXPECT_EQ(rows[2]->GetKind(), rows[2]->DrawnFrame());
  // The pointer leaving the row takes the highlight away.
  input->OnMouseMove(X(Bar()), static_cast<int32_t>(Bar()->GetTop()) + 5, 0);
  Settle();
  EXPECT_FALSE(rows[1]->IsHighlighted());
}

// A pixel (0xRRGGBB) of one frame of a strip; frames stand one below the
// other.
TEST_F(MatchListBarTest, RowsShowTheirKindsFrameOnScreenAndTheSelectedOneFrameZero) {
  StartMatch();
  SetRanking(3);
  Panel(kMatchListRebuild);
  RunFor(50);  // the list lays its rows out on a later tick
  std::vector<CMatchListItem*> rows = Rows();
  ASSERT_EQ(3u, rows.size());
  Click(X(rows[1]), Y(rows[1]));
  RunFor(50);
  EXPECT_EQ(0, rows[1]->DrawnFrame());
  // A point of each row left of its rank column, where no text is drawn.
  const int32_t px = 2, py = Image("MatchListBlock").height / 2;
  for (CMatchListItem* row : rows) {
    const ImageInfo art = Image("MatchListBlock", row->DrawnFrame());
    ASSERT_NE(nullptr, art.record);
    ASSERT_EQ(0u, art.record->flags & (LUMENVAR_IMAGE_PALETTE_BLOCK | LUMENVAR_IMAGE_PALETTE_RGB));
    EXPECT_TRUE(Near(FramePixel(art, px, py),
                     Screen(static_cast<int32_t>(row->GetLeft()) + px, static_cast<int32_t>(row->GetTop()) + py)))
        << "row of kind " << row->GetKind() << " drawn with frame " << row->DrawnFrame();
  }
  EXPECT_FALSE(Near(FramePixel(Image("MatchListBlock", 0), px, py),
                    FramePixel(Image("MatchListBlock", rows[1]->GetKind()), px, py)))
      << "the highlight is a picture of its own";
}

TEST_F(MatchListBarTest, MenuCopiesTheNameAndCallsOnlyPlayersAtThisTable) {
  StartMatch();
  SetRanking(4);
  host.AddPlayer(601, "p1", 1);  // at this table; 602 is elsewhere
  host.AddPlayer(603, "p3", 1);  // a record without a seat word
  host.players.back().seat = -1;
  Panel(kMatchListRebuild);
  RunFor(50);  // the list lays its rows out on a later tick
  std::vector<CMatchListItem*> rows = Rows();
  ASSERT_EQ(4u, rows.size());
  auto* call = dynamic_cast<ProxyObject*>(Grid()->GetMenuItem(kMatchMenuCallPlayer));
  ASSERT_NE(nullptr, call);
  EXPECT_FALSE(Grid()->GetMenu()->IsActive());

  RightClick(X(rows[2]), Y(rows[2]));
  EXPECT_TRUE(Grid()->GetMenu()->IsActive());
  EXPECT_EQ(Y(rows[2]), Y(Grid()->GetMenu()));
  EXPECT_FALSE(call->IsInteractive()) << "602 is not at this table";
  // Even a call that arrives does nothing for him.
  EventRecord forced = MakeEventRecord(Grid()->GetId(), kMatchMenuCallPlayer);
  Grid()->HandleEvent(&forced);
  EXPECT_TRUE(host.requests.empty());
  // Who has no seat at this table is not called, whatever record he has.
  RightClick(X(rows[3]), Y(rows[3]));
  EXPECT_FALSE(call->IsInteractive()) << "603 has no seat here";
  Grid()->HandleEvent(&forced);
  EXPECT_TRUE(host.requests.empty());

  RightClick(X(rows[1]), Y(rows[1]));
  ASSERT_TRUE(Grid()->GetMenu()->IsActive());
  EXPECT_TRUE(call->IsInteractive());
  Click(X(call), Y(call));
  EXPECT_EQ((std::vector<std::string>{"201200 601"}), host.requests);
  EXPECT_FALSE(Grid()->GetMenu()->IsActive());

  // Bit 0x8 of the room option word is another option: the call goes out.
  host.requests.clear();
  host.roomOptions = 0x8;
  RightClick(X(rows[1]), Y(rows[1]));
  Click(X(call), Y(call));
  EXPECT_EQ((std::vector<std::string>{"201200 601"}), host.requests);
  // A room that hides its tables (bit 0x8 of the extra options) calls
  // nobody.
  host.requests.clear();
  host.roomOptions = 0;
  host.roomOptionsEx = 0x8;
  RightClick(X(rows[1]), Y(rows[1]));
  Click(X(call), Y(call));
  EXPECT_TRUE(host.requests.empty());
  host.roomOptionsEx = 0;

  SceneObject* copy = Grid()->GetMenuItem(kMatchMenuCopyName);
  RightClick(X(rows[1]), Y(rows[1]));
  Click(X(copy), Y(copy));
  EXPECT_EQ("p1", desk->clipboard);
  EXPECT_FALSE(Grid()->GetMenu()->IsActive());

  SceneObject* details = Grid()->GetMenuItem(kMatchMenuDetails);
  RightClick(X(rows[1]), Y(rows[1]));
  Click(X(details), Y(details));
  EXPECT_EQ((std::vector<std::string>{"201230 601"}), host.requests);
}

TEST_F(MatchListBarTest, AnEventOfARowFreedByARebuildDoesNothing) {
  StartMatch();
  SetRanking(3);
  Panel(kMatchListRebuild);
  const uint32_t old = Rows()[1]->GetId();
  Grid()->Select(Rows()[1]);
  Panel(kMatchListRebuild);
  EXPECT_EQ(nullptr, Grid()->GetSelected()) << "a selection does not survive a rebuild";
  EXPECT_EQ(nullptr, frame->FindById(old));
  for (uint32_t code : {kMatchRowLeftDown, kMatchRowRightDown, kMatchRowEnter}) {
    EventRecord r = MakeEventRecord(Grid()->GetId(), code, old, 0);
    EXPECT_EQ(1, Grid()->HandleEvent(&r));
  }
  EXPECT_EQ(nullptr, Grid()->GetSelected());
  EXPECT_FALSE(Grid()->GetMenu()->IsActive());
  EXPECT_TRUE(host.requests.empty());
}

TEST_F(MatchListBarTest, TheOwnAvatarAsksForTheOwnDetails) {
  StartMatch();
  host.AddPlayer(500, "me", 3);
  frame->GetSubSystem()->OnTableReady();
  EXPECT_EQ(frame->GetAvatarPicture(3, 2), Bar()->AvatarPicture());
  CanvasObject* avatar = Bar()->GetAvatarCanvas();
  Click(X(avatar), Y(avatar));
  EXPECT_EQ((std::vector<std::string>{"201230 500"}), host.requests);
  host.requests.clear();
  RightClick(X(avatar), Y(avatar));
  EXPECT_EQ((std::vector<std::string>{"201230 500"}), host.requests);
}

}  // namespace
