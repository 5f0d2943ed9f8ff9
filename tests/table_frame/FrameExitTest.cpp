// The exit rules: what a close does for a player and a looker-on, by the
// server's answer, the forced-exit requests sent and their age, the room's
// option bits and the match stage; leaving once when the server grants it;
// the forced-exit box and another player's exit request; the web pages.
#include <cstdlib>
#include <cstring>

#include "engine/widgets/ImageButton.h"
#include "table/dialogs/CExitRequestBox.h"
#include "table/dialogs/CForceExitRequestBox.h"
#include "table/dialogs/CSysInfoBox.h"
#include "tests/table_frame/FrameFixture.h"

namespace {

// The two notice texts of a refused close. The table's "notice " expects kConfirm, which offers to
// leave with a penalty, and "notice keep" expects kKeepPlaying.
const char* const kConfirm = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";
const char* const kKeepPlaying =
    "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";

// One row of the exit rules. The fields up to stage are copied into the fake host before the
// close; outcome and requests are what the close must then lead to. The text after "line " in
// outcome is compared in full with the system line.
struct ExitCase {
  const char* name;
  bool lookerOn;
  bool serverRunning;  // the answer to 201130
  uint32_t count;      // forced-exit requests sent
  int32_t ageMs;       // since the last one; -1: none
  int32_t room;        // room option word 4
  int32_t roomEx;      // room option word 73
  bool match;
  int32_t stage;
  // What the close leads to: "box", "line <text>", "notice <text>",
  // "quit board" or "leave".
  const char* outcome;
  const char* requests;  // the requests sent, in order
};

// Rows sit on both sides of the limits. The wait is 30000 ms: an age of 0 shows 30 seconds, 29999
// still shows 1, and 30000 opens the box again. Two sent requests give a notice even after 40000
// ms. Bit 0x2 forbids the box in roomEx but not in room, and 0x4000 picks the keep-playing text in
// room but not in roomEx. In a match, stage 500 shows the quit board while 499 and 600 leave.
// Lookers-on and match players leave without the 201130 question.
const ExitCase kExits[] = {
    {"LookerOnLeaves", true, true, 0, -1, 0, 0, false, 0, "leave", "201125 report stop"},
    {"NotRunningLeaves", false, false, 0, -1, 0, 0, false, 0, "leave", "201130 201125 report stop"},
    {"FirstRequestOpensTheBox", false, true, 0, -1, 0, 0, false, 0, "box", "201130"},
    {"RightAfterARequest", false, true, 1, 0, 0, 0, false, 0,
     "line  <c=2906200>已经请求退出，请耐心等候其他玩家回应(30秒)。\r\n", "201130"},
    {"LastMillisecond", false, true, 1, 29999, 0, 0, false, 0,
     "line  <c=2906200>已经请求退出，请耐心等候其他玩家回应(1秒)。\r\n", "201130"},
    {"BoxAgainAfter30s", false, true, 1, 30000, 0, 0, false, 0, "box", "201130"},
    {"ConfirmationAfterTwo", false, true, 2, 40000, 0, 0, false, 0, "notice " , "201130"},
    {"WordFourBitTwoIsNoBan", false, true, 0, -1, 0x2, 0, false, 0, "box", "201130"},
    {"RoomForbidsTheBox", false, true, 0, -1, 0, 0x2, false, 0, "notice ", "201130"},
    {"RoomAsksToGoOn", false, true, 0, -1, 0x4000, 0x2, false, 0, "notice keep", "201130"},
    {"PlayOnIsNoExtraOption", false, true, 0, -1, 0, 0x2 | 0x4000, false, 0, "notice ", "201130"},
    {"TwoSentAndGoOn", false, true, 2, 50000, 0x4000, 0, false, 0, "notice keep", "201130"},
    {"MatchBeforeTheQuitStage", false, true, 0, -1, 0, 0, true, 499, "leave", "201125 report stop"},
    {"MatchQuitStage", false, true, 0, -1, 0, 0, true, 500, "quit board", ""},
    {"MatchAfterTheQuitStage", false, true, 0, -1, 0, 0, true, 600, "leave", "201125 report stop"},
};

class FrameExitTest : public FrameTest, public ::testing::WithParamInterface<ExitCase> {};

// Keeps the order, so a comparison also checks the sequence: "201130" and "201125" give "201130
// 201125". An empty list gives "", the value the quit board row expects.
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : " ") + s;
  return out;
}

