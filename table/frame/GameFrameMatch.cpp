// The frame's match screens: the waiting board with its sign-up and
// give-up buttons and the countdown, the begin and end animations, the
// round and tables labels, the state boards that end the match for this
// player, and the result board.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "client/PlayerRecord.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/EventQueue.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "engine/widgets/ImageText.h"
#include "engine/widgets/richtext/RichTextBox.h"
#include "net/QefLog.h"
#include "table/frame/FrameText.h"
#include "table/frame/GameFrame.h"
#include "client/MatchRecords.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"

namespace {
// Event addressed to a button's own id. RequestSignUp and RequestGiveUp delay it by 5 seconds to
// bring back the button they have just disabled.
constexpr uint32_t kEnabled = 19840355;
// Event addressed to an object's own id to hide it later; ShowRoundNotice uses it to take the
// round label away.
constexpr uint32_t kEngineHide = 19840376;
constexpr uint32_t kButtonChildFlags = 0x1BC0EB;
constexpr uint32_t kFeeChildFlags = 0x180A3;
constexpr const char* kDigits = "0123456789";
// Has to cover each character TickMatchCountdown writes besides the digits, so new wording there
// needs its characters here and in the word picture.
constexpr const char* kCountdownWords = "比赛倒计时:天时分秒小";
constexpr const char* kFeeWords = "比赛倒计时:天时分秒小报名费银两通宝";
// The 211220 text starts at byte 28; the 211191 award text spans bytes
// 44..179.
constexpr size_t kTablesTextOffset = 28;

int32_t RectWidth(const EngineRect& r) { return r.right - r.left; }

// Deactivates and refreshes each object that exists.
void HideAll(std::initializer_list<SceneObject*> objects) {
  for (SceneObject* o : objects) {
    if (o != nullptr) {
      o->Deactivate();
      o->Refresh();
    }
  }
}
int32_t RectHeight(const EngineRect& r) { return r.bottom - r.top; }

// Reads the 32-bit word at a word index, not a byte offset: index 4 is bytes 16..19. Null data or
// a block that ends before the word gives 0. The copy avoids an unaligned read from the network
// buffer.
int32_t WordAt(const void* data, size_t length, size_t index) {
  int32_t w = 0;
  if (data != nullptr && length >= 4 * (index + 1)) {
    std::memcpy(&w, static_cast<const uint8_t*>(data) + 4 * index, 4);
  }
  return w;
}

}  // namespace

// The words and the digits come from two pictures, so one text can mix both. The digit picture is
// the same for all labels made here.
ImageText* GameFrame::MakeImageText(const char* words, const char* wordPicture) {
  auto* text = new ImageText();
  Attach(text);
  text->Create(40, 42, 18);
  text->SetCharset(words, wordPicture);
  text->SetCharset(kDigits, "digit_waitmatchstart");
  return text;
}

// The string is stored before the null check, so the kept copy is up to date even when the label
// was never created. Setting a text also shows the label.
void GameFrame::SetMatchText(ImageText* text, std::string* keep, const std::string& value) {
  *keep = value;
  if (text == nullptr) return;
  text->SetText(value.c_str());
  text->Activate();
  text->Refresh();
}

void GameFrame::Loop(PictureObject* picture) {
  // The largest repeat count keeps the picture running until StopObjectActions ends it, which is
  // why the wait picture's actions are stopped before each change.
  StartFrameAnimation(picture, 0, 0xFFFFFFFFu, 0, MinActionSteps(), nullptr);
}

