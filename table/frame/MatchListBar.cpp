/*
 * Builds and refreshes a panel bar showing a match: its name, a status line, the user's avatar,
 * rank digits and a ranking list. OnCreate makes the parts once the background picture is found
 * and ends with Layout, which needs the title and status canvases. The drawing methods read
 * current values from the game frame and its host on each call and cope with either being absent.
 * A repeating event returns through HandleEvent to TickClock, which advances the elapsed time and
 * rewrites the status line, the same line ShowSignUpCount uses.
 */
#include "table/frame/MatchListBar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/PlayerRecord.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/core/util/GameCore.h"
#include "engine/widgets/ImageNumber.h"
#include "net/QefLog.h"
#include "table/frame/FrameText.h"
#include "table/frame/GameFrame.h"
#include "table/frame/MatchListGrid.h"
#include "client/MatchRecords.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr uint32_t kBodyChildFlags = 0x1BC0EB;
constexpr uint32_t kStatusChildFlags = 0x1980A2;
constexpr uint32_t kInputLeftDown = 19840328;
constexpr uint32_t kInputRightDown = 19840332;
constexpr uint32_t kInputRest = 19840338;
// The engine core's notification target and its "missing picture" message.
constexpr int32_t kCoreNotifyTarget = 1010;
constexpr uint32_t kCoreMissingPicture = 1002;
constexpr uint32_t kTitleGreen = 0x95E273;
constexpr int32_t kStatusWidth = 230;
constexpr int32_t kStatusHeight = 20;
constexpr int32_t kTitleHeight = 40;
constexpr int32_t kAvatarSize = 48;
constexpr int32_t kGridHeight = 168;
// Parts lie a little in front of the bar's body, the list further.
constexpr double kPartsZ = 1.0;
constexpr double kGridZ = 10.0;

// Accepts null, so callers can pass parts that were not created, such as a missing divider.
void Show(SceneObject* o, bool on) {
  if (o == nullptr) return;
  if (on) {
    o->Activate();
  } else {
    o->Deactivate();
  }
  o->Refresh();
}
}  // namespace

// Looked up on each call and not stored. It can be null, so callers check it.
GameFrame* MatchListBar::Frame() const { return GameFrame::Current(); }

void MatchListBar::OnCreate() {
  SetName("MatchListBar");
  ImageInfo back;
  GetResource(&back, "SystemMatchListBar", 0);
  // Without the background no part is created, and the other methods depend on their null checks
  // to run in that state.
  if (back.record == nullptr) {
    QefLogWrite("match list bar: picture SystemMatchListBar missing; the bar stays empty");
    if (GetCore() != nullptr) GetCore()->SendMessage(kCoreNotifyTarget, kCoreMissingPicture, 0, 0);
    return;
  }
  SetBody(CreatePicture(&back), kBodyChildFlags);
  SceneObject* panel = FindByName("SubSystem");

  rankDigits_ = new ImageNumber();
  Attach(rankDigits_);
  rankDigits_->Create("digitUserRank", kTextAlignRight);
  restDigits_ = new ImageNumber();
  Attach(restDigits_);
  restDigits_->Create("digitUserRest", kTextAlignLeft);
  ImageInfo division;
  GetResource(&division, "bitDivision", 0);
  divider_ = dynamic_cast<PictureObject*>(CreatePicture(&division));

  // Pressing the own avatar or resting on it asks the panel for the own
  // details.
  avatar_ = dynamic_cast<CanvasObject*>(CreateCanvas(kAvatarSize, kAvatarSize, 0xFF00FF));
  if (avatar_ != nullptr && panel != nullptr) {
    GameFrame* frame = Frame();
    // The user id is read once and travels with the three routes below. It is 0 if no host is set
    // at this moment, and a later change of user does not reach them.
    const intptr_t own = frame != nullptr && frame->GetHost() != nullptr ? frame->GetHost()->OwnUserId() : 0;
    for (uint32_t source : {kInputLeftDown, kInputRightDown, kInputRest}) {
      avatar_->SubscribeRoute(source, panel->GetId(), kMatchListOwnDetails, own, 0);
    }
  }

  grid_ = new CMatchListGrid();
  Attach(grid_);
  grid_->Create(100, 50, 0x409, 0x200);
  grid_->BuildMenu();
  grid_->SetBackgroundColor(0xFF00FF);
  grid_->Activate();
  grid_->SetMaxFontSize(30);
  grid_->SetFontSize(12);
  grid_->SetTextColor(0);

  title_ = dynamic_cast<CanvasObject*>(CreateCanvas(back.width, kTitleHeight, 0xFF00FF));
  if (title_ != nullptr) title_->Activate();
  status_ = dynamic_cast<CanvasObject*>(CreateCanvas(kStatusWidth, kStatusHeight, 0xFF00FF));
  if (status_ != nullptr && title_ != nullptr) {
    status_->SetFont(12, 400, "宋体");
    status_->SetColor(0xFFFF, 1.0);
    status_->SetZ(title_->GetZ() + 0.0001);
    status_->Activate();
    status_->Refresh();
    title_->AddChild(status_, kStatusChildFlags);
  }
  Layout();
}

