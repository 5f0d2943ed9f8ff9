// The player detail board: its placement beside a point and beside the
// user list, its two fillings (rates summed in 64 bits), the hover fade,
// closing, the buy button, the match details of 211241, and nicknames
// drawn as typed.
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/widgets/ImageButton.h"
#include "client/MatchRecords.h"
#include "table/view/CardTableView.h"
#include "tests/table_frame/FrameFixture.h"

namespace {

PlayerRecord Player(int32_t user, int32_t won, int32_t lost, int32_t drawn, int32_t drops) {
  PlayerRecord p;
  std::memset(&p, 0, sizeof(p));
  p.userId = user;
  std::strncpy(p.nickname, "Board", sizeof(p.nickname) - 1);
  p.word19 = 4;
  p.silver = 1234;
  p.score = 56;
  p.handsWon = won;
  p.handsLost = lost;
  p.handsDrawn = drawn;
  p.word28 = drops;
  return p;
}

MatchPlayerDetail Detail(int32_t user, int32_t wins, int32_t losses, int32_t draws) {
  MatchPlayerDetail d;
  std::memset(&d, 0, sizeof(d));
  d.userId = user;
  d.characterId = 2;
  std::memset(d.nickname, 'N', sizeof(d.nickname));  // unterminated
  d.rankLevel = 1;
  d.rankPoints = 30;
  d.nextLevelPoints = 100;
  d.wins = wins;
  d.losses = losses;
  d.draws = draws;
  d.matchWins = 2;
  return d;
}

class FramePlayerBoardTest : public FrameTest {
 protected:
  // The table view's area becomes (0, 0)-(800, 600) and the board 300 x 320
  // for the placement examples.
  void StartWithTable() {
    Start(1280, 700);
    frame->GetMainGame()->SetArea(MakeRect(0, 0, 800, 600));
  }
};

TEST_F(FramePlayerBoardTest, PlacementOpensTowardTheTablesMiddle) {
  StartWithTable();
  PlayerRecord p = Player(601, 1, 1, 1, 0);
  frame->FillPlayerBoard(&p);
  CanvasObject* board = frame->GetPlayerBoard();
  ASSERT_NE(nullptr, board);
  const int32_t bw = static_cast<int32_t>(board->GetWidth()), bh = static_cast<int32_t>(board->GetHeight());
  const int32_t m = Image("PlayerBoardSmall").height;
  struct Case {
    int32_t x, y;
  } cases[] = {{700, 500}, {100, 20}, {10, 300}};
  for (const Case& c : cases) {
    frame->ShowPlayerBoardAt(601, c.x, c.y);
    int32_t x = c.x > 400 ? c.x - bw / 2 : c.x + bw / 2;
    int32_t y = c.y > 300 ? c.y - bh / 2 : c.y + bh / 2;
    y = std::min(y, 600 - bh / 2 - m);
    y = std::max(y, bh / 2 + m);
    x = std::max(x, bw / 2 + m);
    EXPECT_NEAR(x, board->GetX(), 1) << c.x << "," << c.y;
    EXPECT_NEAR(y, board->GetY(), 1) << c.x << "," << c.y;
    EXPECT_TRUE(board->IsActive());
    EXPECT_DOUBLE_EQ(70000, board->GetZ());
  }
}

TEST_F(FramePlayerBoardTest, OrdinaryFillingAndItsRates) {
  Start(1280, 700);
  struct Case {
    int32_t won, lost, drawn, drops;
    const char* dropRate;
    const char* winRate;
  } cases[] = {
      {3, 1, 0, 1, "断 线 率 ： 25.00%", "   胜 率 ： 75.00%"},
      {0, 0, 0, 0, "断 线 率 ： 0.00%", "   胜 率 ： 100%"},
      // Sums beyond 32 bits stay positive.
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, "断 线 率 ： 33.33%", "   胜 率 ： 33.33%"},
  };
  for (const Case& c : cases) {
    PlayerRecord p = Player(602, c.won, c.lost, c.drawn, c.drops);
    frame->FillPlayerBoard(&p);
    const std::vector<std::string>& lines = frame->BoardLines();
    ASSERT_EQ(12u, lines.size());
    EXPECT_EQ("Board", lines[0]);
    EXPECT_EQ("   积 分 ： 56", lines[1]) << "without room bit 0x4 the score comes first";
    EXPECT_EQ(c.dropRate, lines[6]);
    EXPECT_EQ(c.winRate, lines[11]);
  }
  host.roomOptions = 0x4;
  PlayerRecord p = Player(602, 1, 0, 0, 0);
  frame->FillPlayerBoard(&p);
  EXPECT_EQ("   银 子 ： 1234 两", frame->BoardLines()[1]);
  EXPECT_EQ(602, frame->GetBoardUserId());
  EXPECT_EQ(4, frame->GetBoardCharacterId());
}

