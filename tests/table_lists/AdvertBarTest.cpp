// The advert bar on the real scene with a fake web window: the score table
// read back from its canvas against the same texts drawn on a reference
// canvas, column scrolling, the tabs and their timed return, the hidden
// table mode, the addresses it loads or refuses, and the web window around
// the frame's layout.
#include <algorithm>

#include "engine/core/picture/CanvasObject.h"
#include "engine/imaging/GlyphLiteral.h"
#include "engine/widgets/ImageButton.h"
#include "table/frame/AdvertBar.h"
#include "table/frame/ListScrollBar.h"
#include "table/frame/SubSystem.h"
#include "tests/table_lists/ListFixture.h"

#undef DrawText

namespace {

constexpr uint32_t kHeader = 0x0000FF;  // red titles
constexpr uint32_t kText = 0xFF0000;    // blue rows
constexpr uint32_t kBack = 0xFFFFFF;
constexpr uint32_t kGrid = 0x00FF00;

class FakeWeb : public AdvertWebView {
 public:
  explicit FakeWeb(std::vector<std::string>* calls) : calls_(calls) {}
  bool Create(const std::string& file) override {
    calls_->push_back("create " + file);
    exists_ = true;
    return true;
  }
  bool Exists() const override { return exists_; }
  void Navigate(const std::string& address) override { calls_->push_back("navigate " + address); }
  void Show(bool show) override { calls_->push_back(show ? "show" : "hide"); }
  void Move(int32_t x, int32_t y, int32_t w, int32_t h) override {
    calls_->push_back("move " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                      std::to_string(h));
  }
  void ClickLinkWithText(const std::string& text) override { calls_->push_back("click " + text); }
  void Reload() override { calls_->push_back("reload"); }

 private:
  std::vector<std::string>* calls_;
  bool exists_ = false;
};

class AdvertBarTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    lists.colours.advertHeader = kHeader;
    lists.colours.advertText = kText;
    lists.colours.advertBack = kBack;
    lists.colours.advertGrid = kGrid;
  }
  // The panel's own bar (with the fake web window, or none; made again by
  // the panel when the test removed it), placed 10 pixels below the
  // panel's top.
  AdvertBar* MakeBar(bool withWeb = true) {
    if (frame == nullptr) {
      if (withWeb) advertWeb = [this] { return std::make_unique<FakeWeb>(&web); };
      Start();
    }
    SubSystem* sub = frame->GetSubSystem();
    if (sub->FindByName("AdvertBar") == nullptr) sub->CreateAdvertBar();
    auto* bar = dynamic_cast<AdvertBar*>(sub->FindByName("AdvertBar"));
    EXPECT_NE(nullptr, bar) << "the panel makes the advert bar outside a match";
    if (bar == nullptr) return nullptr;
    const EngineRect panel = PanelArea();
    width = panel.right - panel.left - 2;
    const int32_t height = 28 + RowsHeight() + 14 + 1;
    bar->SetSize(width, height);
    bar->MoveTo(panel.left + 1 + width / 2.0, panel.top + 10 + height / 2.0);
    bar->Activate();
    bar->Layout();
    Settle();
    advert = bar;
    return bar;
  }
  int32_t RowsHeight() const { return 4 * 26 + 22; }
  void AddGames(int32_t n) {
    for (int32_t g = 1; g <= n; ++g) {
      int32_t values[4] = {g, -g, 100 + g, 0};
      lists.scores.Add(values, 4);
    }
  }
  // The canvas pixels of a rectangle equal those of a reference canvas of
  // the same background (with the title strip for the title row) on which
  // only `draw` drew, in that colour and the table's font.
  template <typename Draw>
  ::testing::AssertionResult Shows(int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t colour, bool strip,
                                   Draw draw) {
    CanvasObject* c = advert->GetScoreCanvas();
    auto* ref = static_cast<CanvasObject*>(frame->CreateCanvas(c->GetPixelWidth(), c->GetPixelHeight(), kBack));
    if (strip) {
      ImageInfo title = Image("bitHistoryTitle");
      ref->DrawImage(&title, 0, 0, c->GetPixelWidth(), 22, 0.0, 1.0);
    }
    ref->SetColor(colour, 1.0);
    ref->SetFont(12, 400, "宋体");
    draw(ref);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (int32_t y = y0; y < y0 + h && result; ++y)
      for (int32_t x = x0; x < x0 + w; ++x)
        if (c->GetPixel(x, y) != ref->GetPixel(x, y)) {
          result = ::testing::AssertionFailure() << "differs at " << x << "," << y;
          break;
        }
    frame->DestroyObject(ref, false);
    return result;
  }
  // Game column i's cell in row r (−1: the title row) shows the text
  // centred (nothing for an empty text).
  ::testing::AssertionResult GameCell(int32_t i, int32_t r, const std::string& text) {
    return Cell(110 + (i + 1) * 70, r, text);
  }
  ::testing::AssertionResult Cell(int32_t left, int32_t r, const std::string& text) {
    const int32_t cx = left + 35;
    const auto centred = [&](CanvasObject* ref, int32_t cy) {
      if (!text.empty()) ref->DrawTextCentered(cx, cy, text.c_str());
    };
    if (r < 0)
      return Shows(left + 2, 0, 66, 21, kHeader, true, [&](CanvasObject* ref) { centred(ref, 12); });
    const int32_t top = 22 + r * 26;
    return Shows(left + 2, top + 1, 66, 25, kText, false, [&](CanvasObject* ref) { centred(ref, top + 13); });
  }
  // Row r's name column shows the name at (9, row top + 7).
  ::testing::AssertionResult NameShows(int32_t r, const std::string& name) {
    const int32_t top = 22 + r * 26;
    return Shows(1, top + 1, 108, 25, kText, false, [&](CanvasObject* ref) {
      if (!name.empty()) ref->DrawText(9, top + 7, name.c_str());
    });
  }

  std::vector<std::string> web;
  AdvertBar* advert = nullptr;
  double width = 0;
};

