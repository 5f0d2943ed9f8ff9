// The match screens on a scripted match: the countdown, the waiting and
// sign-up boards, the begin sequence and its request, rounds and tables
// still playing, the end notices through the event queue in the server's
// order, the result board and the state boards; short payloads dropped.
#include <cstring>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/EventQueue.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageText.h"
#include "client/MatchRecords.h"
#include "tests/engine_core/RefusingFactory.h"
#include "tests/table_frame/FrameFixture.h"

namespace {

// Drives a frame through the stages of a match without a server: each test sets fields of the fake
// host or the frame's match state, calls the frame or clicks its buttons, and lets simulated time
// run. Results are read back from the frame's texts and boards, from the request codes collected
// in the host and from the desktop's call log. Host settings that decide which parts are built
// must stand before Start, while the countdown is written afterwards into the state the frame then
// owns. Waits are chosen just short of or just past a delay, so changing a delay in the frame
// means changing them too.
class FrameMatchTest : public FrameTest {
 protected:
  // The match flag goes in before Start, since a frame started without it has no event queue, wait
  // animation or sign-up button. Requests are cleared last, so a test sees just those it causes
  // itself.
  void StartMatch(int32_t countdown) {
    host.match = true;
    Start(1280, 700);
    frame->Match().countdown = countdown;
    host.requests.clear();
  }
  // Joins the request codes in sending order with one space between them, so one comparison checks
  // count, order and content; no request gives an empty string.
  std::string Requests() const {
    std::string out;
    for (const std::string& s : host.requests) out += (out.empty() ? "" : " ") + s;
    return out;
  }
};

// The text and the button state are those after one tick, so they belong to before - 1.
struct CountdownCase {
  int32_t before;
  const char* text;
  bool giveUpShown;
};

// Leading units that are zero drop out while later ones stay: 90061 ticks to 90060 = 86400 + 3600
// + 60, one day, one hour, one minute and 0 seconds; 3600 ticks to 3599 and loses its hours. The
// button is hidden from 60 seconds left downwards, which the row starting at 61 reaches.
const CountdownCase kCountdowns[] = {
    {90061, "比赛倒计时:1天1小时1分0秒", true},
    {3725, "比赛倒计时:1小时2分4秒", true},
    {3600, "比赛倒计时:59分59秒", true},
    {61, "比赛倒计时:1分0秒", false},
    {60, "比赛倒计时:59秒", false},
    {1, "比赛倒计时:0秒", false},
};

TEST_F(FrameMatchTest, CountdownTextAndTheGiveUpButtonInTheLastMinute) {
  StartMatch(0);
  ImageButton* giveUp = frame->GetGiveUpButton();
  ASSERT_NE(nullptr, giveUp);
  for (const CountdownCase& c : kCountdowns) {
    frame->Match().countdown = c.before;
    // Shown again before each tick, because a row that hides the button would otherwise decide the
    // result of the next one.
    giveUp->Activate();
    frame->TickMatchCountdown();
    EXPECT_EQ(c.before - 1, frame->Match().countdown) << c.before;
    EXPECT_EQ(c.text, frame->CountdownString()) << c.before;
    EXPECT_EQ(c.giveUpShown, giveUp->IsActive() != 0) << c.before;
  }
}

// The waiting screen ticks once at once, so 5 reads 4 before any time has run. Four more ticks fit
// into the 4500 ms and reach 0; the further 3000 ms would give negative values if the timer went
// on counting.
TEST_F(FrameMatchTest, FiveSecondsTickToZeroAndStay) {
  StartMatch(5);
  frame->ShowMatchWaiting();
  EXPECT_EQ("比赛倒计时:4秒", frame->CountdownString());
  RunFor(4500);
  EXPECT_EQ(0, frame->Match().countdown);
  EXPECT_EQ("比赛倒计时:0秒", frame->CountdownString());
  RunFor(3000);
  EXPECT_EQ(0, frame->Match().countdown) << "no tick below zero";
}

// The immediate tick takes 30 to 29, which is inside the last minute and hides the button, yet the
// waiting screen leaves it shown. The next tick, a second later, hides it for good.
TEST_F(FrameMatchTest, WaitingAtThirtySecondsShowsGiveUpUntilTheNextTick) {
  StartMatch(30);
  frame->ShowMatchWaiting();
  EXPECT_TRUE(frame->GetGiveUpButton()->IsActive()) << "shown again after the first tick hid it";
  RunFor(1100);
  EXPECT_FALSE(frame->GetGiveUpButton()->IsActive());
}

// The line depends on the host having a standing for the player. ShowMatchWaiting brings the same
// line as ShowMatchWelcome, which is why exactly one is expected after it. Level 3 appears as 4 in
// the picture tag, the level being risen to.
TEST_F(FrameMatchTest, WelcomeLineNamesThePointsStillNeeded) {
  StartMatch(100);
  frame->ShowMatchWelcome();
  EXPECT_TRUE(host.lines.empty()) << "no own match record: no line";
  host.hasStanding = true;
  host.standingNeeded = 120;
  host.standingLevel = 3;
  frame->ShowMatchWaiting();
  ASSERT_EQ(1u, host.lines.size());
  EXPECT_EQ(" <z=zq系统通知><c=527845> 欢迎加入比赛,您还需要获得:\r\n<c=16711680>120段位分<c=527845>升入"
            "<z=bit_Duan,4><m=kjf加油>\r\n",
            host.lines[0]);
  host.standingNeeded = -5;
  frame->ShowMatchWelcome();
  EXPECT_NE(std::string::npos, host.lines[1].find(">-5段位分")) << "not clamped";
}

// A countdown already at 0 does not go through the tick's wording, which would give just the
// seconds; all three units are written out instead.
TEST_F(FrameMatchTest, ZeroCountdownShowsTheFixedText) {
  StartMatch(0);
  frame->ShowMatchWaiting();
  EXPECT_EQ("比赛倒计时:0时0分0秒", frame->CountdownString());
}

// The second click falls into the 5 seconds in which the button ignores input, so one request goes
// out. The wait of 5200 ms passes that limit by a small margin.
TEST_F(FrameMatchTest, DoubleSignUpSendsOneRequest) {
  StartMatch(100);
  frame->Match().feeKind = 2;
  frame->Match().feeAmount = 500;
  frame->ShowSignUpBoard();
  Settle();
  EXPECT_EQ("报名费500通宝\r\n", frame->FeeString());
  ImageButton* signUp = frame->GetSignUpButton();
  ASSERT_TRUE(signUp->IsActive());
  const int32_t x = static_cast<int32_t>(signUp->GetX()), y = static_cast<int32_t>(signUp->GetY());
  Click(x, y);
  Click(x, y);
  EXPECT_EQ("201231", Requests());
  RunFor(5200);
  Click(x, y);
  EXPECT_EQ("201231 201231", Requests()) << "the button takes clicks again after 5 seconds";
}

// The steps build on each other: kind 3 has no text, kind 1 writes the amount in 两, and the last
// call must change nothing. Kind 2 would write 通宝, so the old 10两 shows that amount 0 skips the
// whole update, unit included.
TEST_F(FrameMatchTest, FeeKindsAndAmountZero) {
  StartMatch(100);
  frame->Match().feeKind = 3;
  frame->Match().feeAmount = 10;
  frame->ShowSignUpBoard();
  EXPECT_EQ("", frame->FeeString());
  frame->Match().feeKind = 1;
  frame->ShowSignUpBoard();
  EXPECT_EQ("报名费10两\r\n", frame->FeeString());
  frame->Match().feeAmount = 0;
  frame->Match().feeKind = 2;
  frame->ShowSignUpBoard();
  EXPECT_EQ("报名费10两\r\n", frame->FeeString()) << "amount 0 leaves the text";
}

// The confirmation swaps the sign-up board for the system board and sends 201220 by itself,
// without a click.
TEST_F(FrameMatchTest, SignUpConfirmedHidesTheBoardAndAsksAgain) {
  StartMatch(100);
  frame->ShowSignUpBoard();
  frame->OnSignUpConfirmed();
  EXPECT_FALSE(frame->GetSignUpButton()->IsActive());
  EXPECT_FALSE(frame->GetWaitAnimation()->IsActive());
  ASSERT_NE(nullptr, frame->GetSystemBoard());
  EXPECT_TRUE(frame->GetSystemBoard()->IsActive());
  EXPECT_EQ("201220", Requests());
}

// The begin animation plays first and its end triggers the request, so 201221 is looked for after
// 6 seconds rather than straight after the call. The wait animation is off meanwhile and comes
// back once the tables are asked for.
TEST_F(FrameMatchTest, MatchBeginSequenceEndsInTheTablesRequest) {
  StartMatch(10);
  host.stage = 500;
  frame->OnMatchBegin(nullptr, 0);
  EXPECT_EQ("front", desk->calls.back());
  ASSERT_NE(nullptr, frame->GetCentreAnimation());
  EXPECT_TRUE(frame->GetCentreAnimation()->IsActive());
  EXPECT_FALSE(frame->GetWaitAnimation()->IsActive());
  RunFor(6000);
  EXPECT_EQ("201221", Requests());
  EXPECT_TRUE(frame->GetWaitAnimation()->IsActive()) << "the arranging-tables animation follows";
}

// Without its begin animation (the picture could not be made) the match
// still goes on: the tables are asked for at once.
TEST_F(FrameMatchTest, MatchBeginWithoutItsAnimationStillAsksForTheTables) {
  StartMatch(10);
  host.stage = 500;
  // Wraps the real factory and refuses each picture asked of it. It is a local object, so the real
  // factory is put back straight after OnMatchBegin; otherwise objects would keep a pointer to it
  // beyond this test.
  RefusingFactory refusing(factory.get());
  refusing.refusePicture = [](const ImageInfo*) { return true; };
  objects->SetFactory(&refusing);
  frame->OnMatchBegin(nullptr, 0);
  objects->SetFactory(factory.get());
  ASSERT_EQ(nullptr, frame->GetCentreAnimation());
  Settle();
  EXPECT_EQ("201221", Requests());
  EXPECT_TRUE(frame->GetWaitAnimation()->IsActive());
}

// One notice starts two delays: 2 seconds until the label hides and 15 until the next-round
// request. The first half runs 2100 + 13000 = 15100 ms, the same span as the second, so the
// difference in requests comes from handRunning alone.
TEST_F(FrameMatchTest, RoundNoticeAndTheNextRoundOnlyWhileRunning) {
  StartMatch(0);
  frame->Match().round = 3;
  frame->ShowRoundNotice();
  EXPECT_EQ("定局淘汰第3轮", frame->RoundString());
  EXPECT_TRUE(frame->GetRoundLabel()->IsActive());
  RunFor(2100);
  EXPECT_FALSE(frame->GetRoundLabel()->IsActive()) << "hidden after 2 seconds";
  RunFor(13000);
  EXPECT_EQ("", Requests()) << "no game running: no 201161";
  host.handRunning = true;
  frame->ShowRoundNotice();
  RunFor(15100);
  EXPECT_EQ("201161", Requests());
}

// Lays out the message by byte offset: 16 zero bytes, the flag at 16, the tables at 20, the places
// at 24 and the text from 28 to the end. An empty text gives 28 bytes, the shortest length
// accepted.
std::vector<uint8_t> TablesPayload(int32_t flag, int32_t tables, int32_t places, const char* text) {
  const size_t n = std::strlen(text);  // no terminator
  std::vector<uint8_t> p(28 + n, 0);
  std::memcpy(&p[16], &flag, 4);
  std::memcpy(&p[20], &tables, 4);
  std::memcpy(&p[24], &places, 4);
  // With an empty text the address is one past the end, which data() + 28 may form but indexing
  // with 28 may not.
  std::memcpy(p.data() + 28, text, n);
  return p;
}

// With 0 places the text names just the tables; with 4 it adds who advances and starts with a
// space. The system line is written when the payload carries text. Length 27 cuts the last byte of
// the places field, so the message is dropped before anything is shown.
TEST_F(FrameMatchTest, TablesStillPlaying) {
  StartMatch(0);
  std::vector<uint8_t> p = TablesPayload(0, 3, 0, "");
  frame->ShowTablesWaiting(p.data(), p.size());
  EXPECT_EQ("还有3桌游戏中", frame->TablesString());
  EXPECT_TRUE(host.lines.empty());
  p = TablesPayload(0, 2, 4, "稍候");
  frame->ShowTablesWaiting(p.data(), p.size());
  EXPECT_EQ(" 还有2桌游戏中，前4名晋级", frame->TablesString());
  ASSERT_EQ(1u, host.lines.size());
  EXPECT_EQ(" <z=zq系统通知><c=255> 稍候", host.lines[0]) << "the unterminated text ends with the payload";
  frame->ShowTablesWaiting(p.data(), 27);  // short: dropped
  EXPECT_EQ(1u, host.lines.size());
  host.stage = 600;
  p = TablesPayload(0, 9, 0, "");
  frame->ShowTablesWaiting(p.data(), p.size());
  EXPECT_EQ(" 还有2桌游戏中，前4名晋级", frame->TablesString()) << "nothing after the match is over";
}

// Zeroes the record first, so fields not set here hold no stray bytes. The award text is filled
// even for award 0, which lets a test see that the text is left out when there is no award.
MatchResultRecord Result(int32_t award, int32_t rank, int32_t silver, int32_t tickets, int32_t points) {
  MatchResultRecord r;
  std::memset(&r, 0, sizeof(r));
  r.userId = 500;
  r.rank = rank;
  r.awardId = award;
  r.silver = silver;
  r.tickets = tickets;
  r.rankPoints = points;
  // An award text that fills its field: read only within it.
  std::memset(r.awardText, 'A', sizeof(r.awardText));
  r.seatWord24 = 0x7777;
  return r;
}

// Right after posting, the queue counts one entry, the result, since the end notice is already
// being handled. Amounts of 0 give no line, so the markup holds just the 5 tickets, and award 0
// leads the button to the exchange page instead of the award page.
TEST_F(FrameMatchTest, EndNoticesComeInTheServersOrder) {
  StartMatch(0);
  MatchResultRecord result = Result(0, 7, 0, 5, 0);
  uint8_t finished[40] = {};
  frame->PostMatchFinished(finished, sizeof finished);
  frame->PostMatchResult(&result, sizeof result);
  EXPECT_EQ(1u, frame->GetEventQueue()->GetQueuedCount()) << "the result waits for the end notice";
  Tick();
  Tick();
  ASSERT_NE(nullptr, frame->GetCentreAnimation());
  RunFor(100);
  ASSERT_NE(nullptr, frame->GetResultBoard());
  EXPECT_TRUE(frame->GetResultBoard()->IsActive());
  EXPECT_EQ("\r\n  奖券   +5\r\n\r\n", frame->ResultMarkup());
  EXPECT_EQ("第7名", frame->ResultRankString());
  ASSERT_NE(nullptr, frame->GetResultActionButton());
  EXPECT_EQ(kFrameExchangePage, frame->GetResultActionButton()->GetClickRecord().code);
  EXPECT_DOUBLE_EQ(60000, frame->GetResultBoard()->GetZ());
}

TEST_F(FrameMatchTest, AwardResultAndASecondResultChangesOnlyTheCopy) {
  StartMatch(0);
  MatchResultRecord result = Result(12, 1, 300, 0, 20);
  frame->ShowMatchResult(&result, sizeof result);
  // The whole filled award field, 136 characters, must appear and nothing after it, as the field
  // has no terminator.
  const std::string award(136, 'A');
  EXPECT_EQ("\r\n  <c=65535>" + award + "\r\n  银两   +300\r\n\r\n  <c=16776960>段位分   +20", frame->ResultMarkup());
  ASSERT_NE(nullptr, frame->GetResultActionButton());
  EXPECT_EQ(kFrameAwardPage, frame->GetResultActionButton()->GetClickRecord().code);
  frame->OpenAwardPage();
  EXPECT_EQ("http://match.test/m.aspx?id=7&act=lj&awardid=12", host.pages.back());

  EXPECT_EQ(1, host.ownRank);
  MatchResultRecord second = Result(33, 9, 0, 0, 0);
  // While the board is up, a second result replaces the stored record but not what is shown: the
  // rank stays 1 and the award page already asks for 33. Hiding the board first is what lets the
  // third result rebuild the texts and the button.
  frame->ShowMatchResult(&second, sizeof second);
  EXPECT_EQ("第1名", frame->ResultRankString()) << "the shown board keeps its texts";
  EXPECT_EQ(1, host.ownRank) << "and the own rank";
  frame->OpenAwardPage();
  EXPECT_EQ("http://match.test/m.aspx?id=7&act=lj&awardid=33", host.pages.back());

  frame->HideMatchResult();
  MatchResultRecord third = Result(0, 4, 0, 0, 0);
  frame->ShowMatchResult(&third, sizeof third);
  EXPECT_EQ("第4名", frame->ResultRankString());
  EXPECT_EQ(kFrameExchangePage, frame->GetResultActionButton()->GetClickRecord().code);
}

// Both ways in check the length, the queued one and the direct one: one byte less than the record
// is refused, as are 100 bytes, and the end notice needs 40, so 39 fail.
TEST_F(FrameMatchTest, ShortEndNoticesAreDropped) {
  StartMatch(0);
  MatchResultRecord result = Result(0, 2, 0, 0, 0);
  frame->PostMatchResult(&result, sizeof result - 1);
  frame->ShowMatchResult(&result, 100);
  uint8_t finished[39] = {};
  frame->PostMatchFinished(finished, sizeof finished);
  RunFor(100);
  EXPECT_EQ(nullptr, frame->GetResultBoard());
  EXPECT_EQ(nullptr, frame->GetCentreAnimation());
  EXPECT_EQ(0u, frame->GetEventQueue()->GetQueuedCount());
}

// The two waits bracket the delay: nothing at 14.9 seconds, one close request by 15.2.
TEST_F(FrameMatchTest, StateBoardAsksToCloseAfterFifteenSeconds) {
  StartMatch(100);
  frame->ShowMatchWaiting();
  frame->ShowSystemCancelBoard();
  EXPECT_FALSE(frame->GetCountdownText()->IsActive()) << "the countdown stops at once";
  EXPECT_TRUE(frame->GetWaitAnimation()->IsActive());
  RunFor(14900);
  EXPECT_EQ(0, desk->closes);
  RunFor(300);
  EXPECT_EQ(1, desk->closes);
}

// The match calls must do nothing when their parts do not exist. Running 16 seconds goes past the
// 15 after which a state board would ask to close the window.
TEST_F(FrameTest, OutsideAMatchThereAreNoMatchParts) {
  Start(1280, 700);
  EXPECT_EQ(nullptr, frame->GetEventQueue());
  EXPECT_EQ(nullptr, frame->GetWaitAnimation());
  EXPECT_EQ(nullptr, frame->GetSignUpButton());
  uint8_t finished[40] = {};
  frame->PostMatchFinished(finished, sizeof finished);
  frame->ShowWashoutBoard();
  RunFor(16000);
  EXPECT_EQ(0, desk->closes);
}

TEST_F(FrameTest, MatchAtStage500HasNoCountdownOrFeeText) {
  host.match = true;
  // Set before Start because the stage decides which parts are created; the begin tests change it
  // afterwards and keep the parts built earlier.
  host.stage = 500;
  Start(1280, 700);
  EXPECT_EQ(nullptr, frame->GetCountdownText());
  EXPECT_EQ(nullptr, frame->GetFeeText());
  EXPECT_NE(nullptr, frame->GetWaitAnimation());
  EXPECT_NE(nullptr, frame->GetRoundLabel());
  EXPECT_NE(nullptr, frame->GetEventQueue());
}

}  // namespace