// Each part is made only while its pointer is null, so a second call creates nothing twice, but it
// does hide all the parts again. The waiting animation comes first because the tables label is
// placed from its position, and the sign-up button comes before the fee text that becomes its
// child.
void GameFrame::CreateMatchParts() {
  if (waitAnimation_ == nullptr) {
    ImageInfo image = Picture("animation_WaitArrangeTable");
    waitAnimation_ = dynamic_cast<PictureObject*>(CreatePicture(&image));
    if (waitAnimation_ != nullptr) waitAnimation_->SetTopLayer();
  }
  if (eventQueue_ == nullptr) {
    eventQueue_ = new EventQueue();
    Attach(eventQueue_);
  }
  // Stages below 500 count as before the start, and so does a missing host. Past that point the
  // countdown and fee texts are not created, so their users must expect null.
  const bool beforeStart = host_ == nullptr || host_->MatchStage() < 500;
  if (beforeStart && countdownText_ == nullptr) {
    countdownText_ = MakeImageText(kCountdownWords, "word_waitmatchstart");
    // It stands at the table's middle, where the view's two piles of
    // undealt cards lie: on the top layer, as the waiting animation, so the
    // piles never hide it.
    countdownText_->SetTopLayer();
  }
  if (signUpButton_ == nullptr) signUpButton_ = MakeButton("btn_signup", kFrameSignUp);
  if (giveUpButton_ == nullptr) giveUpButton_ = MakeButton("btn_giveup", kFrameGiveUp);
  if (beforeStart && feeText_ == nullptr) {
    feeText_ = MakeImageText(kFeeWords, "word_waitmatchstart");
    signUpButton_->AddChild(feeText_, kFeeChildFlags);
  }
  // The round label stands at the table's middle too, and the tables
  // label above the waiting animation: both on the top layer.
  if (roundLabel_ == nullptr) {
    roundLabel_ = MakeImageText("定局淘汰第轮", "word_washturn");
    roundLabel_->SetTopLayer();
  }
  if (tablesLabel_ == nullptr) {
    tablesLabel_ = MakeImageText("还有桌游戏中前名晋级，", "word_resttable");
    tablesLabel_->SetTopLayer();
    if (waitAnimation_ != nullptr) {
      // MoveTo takes the centre, so half the label's height plus 10 leaves a gap of 10 above the
      // animation. With the animation's top at 300 and a label 40 high, the centre is at 270 and
      // the label ends at 290.
      tablesLabel_->MoveTo(waitAnimation_->GetX(), waitAnimation_->GetTop() - tablesLabel_->GetHeight() / 2 - 10);
    }
  }
  for (SceneObject* o : std::initializer_list<SceneObject*>{waitAnimation_, countdownText_, signUpButton_, giveUpButton_,
                                                            feeText_, roundLabel_, tablesLabel_}) {
    if (o != nullptr) o->Deactivate();
  }
}

// --- Table entry ---

void GameFrame::OnEntryResult210200() {
  // The idle-kick time is loaded before the entry event goes out, so a handler of that event
  // already finds it. Without a CMainGameView only this step is skipped.
  if (auto* view = dynamic_cast<CMainGameView*>(GetMainGame())) view->LoadIdleKickTime();
  Deliver(GetMainGame(), 80000011, 0);
  Deliver(GetSubSystem(), 80000011, 0);
}

// Takes the same path as the 210200 result, main game first and then sub-system, under its own
// event number.
void GameFrame::OnEntryResult210210() {
  Deliver(GetMainGame(), 80000012, 0);
  Deliver(GetSubSystem(), 80000012, 0);
}

void GameFrame::OnEntryResult210220() {
  Deliver(GetMainGame(), 80000013, 0);
  Deliver(GetSubSystem(), 80000013, 0);
}

// --- Waiting board ---

void GameFrame::ShowMatchWaiting() {
  // Starting the countdown already takes one second off and shows the text, so the board never
  // waits a second for its first value.
  StartMatchCountdown();
  Deliver(GetMainGame(), 80000030, 0);
  Deliver(GetMainGame(), 80000028, match_.signUpCount);
  Deliver(GetSubSystem(), 80000030, 0);
  Deliver(GetSubSystem(), 80000028, match_.signUpCount);
  if (giveUpButton_ != nullptr && host_ != nullptr && host_->MatchStage() < 500) {
    // RequestGiveUp may have left the button disabled, so it is enabled again whenever the board
    // is shown.
    giveUpButton_->SetEnabled(true);
    giveUpButton_->Activate();
    const EngineRect area = GetMainGameRect();
    // Half the button's size is added because MoveTo takes the centre. In an area with left 0 and
    // bottom 600, a 100 x 40 button is centred at (50, 580) and sits flush in the corner.
    giveUpButton_->MoveTo(area.left + giveUpButton_->GetWidth() / 2, area.bottom - giveUpButton_->GetHeight() / 2);
    giveUpButton_->Refresh();
  }
  Deliver(GetSubSystem(), 80000083, 0);
  ShowMatchWelcome();
}