void MatchListBar::Layout() {
  // Both canvases must exist before anything is placed, so a failed canvas leaves the avatar,
  // digits and list unplaced too.
  if (title_ == nullptr || status_ == nullptr) return;
  const double z = GetZ() + kPartsZ;
  title_->SetZ(z);
  // The offset in front of the title is applied again whenever the title's depth is set, so the
  // two never share a depth.
  status_->SetZ(z + 0.0001);
  title_->MoveTo(GetX(), GetTop() + 30);
  status_->MoveTo(GetX(), GetTop() + 67);
  title_->Refresh();
  status_->Refresh();
  if (avatar_ != nullptr) {
    avatar_->SetZ(z);
    avatar_->Activate();
    avatar_->MoveTo(GetLeft() + 36, GetTop() + 120);
    avatar_->Refresh();
  }
  for (SceneObject* o : {static_cast<SceneObject*>(rankDigits_), static_cast<SceneObject*>(restDigits_),
                         static_cast<SceneObject*>(divider_)}) {
    if (o != nullptr) o->SetZ(z);
  }
  PlaceRankDigits();
  if (grid_ == nullptr) return;
  const int32_t width = static_cast<int32_t>(GetWidth() - 12);
  // A bar 10 wide gives -2; the list then keeps its former place and size.
  if (width < 0) return;
  // MoveTo takes the centre, and 84 is half of kGridHeight, so the list ends 6 above the bar's
  // bottom edge. A new kGridHeight needs a new 84.
  grid_->MoveTo(GetX(), GetBottom() - 6 - 84);
  grid_->Relayout(width, kGridHeight);
  grid_->SetZ(GetZ() + kGridZ);
  grid_->SetLineSpace(0);
  grid_->Refresh();
}

// Places the digits and also decides which of them show, so it must run again after the ranking or
// the user's own state changes.
void MatchListBar::PlaceRankDigits() {
  GameFrame* frame = Frame();
  if (frame == nullptr || rankDigits_ == nullptr || restDigits_ == nullptr) return;
  const GameFrameHost::MatchRanking ranking =
      frame->GetHost() != nullptr ? frame->GetHost()->GetMatchRanking() : GameFrameHost::MatchRanking();
  const int32_t left = static_cast<int32_t>(GetLeft());
  const double top = GetTop();
  if (ranking.count == 0) {
    Show(rankDigits_, false);
    Show(divider_, false);
    Show(restDigits_, false);
    return;
  }
  const int32_t state = frame->Match().ownState;
  // In these three states the rank stands alone, 10 further right and 10 lower than in the pair
  // layout below.
  if (state == -4 || state == -2 || state == -1) {
    rankDigits_->MoveTo(left + 180, top + 125);
    Show(rankDigits_, true);
    Show(divider_, false);
    Show(restDigits_, false);
    return;
  }
  // The rank is right-aligned and the remaining count left-aligned, so extra digits grow away from
  // the divider between them.
  rankDigits_->MoveTo(left + 170, top + 115);
  if (divider_ != nullptr) divider_->MoveTo(left + 178, top + 125);
  restDigits_->MoveTo(left + 185, top + 127);
  Show(rankDigits_, true);
  Show(divider_, true);
  Show(restDigits_, true);
}

