// The course of a hand on the table view: the deal of the game's least
// view, the hand-start lines, plays and passes with their moves, the one
// clock and its walk over the seats, dropped and returning players, a
// seat's cards shown, and hostile records that leave view and card block
// as they were.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/widgets/ImageNumber.h"
#include "rules/PlayRecord.h"
#include "table/view/NumberToChinese.h"
#include "table/view/ReplayBoard.h"
#include "tests/table_view/ViewFixture.h"
#include "tests/table_view/ViewRecords.h"

namespace {

// A card id of the given order (0 = the two) and suit (0..3).
int32_t Card(int32_t order, int32_t suit) {
  // The search stops below 54, so it yields an id of the first deck, and -1 when no id there has
  // the wanted order and suit. The 0 passed to GetCardOrder asks for the plain order; the hand
  // check further down passes 1, which ranks the twos high.
  for (int32_t id = 0; id < 54; ++id) {
    if (GetCardOrder(id, 0) == order && GetCardSuit(id) == suit) return id;
  }
  return -1;
}

// Stands in for the replay board and turns a call into text: the route it came by, the id and the
// byte count. The data pointer is ignored, so tests on it prove routing and length but not the
// payload's content.
struct FakeBoard : ReplayBoard {
  void RecordNotification(int32_t id, const void*, size_t n) override { got.push_back("normal " + std::to_string(id) + " " + std::to_string(n)); }
  void RecordMatchNotification(int32_t id, const void*, size_t n) override { got.push_back("match " + std::to_string(id) + " " + std::to_string(n)); }
  bool OpenReplayFile(const char*) override { return true; }
  void ShowReplayHands() override { got.push_back("hands"); }
  SceneObject* GetBoardObject() override { return nullptr; }
  // Kept in call order, so comparing the whole vector also checks the sequence and that no extra
  // call came.
  std::vector<std::string> got;
};

// Each test starts with a finished deal at a table of four with the own player, user 500, in seat
// 2. Seen from there, seats 2, 3, 0 and 1 take view positions 0, 1, 2 and 3, which is why many
// checks below name a position that differs from the seat.
class ViewHandTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartTable();
    Seat(0, 502, "Left<b>");
    Seat(1, 503, "Top");
    Seat(2, 500, "Me");
    Seat(3, 501, "Right");
    app->Table().tableId = 12;
    app->Table().playerCount = 4;
    CardBlock* block = app->table.GetCardBlock();
    // With 41 cards k stays below 54, so the formula gives the ids 0 to 40; the part that moves on
    // to a second deck would only act from k = 54.
    for (int k = 0; k < 41; ++k) block->header.seatCards[k] = k % 54 + (k >= 54 ? 54 : 0);
    block->header.turnSeconds = 20;
    block->header.cardsPerHand = 41;
    SetViewArea(0, 0, 1000, 700);
    // Seats, card block and view area are all set before this call, since the deal starts from
    // them. At 60 ms a round, 41 rounds take 2460 ms, so the 3000 ms that follow see the deal
    // through.
    view->OnHandStart();
    // The deal: one round of four cards every 60 ms.
    RunFor(3000);
    // The hand start has itself sent a message and written a line. Emptying both lists lets a test
    // count only what its own calls cause.
    app->link.sent.clear();
    app->lines.clear();
  }
  // What a hostile record must not change.
  std::string Snapshot() {
    // The block is taken as raw bytes with an explicit length, so zero bytes don't end the string
    // and a change in any member shows, even one that no test names.
    std::string out(reinterpret_cast<const char*>(app->table.GetCardBlock()), sizeof(CardBlock));
    for (int i = 0; i < view->GetCardIdSpace(); ++i) {
      const CardHandView* c = view->GetCard(i);
      out += std::to_string(c->kind) + "," + std::to_string(c->ownerSeat) + "," + std::to_string(c->index) + "," +
             std::to_string(c->faceUp) + "," + std::to_string(c->cardId) + ";";
    }
    out += std::to_string(view->GetClock()->GetValue()) + "@" + std::to_string(view->GetClock()->GetX());
    for (int p = 0; p < 4; ++p) out += "|" + std::to_string(view->GetBoard(p)->GetTurnMark());
    return out;
  }
};

