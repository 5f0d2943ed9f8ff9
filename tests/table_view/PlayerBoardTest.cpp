// The game's player board on the real view: places and angles by view
// position, plate children turning with the board, the state picture and
// clock points, the score count, the status icon's pulse, the counters,
// the finish marks, a nickname drawn as plain text, and the chat bubble
// with its faces, tokens and five-second time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageNumber.h"
#include "table/view/ChatTables.h"
#include "table/view/CPlayerBoard.h"
#include "tests/table_view/ViewFixture.h"

namespace {

class PlayerBoardTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartTable();
    SetViewArea(10, 20, 1600, 900);
    for (int s = 0; s < 4; ++s) Seat(s, 500 + s, ("P" + std::to_string(s)).c_str(), 3);
  }
  int32_t PlateHalf() { return Image("PlayerBoardSmall").height / 2; }
  static int32_t CountInk(const CanvasObject* canvas) {
    int32_t n = 0;
    for (int32_t y = 0; y < canvas->GetPixelHeight(); ++y) {
      for (int32_t x = 0; x < canvas->GetPixelWidth(); ++x) n += canvas->GetPixelAlpha(x, y) != 0;
    }
    return n;
  }
};

TEST_F(PlayerBoardTest, BoardsStandAndTurnByViewPosition) {
  const int32_t h = PlateHalf();
  const int32_t L = 10, T = 20, W = 1600, H = 900;
  struct Case {
    int32_t position;
    double x, y, angle, fx, fy;
  } const cases[] = {
      {0, L + W / 2.0, T + H - h + 0.0, 0, L + W / 2.0, T + H - 2.0 * h - 135},
      {1, L + h - 1.0, T + H / 2.0, 270, L + 2.0 * h - 1 + 67.5, T + H / 2.0},
      {2, L + W / 2.0, T + h + 1.0, 0, L + W / 2.0, T + 2.0 * h + 1 + 135},
      {3, L + W - h + 0.0, T + H / 2.0, 90, L + W - 2.0 * h - 67.5, T + H / 2.0},
  };
  for (const Case& c : cases) {
    app->table.GetCardBlock()->seats[c.position].trickPoints = 12;
    CPlayerBoard* b = NewBoard(c.position, c.position);
    EXPECT_DOUBLE_EQ(c.x, b->GetX()) << c.position;
    EXPECT_DOUBLE_EQ(c.y, b->GetY()) << c.position;
    EXPECT_DOUBLE_EQ(c.angle, b->GetAngle()) << c.position;
    ASSERT_TRUE(b->IsFigureShown()) << c.position;
    EXPECT_DOUBLE_EQ(c.fx, b->GetOwnFigure()->GetX()) << c.position;
    EXPECT_DOUBLE_EQ(c.fy, b->GetOwnFigure()->GetY()) << c.position;
    EXPECT_EQ(nullptr, b->GetFigure());
    // The score number and the status icon are the plate's children: they
    // were placed upright and turn with the board.
    ImageNumber* score = b->GetScoreNumber();
    EXPECT_TRUE(score->IsActive());
    EXPECT_EQ(12, score->GetValue());
    EXPECT_DOUBLE_EQ(c.angle, score->GetAngle()) << c.position;
    EXPECT_DOUBLE_EQ(c.angle, b->GetStatusIcon()->GetAngle()) << c.position;
    EXPECT_EQ(1000.0, b->GetPlate()->GetZ());
  }
}

TEST_F(PlayerBoardTest, ClockPointsAndStatePictureByPosition) {
  const int32_t k = view->GetIntProperty(50019) + view->GetIntProperty(50016);
  struct Case {
    int32_t position, flag;
    double x, y;
  } const cases[] = {
      {0, 1, 10 + 800 - 80.0, 20 + 900.0 - k - 48}, {0, 0, 10 + 800 - 200.0, 20 + 900.0 - k - 48},
      {0, 2, 10 + 800 - 200.0, 20 + 900.0 - k - 48}, {1, 0, 10.0 + k + 30, 20 + 450.0},
      {2, 1, 10 + 800.0, 20.0 + k + 30},             {3, 0, 10 + 1600.0 - k - 30, 20 + 450.0},
  };
  for (const Case& c : cases) {
    CPlayerBoard* b = NewBoard(c.position, c.position);
    BoardPoint p;
    b->GetClockPoint(&p, c.flag);
    EXPECT_DOUBLE_EQ(c.x, p.x) << c.position << "/" << c.flag;
    EXPECT_DOUBLE_EQ(c.y, p.y) << c.position << "/" << c.flag;
  }
  // The own ready picture without the figure: 222 above the bottom with
  // the large cards, 200 with smaller ones.
  Seat(0, 500, "Me", 0);
  CPlayerBoard* own = NewBoard(0, 0);
  ASSERT_FALSE(own->IsFigureShown());
  for (int32_t height : {132, 110}) {
    view->SetIntProperty(50019, height);
    own->ShowReady();
    EXPECT_DOUBLE_EQ(20 + 900.0 - (height >= 132 ? 222 : 200), own->GetStatePicture()->GetY());
  }
  own->HideReady();
  EXPECT_FALSE(own->GetStatePicture()->IsActive());
}