TEST_F(AdvertBarTest, NoFinishedGameGivesTwoColumnsAndNoGameTitle) {
  lists.Seat(0, 101, "alpha");
  MakeBar();
  CanvasObject* c = advert->GetScoreCanvas();
  ASSERT_NE(nullptr, c);
  // Two columns are 250 pixels: the canvas is as wide as the bar.
  EXPECT_EQ(static_cast<int32_t>(width), c->GetPixelWidth());
  EXPECT_EQ(RowsHeight(), c->GetPixelHeight());
  EXPECT_TRUE(GameCell(0, -1, ""));
  EXPECT_TRUE(GameCell(0, 0, ""));
  EXPECT_TRUE(Cell(110, -1, "总积分"));
  EXPECT_TRUE(NameShows(0, "alpha"));
  EXPECT_EQ(kGrid, c->GetPixel(110, 60));
  EXPECT_EQ(kGrid, c->GetPixel(200, 22 + 26));
}

TEST_F(AdvertBarTest, FortyFiveGamesShowTheNewestThirtyFromTheirRingSlots) {
  lists.Seat(0, 101, "alpha");
  lists.Seat(1, 102, "bravo");
  AddGames(45);
  MakeBar();
  CanvasObject* c = advert->GetScoreCanvas();
  EXPECT_EQ(31 * 70 + 110, c->GetPixelWidth());
  // Column i shows game 45 − i, whose values sit in slot (k − 1) mod 30:
  // game k was added with values k, −k.
  for (int32_t i : {0, 1, 14, 29}) {
    const int32_t k = 45 - i;
    EXPECT_TRUE(GameCell(i, -1, "第" + std::to_string(k) + "局")) << k;
    EXPECT_TRUE(GameCell(i, 0, std::to_string(k))) << k;
    EXPECT_TRUE(GameCell(i, 1, std::to_string(-k))) << k;
  }
  // Totals over all 45 games: 1035 and −1035.
  EXPECT_TRUE(Cell(110, 0, "1035"));
  EXPECT_TRUE(Cell(110, 1, "-1035"));
}