// Sets the fake host from the row, closes the window once and checks every possible effect. The
// else branches matter as much as the others: they prove that a row's outcome came without a box,
// line, notice or posted close that belongs to another outcome.
TEST_P(FrameExitTest, CloseFollowsTheRules) {
  const ExitCase& c = GetParam();
  host.lookerOn = c.lookerOn;
  host.serverSaysRunning = c.serverRunning;
  // The client's own view of the hand is kept equal to the server's answer, so a row never tests
  // the two disagreeing.
  host.handRunning = c.serverRunning;
  host.forcedCount = c.count;
  host.roomOptions = c.room;
  host.roomOptionsEx = c.roomEx;
  host.match = c.match;
  host.stage = c.stage;
  Start(1280, 700);
  // Must follow Start, which creates desk and its clock. With the tick at 100000, an age of 29999
  // puts the last request at 70001; for -1 the time stays 0.
  if (c.ageMs >= 0) host.forcedTime = desk->tick - static_cast<uint32_t>(c.ageMs);
  // Drops what was recorded while the scene started, so that the comparison below covers the close
  // alone.
  host.requests.clear();

  // False even when leaving is granted: the frame then posts a new close, and that later one
  // returns true.
  EXPECT_FALSE(frame->OnWindowClose());
  Settle();
  EXPECT_EQ(c.requests, Joined(host.requests));
  const std::string outcome = c.outcome;
  // Exactly leaves out classes derived from CSysInfoBox; with All, an open request box would be
  // counted as a notice too.
  std::vector<CSysInfoBox*> notices = Exactly<CSysInfoBox>();
  std::vector<CForceExitRequestBox*> boxes = All<CForceExitRequestBox>();
  if (outcome == "leave") {
    EXPECT_EQ(1, desk->closes);
    EXPECT_TRUE(frame->IsLeaveGranted());
    EXPECT_TRUE(frame->OnWindowClose()) << "the close after a grant destroys the window";
    EXPECT_EQ(c.requests, Joined(host.requests)) << "nothing is asked or reported twice";
  } else {
    EXPECT_EQ(0, desk->closes);
    EXPECT_FALSE(frame->IsLeaveGranted());
  }
  if (outcome == "box") {
    ASSERT_EQ(1u, boxes.size());
    EXPECT_TRUE(boxes[0]->IsActive());
    // "积分" names points as the penalty, the text used while room bit 0x4 is clear; no row that
    // opens the box sets that bit.
    EXPECT_NE(std::string::npos, boxes[0]->GetText().find("积分"));
    EXPECT_DOUBLE_EQ(90000, boxes[0]->GetZ());
  } else {
    EXPECT_TRUE(boxes.empty());
  }
  // rfind at position 0 tests for a prefix, and substr(5) skips "line " to leave the expected
  // text.
  if (outcome.rfind("line ", 0) == 0) {
    ASSERT_EQ(1u, host.lines.size());
    EXPECT_EQ(outcome.substr(5), host.lines[0]);
  } else {
    EXPECT_TRUE(host.lines.empty());
  }
  if (outcome.rfind("notice", 0) == 0) {
    ASSERT_EQ(1u, notices.size());
    const bool keep = outcome == "notice keep";
    EXPECT_EQ(keep ? kKeepPlaying : kConfirm, notices[0]->GetText());
    EXPECT_EQ(keep ? 0x31u : 0x35u, notices[0]->GetStyle());
    EXPECT_EQ(2u, notices[0]->GetButtonCount()) << "flag 0x01: OK and Cancel";
    EXPECT_EQ(5, notices[0]->GetSecondsLeft());
  } else {
    EXPECT_TRUE(notices.empty());
  }
  // The board may not exist yet, or may exist but be hidden, so both the pointer and the active
  // state are checked.
  EXPECT_EQ(outcome == "quit board", frame->GetQuitBoard() != nullptr && frame->GetQuitBoard()->IsActive());
}

// The row's name becomes the last part of the test's name, so names must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FrameExitTest, ::testing::ValuesIn(kExits),
                         [](const ::testing::TestParamInfo<ExitCase>& i) { return std::string(i.param.name); });