TEST_F(PlayerBoardTest, NothingChangesForNoSeatNoCardsAndNoScore) {
  CPlayerBoard* b = NewBoard(1, 1);
  const double x = b->GetX();
  b->SetSeat(-1);
  EXPECT_EQ(1, b->GetSeat());
  EXPECT_DOUBLE_EQ(x, b->GetX());
  b->SetRestCards(7);
  b->ShowRestCardsAt(100, 100);
  EXPECT_TRUE(b->GetRestCards()->IsActive());
  b->SetRestCards(0);
  EXPECT_FALSE(b->GetRestCards()->IsActive());
  b->SetScore(5);
  b->SetScore(0);
  b->AnimateScore(0);
  RunFor(300);
  EXPECT_EQ(5, b->GetScoreNumber()->GetValue());
  b->ClearSeat();
  EXPECT_EQ(-1, b->GetSeat());
  EXPECT_FALSE(b->IsActive());
  EXPECT_FALSE(b->GetScoreNumber()->IsActive());
  EXPECT_FALSE(b->IsFigureShown());
}

TEST_F(PlayerBoardTest, ScoreCountsInFifthsEveryHundredMilliseconds) {
  struct Case {
    int32_t delta;
    std::vector<int32_t> steps;
  } const cases[] = {{12, {3, 6, 9, 12}}, {-12, {-1, -2, -3, -4}}};
  for (const Case& c : cases) {
    CPlayerBoard* b = NewBoard(0, 0);
    app->table.GetCardBlock()->seats[0].trickPoints = c.delta;
    b->AnimateScore(c.delta);
    for (int32_t expected : c.steps) {
      RunFor(100);
      EXPECT_EQ(expected, b->GetScoreNumber()->GetValue()) << c.delta;
    }
    // At the end of the count the board shows the seat's record.
    RunFor(2000);
    EXPECT_EQ(c.delta, b->GetScoreNumber()->GetValue());
    app->table.GetCardBlock()->seats[0].trickPoints = 0;
  }
}

TEST_F(PlayerBoardTest, AutoPlayPulsesThreeTimesAndOffHidesOutsideAMatch) {
  CPlayerBoard* b = NewBoard(0, 0);
  PictureObject* icon = b->GetStatusIcon();
  EXPECT_FALSE(icon->IsActive());
  b->SetAutoPlay(1);
  EXPECT_TRUE(icon->IsActive());
  double lowest = 1.0;
  for (int i = 0; i < 200; ++i) {
    Tick(50);
    lowest = std::min(lowest, icon->GetAlpha());
  }
  EXPECT_NEAR(0.3, lowest, 1e-9);
  // Two dips, then the pulse ends at full opacity.
  EXPECT_DOUBLE_EQ(1.0, icon->GetAlpha());
  b->SetAutoPlay(0);
  EXPECT_FALSE(icon->IsActive());
  b->SetOffline(1);
  EXPECT_EQ(1, b->IsOffline());
  EXPECT_TRUE(icon->IsActive());
  b->SetOffline(0);
  EXPECT_EQ(0, b->IsOffline());
  EXPECT_FALSE(icon->IsActive());
}

