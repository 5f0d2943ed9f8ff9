// The score area on the real view, fed with fixture hand results (211080)
// and play bodies (221170): the chat lines of a hand's scores, the result
// box after 30 ms and the bird-king box after 2000 ms with their rows read
// back as pixels, points or silver, the table pool with its won-card list
// and the flying points, and bodies that do not fit.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageNumber.h"
#include "table/view/CCardHand.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/CScoreArea.h"
#include "tests/table_view/ViewFixture.h"

namespace {

// An area of the test's own over boards of its own, beside the view's: the
// area alone, whatever the view does around it.
class TestScoreArea : public CScoreArea {
 public:
  CPlayerBoard* boards[4] = {};

 protected:
  CPlayerBoard* BoardAt(int32_t position) const override {
    return position >= 0 && position < 4 ? boards[position] : nullptr;
  }
};

// A play body of notification 221170: the play record from word 12.
std::vector<int32_t> PlayBody(std::vector<int32_t> cards) {
  std::vector<int32_t> body(16 + cards.size(), 0);
  body[12] = 1;
  body[15] = static_cast<int32_t>(cards.size());
  for (size_t i = 0; i < cards.size(); ++i) body[16 + i] = cards[i];
  return body;
}

class ScoreAreaTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    InstallCardCallbacks(DefaultCardCallbacks());
    StartTable();
    SetViewArea(0, 0, 1600, 900);
    Seat(0, 500, "A", 3);
    Seat(1, 501, "ABCDEFGHIJKLMNOPQRS", 4);
    Seat(2, 502, "Me", 5);
    Seat(3, 503, "<c=1>x", 6);
    area = new TestScoreArea();
    view->Attach(area);
    area->Create(view);
    for (int p = 0; p < 4; ++p) {
      CPlayerBoard* b = new CPlayerBoard();
      view->Attach(b);
      b->Create(p);
      b->SetSeat(view->ViewPosToSeat(p));
      b->Layout();
      area->boards[p] = b;
    }
    for (int i = 0; i < kSecondPoolCards; ++i) {
      pool[i] = new CCardHand();
      view->Attach(pool[i]);
      pool[i]->kind = kWidgetSecondPool;
    }
    area->SetSecondPool(pool, kSecondPoolCards);
    area->playVoice = [this](int32_t seat, const char* text) {
      voices.push_back(std::to_string(seat) + ":" + text);
    };
    area->Layout();
  }
  HandResultRecord Result() {
    HandResultRecord r{};
    const int32_t points[4] = {0, -12, 5, 7};
    for (int s = 0; s < 4; ++s) {
      r.pointResult[s] = points[s];
      r.silverResult[s] = points[s] * 1000;
      r.trickPoints[s] = 10 * s;
      for (int k = 0; k < kHandCards; ++k) r.cardsLeft[s][k] = -1;
    }
    r.nextBaseScore = 3;
    r.nextSilverPerPoint = 400;
    return r;
  }
  void Load(const HandResultRecord& r) { ASSERT_TRUE(app->table.LoadHandResult(&r, sizeof r)); }
  // Pixels of the box canvas in a rectangle.
  static std::vector<uint32_t> Region(const CanvasObject* c, int32_t x, int32_t y, int32_t w, int32_t h) {
    std::vector<uint32_t> px;
    for (int32_t j = y; j < y + h; ++j) {
      for (int32_t i = x; i < x + w; ++i) px.push_back(c->GetPixel(i, j));
    }
    return px;
  }
  CardBlock* Block() { return app->table.GetCardBlock(); }

  TestScoreArea* area = nullptr;
  CCardHand* pool[kSecondPoolCards] = {};
  std::vector<std::string> voices;
};