void GameFrame::ShowMatchWelcome() {
  int32_t needed = 0, level = 0;
  // Without an own match record there is no standing to tell, and the welcome line is left out.
  if (host_ == nullptr || !host_->OwnMatchStanding(&needed, &level)) return;
  // The line names the next level, hence level + 1: with level 3 and 20 points needed it says that
  // 20 more points lead to the picture of level 4.
  host_->AddSystemLine(FrameFormat(" <z=zq系统通知><c=%d> 欢迎加入比赛,您还需要获得:\r\n<c=%d>%d段位分<c=%d>升入<z=bit_Duan,%d><m=kjf加油>\r\n",
                              527845, 16711680, static_cast<int>(needed), 527845, static_cast<int>(level + 1))
                           .c_str());
}

void GameFrame::ShowSignUpBoard() { ShowSignUpBoardWith("animation_NoSignUp", 10); }

void GameFrame::ShowSelfCancelBoard() {
  if (waitAnimation_ == nullptr) return;
  // The user has withdrawn, so the countdown text must not stay over the board, which is centred
  // in the same area.
  StopMatchCountdown();
  ShowSignUpBoardWith("bit_SelfCancel", 5);
}

// Common part of both sign-up boards. The picture goes first, since the button is placed under its
// bottom edge and the fee text to the right of the button. The gap parameter is the space between
// button and fee.
void GameFrame::ShowSignUpBoardWith(const char* picture, int32_t feeGap) {
  if (waitAnimation_ == nullptr) return;
  ShowWaitPicture(picture, true);
  if (signUpButton_ != nullptr) {
    signUpButton_->SetEnabled(true);
    signUpButton_->Activate();
    signUpButton_->MoveTo(waitAnimation_->GetX(), waitAnimation_->GetBottom() + signUpButton_->GetHeight());
    signUpButton_->Refresh();
  }
  // A fee amount of 0 means no fee line at all. Only kinds 1 and 2 have a wording.
  if (feeText_ != nullptr && match_.feeAmount != 0 && signUpButton_ != nullptr) {
    std::string fee;
    if (match_.feeKind == 1) fee = FrameFormat("报名费%d两\r\n", static_cast<int>(match_.feeAmount));
    if (match_.feeKind == 2) fee = FrameFormat("报名费%d通宝\r\n", static_cast<int>(match_.feeAmount));
    SetMatchText(feeText_, &feeString_, fee);
    // The text is set before the move because its width depends on the digits just written.
    feeText_->MoveTo(signUpButton_->GetRight() + feeText_->GetWidth() / 2 + feeGap, signUpButton_->GetY());
    feeText_->Refresh();
  }
}

void GameFrame::RequestSignUp() {
  if (host_ != nullptr) host_->RequestSignUp();
  if (signUpButton_ == nullptr) return;
  // The button is locked for 5 seconds so that repeated clicks do not send repeated requests. The
  // outcome arrives separately as a notification, and the delayed event unlocks the button whether
  // or not one came.
  signUpButton_->SetEnabled(false);
  EventRecord again = MakeEventRecord(signUpButton_->GetId(), kEnabled);
  StartDelay(5000, &again);
}

void GameFrame::RequestGiveUp() {
  if (host_ != nullptr) host_->RequestGiveUp();
  if (giveUpButton_ == nullptr) return;
  // Same 5 second lock as for signing up.
  giveUpButton_->SetEnabled(false);
  EventRecord again = MakeEventRecord(giveUpButton_->GetId(), kEnabled);
  StartDelay(5000, &again);
}

void GameFrame::OnSignUpConfirmed() {
  // HideMatchBoard also hides the system board, so it must run before the message is shown; in the
  // other order the message would vanish at once.
  HideMatchBoard();
  ShowSystemBoard("恭喜您，报名成功！", 0xFFFFFF, 16);
  // The match state is asked for again because signing up has changed it.
  if (host_ != nullptr) host_->RequestMatchState();
}

void GameFrame::OnWithdrawn() {
  // As after signing up, the old board is cleared first so that it does not take the new message
  // with it.
  HideMatchBoard();
  ShowSystemBoard("您已退赛！", 0xFFFFFF, 16);
  if (host_ != nullptr) host_->RequestMatchState();
}

// The full clearing: buttons, wait picture, system board, fee, tables label and countdown. It does
// nothing before CreateMatchParts has made the sign-up button.
void GameFrame::HideMatchBoard() {
  if (signUpButton_ == nullptr) return;
  HideAll({signUpButton_, giveUpButton_});
  // The endless loop is stopped as well as the object hidden; otherwise its action would go on
  // running unseen.
  if (waitAnimation_ != nullptr) StopObjectActions(waitAnimation_->GetId());
  HideAll({waitAnimation_, GetSystemBoard(), feeText_, tablesLabel_});
  StopMatchCountdown();
}