TEST_F(PlayerBoardTest, PlateFrameFollowsTheTeamMarkAndHoverNotTheTurn) {
  CPlayerBoard* b = NewBoard(0, 0);
  CanvasObject* plate = b->GetPlate();
  auto snapshot = [&] {
    std::vector<uint32_t> px;
    for (int32_t y = 0; y < plate->GetPixelHeight(); y += 3) {
      for (int32_t x = 0; x < plate->GetPixelWidth(); x += 3) px.push_back(plate->GetPixel(x, y));
    }
    return px;
  };
  const auto plain = snapshot();
  b->SetTurnMark(1);
  EXPECT_EQ(plain, snapshot());
  b->SetTeamMark(1);
  const auto marked = snapshot();
  EXPECT_NE(plain, marked);
  EventRecord enter = MakeEventRecord(b->GetId(), kEvBoardEnter);
  b->HandleEvent(&enter);
  EXPECT_NE(marked, snapshot());
  b->ClearSeat();
  EXPECT_EQ(0, b->GetTeamMark());
}

TEST_F(PlayerBoardTest, NicknameIsDrawnAsPlainText) {
  // The columns of the plate that a name changes, against a plate without.
  Seat(0, 500, "", 3);
  CPlayerBoard* b = NewBoard(0, 0);
  CanvasObject* plate = b->GetPlate();
  std::vector<uint32_t> bare;
  for (int32_t y = 0; y < plate->GetPixelHeight(); ++y) {
    for (int32_t x = 0; x < plate->GetPixelWidth(); ++x) bare.push_back(plate->GetPixel(x, y));
  }
  auto inkColumns = [&] {
    int32_t columns = 0;
    for (int32_t x = 0; x < plate->GetPixelWidth(); ++x) {
      bool changed = false;
      for (int32_t y = 0; y < plate->GetPixelHeight(); ++y) {
        changed |= bare[size_t(y) * plate->GetPixelWidth() + x] != plate->GetPixel(x, y);
      }
      columns += changed;
    }
    return columns;
  };
  // A name from the network that would switch the text colour: all nine
  // characters are drawn.
  Seat(0, 500, "<c=255>AB", 3);
  EXPECT_FALSE(plate->TagParsing());
  b->DrawPlate();
  const int32_t plain = inkColumns();
  // Read as markup only "AB" would be drawn.
  plate->SetTagParsing(true);
  b->DrawPlate();
  const int32_t markup = inkColumns();
  EXPECT_GT(markup, 0);
  EXPECT_GT(plain, 3 * markup);
}

TEST_F(PlayerBoardTest, CountersFinishMarksAndFireworks) {
  CPlayerBoard* b = NewBoard(3, 3);
  BigBombScore counters{};
  b->SetBombCounters(&counters);
  b->UpdateBigBombCounter();
  b->UpdatePrizeCounter();
  EXPECT_FALSE(b->GetBigBombBox()->IsActive());
  EXPECT_FALSE(b->GetPrizeBox()->IsActive());
  // While the cards are out the 筒 counter shows also at 0.
  app->table.SetTableFlags(0x101);
  b->UpdateBigBombCounter();
  EXPECT_TRUE(b->GetBigBombBox()->IsActive());
  counters.seat[3] = {12, 2, 1};
  b->ShowBigBombGain(12);
  b->UpdatePrizeCounter();
  EXPECT_TRUE(b->GetPrizeBox()->IsActive());
  EXPECT_TRUE(b->GetFireworks()->IsActive());
  EXPECT_DOUBLE_EQ(90.0, b->GetBigBombBox()->GetAngle());
  const int32_t inkWithTwo = CountInk(b->GetPrizeBox());
  // A prize count falling to 0 leaves the old number.
  counters.seat[3].bonusUnits = 0;
  b->UpdatePrizeCounter();
  EXPECT_TRUE(b->GetPrizeBox()->IsActive());
  EXPECT_EQ(inkWithTwo, CountInk(b->GetPrizeBox()));
  RunFor(3000);
  EXPECT_FALSE(b->GetFireworks()->IsActive());

  struct Mark {
    int32_t rank;
    double x;
  } const marks[] = {{2, 10 + 1600 - 95.0}, {kFinishBirdKing, 10 + 1600 - 75.0}};
  for (const Mark& m : marks) {
    b->ShowFinishRank(m.rank);
    ASSERT_NE(nullptr, b->GetFinishPicture());
    EXPECT_TRUE(b->GetFinishPicture()->IsActive());
    EXPECT_DOUBLE_EQ(m.x, b->GetFinishPicture()->GetX()) << m.rank;
    EXPECT_DOUBLE_EQ(10000.0, b->GetFinishPicture()->GetZ());
  }
  b->ResetHand();
  EXPECT_FALSE(b->GetFinishPicture()->IsActive());
  EXPECT_FALSE(b->GetBigBombBox()->IsActive());
  // A place from the server outside 1 to 5 shows nothing.
  for (const int32_t rank : {0, -1, kFinishBirdKing + 1, INT32_MIN, INT32_MAX}) {
    b->ShowFinishRank(rank);
    EXPECT_FALSE(b->GetFinishPicture()->IsActive()) << rank;
  }
}

