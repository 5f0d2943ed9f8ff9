/*
 * Builds the sign-in scroll once and repaints it whole from a status. OnCreate makes the canvas,
 * the claim and close buttons and two digit sets; Draw then works out the day states, paints the
 * cells onto the canvas and sets which buttons can be clicked. The states stay in the board, so
 * that a later Activate can choose the visible buttons again without a new status.
 */
#include "table/dialogs/SignInBoard.h"

#include <string>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "engine/widgets/WidgetEvents.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr const char* kScroll = "Sign_卷轴";
// The buttons follow the board's moves, depth, size, refresh and hiding,
// but not its showing: each drawing decides which claim buttons show.
constexpr uint32_t kClaimChildFlags = 0x190A2;
constexpr double kBoardZ = 60100.0;
constexpr int32_t kDigitStyle = 18;
}  // namespace

// The order matters: the body is set and brought to its depth first, because the buttons take
// their position and depth from the board.
void SignInBoard::OnCreate() {
  ImageInfo scroll;
  GetResource(&scroll, kScroll, 0);
  const int32_t w = scroll.record != nullptr ? scroll.width : 1;
  const int32_t h = scroll.record != nullptr ? scroll.height : 1;
  canvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(w, h, kWidgetTransparent));
  // Without the canvas the button and digit pointers stay null, which is why Draw and
  // ShowClaimButtons test for it.
  if (canvas_ == nullptr) return;
  canvas_->SetColorKey(kWidgetTransparent);
  SetBody(canvas_, kWidgetBodyFlags);
  SetTopLayer();
  // The body and its parts end at the board's depth.
  MoveZ(kBoardZ - GetZ());
  const double left = GetLeft(), top = GetTop();
  auto button = [this](const char* image, uint32_t code) {
    auto* b = new ImageButton();
    Attach(b);
    ImageInfo info;
    GetResource(&info, image, 0);
    // The click is addressed to the view, not to this board. The claim buttons share one code, so
    // the event does not tell which day was pressed.
    EventRecord click = MakeEventRecord(viewId_, code);
    b->Create(&info, &click, 0, 4);
    b->SetSound(kSoundEnter, "SndTouchButton");
    b->SetSound(kSoundPress, "SndHitButton");
    return b;
  };
  for (int32_t i = 0; i < kSignInDays; ++i) {
    ImageButton* b = button("Sign_领取", kEvSignInClaim);
    b->SetZ(GetZ() + 0.01);
    // Centres fall at 96, 201, 306, 411 and 516 from the left edge, the same step of 105 that Draw
    // uses for the cells.
    b->MoveTo(left + 96 + 105 * i, top + 229);
    AddChild(b, kClaimChildFlags);
    claim_[static_cast<size_t>(i)] = b;
  }
  close_ = button("Sign_关闭", kEvSignInCloseBoard);
  close_->SetZ(GetZ() + 0.01);
  close_->MoveTo(GetRight() - 53, top + 65);
  AddChild(close_, kWidgetBodyFlags);
  auto digits = [this](const char* image) {
    auto* n = new ImageNumber();
    Attach(n);
    n->Create(image, kDigitStyle);
    // The digit objects stay hidden themselves; they serve only to stamp numbers onto the canvas
    // through DrawTo.
    n->Deactivate();
    return n;
  };
  plainDigits_ = digits("Sign_数字_2");
  brightDigits_ = digits("Sign_数字_3");
  Deactivate();
  Refresh();
}

void SignInBoard::Activate() {
  ProxyObject::Activate();
  ShowClaimButtons();
}

// A picture that cannot be found is skipped, and the rest of the board is still drawn.
void SignInBoard::DrawImageAt(const char* name, int32_t frame, int32_t x, int32_t y) {
  ImageInfo image;
  GetResource(&image, name, frame);
  if (image.record == nullptr) return;
  canvas_->DrawImage(&image, x, y, image.width, image.height, 0.0, 1.0);
}

// Nothing is patched in place: the canvas is cleared and painted from back to front, so later
// pictures cover earlier ones.
void SignInBoard::Draw(const SignInStatus& status, bool keyMatches) {
  if (canvas_ == nullptr) return;
  states_ = ComputeSignInDayStates(status, keyMatches);
  canvas_->Clear();
  DrawImageAt(kScroll, 0, 0, 0);

  canvas_->SetMargins(0, 0);
  canvas_->SetColor(0x193407, 1.0);
  canvas_->SetFont(15, 600, "宋体");
  canvas_->DrawText(115, 275, SignInPeriodText(status.firstDay, status.lastDay).c_str());
  canvas_->SetColor(0xA3835C, 1.0);
  canvas_->SetFont(15, 1000, "宋体");
  canvas_->DrawText(452, 292, "Quenmoor");

  brightDigits_->DrawTo(canvas_, 245, 102, std::to_string(status.headNumber).c_str(), 2);
  for (int32_t i = 0; i < kSignInDays; ++i) {
    // The cell's reference x: 86 for the first day, 506 for the fifth. The offsets below are taken
    // from it.
    const int32_t x = 86 + 105 * i;
    const int32_t state = states_[static_cast<size_t>(i)];
    const bool claimable = state == kSignInDayClaimable;
    const std::string reward = std::to_string(status.reward[i]);
    DrawImageAt("Sign_底框", claimable ? 1 : 0, x - 47, 125);
    DrawImageAt("Sign_积分", claimable ? 1 : 0, x, 172);
    if (claimable) {
      brightDigits_->DrawTo(canvas_, x - 15, 177, reward.c_str(), 2);
    } else {
      plainDigits_->DrawTo(canvas_, x - 15, 178, reward.c_str(), 2);
    }
    DrawImageAt("Sign_天", i, x - 29, 135);
    if (state == kSignInDayClaimed) DrawImageAt("已领取", 0, x - 31, 192);
    ImageButton* b = claim_[static_cast<size_t>(i)];
    // Only a claimable day takes clicks. An open day keeps its button visible but disabled, and a
    // claimed day loses it in ShowClaimButtons.
    b->SetEnabled(claimable);
    if (claimable) b->SetFrame(kFrameHover);
  }
  canvas_->Refresh();
  ShowClaimButtons();
}

// Needs current states_, so Draw calls it last. While the board is hidden it hides the buttons
// too, which lets Draw run on a hidden board without making them appear.
void SignInBoard::ShowClaimButtons() {
  const bool shown = IsActive() != 0;
  for (int32_t i = 0; i < kSignInDays; ++i) {
    ImageButton* b = claim_[static_cast<size_t>(i)];
    if (b == nullptr) continue;
    if (shown && states_[static_cast<size_t>(i)] != kSignInDayClaimed) {
      b->Activate();
    } else {
      b->Deactivate();
    }
    b->Refresh();
  }
  if (close_ != nullptr) {
    if (shown) close_->Activate();
    else close_->Deactivate();
    close_->Refresh();
  }
}

void SignInBoard::CenterOn(const EngineRect& area) {
  MoveTo((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  Refresh();
}

// False before the first Draw, as the states start at zero, which is kSignInDayOpen.
bool SignInBoard::AnyClaimable() const {
  for (int32_t s : states_) {
    if (s == kSignInDayClaimable) return true;
  }
  return false;
}

// Null for a day outside the range, and also when OnCreate stopped without a canvas.
ImageButton* SignInBoard::GetClaimButton(int32_t day) const {
  return day >= 0 && day < kSignInDays ? claim_[static_cast<size_t>(day)] : nullptr;
}

#pragma pop_macro("DrawText")