TEST_F(AdvertBarTest, ThreeSeatsOfFourFillThreeRowsWithoutAGap) {
  lists.Seat(0, 101, "alpha");
  lists.Seat(2, 103, "<c=255>x");
  lists.Seat(3, 104, "delta");
  AddGames(2);
  MakeBar();
  EXPECT_TRUE(NameShows(0, "alpha"));
  EXPECT_TRUE(NameShows(2, "delta"));
  EXPECT_TRUE(NameShows(3, "")) << "the fourth row is empty";
  EXPECT_TRUE(Cell(110, 3, ""));
  // A name that looks like a tag is drawn as typed, in the row colour:
  // as the literal form draws, and not as the tag would.
  EXPECT_TRUE(NameShows(1, GlyphLiteral("<c=255>x")));
  EXPECT_FALSE(NameShows(1, "<c=255>x"));
  EXPECT_TRUE(GameCell(0, 1, "102"));
}

TEST_F(AdvertBarTest, ColumnStepsStayAwayFromTheEndsAndWithinTheTable) {
  lists.Seat(0, 101, "alpha");
  AddGames(45);
  MakeBar();
  ListScrollBar* bar = advert->GetScrollBar();
  CanvasObject* c = advert->GetScoreCanvas();
  const double left = advert->GetLeft();
  struct Case {
    int32_t from;
    uint32_t code;
    int32_t to;
  };
  const int32_t most = c->GetPixelWidth() - static_cast<int32_t>(width);
  const Case cases[] = {
      {150, kEventScrollLeft, 0},    // 80 is below 100
      {0, kEventScrollRight, 100},   // 70 is below 100
      {100, kEventScrollRight, 170},
      {300, kEventScrollLeft, 230},
      {most - 20, kEventScrollRight, most},
  };
  for (const Case& k : cases) {
    bar->SetScroll(k.from, width, c->GetWidth(), -1.0);
    bar->Notify();
    EXPECT_DOUBLE_EQ(left - k.from, c->GetLeft());
    EventRecord step = MakeEventRecord(advert->GetId(), k.code);
    advert->HandleEvent(&step);
    EXPECT_EQ(k.to, bar->GetPosition()) << k.from;
    EXPECT_DOUBLE_EQ(left - k.to, c->GetLeft()) << k.from;
  }
  // A table no wider than the bar does not move.
  lists.scores.Reset();
  advert->RefreshScoreTable();
  EventRecord right = MakeEventRecord(advert->GetId(), kEventScrollRight);
  advert->HandleEvent(&right);
  EXPECT_EQ(0, bar->GetPosition());
}

TEST_F(AdvertBarTest, TheScoreTabReturnsToTheAdvertAsOftenAsTheSettingSays) {
  struct Case {
    int32_t maxCount;
    int32_t returns;  // how many times the advert comes back by itself
  };
  const Case cases[] = {{0, 0}, {1, 1}, {3, 3}};
  for (const Case& k : cases) {
    lists.ini["GAMESET/AdvertACMaxCount"] = k.maxCount;
    lists.ini["GAMESET/AdvertACSencond"] = 2;
    MakeBar();
    EXPECT_EQ(1, advert->GetCurrentTab());
    int32_t back = 0;
    for (int round = 0; round < 4; ++round) {
      RunFor(2100);
      if (advert->GetCurrentTab() == 0) ++back;
      EventRecord score = MakeEventRecord(advert->GetId(), kAdvertSecondTabEvent);
      advert->HandleEvent(&score);
    }
    EXPECT_EQ(k.returns, back) << k.maxCount;
    frame->DestroyObject(advert, false);
    Settle();
  }
}