TEST_F(PlayerBoardTest, ShortenNameCutsAtACharacter) {
  CPlayerBoard* b = NewBoard(0, 0);
  struct Case {
    const char* source;
    const char* expected;
  } const cases[] = {
      {"abcdefghi", "abcdefghi"},
      {"abcdefghij", "abcdefgh.."},
      // Seven single bytes and a double-byte character: the character stays
      // out whole.
      {"abcdefg\xCE\xD2xyz", "abcdefg.."},
      {"\xCE\xD2\xCE\xD2\xCE\xD2\xCE\xD2\xCE\xD2", "\xCE\xD2\xCE\xD2\xCE\xD2\xCE\xD2.."},
  };
  for (const Case& c : cases) {
    char out[32];
    b->ShortenName(c.source, out, sizeof out);
    EXPECT_STREQ(c.expected, out) << c.source;
  }
}

// --- The chat bubble ---

TEST_F(PlayerBoardTest, BubbleTokens) {
  const std::string face = kChatFaceCodes[74];  // "#炸弹"
  struct Case {
    std::string buffer;
    std::vector<std::pair<int32_t, std::string>> tokens;
  } const cases[] = {
      {"ab", {{0, "ab"}}},
      {face + "ok", {{1, face}, {0, "ok"}}},
      {"hi" + face + face, {{0, "hi"}, {1, face}, {1, face}}},
      // "#" with fewer than four more bytes, or four that are no code.
      {"#ab", {{0, "#ab"}}},
      {"#abcd#", {{0, "#abcd"}, {0, "#"}}},
      // A lead byte without its second byte ends the token.
      {std::string("x\xB0"), {{0, "x"}}},
      {std::string("\xB0#z"), {{0, ""}, {0, "#z"}}},
  };
  for (const Case& c : cases) {
    std::string buffer = c.buffer;
    std::string token;
    for (const auto& expected : c.tokens) {
      EXPECT_EQ(expected.first, CPlayerBoard::NextBubbleToken(buffer, token)) << c.buffer;
      EXPECT_EQ(expected.second, token) << c.buffer;
    }
    EXPECT_EQ(-1, CPlayerBoard::NextBubbleToken(buffer, token)) << c.buffer;
  }
  EXPECT_FALSE(CPlayerBoard::ContainsFaceCode("no face"));
  EXPECT_FALSE(CPlayerBoard::ContainsFaceCode("#"));
  EXPECT_TRUE(CPlayerBoard::ContainsFaceCode(("say " + face).c_str()));
}

TEST_F(PlayerBoardTest, BubbleShowsPlainTextOrFacesOnOneLine) {
  CPlayerBoard* b = NewBoard(1, 1);
  CanvasObject* text = b->GetBubbleText();
  b->ShowChatBubble("hello");
  EXPECT_TRUE(b->GetBubble()->IsActive());
  EXPECT_TRUE(b->GetBubbleFaces().empty());
  // Plain text starts at the canvas's top left.
  int32_t topInk = 0;
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 40; ++x) topInk += text->GetPixelAlpha(x, y) != 0;
  }
  EXPECT_GT(topInk, 0);
  // Faces: three fit on the line (x 0, 48, 96); the fourth would start at
  // 144 > 112, wraps and is left out; the text after it falls below.
  const std::string face = kChatFaceCodes[0];
  b->ShowChatBubble(face + face + face + face + "zz");
  ASSERT_EQ(3u, b->GetBubbleFaces().size());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(std::trunc(text->GetLeft() + 48.0 * i + 24), b->GetBubbleFaces()[i]->GetX());
    EXPECT_DOUBLE_EQ(std::trunc(text->GetTop() + 34 + 14 - 24), b->GetBubbleFaces()[i]->GetY());
  }
  int32_t textInk = 0;
  for (int32_t y = 0; y < text->GetPixelHeight(); ++y) {
    for (int32_t x = 0; x < text->GetPixelWidth(); ++x) textInk += text->GetPixelAlpha(x, y) != 0;
  }
  EXPECT_EQ(0, textInk);
  // Text before a face on the line shares its bottom: drawn from y 34.
  b->ShowChatBubble("ab" + face);
  EXPECT_EQ(1u, b->GetBubbleFaces().size());
  int32_t highInk = 0, lineInk = 0;
  for (int32_t x = 0; x < 30; ++x) {
    for (int32_t y = 0; y < 34; ++y) highInk += text->GetPixelAlpha(x, y) != 0;
    for (int32_t y = 34; y < 50; ++y) lineInk += text->GetPixelAlpha(x, y) != 0;
  }
  EXPECT_EQ(0, highInk);
  EXPECT_GT(lineInk, 0);
}