TEST_F(FramePlayerBoardTest, MatchDetailsArePinnedBesideTheList) {
  host.match = true;
  StartWithTable();
  MatchPlayerDetail d = Detail(603, 3, 1, 0);
  frame->ShowMatchPlayerBoard(&d, sizeof d - 1);
  EXPECT_EQ(nullptr, frame->GetPlayerBoard()) << "a short record is dropped";
  frame->ShowMatchPlayerBoard(&d, sizeof d);
  CanvasObject* board = frame->GetPlayerBoard();
  ASSERT_NE(nullptr, board);
  EXPECT_TRUE(frame->IsBoardPinned());
  EXPECT_EQ(std::string(32, 'N'), frame->BoardLines()[0]) << "the nickname is read within its field";
  EXPECT_EQ("75.00%", frame->BoardLines()[11]);
  EXPECT_DOUBLE_EQ(800 - board->GetWidth() / 2, board->GetX());
  EXPECT_DOUBLE_EQ(200, board->GetY()) << "a third down the table without a user list";
  // Pinned: hovering does not fade it; closing unpins.
  EventRecord leave = MakeEventRecord(frame->GetId(), kFramePlayerBoardLeave);
  int32_t away[2] = {5, 5};
  leave.data = reinterpret_cast<intptr_t>(away);
  frame->HandleEvent(&leave);
  RunFor(500);
  EXPECT_TRUE(board->IsActive());
  EventRecord close = MakeEventRecord(frame->GetId(), kFramePlayerBoardClose);
  frame->HandleEvent(&close);
  EXPECT_FALSE(board->IsActive());
  EXPECT_FALSE(frame->IsBoardPinned());
}

// Outside a match the panel has its user list: the pinned board's top
// stands level with the list's top.
TEST_F(FramePlayerBoardTest, PinnedDetailsOutsideAMatchStandAtTheUserListsTop) {
  StartWithTable();
  SceneObject* list = frame->FindByName("UserListBar");
  ASSERT_NE(nullptr, list);
  MatchPlayerDetail d = Detail(603, 3, 1, 0);
  frame->ShowMatchPlayerBoard(&d, sizeof d);
  CanvasObject* board = frame->GetPlayerBoard();
  ASSERT_NE(nullptr, board);
  const double bh = board->GetHeight();
  EXPECT_DOUBLE_EQ(std::min<int32_t>(static_cast<int32_t>(list->GetTop() + bh / 2), static_cast<int32_t>(600 - bh / 2)),
                   board->GetY());
  EXPECT_DOUBLE_EQ(800 - board->GetWidth() / 2, board->GetX());
}

TEST_F(FramePlayerBoardTest, HoverFadeAndTheBoardsOwnId) {
  StartWithTable();
  MatchPlayerDetail d = Detail(604, 0, 0, 0);
  frame->FillMatchPlayerBoard(&d);
  EXPECT_EQ("100%", frame->BoardLines()[11]);
  frame->ShowPlayerBoardAt(604, 400, 300);
  CanvasObject* board = frame->GetPlayerBoard();
  // 80000048 naming the board itself does not fade it.
  int32_t words[6] = {0, 0, 0, 0, 0, static_cast<int32_t>(board->GetId())};
  EventRecord fade = MakeEventRecord(frame->GetId(), kFramePlayerBoardFade, 604, reinterpret_cast<intptr_t>(words));
  frame->HandleEvent(&fade);
  RunFor(500);
  EXPECT_TRUE(board->IsActive());
  // The pointer left while still over the board: kept.
  int32_t inside[2] = {static_cast<int32_t>(board->GetX()), static_cast<int32_t>(board->GetY())};
  EventRecord leave = MakeEventRecord(frame->GetId(), kFramePlayerBoardLeave, 0, reinterpret_cast<intptr_t>(inside));
  frame->HandleEvent(&leave);
  RunFor(500);
  EXPECT_TRUE(board->IsActive());
  // Another user's fade changes nothing; the shown user's fades it out.
  frame->FadeOutPlayerBoard(999);
  RunFor(500);
  EXPECT_TRUE(board->IsActive());
  words[5] = 0;
  frame->HandleEvent(&fade);
  RunFor(1000);
  EXPECT_FALSE(board->IsActive()) << "hidden when transparent";
}