TEST_F(ViewHandTest, HandStartDealsAndWritesItsLines) {
  app->Room().options = 0x4;
  app->table.GetCardBlock()->header.handCount = 3;
  // This is a second hand start on a table already dealt. The counts of 41 below therefore also
  // show that the new deal replaces the old cards instead of adding to them.
  view->OnHandStart();
  EXPECT_EQ(1, view->IsDealing());
  RunFor(3000);
  EXPECT_EQ(0, view->IsDealing());
  EXPECT_EQ(41u, Cards(2, kWidgetHand).size());
  for (CardHandView* c : Cards(2, kWidgetHand)) {
    EXPECT_EQ(1, c->faceUp);
    EXPECT_EQ(0, c->screenPos);
  }
  for (int s : {0, 1, 3}) {
    auto hand = Cards(s, kWidgetHand);
    ASSERT_EQ(41u, hand.size()) << s;
    EXPECT_EQ(0, hand[0]->faceUp) << s;
    EXPECT_EQ(view->SeatToViewPos(s), hand[0]->screenPos) << s;
  }
  ASSERT_EQ(1u, app->lines.size());
  char base[128];
  // The 3 in the text is the handCount set above, while the silver is read from the table, so the
  // test fixes the line's form but not the amount.
  std::snprintf(base, sizeof(base), "\r\n<size=12>【第3局】基础银：<c=255>%d<>两\r\n", app->table.GetBaseSilver());
  EXPECT_EQ(base, app->lines[0]);
  EXPECT_EQ(std::vector<int32_t>{19840340}, SentGameMessages());
  // The own hand stands highest first from the left (twos rank high).
  auto own = Cards(2, kWidgetHand);
  std::sort(own.begin(), own.end(), [](auto* a, auto* b) { return a->index < b->index; });
  // Suits run from 0 to 3, so a factor of ten lets them decide only between equal orders: order 5
  // with suit 2 gives 52, above 50 for suit 0 and below 60 for the next order.
  auto key = [](int32_t id) { return 10 * GetCardOrder(id, 1) + GetCardSuit(id); };
  for (size_t i = 1; i < own.size(); ++i) {
    EXPECT_GE(key(own[i - 1]->cardId), key(own[i]->cardId));
    EXPECT_LT(own[i - 1]->GetX(), own[i]->GetX());
  }
}

TEST_F(ViewHandTest, MatchRoundLineStandsAlone) {
  app->SetMatchMode(true);
  // Cleared after the mode switch, so that only lines written by the hand start are counted.
  app->lines.clear();
  view->OnHandStart();
  // Round 0: the hand's line as at a normal table.
  EXPECT_EQ(1u, app->lines.size());
  EXPECT_EQ("三", NumberToChinese(3));
  EXPECT_EQ("二十", NumberToChinese(20));
  // Numbers outside the covered range give the letter N instead of a numeral: 20 still has one, 21
  // and -1 do not.
  EXPECT_EQ("N", NumberToChinese(21));
  EXPECT_EQ("N", NumberToChinese(-1));
  EXPECT_EQ("十一", NumberToChinese(11));
}

TEST_F(ViewHandTest, SeatArithmeticForOwnSeatTwo) {
  struct Case {
    int32_t seat, position;
  } cases[] = {{2, 0}, {3, 1}, {0, 2}, {1, 3}, {4, -1}, {-1, -1}};
  // The position is the seat's distance from the own seat, going round at four: seat 1 gives (1 -
  // 2 + 4) % 4 = 3. A seat outside 0 to 3 gives -1 and is not wrapped.
  for (const Case& c : cases) EXPECT_EQ(c.position, view->SeatToViewPos(c.seat)) << c.seat;
  EXPECT_EQ(1, view->ViewPosToSeat(3));
  EXPECT_EQ(-1, view->ViewPosToSeat(4));
  // Unlike the position lookup, the neighbour functions wrap any number: -1 counts as seat 3, so
  // the seat before it is 2 and the one after it is 0.
  EXPECT_EQ(3, view->PrevSeat(0));
  EXPECT_EQ(2, view->PrevSeat(-1));
  EXPECT_EQ(0, view->NextSeat(3));
  EXPECT_EQ(0, view->NextSeat(-1));
  // Seats from a record at the ends of 32 bits go round as any other.
  EXPECT_EQ(2, view->PrevSeat(INT32_MAX));
  // INT32_MAX leaves 3 when divided by four, so the next seat is 0. Adding one before reducing
  // would overflow, as would subtracting one from INT32_MIN in the check below.
  EXPECT_EQ(0, view->NextSeat(INT32_MAX));
  EXPECT_EQ(3, view->PrevSeat(INT32_MIN));
  EXPECT_EQ(1, view->NextSeat(INT32_MIN));
  EXPECT_EQ(0, view->NextViewPos(3));
}