void MatchListBar::DrawTitle() {
  if (title_ == nullptr) return;
  title_->Clear();
  title_->SetColor(kTitleGreen, 1.0);
  GameFrame* frame = Frame();
  titleText_ = frame != nullptr && frame->GetHost() != nullptr ? frame->GetHost()->MatchName() : std::string();
  titleFontHeight_ = 0;
  // The size divides by the name's length: an empty name draws nothing.
  const int32_t n = static_cast<int32_t>(titleText_.size());
  if (n > 0) {
    const int32_t w = title_->GetPixelWidth();
    int32_t size = 16;
    // The length is in bytes. With w 190 and 20 bytes, 16 * 20 exceeds 160, so size becomes 160 /
    // 20 = 8 and the font height 16.
    if (w - 30 < 16 * n) size = (w - 30) / n;
    // A very long name or a canvas under 30 wide would otherwise give a size of zero or less.
    if (size < 1) size = 1;
    titleFontHeight_ = 2 * size;
    title_->SetFont(titleFontHeight_, 700, "宋体");
    title_->DrawTextCentered(w / 2, 15, titleText_.c_str());
  }
  title_->Refresh();
}

void MatchListBar::DrawAvatar() {
  GameFrame* frame = Frame();
  if (avatar_ == nullptr || frame == nullptr || frame->GetHost() == nullptr) return;
  GameFrameHost* host = frame->GetHost();
  const PlayerRecord* own = host->FindPlayerRecord(host->OwnUserId());
  avatarPicture_ = frame->GetAvatarPicture(own != nullptr ? own->word19 : 0, 2);
  avatar_->Clear();
  ImageInfo picture;
  GetResource(&picture, avatarPicture_.c_str(), 0);
  // If the picture is not found, the canvas stays cleared and does not keep the previous avatar.
  if (picture.record != nullptr) avatar_->DrawImage(&picture, 0, 0, kAvatarSize, kAvatarSize, 0.0, 1.0);
  avatar_->Refresh();
}

void MatchListBar::StartClock() { StartClockAt(0); }

void MatchListBar::ResumeClock() {
  GameFrame* frame = Frame();
  if (frame == nullptr) return;
  const int32_t countdown = frame->Match().countdown;
  // A negative countdown is the time the match has already run.
  if (countdown >= 0) return;
  // A countdown of -90 starts the clock at 90, and the first tick shows 1 minute 31. INT32_MIN has
  // no positive counterpart in 32 bits, so it becomes INT32_MAX.
  StartClockAt(countdown == INT32_MIN ? INT32_MAX : -countdown);
}

void MatchListBar::StartClockAt(int32_t elapsed) {
  // One clock at a time: a second start replaces the running one.
  StopClock();
  elapsed_ = elapsed;
  EventRecord tick = MakeEventRecord(GetId(), kMatchListClockTick);
  clock_ = StartRepeatEvent(1000, -1, &tick);
}

void MatchListBar::StopClock() {
  if (clock_ != 0) StopAction(clock_);
  // Zero marks that no clock runs, so a repeated call does not stop an old action id again.
  clock_ = 0;
}

int32_t MatchListBar::HandleEvent(EventRecord* record) {
  if (record != nullptr && record->code == kMatchListClockTick) {
    TickClock();
    return 1;
  }
  return ProxyObject::HandleEvent(record);
}

void MatchListBar::TickClock() {
  // Stops at INT32_MAX, where another increment would overflow.
  if (elapsed_ < INT32_MAX) ++elapsed_;
  const int32_t e = elapsed_;
  // 3725 seconds split into 1 hour, 2 minutes and 5 seconds.
  const int hours = e / 3600, minutes = (e % 3600) / 60, seconds = e % 60;
  GameFrame* frame = Frame();
  GameFrameHost* host = frame != nullptr ? frame->GetHost() : nullptr;
  int32_t handIndex = 0;
  std::string text;
  // The hand index counts from zero and is shown plus one. The sum is done in 64 bits because
  // INT32_MAX plus one would overflow. Without an index, the other branch pads with spaces.
  if (host != nullptr && host->MatchHandIndex(host->OwnUserId(), &handIndex)) {
    text = FrameFormat(" <rgb=115,226,149>总第<rgb=198,255,10> %02d <rgb=115,226,149>局   比赛进行:<rgb=198,255,10>%02d小时%02d分%02d秒",
                       static_cast<int>(int64_t(handIndex) + 1), hours, minutes, seconds);
  } else {
    text = FrameFormat("           <rgb=115,226,149>比赛进行:<rgb=198,255,10>%02d小时%02d分%02d秒", hours, minutes,
                       seconds);
  }
  ShowStatus(text, true);
}