TEST_F(FramePlayerBoardTest, BuyButtonOpensTheCharactersShop) {
  Start(1280, 700);
  PlayerRecord p = Player(605, 0, 0, 0, 0);
  frame->FillPlayerBoard(&p);
  EventRecord buy = MakeEventRecord(frame->GetId(), kFrameBuyClothes);
  frame->HandleEvent(&buy);
  ASSERT_EQ(1u, host.pages.size());
  EXPECT_EQ("http://shop.test/?clothesid=4", host.pages[0]);
  p.word19 = -1;
  frame->FillPlayerBoard(&p);
  frame->HandleEvent(&buy);
  EXPECT_EQ(1u, host.pages.size()) << "a negative character opens nothing";
}

TEST_F(FramePlayerBoardTest, ShowPlayerInfoAsksTheHallOrUsesTheRoster) {
  Start(1280, 700);
  frame->ShowPlayerInfo(606, 1);
  EXPECT_EQ("info 606", desk->calls.back());
  host.offline = true;
  frame->ShowPlayerInfo(777, 1);
  EXPECT_EQ(nullptr, frame->GetPlayerBoard()) << "not in the roster: nothing";
  host.AddPlayer(606, "Known", 1);
  desk->cursorX = 300;
  desk->cursorY = 300;
  frame->ShowPlayerInfo(606, 1);
  ASSERT_NE(nullptr, frame->GetPlayerBoard());
  EXPECT_TRUE(frame->GetPlayerBoard()->IsActive());
  EXPECT_EQ("Known", frame->BoardLines()[0]);
}

// A press on a player's board at the table (event 80000047) asks the hall
// for that player's details, except in a room that hides its tables
// (extra option 0x8) for a user who plays there: other players stay
// unknown to him, his own details still show.
TEST_F(FramePlayerBoardTest, APressOnABoardInAHiddenTableRoom) {
  struct Case {
    int32_t roomOptions, roomOptionsEx;
    bool lookerOn;
    int32_t user;
    bool asks;
  } const cases[] = {
      {0, 0x8, false, 606, false}, {0, 0x8, false, 500, true}, {0, 0x8, true, 606, true},
      {0x8, 0, false, 606, true},  {0, 0, false, 606, true},
  };
  Start(1280, 700);
  for (const Case& c : cases) {
    host.roomOptions = c.roomOptions;
    host.roomOptionsEx = c.roomOptionsEx;
    host.lookerOn = c.lookerOn;
    desk->calls.clear();
    int32_t point[2] = {300, 300};
    EventRecord press = MakeEventRecord(frame->GetId(), kFramePlayerBoardFor, c.user,
                                        reinterpret_cast<intptr_t>(point));
    EXPECT_EQ(1, frame->HandleEvent(&press));
    const std::vector<std::string> asked =
        c.asks ? std::vector<std::string>{"info " + std::to_string(c.user)} : std::vector<std::string>{};
    EXPECT_EQ(asked, desk->calls) << c.roomOptions << " " << c.roomOptionsEx << " " << c.lookerOn << " "
                                  << c.user;
  }
}