// The narrower clearing. It leaves the system board, the fee text and the countdown alone, unlike
// HideMatchBoard.
void GameFrame::HideMatchWaitBoard() {
  if (waitAnimation_ == nullptr) return;
  StopObjectActions(waitAnimation_->GetId());
  HideAll({waitAnimation_, tablesLabel_, signUpButton_, giveUpButton_});
}

// Kinds 1, 3 and 4 have a picture. Another kind stops the running loop but leaves the present
// picture where it is.
void GameFrame::SetWaitAnimation(int32_t kind) {
  if (waitAnimation_ == nullptr) return;
  StopObjectActions(waitAnimation_->GetId());
  const char* picture = kind == 1 ? "animation_WaitArrangeTable"
                        : kind == 3 ? "animation_WaitCaclRank"
                        : kind == 4 ? "animation_WaitFinal"
                                    : nullptr;
  // Not centred, so the animation keeps its position and the tables label placed above it still
  // fits.
  if (picture != nullptr) ShowWaitPicture(picture, false);
}

void GameFrame::ShowWaitPicture(const char* picture, bool centre) {
  // The caller must have checked that waitAnimation_ exists. The old loop ends before the image
  // changes, so two loops never drive the same object.
  StopObjectActions(waitAnimation_->GetId());
  ImageInfo image = Picture(picture);
  waitAnimation_->SetImage(&image, true);
  if (centre) {
    const EngineRect area = GetMainGameRect();
    waitAnimation_->MoveTo(area.left + RectWidth(area) / 2, area.top + RectHeight(area) / 2);
  }
  waitAnimation_->Activate();
  waitAnimation_->Refresh();
  Loop(waitAnimation_);
}

void GameFrame::ShowCentreAnimation(const char* picture) {
  ImageInfo image = Picture(picture);
  // The object is made on first use and then reused. If it cannot be created the pointer stays
  // null, and OnMatchBegin checks for that to carry on without the animation.
  if (centreAnimation_ == nullptr) {
    centreAnimation_ = dynamic_cast<PictureObject*>(CreatePicture(&image));
    if (centreAnimation_ == nullptr) return;
    centreAnimation_->SetTopLayer();
    centreAnimation_->SetZ(52000);
  } else {
    centreAnimation_->SetImage(&image, true);
    // The match-begin sequence fades this object to 0, so a reused one would stay invisible
    // without the reset.
    centreAnimation_->SetAlpha(1.0);
  }
  const EngineRect area = GetMainGameRect();
  centreAnimation_->MoveTo(area.left + RectWidth(area) / 2, area.top + RectHeight(area) / 3);
  centreAnimation_->Activate();
  centreAnimation_->Refresh();
  // Plays once, unlike the wait pictures, so that a following step in a group can begin after it.
  StartFrameAnimation(centreAnimation_, 0, 1, 0, MinActionSteps(), nullptr);
}

void GameFrame::HideCentreAnimation() {
  if (centreAnimation_ == nullptr) return;
  // A fade may still be running; it is stopped before the alpha is reset, or it would go on
  // lowering the new value.
  StopObjectActions(centreAnimation_->GetId());
  centreAnimation_->SetAlpha(1.0);
  centreAnimation_->Deactivate();
  centreAnimation_->Refresh();
}

// --- Countdown ---

void GameFrame::StartMatchCountdown() {
  if (countdownText_ == nullptr) return;
  const int32_t stage = host_ != nullptr ? host_->MatchStage() : 0;
  // The first tick is made at once and the repeats cover what is left. From 3 the text shows 2
  // immediately, then two repeats show 1 and 0. From 1 it shows 0 and no repeat is started.
  if (match_.countdown > 0 && stage < 500) {
    TickMatchCountdown();
    if (match_.countdown > 0) {
      // The board can be shown again while a countdown runs. Two repeating actions would take two
      // seconds off each second.
      if (countdownAction_ != 0) StopAction(countdownAction_);
      EventRecord tick = MakeEventRecord(GetId(), kFrameCountdownTick);
      countdownAction_ = StartRepeatEvent(1000, match_.countdown, &tick);
    }
    return;
  }
  // With no time left before the start, a fixed zero text is shown instead of leaving the label
  // empty.
  if (match_.countdown <= 0 && stage < 500) SetMatchText(countdownText_, &countdownString_, "比赛倒计时:0时0分0秒");
}