TEST_F(ViewHandTest, PlayedCardsLieByRankThenSuitHighestFirst) {
  // Two fives of different suits: at equal rank the higher suit first.
  const std::vector<int32_t> run = {Card(5, 0), Card(1, 1), Card(3, 2), Card(5, 2), Card(4, 0)};
  // The arguments are the playing seat, the seat next on turn, that seat's seconds, the kind of
  // play and the cards, which are given unsorted on purpose.
  const Record r = Play(3, 2, 15, kPlayRun, run);
  view->OnPlayNotify(r.bytes.data(), r.bytes.size());
  const int32_t* trick = view->GetTrickRecord();
  EXPECT_EQ(3, trick[0]);
  EXPECT_EQ(kPlayRun, trick[1]);
  // The trick record keeps the cards from word 5 on in the order they were sent; only the widgets
  // on the table are sorted.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(run[i], trick[5 + i]) << i;
  const std::vector<int32_t> expect = {Card(5, 2), Card(5, 0), Card(4, 0), Card(3, 2), Card(1, 1)};
  auto played = Cards(3, kWidgetPlayed);
  ASSERT_EQ(5u, played.size());
  std::sort(played.begin(), played.end(), [](auto* a, auto* b) { return a->index < b->index; });
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(expect[i], played[i]->cardId);
    // No time has run since the record, so the cards must be laid straight at their target and not
    // slide there.
    EXPECT_EQ(0, played[i]->moving);
    EXPECT_EQ(played[i]->posX, int32_t(played[i]->GetX()));
  }
  EXPECT_EQ(2, app->table.GetSeatOnTurn());
  EXPECT_EQ(15, view->GetClock()->GetValue());
  // Seat 2 is on turn and is the own seat, so the mark is on board 0. Its 15 seconds are also
  // stored in its play record, from which the clock can be set again when a player returns.
  EXPECT_EQ(1, view->GetBoard(0)->GetTurnMark());
  EXPECT_EQ(15, view->GetSeatPlayRecord(2)[0]);
}

TEST_F(ViewHandTest, CardsOutRetireThePlaysOfTheSeatsTheTurnPasses) {
  // Seats 2 and 1 have cards on the table (laid while the clock did not
  // follow the trick); then the cards are out and the turn is at seat 3.
  for (int s : {1, 2}) {
    const Record r = Play(s, s - 1 < 0 ? 3 : s - 1, 15, kPlaySingle, {Card(s + 3, 0)});
    // The turn is put on the playing seat before each play, so that the first play is still lying
    // when the second arrives; the two size checks below confirm this before the real step.
    app->table.SetSeatOnTurn(s);
    view->OnPlayNotify(r.bytes.data(), r.bytes.size());
  }
  // Bit 0x100 says that the cards are out. The setup leaves it clear, and the clearing of old
  // plays tested here depends on it.
  app->table.SetTableFlags(0x101);
  app->table.SetSeatOnTurn(3);
  // The turn goes from seat 3 past seat 2 to seat 1. Both the seat passed over and the seat now on
  // turn lose their old plays, while the card just played by seat 3 stays.
  const Record r3 = Play(3, 1, 15, kPlaySingle, {Card(9, 1)});
  ASSERT_EQ(1u, Cards(1, kWidgetPlayed).size());
  ASSERT_EQ(1u, Cards(2, kWidgetPlayed).size());
  view->OnPlayNotify(r3.bytes.data(), r3.bytes.size());
  EXPECT_EQ(1u, Cards(3, kWidgetPlayed).size());
  EXPECT_EQ(0u, Cards(2, kWidgetPlayed).size());
  EXPECT_EQ(0u, Cards(1, kWidgetPlayed).size());
  EXPECT_EQ(1, app->table.GetSeatOnTurn());
  for (int p = 0; p < 4; ++p) EXPECT_EQ(view->ViewPosToSeat(p) == 1 ? 1 : 0, view->GetBoard(p)->GetTurnMark()) << p;
}

