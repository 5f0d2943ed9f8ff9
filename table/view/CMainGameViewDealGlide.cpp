// The deal's glide: each card dealt in a round travels from the middle of
// the table to its place in its seat's hand over one deal step, drawn anew
// on every engine tick, so the deal moves at the display's pace instead of
// jumping once a step. The card's place is the one its layout keeps
// (posX, posY), read at each tick, so a seat laid out again while a card
// glides (its count grows every round, the own hand is sorted at the end)
// moves the glide's end with it. The deal's state (kind, owner, index,
// face) is set at once as before; only where the card is drawn lags.
#include "table/view/CMainGameView.h"

#include <algorithm>

#include "table/view/CCardHand.h"
#include "table/view/ViewSupport.h"

namespace {

// Engine event of the glide's tick (to the view itself).
constexpr uint32_t kEvDealGlide = 80000190;
// The glide's length: one deal step, so that one round's cards land as
// the next round's leave.
constexpr uint32_t kDealGlideMs = 60;
// The glide's tick: shorter than any engine tick, so it runs on each
// (RepeatEventStep may hand several in one tick; a tick at an unchanged
// time does nothing).
constexpr uint32_t kDealGlideTickMs = 4;

}  // namespace

void CMainGameView::StartDealGlide(int32_t card) {
  if (card < 0 || card >= kGameCards || GetHandCard(card) == nullptr) return;
  // 0 marks a card that does not glide.
  glideStart_[card] = GetTime() | 1u;
  lastGlideTime_ = 0;
  if (glideEvent_ == 0) {
    EventRecord tick = MakeEventRecord(GetId(), kEvDealGlide);
    glideEvent_ = StartRepeatEvent(kDealGlideTickMs, 0, &tick);
  }
}

void CMainGameView::StepDealGlides() {
  if (!AnyCardGlides()) return;
  const uint32_t now = GetTime();
  if (now == lastGlideTime_) return;
  lastGlideTime_ = now;
  for (int32_t i = 0; i < kGameCards; ++i) {
    if (glideStart_[i] == 0) continue;
    CCardHand* c = GetHandCard(i);
    const uint32_t gone = now - (glideStart_[i] & ~1u);
    if (c == nullptr || c->kind != kWidgetHand || gone >= kDealGlideMs) {
      EndDealGlide(i);
      continue;
    }
    // From the middle of the area the card is laid out in.
    const EngineRect a = ViewAreaOf(c);
    const double fx = (a.left + a.right) / 2.0, fy = (a.top + a.bottom) / 2.0;
    const double f = double(gone) / double(kDealGlideMs);
    c->MoveTo(fx + (c->posX - fx) * f, fy + (c->posY - fy) * f);
    c->Refresh();
  }
}

void CMainGameView::EndDealGlide(int32_t card) {
  if (glideStart_[card] == 0) return;
  glideStart_[card] = 0;
  CCardHand* c = GetHandCard(card);
  if (c != nullptr && c->kind == kWidgetHand) {
    c->MoveTo(c->posX, c->posY);
    c->Refresh();
  }
  if (glideEvent_ != 0 && !AnyCardGlides()) {
    StopAction(glideEvent_);
    glideEvent_ = 0;
  }
}

void CMainGameView::EndDealGlides() {
  for (int32_t i = 0; i < kGameCards; ++i) EndDealGlide(i);
  if (glideEvent_ != 0) StopAction(glideEvent_);
  glideEvent_ = 0;
}

bool CMainGameView::AnyCardGlides() const {
  return std::any_of(glideStart_, glideStart_ + kGameCards, [](uint32_t start) { return start != 0; });
}

bool CMainGameView::HandleDealGlideEvent(const EventRecord* record) {
  if (record->code != kEvDealGlide) return false;
  StepDealGlides();
  return true;
}