void GameFrame::TickMatchCountdown() {
  const int32_t stage = host_ != nullptr ? host_->MatchStage() : 0;
  // The match may start while the countdown still runs; the next tick then removes the text and
  // ends the action.
  if (stage >= 500 || match_.countdown <= 0) {
    StopMatchCountdown();
    return;
  }
  if (countdownText_ == nullptr) return;
  // The value is lowered first and then shown. From 3661 the shown time is 3660: 0 days, 1 hour,
  // (3660 - 3600) / 60 = 1 minute and 0 seconds.
  const int32_t s = --match_.countdown;
  const int32_t days = s / 86400;
  const int32_t hours = (s - days * 86400) / 3600;
  const int32_t minutes = (s - (days * 24 + hours) * 3600) / 60;
  const int32_t seconds = s % 60;
  std::string text = "比赛倒计时:";
  if (days > 0) text += FrameFormat("%d天", static_cast<int>(days));
  // Once a larger unit is shown the smaller ones follow even at 0, so 86400 reads 1 day, 0 hours,
  // 0 minutes, 0 seconds. Leading zero units are left out.
  if (hours > 0 || days > 0) text += FrameFormat("%d小时", static_cast<int>(hours));
  if (minutes > 0 || hours > 0 || days > 0) text += FrameFormat("%d分", static_cast<int>(minutes));
  text += FrameFormat("%d秒", static_cast<int>(seconds));
  SetMatchText(countdownText_, &countdownString_, text);
  // In the last minute the user can no longer give up, so the button goes.
  if (s <= 60 && giveUpButton_ != nullptr) {
    giveUpButton_->Deactivate();
    giveUpButton_->Refresh();
  }
}

void GameFrame::StopMatchCountdown() {
  if (countdownAction_ != 0) StopAction(countdownAction_);
  // Cleared so that a later start or stop does not stop an action number that is no longer its
  // own.
  countdownAction_ = 0;
  if (countdownText_ != nullptr) {
    countdownText_->Deactivate();
    countdownText_->Refresh();
  }
}

// --- Match begins, rounds, tables ---

void GameFrame::OnMatchBegin(const void*, size_t) {
  if (waitAnimation_ == nullptr) return;
  desktop_->BringToFront();
  Deliver(GetSubSystem(), 80000025, 0);
  // Clears the sign-up board and countdown before the wait animation is prepared, since it hides
  // that animation too.
  HideMatchBoard();
  SetWaitAnimation(1);
  // The animation is loaded and looping but stays hidden; the last step of the group below shows
  // it once the begin animation has faded.
  HideAll({waitAnimation_, tablesLabel_});
  PlaySound("Snd_GameStart", 1, nullptr);
  // A repeated begin notice replaces the running sequence instead of playing two over each other.
  if (matchBeginGroup_ != nullptr) StopGroup(matchBeginGroup_);
  matchBeginGroup_ = BeginGroup();
  // Called after BeginGroup so that its animation becomes the first step of the group. The fade
  // follows as the second step and carries the done event.
  ShowCentreAnimation("animation_MatchBegin");
  NextGroup();
  EventRecord done = MakeEventRecord(GetId(), kFrameMatchBegin);
  if (centreAnimation_ != nullptr) StartFadeTo(centreAnimation_, -0.02, 0.0, MinActionSteps(), &done);
  NextGroup();
  StartSetActive(waitAnimation_, true, nullptr);
  EndGroup();
  // Without the begin animation nothing ends in the done event: the match
  // must still go on, so the tables are asked for now.
  if (centreAnimation_ == nullptr) HandleEvent(&done);
}

