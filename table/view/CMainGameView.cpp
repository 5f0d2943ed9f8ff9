#include "table/view/CMainGameView.h"

#include <algorithm>
#include <vector>

#include "client/CTableState.h"
#include "client/GameProtocol.h"
#include "table/dialogs/CGuideBoard.h"
#include "table/view/CardHandView.h"
#include "table/view/PlayerBoardSmall.h"

namespace {
// Posted to the view when play begins after the bombs were shown.
constexpr uint32_t kEvPlayBegins = 80000156;
// The chat colours the side panel reads: own lines, another player's name
// and another player's text (COLORREF).
constexpr int32_t kOwnChatColour = 0x408000;
constexpr int32_t kOtherNameColour = 0xF67130;
constexpr int32_t kOtherTextColour = 0x404040;
}  // namespace

void CMainGameView::OnCreate() {
  CardTableView::OnCreate();
  SetIntProperty(50013, kOwnChatColour);
  SetIntProperty(50014, kOtherNameColour);
  SetIntProperty(50015, kOtherTextColour);
  if (FindByName("GameGuideBoard") == nullptr) Attach(new CGuideBoard());
}

int32_t CMainGameView::HandleEvent(EventRecord* record) {
  if (record == nullptr) return 1;
  switch (record->code) {
    // The side panel's and the match's events that the table does not use.
    case 80000021: case 80000028: case 80000062:
      return 1;
    case kEvPlayBegins:
      playTimer_ = 0;
      OnPlayBegins();
      return 1;
    default:
      return CardTableView::HandleEvent(record);
  }
}

void CMainGameView::OnHandStartHook() {
  CTableState* table = Table();
  if (table == nullptr) return;
  const CardBlock* block = table->GetCardBlock();
  const int32_t own = OwnSeat();
  int32_t slot = 0;
  for (int32_t s = 0; s < SeatCount(); ++s) {
    for (int32_t k = 0; k < kGameHandCards && slot < kGameCards; ++k, ++slot) {
      CardHandView* c = GetCard(slot);
      if (c == nullptr) continue;
      c->kind = kWidgetHand;
      c->ownerSeat = s;
      c->screenPos = SeatToViewPos(s);
      c->count = kGameHandCards;
      c->index = k;
      const bool mine = s == own;
      c->cardId = mine ? block->header.seatCards[k] : -1;
      c->faceUp = mine ? 1 : 0;
      c->raised = 0;
      c->SetMouseRoutes(mine);
    }
    LayoutSeatCards(s);
  }
  if (!IsLookerOn()) SendGameRequest(kMsgDealDone, 0, nullptr, 0);
}

void CMainGameView::LayoutSeatCards(int32_t seat) {
  std::vector<CardHandView*> hand;
  for (int32_t i = 0; i < GetCardIdSpace(); ++i) {
    CardHandView* c = GetCard(i);
    if (c != nullptr && c->kind == kWidgetHand && c->ownerSeat == seat) hand.push_back(c);
  }
  // The own hand from the highest card at the left; other hands as dealt.
  if (seat == OwnSeat()) {
    std::stable_sort(hand.begin(), hand.end(), [](const CardHandView* a, const CardHandView* b) {
      return CardOrderKey(a->cardId) > CardOrderKey(b->cardId);
    });
  }
  const int32_t n = static_cast<int32_t>(hand.size());
  for (int32_t k = 0; k < n; ++k) {
    hand[k]->index = k;
    hand[k]->count = n;
    hand[k]->UpdateLook();
  }
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) {
    if (seat != OwnSeat()) b->SetRestCards(n);
  }
}

void CMainGameView::OnBombShown(const void*, size_t) {
  if (playTimer_ != 0) StopAction(playTimer_);
  EventRecord start = MakeEventRecord(GetId(), kEvPlayBegins);
  playTimer_ = StartDelay(5000, &start);
}

void CMainGameView::OnPlayBegins() {
  if (CTableState* table = Table()) table->SetTableFlags(0x101);
  ShowReplayHands();
}