TEST_F(ViewHandTest, PassThatEndsTheTrickClearsTheTable) {
  const Record play = Play(3, 2, 15, kPlayPair, {Card(6, 0), Card(6, 1)});
  view->OnPlayNotify(play.bytes.data(), play.bytes.size());
  // Seat 2 passes, seat 1 is next with 12 seconds, and the third argument, 1, marks the end of the
  // trick.
  const Record pass = Pass(2, 1, 1, 12);
  view->OnPassNotify(pass.bytes.data(), pass.bytes.size());
  // A seat of -1 in the trick record means that there is no play to beat, so the seat on turn
  // leads.
  EXPECT_EQ(-1, view->GetTrickRecord()[0]);
  EXPECT_TRUE(Cards(3, kWidgetPlayed).empty());
  EXPECT_EQ(1, app->table.GetSeatOnTurn());
  EXPECT_EQ(12, view->GetClock()->GetValue());
}

TEST_F(ViewHandTest, LastPlayOfTheHandMovesNoClock) {
  app->table.SetSeatOnTurn(3);
  // A next seat of -1 is valid for a play and means that nobody follows. A pass with the same
  // value is refused, as the table of malformed records below shows.
  const Record r = Play(3, -1, 0, kPlaySingle, {Card(7, 2)});
  // The planted 9 would be overwritten if the record's 0 seconds were stored for a seat; finding
  // it again shows that the step was skipped.
  view->GetSeatPlayRecord(3)[0] = 9;
  view->OnPlayNotify(r.bytes.data(), r.bytes.size());
  EXPECT_EQ(3, app->table.GetSeatOnTurn());
  EXPECT_EQ(9, view->GetSeatPlayRecord(3)[0]);
  EXPECT_EQ(1u, Cards(3, kWidgetPlayed).size());
}

TEST_F(ViewHandTest, HostileRecordsLogAndChangeNothing) {
  // The cases cover records too short for their header, seats outside 0 to 3, and counts that are
  // negative, above the limit or larger than the words that follow, such as a play that claims
  // nine cards and carries one.
  struct Case {
    const char* name;
    void (CardTableView::*op)(const void*, size_t);
    Record record;
  } cases[] = {
      {"play short", &CardTableView::OnPlayNotify, Record(10)},
      {"play seat 4", &CardTableView::OnPlayNotify, Play(4, 2, 15, kPlaySingle, {Card(3, 0)})},
      {"play seat -1", &CardTableView::OnPlayNotify, Play(-1, 2, 15, kPlaySingle, {Card(3, 0)})},
      {"play next 7", &CardTableView::OnPlayNotify, Play(3, 7, 15, kPlaySingle, {Card(3, 0)})},
      {"play 65 cards", &CardTableView::OnPlayNotify, Play(3, 2, 15, kPlaySingle, {}).W(15, 65)},
      {"play length past payload", &CardTableView::OnPlayNotify, Play(3, 2, 15, kPlaySingle, {Card(3, 0)}).W(15, 9)},
      {"play negative length", &CardTableView::OnPlayNotify, Play(3, 2, 15, kPlaySingle, {}).W(15, -3)},
      {"pass short", &CardTableView::OnPassNotify, Record(4)},
      {"pass seat 9", &CardTableView::OnPassNotify, Pass(9, 1, 0, 10)},
      {"pass next -1", &CardTableView::OnPassNotify, Pass(2, -1, 1, 10)},
      {"seat cards short", &CardTableView::ShowSeatCards, Record(2)},
      {"seat cards seat 8", &CardTableView::ShowSeatCards, Record(3).W(1, 8).W(2, 0)},
      {"seat cards 65", &CardTableView::ShowSeatCards, Record(3).W(1, 3).W(2, 65)},
      {"seat cards past payload", &CardTableView::ShowSeatCards, Record(3).W(1, 3).W(2, 4)},
      {"message short", &CardTableView::OnGameMessage, Record(3)},
      {"message length past payload", &CardTableView::OnGameMessage, Message(19840324, {1}).W(4, 40)},
      {"message negative length", &CardTableView::OnGameMessage, Message(19840324, {1}).W(4, -4)},
      {"seat message without seat", &CardTableView::OnGameMessage, Message(19840324, {})},
      {"seat message seat 5", &CardTableView::OnGameMessage, Message(19840324, {5})},
      {"auto-play seat -2", &CardTableView::OnGameMessage, Message(19840329, {-2})},
      {"turn short", &CardTableView::OnTurnNotify, Record(1)},
  };
  for (const Case& c : cases) {
    // Taken anew for each case, so a record that does change something fails under its own name
    // and doesn't spoil the cases after it. The log capture is also new each time, so an earlier
    // message can't satisfy a later check.
    const std::string before = Snapshot();
    LogCapture log;
    (view->*c.op)(c.record.bytes.data(), c.record.bytes.size());
    EXPECT_NE("", log.Text()) << c.name;
    EXPECT_NE(std::string::npos, log.Text().find("dropped")) << c.name << ": " << log.Text();
    EXPECT_EQ(before, Snapshot()) << c.name;
    EXPECT_TRUE(app->lines.empty()) << c.name;
    EXPECT_TRUE(app->link.sent.empty()) << c.name;
  }
}