void GameFrame::ShowTablesWaiting(const void* data, size_t length) {
  // The 28 bytes required here also cover words 4 to 6, so the reads below cannot fall back to 0
  // for lack of data.
  if (data == nullptr || length < kTablesTextOffset) {
    QefLogWrite("tables-waiting notice of %u bytes dropped", static_cast<unsigned>(length));
    return;
  }
  if (waitAnimation_ == nullptr || (host_ != nullptr && host_->MatchStage() >= 600)) return;
  const int32_t flag = WordAt(data, length, 4);
  const int32_t tables = WordAt(data, length, 5);
  const int32_t places = WordAt(data, length, 6);
  const char* from = static_cast<const char*>(data) + kTablesTextOffset;
  // The text need not be terminated; the search stops at the end of the block. A notice of exactly
  // 28 bytes gives an empty text.
  const std::string text(from, strnlen(from, length - kTablesTextOffset));
  // The same text has two uses: with the flag set it is the name of a picture to show, otherwise a
  // line for the chat.
  if (flag != 0) {
    ShowWaitPicture(text.c_str(), true);
  } else if (!text.empty() && host_ != nullptr) {
    host_->AddSystemLine((" <z=zq系统通知><c=255> " + text).c_str());
  }
  // With no tables reported the label keeps its previous state. The number of advancing places is
  // added only when it is known to be above 0.
  if (tables > 0) {
    SetMatchText(tablesLabel_, &tablesString_,
                 places > 0 ? FrameFormat(" 还有%d桌游戏中，前%d名晋级", static_cast<int>(tables), static_cast<int>(places))
                            : FrameFormat("还有%d桌游戏中", static_cast<int>(tables)));
  }
}

void GameFrame::ShowRoundNotice() {
  // Both the wait board and the centre animation occupy the table's middle, so they go before the
  // round label appears.
  HideMatchWaitBoard();
  HideCentreAnimation();
  if (roundLabel_ != nullptr && match_.round > 0) {
    ShowRoundLabel(match_.round);
    EventRecord hide = MakeEventRecord(roundLabel_->GetId(), kEngineHide);
    StartDelay(2000, &hide);
  }
  Deliver(GetMainGame(), 80000002, 0);
  EventRecord next = MakeEventRecord(GetId(), kFrameNextRound);
  // The label goes after 2 seconds, while the next-round event comes 15 seconds after the notice.
  StartDelay(15000, &next);
}

void GameFrame::ShowRoundLabel(int32_t round) {
  SetMatchText(roundLabel_, &roundString_, FrameFormat("定局淘汰第%d轮", static_cast<int>(round)));
}

void GameFrame::RequestNextRound() {
  // The request is sent only while the client's own table state has a hand running; otherwise the
  // call does nothing.
  if (host_ != nullptr && host_->HandRunning()) host_->RequestNextRound();
}

void GameFrame::ResetTableView() { Deliver(GetMainGame(), 80000003, 0); }

// --- State boards ---

void GameFrame::ShowStateBoard(const char* picture, bool stopCountdown) {
  if (waitAnimation_ == nullptr) return;
  if (stopCountdown) StopMatchCountdown();
  ShowWaitPicture(picture, true);
  EventRecord close = MakeEventRecord(GetId(), kFrameCloseWindow);
  // closeDelay_ is in seconds and the delay in milliseconds: 5 gives 5000. The board therefore
  // ends by closing the window.
  StartDelay(static_cast<uint32_t>(closeDelay_) * 1000u, &close);
}

// --- End of the match ---

void GameFrame::PostMatchFinished(const void* data, size_t length) {
  if (eventQueue_ == nullptr) return;
  if (data == nullptr || length < 40) {
    QefLogWrite("match end notice of %u bytes dropped", static_cast<unsigned>(length));
    return;
  }
  // Stops a begin sequence still under way, so that its done event does not arrive after the match
  // has ended.
  if (matchBeginGroup_ != nullptr) StopGroup(matchBeginGroup_);
  matchBeginGroup_ = nullptr;
  eventQueue_->Post(GetId(), kFrameMatchFinished, data, 40);
}

void GameFrame::PostMatchResult(const void* data, size_t length) {
  if (eventQueue_ == nullptr) return;
  if (data == nullptr || length < sizeof(MatchResultRecord)) {
    QefLogWrite("match result of %u bytes dropped", static_cast<unsigned>(length));
    return;
  }
  // Only the known record is queued; bytes beyond it in a longer notice are dropped.
  // ShowMatchResult checks the length again because it takes any block.
  eventQueue_->Post(GetId(), kFrameMatchResult, data, sizeof(MatchResultRecord));
}

void GameFrame::ShowMatchFinished(const void*, size_t) {
  QefLogWrite("match board: finished");
  HideMatchWaitBoard();
  HideCentreAnimation();
  PlaySound("Snd_GameWin", 1, nullptr);
  ShowCentreAnimation("animation_MatchEnd");
}