TEST_F(ScoreAreaTest, HandScoresGoToTheChatWithPaddedEscapedNames) {
  Load(Result());
  area->ShowHandScores();
  const std::string other = std::to_string(0x232323);
  ASSERT_EQ(7u, app->lines.size());
  EXPECT_EQ("", app->lines[0]);
  EXPECT_EQ(" <c=0><size=14>===本局得分===\r\n", app->lines[1]);
  EXPECT_EQ(" <c=" + other + ">[A]" + std::string(18, ' ') + "<c=" + other + ">+0分\r\n", app->lines[2]);
  // A 19-byte name is followed by no spaces; a negative result has no plus.
  EXPECT_EQ(" <c=" + other + ">[ABCDEFGHIJKLMNOPQRS]<c=" + other + ">-12分\r\n", app->lines[3]);
  EXPECT_EQ(" <c=255>[Me]" + std::string(17, ' ') + "<c=255>+5分\r\n", app->lines[4]);
  // A name with markup is escaped for the chat.
  EXPECT_EQ(std::string::npos, app->lines[5].find("[<c=1>x]"));
  EXPECT_NE(std::string::npos, app->lines[5].find("<c=" + other + ">+7分\r\n"));
  EXPECT_EQ("\r\n", app->lines[6]);
  // The boards and the seats' records take the result's board scores.
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(10 * s, Block()->seats[s].trickPoints) << s;
    if (s > 0) {
      EXPECT_EQ(10 * s, area->boards[view->SeatToViewPos(s)]->GetScoreNumber()->GetValue());
    }
  }
}

// The boxes come through the view: the delayed show reaches the view,
// which has its own area show its box.
TEST_F(ScoreAreaTest, PlainBoxAfter30MsBirdKingBoxAfter2000Ms) {
  CScoreArea* area = view->GetScoreArea();
  ASSERT_NE(area, nullptr);
  area->playVoice = [this](int32_t seat, const char* text) {
    voices.push_back(std::to_string(seat) + ":" + text);
  };
  Load(Result());
  area->ShowHandScores();
  CanvasObject* plain = area->PlainBox().GetCanvas();
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->IsActive());
  // 30 ms, and the ticks that deliver the event.
  RunFor(100);
  EXPECT_TRUE(plain->IsActive());
  RunFor(3000);
  EXPECT_DOUBLE_EQ(450.0, plain->GetY());
  EXPECT_DOUBLE_EQ(800.0, plain->GetX());
  EXPECT_TRUE(voices.empty());
  area->HideResultBoxes();

  HandResultRecord r = Result();
  r.abandoned = 1;
  r.jokerCount[1] = 1;
  Load(r);
  area->ShowHandScores();
  CanvasObject* bird = area->BirdKingBox().GetCanvas();
  EXPECT_TRUE(area->GetBirdKingBanner()->IsActive());
  EXPECT_DOUBLE_EQ(450 - 30.0, area->GetBirdKingBanner()->GetY());
  ASSERT_EQ(1u, voices.size());
  EXPECT_EQ("1:哎，鸟王了", voices[0]);
  PictureObject* mark = view->GetGameBoard(view->SeatToViewPos(1))->GetFinishPicture();
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->IsActive());
  RunFor(1900);
  EXPECT_FALSE(bird->IsActive());
  EXPECT_FALSE(plain->IsActive());
  RunFor(200);
  EXPECT_TRUE(bird->IsActive());
  EXPECT_FALSE(plain->IsActive());
}

TEST_F(ScoreAreaTest, RowsStandInTheirOrderWithTheirNamesAndValues) {
  HandResultRecord r = Result();
  Load(r);
  CanvasObject* box = area->ShowResultBox();
  ASSERT_NE(box, nullptr);
  RunFor(3000);
  // Rows: the own seat 2, its partner 0, then 1 and 3; avatars at the left.
  const int32_t order[4] = {2, 0, 1, 3};
  for (int row = 0; row < 4; ++row) {
    CanvasObject* avatar = area->PlainBox().GetAvatarCanvas(row);
    EXPECT_DOUBLE_EQ(box->GetLeft() + 35, avatar->GetX()) << row;
    EXPECT_DOUBLE_EQ(box->GetTop() + 94 + 40 * row, avatar->GetY()) << row;
    const EventRecord* enter = avatar->FindSubscription(19840325);
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(kEvResultAvatarEnter, enter->code);
    EXPECT_EQ(app->SeatRecord(order[row])->word19, enter->param) << row;
  }
  // The names: without them every row's name cell is bare.
  const auto named = Region(box, 58, 87, 100, 160);
  for (int s = 0; s < 4; ++s) Seat(s, 500 + s, "", 3 + s);
  area->ShowResultBox();
  const auto bare = Region(box, 58, 87, 100, 160);
  for (int row = 0; row < 4; ++row) {
    bool changed = false;
    for (int32_t j = 40 * row; j < 40 * row + 14; ++j) {
      for (int32_t i = 0; i < 100; ++i) changed |= named[size_t(j) * 100 + i] != bare[size_t(j) * 100 + i];
    }
    EXPECT_TRUE(changed) << "row " << row;
  }
  // Silver in rooms with option 4: the value cells change.
  const auto points = Region(box, 430, 80, 80, 160);
  app->Room().options = 0x4;
  area->ShowResultBox();
  EXPECT_NE(points, Region(box, 430, 80, 80, 160));
}