// Follows one player through a sent request, the wait after it and a cancelled second box. The
// fake host raises forcedCount and stores the tick when a request is sent, and the frame reads
// both back on the next RequestExit.
TEST_F(FrameTest, ForcedExitRequestsCountAndWait) {
  host.serverSaysRunning = host.handRunning = true;
  host.roomOptions = 0x4;
  Start(1280, 700);
  frame->RequestExit();
  Settle();
  CForceExitRequestBox* box = frame->GetForcedExitBox();
  ASSERT_NE(nullptr, box);
  EXPECT_NE(std::string::npos, box->GetText().find("银两")) << "room bit 0x4: the penalty is silver";
  frame->RequestExit();
  EXPECT_EQ(1u, All<CForceExitRequestBox>().size()) << "one box at a time";
  // A reason longer than 60 bytes is cut at a whole character.
  std::string reason;
  // The character takes three bytes in UTF-8, so the reason is 120 bytes long and the 60 that
  // remain are 20 whole characters.
  for (int i = 0; i < 40; ++i) reason += "走";
  box->SetReason(reason);
  EXPECT_EQ(60u, box->GetReason().size());
  box->Press(0);
  Settle();
  ASSERT_FALSE(host.requests.empty());
  EXPECT_EQ("201212 " + reason.substr(0, 60), host.requests.back());
  EXPECT_EQ(1u, host.forcedCount);
  EXPECT_EQ(desk->tick, host.forcedTime);
  EXPECT_EQ(nullptr, frame->GetForcedExitBox());

  // 12 of the 30 seconds have passed, so the line names 18. The next 18000 ms complete the wait,
  // and with one request counted the box opens again.
  desk->tick += 12000;
  frame->RequestExit();
  ASSERT_EQ(1u, host.lines.size());
  EXPECT_NE(std::string::npos, host.lines[0].find("(18秒)"));
  desk->tick += 18000;
  frame->RequestExit();
  Settle();
  box = frame->GetForcedExitBox();
  ASSERT_NE(nullptr, box);
  box->Press(1);  // Cancel: forgotten, nothing sent
  Settle();
  EXPECT_EQ(nullptr, frame->GetForcedExitBox());
  EXPECT_EQ(1u, host.forcedCount);
}

TEST_F(FrameTest, TheForcedExitBoxWaitsForItsAnswer) {
  host.serverSaysRunning = host.handRunning = true;
  Start(1280, 700);
  frame->RequestExit();
  Settle();
  CForceExitRequestBox* box = frame->GetForcedExitBox();
  ASSERT_NE(nullptr, box);
  RunFor(40000);  // no countdown: the box stays the open one
  EXPECT_EQ(box, frame->GetForcedExitBox());
  EXPECT_EQ(0u, host.forcedCount) << "nothing was sent";
  // Its close button cancels (OK and Cancel).
  ASSERT_NE(nullptr, box->GetCloseButton());
  // The click record goes straight to the box, without passing through the input module.
  EventRecord close = box->GetCloseButton()->GetClickRecord();
  box->HandleEvent(&close);
  Settle();
  EXPECT_EQ(nullptr, frame->GetForcedExitBox());
  frame->RequestExit();
  Settle();
  ASSERT_NE(nullptr, frame->GetForcedExitBox()) << "a new box opens";
  EXPECT_EQ(0u, host.forcedCount);
}

// A looker-on is used because that close goes directly to 201125. The refusal stops the sequence
// there: no report, no stop and no posted close, just a plain notice of style 0.
TEST_F(FrameTest, RefusedLeaveShowsTheServersText) {
  host.leaveRefusal = "游戏进行中，不能离开";
  host.lookerOn = true;
  Start(1280, 700);
  EXPECT_FALSE(frame->OnWindowClose());
  Settle();
  std::vector<CSysInfoBox*> notices = All<CSysInfoBox>();
  ASSERT_EQ(1u, notices.size());
  EXPECT_EQ(host.leaveRefusal, notices[0]->GetText());
  EXPECT_EQ(0u, notices[0]->GetStyle());
  EXPECT_EQ(0, desk->closes);
  EXPECT_EQ("201125", Joined(host.requests));
}

TEST_F(FrameTest, ConfirmationOkLeavesOnce) {
  host.serverSaysRunning = host.handRunning = true;
  // Two requests already sent make the close show the confirmation instead of the request box.
  host.forcedCount = 2;
  Start(1280, 700);
  frame->OnWindowClose();
  Settle();
  std::vector<CSysInfoBox*> notices = All<CSysInfoBox>();
  ASSERT_EQ(1u, notices.size());
  notices[0]->Press(0);  // OK: 80000090 leaves
  Settle();
  // A second leave event after the grant must change nothing; the requests and the single posted
  // close below prove it.
  EventRecord again = MakeEventRecord(frame->GetId(), kFrameLeave);
  frame->HandleEvent(&again);
  EXPECT_EQ("201130 201125 report stop", Joined(host.requests));
  EXPECT_EQ(1, desk->closes);
  EXPECT_TRUE(frame->OnWindowClose());
}