TEST_F(AdvertBarTest, ThePointerOnTheBarOrAPressOnTheTableKeepsTheScores) {
  lists.ini["GAMESET/AdvertACSencond"] = 1;
  MakeBar();
  MoveTo(static_cast<int32_t>(advert->GetX()), static_cast<int32_t>(advert->GetY()) + 20);
  RunFor(1100);
  EXPECT_EQ(1, advert->GetCurrentTab());
  EXPECT_EQ(2, advert->GetReturnCount()) << "a postponed return uses none";
  MoveTo(5, 5);
  RunFor(1100);
  EXPECT_EQ(0, advert->GetCurrentTab());
  // Back to the scores by the tab; a press on the table stops the returns
  // after the one already scheduled.
  ImageButton* tab = advert->GetSecondTab();
  Click(static_cast<int32_t>(tab->GetX()), static_cast<int32_t>(tab->GetY()));
  EXPECT_EQ(1, advert->GetCurrentTab());
  CanvasObject* c = advert->GetScoreCanvas();
  Click(static_cast<int32_t>(c->GetX()), static_cast<int32_t>(c->GetY()));
  EXPECT_EQ(0, advert->GetReturnCount());
  MoveTo(5, 5);
  RunFor(1100);
  EXPECT_EQ(0, advert->GetCurrentTab());
  EventRecord score = MakeEventRecord(advert->GetId(), kAdvertSecondTabEvent);
  advert->HandleEvent(&score);
  RunFor(2200);
  EXPECT_EQ(1, advert->GetCurrentTab());
}

TEST_F(AdvertBarTest, TheWebWindowFollowsTheTabsAndTheFramesLayout) {
  MakeBar();
  const EngineRect panel = PanelArea();
  ASSERT_GE(web.size(), 2u);
  EXPECT_EQ("create C:\\hwmb\\domains.txt", web[0]);
  EXPECT_EQ("hide", web[1]) << "the score tab shows first";
  EXPECT_NE(web.end(), std::find(web.begin(), web.end(),
                                 "move " + std::to_string(panel.left + 1) + "," + std::to_string(panel.top + 10 + 28) +
                                     " " + std::to_string(static_cast<int32_t>(width)) + "x" +
                                     std::to_string(RowsHeight() + 14)));
  EXPECT_FALSE(advert->IsAdvertShown());
  web.clear();
  advert->ShowAdvertWindowIfCurrent();
  EXPECT_TRUE(web.empty()) << "the scores are current";
  EventRecord tab = MakeEventRecord(advert->GetId(), kAdvertTabEvent);
  advert->HandleEvent(&tab);
  EXPECT_TRUE(advert->IsAdvertShown());
  EXPECT_FALSE(advert->GetScoreCanvas()->IsActive());
  advert->HideAdvertWindow();
  advert->ShowAdvertWindowIfCurrent();
  EXPECT_EQ((std::vector<std::string>{"show", "hide", "show"}), web);
  advert->SendPageCommand("刷新排名");
  advert->RefreshPage();
  EXPECT_EQ("click 刷新排名", web[3]);
  EXPECT_EQ("reload", web[4]);
}

TEST_F(AdvertBarTest, TheFramesLayoutMovesTheShownWebWindowOutOfTheWayAndBack) {
  MakeBar();
  EventRecord tab = MakeEventRecord(advert->GetId(), kAdvertTabEvent);
  advert->HandleEvent(&tab);
  web.clear();
  frame->OnLayout();
  ASSERT_GE(web.size(), 2u);
  EXPECT_EQ("hide", web.front());
  EXPECT_EQ("show", web.back());
  // With the scores current the window stays hidden through the layout.
  EventRecord score = MakeEventRecord(advert->GetId(), kAdvertSecondTabEvent);
  advert->HandleEvent(&score);
  web.clear();
  frame->OnLayout();
  EXPECT_EQ(web.end(), std::find(web.begin(), web.end(), "show"));
}