TEST_F(ScoreAreaTest, WinMarkFollowsTheOwnResultPointsInTheBirdKingBox) {
  struct Case {
    int32_t points, silver;
    bool option4;
    ResultBoxKind kind;
    bool won;
  } const cases[] = {
      {5, 5, false, ResultBoxKind::kPlain, true},
      {0, 0, false, ResultBoxKind::kPlain, false},
      {-3, 200, true, ResultBoxKind::kPlain, true},
      {-3, 200, true, ResultBoxKind::kBirdKing, false},
      {4, -100, true, ResultBoxKind::kBirdKing, true},
  };
  std::vector<uint32_t> won[2], lost[2];
  for (const Case& c : cases) {
    HandResultRecord r = Result();
    r.pointResult[2] = c.points;
    r.silverResult[2] = c.silver;
    Load(r);
    app->Room().options = c.option4 ? 0x4 : 0;
    const bool plain = c.kind == ResultBoxKind::kPlain;
    CanvasObject* box = plain ? area->ShowResultBox() : area->ShowBirdKingResultBox();
    ASSERT_NE(box, nullptr);
    const auto mark = Region(box, 456, 238, 30, 20);
    auto& same = c.won ? won[plain] : lost[plain];
    auto& other = c.won ? lost[plain] : won[plain];
    if (!same.empty()) {
      EXPECT_EQ(same, mark) << c.points << "/" << c.silver;
    }
    if (!other.empty()) {
      EXPECT_NE(other, mark) << c.points << "/" << c.silver;
    }
    same = mark;
  }
}

TEST_F(ScoreAreaTest, PoolGrowsByCountingCardsAndGoesToTheWinner) {
  // Card ids: face 5 is worth 5, 10 and K 10 (ids by point: 1 = "2").
  const int32_t five = 3, ten = 8, king = 11, three = 1;
  ASSERT_EQ(5, GetCardScore(five));
  ASSERT_EQ(10, GetCardScore(ten));
  ASSERT_EQ(10, GetCardScore(king));
  ASSERT_EQ(0, GetCardScore(three));
  auto body = PlayBody({five, ten, three});
  EXPECT_EQ(15, area->AddToTablePool(body.data(), body.size() * 4));
  body = PlayBody({king});
  EXPECT_EQ(10, area->AddToTablePool(body.data(), body.size() * 4));
  EXPECT_EQ(25, Block()->tablePoints);
  EXPECT_EQ(3, Block()->tableCardCount);
  area->ShowTablePool();
  EXPECT_TRUE(area->GetPoolNumber()->IsActive());
  RunFor(1000);
  EXPECT_EQ(25, area->GetPoolNumber()->GetValue());

  // Seat 3 (view position 1) wins the round.
  area->AwardTablePool(3);
  EXPECT_EQ(25, Block()->seats[3].trickPoints);
  EXPECT_EQ(0, Block()->tablePoints);
  EXPECT_EQ(0, Block()->tableCardCount);
  EXPECT_EQ(kNoCard, Block()->tableCards[0]);
  EXPECT_FALSE(area->GetPoolNumber()->IsActive());
  ASSERT_EQ(3, Block()->header.collectedCount);
  EXPECT_EQ(3, Block()->header.collected[2].seat);
  EXPECT_EQ(king, Block()->header.collected[2].card);
  // The won cards fill the second pool, never drawn.
  EXPECT_EQ(ten, pool[1]->cardId);
  EXPECT_EQ(1, pool[1]->screenPos);
  EXPECT_EQ(3, pool[1]->count);
  EXPECT_EQ(1, pool[1]->index);
  EXPECT_EQ(-1, pool[3]->cardId);
  EXPECT_FALSE(pool[1]->IsActive());
  // The points fly up from the winner's side and fade.
  CanvasObject* gain = area->GetScoreGain();
  ASSERT_NE(gain, nullptr);
  EXPECT_TRUE(gain->IsActive());
  const BoardPoint target = area->GetScoreTarget(1);
  EXPECT_DOUBLE_EQ(400.0, target.x);
  EXPECT_DOUBLE_EQ(450 + 30.0, target.y);
  RunFor(3000);
  EXPECT_FALSE(gain->IsActive());
  EXPECT_DOUBLE_EQ(target.y - 60, gain->GetY());
  EXPECT_EQ(25, area->boards[1]->GetScoreNumber()->GetValue());
}