TEST_F(FrameTest, QuitBoardOkLeavesAndCancelHides) {
  host.match = true;
  // 550 lies within the quit stage, between the 500 that shows the board and the 600 that no
  // longer does.
  host.stage = 550;
  Start(1280, 700);
  frame->OnWindowClose();
  Settle();
  CanvasObject* board = frame->GetQuitBoard();
  ASSERT_NE(nullptr, board);
  ASSERT_TRUE(board->IsActive());
  const EngineRect view = ViewArea();
  // GetX is the board's centre, which must match the middle of the game view, not of the whole
  // window.
  EXPECT_DOUBLE_EQ(view.left + (view.right - view.left) / 2, board->GetX());
  // Cancel at (left + 200, top + 163), OK at (left + 145, top + 163).
  Click(static_cast<int32_t>(board->GetLeft() + 200), static_cast<int32_t>(board->GetTop() + 163));
  EXPECT_FALSE(board->IsActive());
  frame->OnWindowClose();
  Settle();
  ASSERT_TRUE(board->IsActive()) << "shown again by the next close";
  // OK asks the window to close (80000091); that close leaves.
  Click(static_cast<int32_t>(board->GetLeft() + 145), static_cast<int32_t>(board->GetTop() + 163));
  EXPECT_TRUE(host.requests.empty());
  EXPECT_EQ(1, desk->closes);
  EXPECT_FALSE(board->IsActive());
  // The fake desktop merely counts posted closes, so the test delivers the close itself. This one
  // sends the leave requests and posts the second close, which the last call lets through.
  EXPECT_FALSE(frame->OnWindowClose());
  EXPECT_EQ("201125 report stop", Joined(host.requests));
  EXPECT_EQ(2, desk->closes);
  EXPECT_TRUE(frame->OnWindowClose());
}

// A confirmed quit that the server refuses is confirmed no longer: a later
// close (here a notice box's Cancel, 80000091 while the board is hidden)
// shows the board again.
TEST_F(FrameTest, AQuitRefusedByTheServerAsksAgain) {
  host.match = true;
  host.stage = 550;
  host.leaveRefusal = "no";
  Start(1280, 700);
  frame->OnWindowClose();
  Settle();
  CanvasObject* board = frame->GetQuitBoard();
  ASSERT_NE(nullptr, board);
  Click(static_cast<int32_t>(board->GetLeft() + 145), static_cast<int32_t>(board->GetTop() + 163));
  // The confirmed close asks the server and is refused, which must also clear the confirmation.
  EXPECT_FALSE(frame->OnWindowClose());
  EXPECT_EQ("201125", Joined(host.requests));
  EventRecord cancel = MakeEventRecord(frame->GetId(), kFrameCloseWindow);
  frame->HandleEvent(&cancel);
  EXPECT_FALSE(frame->OnWindowClose());
  Settle();
  EXPECT_TRUE(board->IsActive()) << "the refused quit is asked again";
  // Still a single 201125: the later close showed the board before asking the server anything.
  EXPECT_EQ("201125", Joined(host.requests));
}

TEST_F(FrameTest, ExitRequestOfAnotherPlayer) {
  host.AddPlayer(501, "Other", 3);
  Start(1280, 700);
  // From byte 20 the reason; an unknown user opens nothing.
  std::vector<uint8_t> request(40, 0);
  int32_t unknown = 777;
  std::memcpy(request.data(), &unknown, 4);
  std::memcpy(request.data() + 20, "please", 6);
  frame->ShowExitRequest(request.data(), request.size());
  EXPECT_TRUE(All<CExitRequestBox>().empty());

  int32_t user = 501;
  std::memcpy(request.data(), &user, 4);
  // An unterminated reason is read to the payload's end.
  std::memset(request.data() + 20, 'x', 20);
  frame->ShowExitRequest(request.data(), request.size());
  Settle();
  std::vector<CExitRequestBox*> boxes = All<CExitRequestBox>();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Other", boxes[0]->GetNickname());
  EXPECT_EQ(std::string(20, 'x'), boxes[0]->GetReason());
  EXPECT_EQ(30, boxes[0]->GetSecondsLeft());
  boxes[0]->Press(0);  // agree
  Settle();
  // The answer carries the asking user's id and 1 for agree.
  EXPECT_EQ("201213 501 1", Joined(host.requests));
  EXPECT_TRUE(All<CExitRequestBox>().empty()) << "the answered box is gone";

  // A short payload is dropped.
  frame->ShowExitRequest(request.data(), 3);
  EXPECT_TRUE(All<CExitRequestBox>().empty());
}

// OpenShop and the call with id -1 together record one page, and id 12 is added to the shop
// address as clothesid. The exchange page appends its own parameter to the match address.
TEST_F(FrameTest, WebPages) {
  Start(1280, 700);
  frame->OpenShop();
  frame->OpenClothesShop(-1);
  frame->OpenClothesShop(12);
  frame->OpenExchangePage();
  // Offline, the page goes to the browser; the fake marks that with "browser ".
  host.offline = true;
  frame->OpenClothesShop(3);
  // 18 bytes of address start plus 250 letters make the 268.
  host.matchUrl = "http://match.test/" + std::string(250, 'a');
  frame->OpenExchangePage();  // 268 bytes: not sent
  EXPECT_EQ(Joined({"shop.test", "http://shop.test/?clothesid=12", "http://match.test/m.aspx?id=7&act=dj",
                    "browser http://shop.test/?clothesid=3"}),
            Joined(host.pages));
}

}  // namespace