TEST_F(ViewHandTest, NullRecordsAreDropped) {
  void (CardTableView::*ops[])(const void*, size_t) = {
      &CardTableView::OnPlayNotify, &CardTableView::OnPassNotify, &CardTableView::ShowSeatCards,
      &CardTableView::OnGameMessage, &CardTableView::OnTurnNotify};
  const std::string before = Snapshot();
  // Only the state is compared here, not the log; a handler that read the null pointer would end
  // the test run.
  for (auto op : ops) (view->*op)(nullptr, 0);
  EXPECT_EQ(before, Snapshot());
}

TEST_F(ViewHandTest, OneClockAfterTheNetworkFailurePath) {
  view->RefreshSeatControls();
  view->RefreshSeatControls();
  view->StartClock();
  view->GetClock()->SetValue(20);
  // Three ticks fit into 3050 ms, with 50 ms to spare, so one timer brings 20 down to 17. If the
  // repeated calls had left a second one running, the value would fall faster.
  RunFor(3050);
  EXPECT_EQ(17, view->GetClock()->GetValue());
}

TEST_F(ViewHandTest, DroppedAndReturningPlayers) {
  // The own seat dropped: the client says it is here, nothing shows.
  view->OnSeatOffline(500);
  EXPECT_EQ(std::vector<int32_t>{19840325}, SentGameMessages());
  EXPECT_TRUE(app->lines.empty());
  EXPECT_EQ(0, view->GetBoard(0)->IsOffline());
  // A looker-on's drop changes nothing.
  view->OnSeatOffline(999);
  EXPECT_TRUE(app->lines.empty());
  // Another seat: the line with the escaped name and the mark.
  view->OnSeatOffline(502);
  ASSERT_EQ(1u, app->lines.size());
  // Each angle bracket of the name gets a # before it, so that the chat line shows it as text and
  // doesn't read it as a tag.
  EXPECT_EQ(" <z=zq系统通知> <c=4953725>Left#<b#>掉线了!\r\n", app->lines[0]);
  const int32_t left = view->SeatToViewPos(0);
  EXPECT_EQ(1, view->GetBoard(left)->IsOffline());
  // Back in the game, for a seat without the mark nothing happens.
  app->lines.clear();
  // This message names the seat and not the user. Seat 3 was never marked offline, so its return
  // writes no line.
  const Record back3 = Message(19840324, {3});
  view->OnGameMessage(back3.bytes.data(), back3.bytes.size());
  EXPECT_TRUE(app->lines.empty());
  app->table.SetSeatOnTurn(0);
  // With seat 0 on turn, its return must set the clock from the seconds kept in its play record,
  // hence a value that the clock doesn't otherwise hold.
  view->GetSeatPlayRecord(0)[0] = 11;
  const Record back0 = Message(19840324, {0});
  view->OnGameMessage(back0.bytes.data(), back0.bytes.size());
  ASSERT_EQ(1u, app->lines.size());
  EXPECT_EQ(" <z=zq系统通知> <c=16150832>Left#<b#>重新回到了游戏!\r\n", app->lines[0]);
  EXPECT_EQ(0, view->GetBoard(left)->IsOffline());
  EXPECT_EQ(11, view->GetClock()->GetValue());
}