TEST_F(AdvertBarTest, ThePanelsEventsReachTheBar) {
  lists.Seat(0, 101, "alpha");
  AddGames(45);
  MakeBar();
  // The server's address, read no further than the length the panel gives.
  web.clear();
  char text[] = "http://ads.test/next.htm#tail";
  EventRecord address = MakeEventRecord(advert->GetId(), kAdvertAddress, reinterpret_cast<intptr_t>(text), 24);
  advert->HandleEvent(&address);
  EventRecord bad = MakeEventRecord(advert->GetId(), kAdvertAddress, reinterpret_cast<intptr_t>("ftp://x"), 7);
  advert->HandleEvent(&bad);
  EventRecord none = MakeEventRecord(advert->GetId(), kAdvertAddress, 0, 0);
  advert->HandleEvent(&none);
  EXPECT_EQ((std::vector<std::string>{"navigate http://ads.test/next.htm"}), web);
  // A roster change redraws the table and scrolls it back to its start.
  for (uint32_t code : {kAdvertPlayerEntered, kAdvertPlayerLeft, kAdvertRandomSeat, kAdvertTableChanged}) {
    advert->GetScrollBar()->SetScroll(300, width, advert->GetScoreCanvas()->GetWidth(), -1.0);
    advert->GetScrollBar()->Notify();
    lists.Seat(1, 102, "bravo");
    EventRecord roster = MakeEventRecord(advert->GetId(), code);
    advert->HandleEvent(&roster);
    EXPECT_EQ(0, advert->GetScrollBar()->GetPosition()) << code;
    EXPECT_TRUE(NameShows(1, "bravo")) << code;
    std::memset(&lists.seats[1], 0, sizeof(PlayerRecord));
  }
}

TEST_F(AdvertBarTest, OnlyWebAddressesBelow256BytesAreLoaded) {
  MakeBar();
  web.clear();
  const std::string longest = "http://ads.test/" + std::string(255 - 16, 'a');
  const char* refused[] = {"javascript:alert(1)", "file:///c:/x", "ftp://ads.test/x", "ads.test/x",
                           "http://ads.test/a b", ""};
  for (const char* address : refused) advert->NavigateTo(address);
  advert->NavigateTo(nullptr);
  advert->NavigateTo((longest + "a").c_str());
  EXPECT_TRUE(web.empty());
  advert->NavigateTo(longest.c_str());
  advert->NavigateTo("https://ads.test/b.htm");
  EXPECT_EQ((std::vector<std::string>{"navigate " + longest, "navigate https://ads.test/b.htm"}), web);
  web.clear();
  advert->LoadAdvertPage();
  lists.offline = true;
  advert->LoadAdvertPage();
  lists.offline = false;
  lists.advertUrl = "javascript:void(0)";
  advert->LoadAdvertPage();
  EXPECT_EQ((std::vector<std::string>{"navigate http://ads.test/advert/window/1/kj.htm", "navigate http://shop.test/"}),
            web);
}

TEST_F(AdvertBarTest, AHiddenTableHasOnlyTheAdvert) {
  lists.roomOptionsEx = 0x8;
  MakeBar();
  EXPECT_EQ(nullptr, advert->GetSecondTab());
  EXPECT_EQ(nullptr, advert->GetScoreCanvas());
  EXPECT_EQ(0, advert->GetCurrentTab());
  EXPECT_FALSE(advert->GetAdvertTab()->IsChecked());
  web.clear();
  EventRecord score = MakeEventRecord(advert->GetId(), kAdvertSecondTabEvent);
  advert->HandleEvent(&score);
  EventRecord tab = MakeEventRecord(advert->GetId(), kAdvertTabEvent);
  advert->HandleEvent(&tab);
  EXPECT_TRUE(web.empty()) << "the tab operations do nothing";
  advert->ShowAdvertWindowIfCurrent();
  EXPECT_EQ((std::vector<std::string>{"show"}), web);
  advert->RefreshScoreTable();
}

TEST_F(AdvertBarTest, WithoutAWebWindowTheScoresStillShow) {
  lists.Seat(0, 101, "alpha");
  AddGames(3);
  MakeBar(false);
  EXPECT_EQ(nullptr, advert->GetWebView());
  advert->LoadAdvertPage();
  advert->SendPageCommand("刷新排名");
  EXPECT_TRUE(GameCell(0, 0, "3"));
}

}  // namespace