// The view's own pool operations work on its area: the seat's points
// grow and fly from that seat's side of the table.
TEST_F(ScoreAreaTest, TheViewAwardsThePoolToTheSeatAndTheGainFliesFromItsSide) {
  CScoreArea* own = view->GetScoreArea();
  ASSERT_NE(own, nullptr);
  Block()->tablePoints = 15;
  view->AwardTablePool(3);
  EXPECT_EQ(15, Block()->seats[3].trickPoints);
  EXPECT_EQ(0, Block()->tablePoints);
  CanvasObject* gain = own->GetScoreGain();
  ASSERT_NE(gain, nullptr);
  EXPECT_TRUE(gain->IsActive());
  EXPECT_DOUBLE_EQ(own->GetScoreTarget(view->SeatToViewPos(3)).x, gain->GetX());
  view->AnimateScoreGain(2, 7);
  EXPECT_DOUBLE_EQ(own->GetScoreTarget(2).x, gain->GetX());
  EXPECT_DOUBLE_EQ(own->GetScoreTarget(2).y, gain->GetY());
}

TEST_F(ScoreAreaTest, AnEmptyPoolStillClearsTheRoundAndTheWonListStopsAt36) {
  Block()->header.collectedCount = 35;
  for (int k = 0; k < 35; ++k) Block()->header.collected[k] = {0, 8};
  Block()->tableCards[0] = 3;
  Block()->tableCards[1] = 5;
  Block()->tableCardCount = 2;
  Block()->tablePoints = 0;
  area->AwardTablePool(1);
  EXPECT_EQ(0, Block()->seats[1].trickPoints);
  EXPECT_EQ(nullptr, area->GetScoreGain());
  EXPECT_EQ(36, Block()->header.collectedCount);
  EXPECT_EQ(0, Block()->tableCardCount);
  // A full round list takes no more cards.
  Block()->tableCardCount = 36;
  auto body = PlayBody({3});
  EXPECT_EQ(5, area->AddToTablePool(body.data(), body.size() * 4));
  EXPECT_EQ(36, Block()->tableCardCount);
}

TEST_F(ScoreAreaTest, BadBodiesAndValuesAreDroppedWithALogLine) {
  LogCapture log;
  const CardBlock before = *Block();
  auto body = PlayBody({4, 8});
  struct Case {
    const char* what;
    std::vector<int32_t> body;
    size_t bytes;
  } cases[] = {
      {"short", body, 60},
      {"length past the body", body, body.size() * 4 - 4},
      {"negative length", body, body.size() * 4},
      {"length over 64", body, body.size() * 4},
  };
  cases[2].body[15] = -1;
  cases[3].body[15] = 65;
  for (const Case& c : cases) {
    EXPECT_EQ(0, area->AddToTablePool(c.body.data(), c.bytes)) << c.what;
  }
  EXPECT_EQ(0, std::memcmp(&before, Block(), sizeof before));
  area->AwardTablePool(4);
  area->AwardTablePool(-1);
  EXPECT_EQ(0, std::memcmp(&before, Block(), sizeof before));
  // A won-card count out of range from a snapshot shows nothing.
  Block()->header.collectedCount = 99;
  area->ShowWonScoreCards();
  EXPECT_EQ(-1, pool[0]->cardId);
  const std::string text = log.Text();
  EXPECT_NE(std::string::npos, text.find("score area: play of 60 bytes for the pool; dropped"));
  EXPECT_NE(std::string::npos, text.find("score area: play of 65 cards"));
  EXPECT_NE(std::string::npos, text.find("score area: round won by seat 4; dropped"));
  EXPECT_NE(std::string::npos, text.find("score area: won-card count 99; none shown"));
}

}  // namespace