TEST_F(ViewHandTest, SeatCardsShowWhenTheCountMatches) {
  std::vector<int32_t> ids;
  for (int k = 0; k < 41; ++k) ids.push_back(k);
  Record r(3 + 41);
  // Word 1 is the seat, word 2 the count, and the card ids start at word 3.
  r.W(1, 3).W(2, 41);
  for (int k = 0; k < 41; ++k) r.W(3 + k, ids[k]);
  view->ShowSeatCards(r.bytes.data(), r.bytes.size());
  auto hand = Cards(3, kWidgetHand);
  ASSERT_EQ(41u, hand.size());
  for (auto* c : hand) EXPECT_EQ(1, c->faceUp);
  // A count that differs from the hand leaves it as it was.
  Record wrong(3 + 2);
  // This record is well formed, but it names two cards for seat 1, which holds 41, so the hand
  // stays face down.
  wrong.W(1, 1).W(2, 2).W(3, 5).W(4, 6);
  view->ShowSeatCards(wrong.bytes.data(), wrong.bytes.size());
  for (auto* c : Cards(1, kWidgetHand)) EXPECT_EQ(0, c->faceUp);
}

TEST_F(ViewHandTest, ReadyLinesEscapeTheName) {
  view->OnSeatStarted(0);
  ASSERT_EQ(1u, app->lines.size());
  EXPECT_EQ("<c=8421504> Left#<b#> 已经开始\r\n", app->lines[0]);
  // The own seat writes no ready line, nor does seat 6, which is not at the table; the count
  // therefore stays at one.
  view->OnSeatStarted(2);
  EXPECT_EQ(1u, app->lines.size());
  view->OnSeatStarted(6);
  EXPECT_EQ(1u, app->lines.size());
}

TEST_F(ViewHandTest, ReplayFeedReachesTheBoardOnlyWhenThereIsOne) {
  // No board is set yet, so this call must pass without effect; the expected list has no entry for
  // it.
  view->RecordNotification(221170, "x", 1);
  FakeBoard board;
  view->SetReplayBoard(&board);
  view->RecordNotification(221170, "x", 1);
  app->SetMatchMode(true);
  view->RecordNotification(211040, "xy", 2);
  // The board is local to this test while the view belongs to the fixture and outlives it, so the
  // view must let go of the pointer before the board is destroyed.
  view->SetReplayBoard(nullptr);
  EXPECT_EQ((std::vector<std::string>{"normal 221170 1", "match 211040 2"}), board.got);
}

TEST_F(ViewHandTest, PlayBeginsFiveSecondsAfterTheBombs) {
  view->OnBombShown(nullptr, 0);
  // Longer than the five seconds, so a countdown wrongly started by the empty record would have
  // set the flag by now.
  RunFor(6000);
  EXPECT_EQ(0, app->table.GetTableFlags() & 0x100) << "a bombs record without its body";
  std::vector<int32_t> shown(80, -1);
  // The size is given in bytes, four for each of the 80 words.
  view->OnBombShown(shown.data(), shown.size() * 4);
  RunFor(4900);
  EXPECT_EQ(0, app->table.GetTableFlags() & 0x100);
  // Brings the total to 5100 ms, so the two checks enclose the five-second mark from both sides.
  RunFor(200);
  // The whole value is compared here, so bit 0x1, the hand in play, must be set along with 0x100.
  EXPECT_EQ(0x101, app->table.GetTableFlags());
  EXPECT_TRUE(view->GetClock()->IsActive());
}

}  // namespace