// ShowMatchResult activates one of the two buttons and hides the other. Null means that neither is
// on screen.
ImageButton* GameFrame::GetResultActionButton() const {
  if (resultAward_ != nullptr && resultAward_->IsActive()) return resultAward_;
  if (resultExchange_ != nullptr && resultExchange_->IsActive()) return resultExchange_;
  return nullptr;
}

void GameFrame::ShowMatchResult(const void* data, size_t length) {
  if (data == nullptr || length < sizeof(MatchResultRecord)) {
    QefLogWrite("match result of %u bytes dropped", static_cast<unsigned>(length));
    return;
  }
  MatchResultRecord result;
  std::memcpy(&result, data, sizeof(result));
  // Kept before the check for an open board, so the latest result is remembered even when it is
  // not displayed.
  std::memcpy(lastMatchResult_, &result, kMatchResultKeptBytes);
  HideMatchWaitBoard();
  Deliver(GetMainGame(), 80000053, 0);
  // A second result while the board is open changes neither the display nor the own state and
  // rank.
  if (resultBoard_ != nullptr && resultBoard_->IsActive()) return;
  match_.ownState = result.state;
  match_.ownRank = result.rank;
  if (host_ != nullptr) {
    host_->ApplyMatchResult(result.state, result.rank, result.userId, result.seatWord24, result.seatWord25,
                            result.seatWord66);
  }
  ImageInfo back = Picture("MatchResultDlg");
  if (resultBoard_ == nullptr) {
    // A missing picture may have no size; the canvas is made at least 1 x 1, and the drawing below
    // is skipped without a record.
    resultBoard_ = dynamic_cast<CanvasObject*>(CreateCanvas(std::max(1, back.width), std::max(1, back.height), 0xFF00FF));
    if (resultBoard_ == nullptr) return;
    resultBoard_->SetTopLayer();
    resultBoard_->SetDraggable(true);
    auto* number = new ImageNumber();
    Attach(number);
    number->Create("digit_MatchRank", 2);
    ImageInfo di = Picture("char_第"), ming = Picture("char_名");
    number->AddGlyph("第", &di);
    number->AddGlyph("名", &ming);
    rankNumber_ = number;
    resultText_ = new RichTextBox();
    Attach(resultText_);
    resultText_->Create(220, 100, 0x409, 0x200);
    resultText_->SetBackgroundColor(0xFF00FF);
    resultText_->SetMaxFontSize(30);
    resultText_->SetFontSize(12);
    resultText_->SetTextColor(0xFFFFFF);
  }
  // The canvas is reused, so the previous rank and avatar must be wiped before drawing.
  resultBoard_->Clear();
  if (back.record != nullptr) resultBoard_->DrawImage(&back, 0, 0, back.width, back.height, 0.0, 1.0);
  // The own avatar: the middle 48 x 48 of the character's picture.
  const PlayerRecord* own = host_ != nullptr ? host_->FindPlayerRecord(host_->OwnUserId()) : nullptr;
  const std::string avatar = GetAvatarPicture(own != nullptr ? own->word19 : 0, 2);
  if (!avatar.empty()) {
    ImageInfo face = Picture(avatar.c_str());
    if (face.record != nullptr && face.width >= 48 && face.height >= 48) {
      // The crop moves the source offset by half the surplus: a 64 x 80 picture starts 8 further
      // right and 16 further down. Pictures smaller than 48 on either side are not drawn.
      face.offsetX += (face.width - 48) / 2;
      face.offsetY += (face.height - 48) / 2;
      face.width = face.height = 48;
      resultBoard_->DrawImage(&face, 15, 15, 48, 48, 0.0, 1.0);
    }
  }
  // The award text lies within bytes 44..179 and is terminated there.
  const std::string award(result.awardText, strnlen(result.awardText, sizeof(result.awardText)));
  resultRankString_ = FrameFormat("第%d名", static_cast<int>(result.rank));
  if (rankNumber_ != nullptr) rankNumber_->DrawString(resultBoard_, 170, 30, resultRankString_.c_str(), 2);
  // Each reward has its own line only when there is one, so an empty result leaves just blank
  // lines.
  std::string markup = "\r\n";
  if (result.awardId > 0) markup += FrameFormat("  <c=%d>%s\r\n", 65535, award.c_str());
  if (result.silver != 0) markup += FrameFormat("  银两   +%d\r\n", static_cast<int>(result.silver));
  if (result.tickets != 0) markup += FrameFormat("  奖券   +%d\r\n", static_cast<int>(result.tickets));
  markup += "\r\n";
  if (result.rankPoints > 0) markup += FrameFormat("  <c=%d>段位分   +%d", 16776960, static_cast<int>(result.rankPoints));
  resultMarkup_ = markup;
  if (resultText_ != nullptr) {
    resultText_->Clear();
    resultText_->InsertText(markup.c_str());
  }
  const EngineRect area = GetMainGameRect();
  resultBoard_->MoveTo(area.left + RectWidth(area) / 2, area.top + 3 * RectHeight(area) / 5);
  // Depth order of the result screen: the dim overlay at 50000, the match-end animation at 52000,
  // the board at 60000, its text 0.01 and its buttons 0.02 above it. The overlay must stay lowest
  // or it would darken the board.
  resultBoard_->SetZ(60000);
  resultBoard_->Activate();
  resultBoard_->Refresh();
  QefLogWrite("match board: result, rank %d", static_cast<int>(result.rank));
  if (resultText_ != nullptr) {
    resultText_->MoveTo(resultBoard_->GetLeft() + 140, resultBoard_->GetTop() + 140);
    resultText_->SetZ(resultBoard_->GetZ() + 0.01);
    resultBoard_->AddChild(resultText_, kButtonChildFlags);
    resultText_->Activate();
    resultText_->Refresh();
  }
  // The close, award and exchange buttons are made once and reused.
  if (resultClose_ == nullptr) {
    resultClose_ = MakeButton("btn_redcrossEx", kFrameCloseWindow);
    resultAward_ = MakeButton("btn_Award", kFrameAwardPage);
    resultExchange_ = MakeButton("btn_ExChange", kFrameExchangePage);
    for (ImageButton* b : {resultClose_, resultAward_, resultExchange_}) resultBoard_->AddChild(b, kButtonChildFlags);
  }
  resultClose_->MoveTo(resultBoard_->GetRight() - 20, resultBoard_->GetTop() + 20);
  // With an award the button leads to the award page, without one to the exchange page. The other
  // is hidden, as it may still be showing from an earlier result.
  ImageButton* shown = result.awardId > 0 ? resultAward_ : resultExchange_;
  ImageButton* hidden = result.awardId > 0 ? resultExchange_ : resultAward_;
  shown->MoveTo(resultBoard_->GetX(), resultBoard_->GetBottom() - shown->GetHeight() / 2 - 10);
  hidden->Deactivate();
  hidden->Refresh();
  for (ImageButton* b : {resultClose_, shown}) {
    b->SetZ(resultBoard_->GetZ() + 0.02);
    b->Activate();
    b->Refresh();
  }
  if (dimOverlay_ == nullptr) {
    dimOverlay_ = dynamic_cast<CanvasObject*>(CreateCanvas(std::max(1, RectWidth(area)), std::max(1, RectHeight(area)), 0));
    if (dimOverlay_ != nullptr) {
      dimOverlay_->SetAlpha(0.7);
      dimOverlay_->SetTopLayer();
      // The overlay covers the whole game area and is interactive, so clicks beside the board land
      // on it and not on the table.
      dimOverlay_->SetInteractive(true);
    }
  }
  if (dimOverlay_ != nullptr) {
    dimOverlay_->MoveTo(area.left + RectWidth(area) / 2, area.top + RectHeight(area) / 2);
    dimOverlay_->SetZ(50000);
    dimOverlay_->Activate();
    dimOverlay_->Refresh();
  }
  if (host_ != nullptr) host_->SortMatchList();
  RequestBoardPlayerDetails();
  Deliver(GetMainGame(), 80000052, 0);
}

// Nothing is destroyed. Once the board is inactive, ShowMatchResult accepts a new result and fills
// the same objects again.
void GameFrame::HideMatchResult() { HideAll({resultBoard_, dimOverlay_}); }

void GameFrame::RequestBoardPlayerDetails() {
  // Details are fetched only for an open player board, whose figures the finished match may have
  // changed.
  if (host_ != nullptr && GetPlayerBoard() != nullptr && GetPlayerBoard()->IsActive()) {
    host_->RequestMatchPlayerDetails(GetBoardUserId());
  }
}