TEST_F(PlayerBoardTest, BubbleStaysFiveSecondsAfterTheLastPhrase) {
  CPlayerBoard* b = NewBoard(0, 0);
  const std::string face = kChatFaceCodes[3];
  b->ShowChatBubble("first" + face);
  RunFor(3000);
  b->ShowChatBubble("second");
  EXPECT_TRUE(b->GetBubbleFaces().empty());
  RunFor(4500);
  EXPECT_TRUE(b->GetBubble()->IsActive());
  RunFor(700);
  EXPECT_FALSE(b->GetBubble()->IsActive());
  EXPECT_EQ(0u, b->GetBubbleTimer());
  b->ShowChatBubble(face);
  EXPECT_EQ(1u, b->GetBubbleFaces().size());
  RunFor(5200);
  EXPECT_TRUE(b->GetBubbleFaces().empty());
  EXPECT_EQ(0u, b->GetBubbleText()->GetChildCount());
}

TEST_F(PlayerBoardTest, BubblePlacesAndLowAreas) {
  const int32_t ph = Image("PlayerBoardSmall").height;
  const int32_t L = 10, T = 20, W = 1600, H = 900;
  struct Case {
    int32_t position;
    double x, y, textDy;
  } const cases[] = {
      {0, L + W / 2 - 250.0, std::trunc(T + H - ph - 70.0 - 150), -5},
      {1, std::trunc(L + ph + 93.5 + 130), T + H / 2 - 100.0, -5},
      {2, L + W / 2 - 200.0, std::trunc(T + ph + 70.0 + 28), 20},
      {3, std::trunc(L + W - ph - 93.5 - 130), T + H / 2 - 95.0, -5},
  };
  std::vector<CPlayerBoard*> boards;
  for (const Case& c : cases) {
    CPlayerBoard* b = NewBoard(c.position, c.position);
    boards.push_back(b);
    b->ShowChatBubble("hi");
    EXPECT_DOUBLE_EQ(c.x, b->GetBubble()->GetX()) << c.position;
    EXPECT_DOUBLE_EQ(c.y, b->GetBubble()->GetY()) << c.position;
    EXPECT_DOUBLE_EQ(c.textDy, b->GetBubbleText()->GetY() - b->GetBubble()->GetY()) << c.position;
    EXPECT_DOUBLE_EQ(2000.0, b->GetBubble()->GetZ());
  }
  // Under 600 pixels of height a layout hides the bubble, and a new
  // phrase changes nothing (the running time goes on).
  SetViewArea(0, 0, 1000, 599);
  boards[0]->LayoutChatBubble();
  EXPECT_FALSE(boards[0]->GetBubble()->IsActive());
  const uint64_t timer = boards[1]->GetBubbleTimer();
  boards[1]->ShowChatBubble("hi");
  EXPECT_EQ(timer, boards[1]->GetBubbleTimer());
  boards[0]->ShowChatBubble("hi");
  EXPECT_FALSE(boards[0]->GetBubble()->IsActive());
}

TEST_F(PlayerBoardTest, LongPhraseIsCutAtACharacter) {
  CPlayerBoard* b = NewBoard(0, 0);
  // 126 single bytes, then double-byte characters: the work buffer's 127
  // bytes end before the character that would be split.
  std::string text(126, 'a');
  for (int i = 0; i < 10; ++i) text += "\xCE\xD2";
  text += kChatFaceCodes[1];
  b->ShowChatBubble(text);
  EXPECT_TRUE(b->GetBubble()->IsActive());
  EXPECT_TRUE(b->GetBubbleFaces().empty());
}

}  // namespace