// A nickname that reads as a tag of the glyph renderer ("<size=200>"
// would change the font and draw nothing) is drawn as its ten characters,
// as wide as any other ten-character name, on both boards.
TEST_F(FramePlayerBoardTest, ANicknameThatLooksLikeATagIsDrawnAsTyped) {
  StartWithTable();
  struct Board {
    const char* kind;
    std::function<void(const char*)> fill;
    int32_t nameY;
  } boards[] = {
      {"roster",
       [&](const char* name) {
         PlayerRecord p = Player(607, 1, 0, 0, 0);
         std::memset(p.nickname, 0, sizeof(p.nickname));
         std::strncpy(p.nickname, name, sizeof(p.nickname) - 1);
         frame->FillPlayerBoard(&p);
       },
       46},
      {"match",
       [&](const char* name) {
         MatchPlayerDetail d = Detail(608, 1, 0, 0);
         std::memset(d.nickname, 0, sizeof(d.nickname));
         std::strncpy(d.nickname, name, sizeof(d.nickname) - 1);
         frame->FillMatchPlayerBoard(&d);
       },
       45},
  };
  for (const Board& b : boards) {
    SCOPED_TRACE(b.kind);
    auto drawn = [&](const char* name) {
      b.fill(name);
      return CanvasPixels(frame->GetPlayerBoard());
    };
    const std::vector<uint32_t> none = drawn("");
    const int32_t w = frame->GetPlayerBoard()->GetPixelWidth();
    const int32_t plain = DifferingSpan(drawn("abcdefghij"), none, w, b.nameY - 10, b.nameY + 10);
    ASSERT_GT(plain, 0);
    const std::vector<uint32_t> tag = drawn("<size=200>");
    EXPECT_EQ(plain, DifferingSpan(tag, none, w, b.nameY - 10, b.nameY + 10));
    EXPECT_EQ("<size=200>", frame->BoardLines()[0]);
    // The lines under the name keep their font: nothing below it moved.
    const int32_t h = frame->GetPlayerBoard()->GetPixelHeight();
    EXPECT_EQ(0, DifferingSpan(tag, drawn("abcdefghij"), w, b.nameY + 12, h));
  }
}

// Both boards, and the buttons on them, draw on the top layer, above
// every object of the table at any z.
TEST_F(FramePlayerBoardTest, TheDetailAndSystemBoardsSitOnTheTopLayer) {
  Start(1280, 700);
  host.offline = true;
  host.AddPlayer(606, "Known", 1);
  frame->ShowPlayerInfo(606, 1);
  frame->ShowSystemBoard("top", 0xFFFFFF, 16);
  for (CanvasObject* board : {frame->GetPlayerBoard(), frame->GetSystemBoard()}) {
    ASSERT_NE(nullptr, board);
    SceneState state;
    board->GetState(&state);
    EXPECT_EQ(kTopLayer, state.layer);
    EXPECT_NE(0u, state.flags & kSceneTopLayer);
  }
  for (ImageButton* b : All<ImageButton>()) {
    if (b->GetParent() != frame->GetPlayerBoard() && b->GetParent() != frame->GetSystemBoard()) continue;
    SceneState state;
    b->GetBody()->GetState(&state);  // a button draws through its body
    EXPECT_EQ(kTopLayer, state.layer) << "a button of a board";
  }
}

// The figure is cut from the picture's origin at 135 x 270, not scaled: a
// 32 x 32 picture stands at (10, 10) in its own size and the board's
// background shows beside it.
TEST_F(FramePlayerBoardTest, TheFigureIsCutFromThePicturesOriginNotScaled) {
  TestFolderGuard folder(MakeTestDir("figures"));
  const std::string root = folder.path() + "/";
  host.characterRoot = root;
  std::filesystem::create_directories(root + "4");
  std::filesystem::copy_file(FRAME_SAMPLE_PNG, root + "4/135x270.png");
  Start(1280, 700);
  host.offline = true;
  host.players.push_back(Player(606, 1, 1, 0, 0));  // character 4
  frame->ShowPlayerInfo(606, 1);
  CanvasObject* board = frame->GetPlayerBoard();
  ASSERT_NE(nullptr, board);
  const ImageInfo figure = Image(frame->GetAvatarPicture(4, 3).c_str());
  ASSERT_NE(nullptr, figure.record);
  ASSERT_EQ(32, figure.width);
  const auto* pixels = reinterpret_cast<const uint32_t*>(figure.record->pixels);
  int compared = 0;
  for (int32_t y = 0; y < 32; y += 5) {
    for (int32_t x = 0; x < 32; x += 5) {
      if ((pixels[size_t(y) * figure.record->frameWidth + size_t(x)] >> 24) != 0xFF) continue;
      ++compared;
      EXPECT_TRUE(Near(FramePixel(figure, x, y), OnScreen(board->GetPixel(10 + x, 10 + y)))) << x << "," << y;
    }
  }
  EXPECT_GT(compared, 0);
  const ImageInfo back = Image("bit_playerdetail");
  EXPECT_TRUE(Near(FramePixel(back, 100, 200), OnScreen(board->GetPixel(100, 200))))
      << "beyond the small figure the board's background shows";
}

}  // namespace