void MatchListBar::ShowSignUpCount(int32_t count) {
  GameFrame* frame = Frame();
  // From stage 500 on the count is dropped and the status line keeps its present text.
  if (frame == nullptr || frame->GetHost() == nullptr || frame->GetHost()->MatchStage() >= 500) return;
  ShowStatus(FrameFormat("    <rgb=115,226,149>本场比赛当前<rgb=255,255,255> %d <rgb=115,226,149>人报名。",
                         static_cast<int>(count)),
             false);
}

void MatchListBar::ShowStatus(const std::string& text, bool separators) {
  // The text is recorded even when there is no canvas to draw it on.
  statusText_ = text;
  if (status_ == nullptr) return;
  status_->Clear();
  // Windows headers can define DrawText as a macro that would rename this call, so the macro is
  // undefined for the length of this file.
  status_->DrawText(0, 4, text.c_str());
  if (separators) {
    status_->SetColor(0x426E11, 1.0);
    status_->DrawLine(74, 0, 74, 20);
    status_->SetColor(0x2C4D09, 1.0);
    status_->DrawLine(75, 0, 75, 20);
  }
  status_->Refresh();
}

void MatchListBar::RebuildList() {
  GameFrame* frame = Frame();
  if (grid_ == nullptr || frame == nullptr) return;
  grid_->Clear();
  ImageInfo block;
  GetResource(&block, "MatchListBlock", 0);
  const int32_t rowHeight = block.height;
  const GameFrame::MatchValues& match = frame->Match();
  if (match.remaining > 0 && rankDigits_ != nullptr && restDigits_ != nullptr) {
    // The gap is taken in 64 bits so that two distant 32-bit values cannot overflow. Going from 60
    // to 10 gives 50, and CountTo receives a fifth of it, 10; a gap below 5 passes 0.
    const int64_t rankGap = std::llabs(int64_t(match.ownRank) - rankDigits_->GetValue());
    // A count still running from the last rebuild is ended before the new one starts.
    rankDigits_->StopCounting();
    rankDigits_->CountTo(match.ownRank, static_cast<int32_t>(rankGap / 5), 0, nullptr);
    const int64_t restGap = std::llabs(int64_t(match.remaining) - restDigits_->GetValue());
    restDigits_->StopCounting();
    restDigits_->CountTo(match.remaining, static_cast<int32_t>(restGap / 5), 0, nullptr);
    PlaceRankDigits();
  } else {
    Show(rankDigits_, false);
    Show(restDigits_, false);
    Show(divider_, false);
  }
  const GameFrameHost::MatchRanking ranking =
      frame->GetHost() != nullptr ? frame->GetHost()->GetMatchRanking() : GameFrameHost::MatchRanking();
  // The application's table holds 100 rows at most.
  const int32_t count = ranking.rows == nullptr ? 0 : std::min<int32_t>(std::max(ranking.count, 0), 100);
  for (int32_t i = 0; i < count; ++i) {
    auto* row = new CMatchListItem();
    Attach(row);
    // Rows alternate between two kinds, 3 and 4, or 1 and 2 for advancing rows in a promotion
    // match; the first row is 5. With advancing at 4, rows 0 to 5 get 5, 2, 1, 2, 3, 4.
    int32_t kind = (i % 2) + 3;
    if (i == 0) {
      kind = 5;
    } else if (ranking.promotion && i < ranking.advancing) {
      kind = (i % 2) + 1;
    }
    row->Setup(grid_->GetId(), grid_->GetTextViewWidth(), rowHeight, ranking.rows[i], kind);
    grid_->InsertObject(row);
  }
  // Scrolling is brought up to date once, after the last row is in, so it reflects the full list.
  grid_->SyncScroll();
  grid_->UpdateScrollBars();
  if (CanvasObject* text = grid_->GetTextCanvas()) text->DrawBorder(0, 5);
}

#pragma pop_macro("DrawText")
