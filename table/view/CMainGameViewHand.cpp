// The course of a hand as the game's view shows it: the one-second clock
// with the time-out play and the client's auto-play, the notifications of
// ready seats, the hand's start, plays, passes, dropped and returning
// players, the animated deal, the start of play, and the rebuild of a
// running hand from the card block.
//
// Every record comes with its length; its seats, counts and the card
// block's words that index a slot are checked first, and a bad record
// logs one line and is dropped before it changes anything.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/CTableClient.h"
#include "client/CTableState.h"
#include "client/GameProtocol.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "net/QefLog.h"
#include "rules/CardModel.h"
#include "table/view/TableViewHost.h"
#include "table/view/CCardHand.h"
#include "table/view/CMainGameView.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/GameViewRule.h"
#include "table/view/NumberToChinese.h"
#include "table/view/ViewSupport.h"

namespace {

// Turns clock ticks and server records into changes of the card widgets, the player boards and the
// clock. OnHandStart resets the table and arms a repeating deal event; OnDealStep lays one round
// per event and then posts the done event, while OnPlayBegins later opens the table for play. The
// play and pass records first bring the trick record and the widgets up to date, then move the
// clock, and call BeginTurn after that, because it reads the seat on turn and the trick.
// RefreshSeatControls reaches the same picture in one go from the card block. The block, the
// widgets' owner, kind and index, and the table flags are the state these methods share.
constexpr uint32_t kEvDealStepCode = 80000107;
constexpr uint32_t kDealStepMs = 60;
// The flip card is dealt in this round (from 0), in the first hand only.
constexpr int32_t kFlipRound = 21;
constexpr int32_t kFlipCardIndex = 82;
constexpr int32_t kFlagCardsOut = 0x100;
constexpr int32_t kStatePlaying = 0x101;
// Words of the records read here.
constexpr size_t kPassWords = 9;
constexpr int32_t kMaxCountingCards = 36;

}  // namespace

// ---- The clock ----

void CMainGameView::OnClockTick() {
  {
    // OnHeartbeat counts missedTicks_ up under the same lock. A tick proves the tick event alive,
    // so the count goes back to 0; the inner block lets the lock go before the rest of the tick
    // runs.
    std::lock_guard<std::mutex> hold(lock_);
    missedTicks_ = 0;
  }
  if (clock_ == nullptr || !clock_->IsActive()) return;
  const int32_t v = clock_->GetValue();
  if (v > 0) {
    // Time is left, so any overtime of an earlier turn is over. With a value of 1 this tick shows
    // 0, and only the next one finds 0 and lets the turn expire.
    overtimeTicks_ = 0;
    clock_->AddValue(-1);
    if (autoPlay_ && !IsLookerOn()) CountAutoPlayTick();
    return;
  }
  // A negative value stands for no running time: it neither counts down nor expires.
  if (v < 0) return;
  if (overtimeTicks_ == 0) OnClockExpired();
  // The first tick at 0 has count 0 and calls OnClockExpired; the count then grows by one a tick.
  // This branch runs at 3, 13, 23 and so on, which repeats the overtime request every ten ticks
  // while no new time is set.
  if (overtimeTicks_ > 0 && overtimeTicks_ % 10 == 3) {
    CTableState* table = Table();
    if (table != nullptr && table->GetSeatOnTurn() == OwnSeat()) ToggleAutoPlay();
    if (!IsLookerOn()) {
      if (CTableClient* app = GetApp()) app->DebugTrace("SYSMSG_GAME_CLOCK_STOP");
      SendGameRequest(kMsgOvertime, 0, nullptr, 0);
    }
  }
  ++overtimeTicks_;
}

// Counts clock ticks of the own turn while auto-play is on. When the limit is reached the turn is
// played through OnClockExpired, and from then on the limit is 2, whatever it was for the first
// play.
void CMainGameView::CountAutoPlayTick() {
  CTableState* table = Table();
  if (IsLookerOn() || table == nullptr || table->GetSeatOnTurn() != OwnSeat()) return;
  if (++autoPlayTicks_ >= autoPlayTickLimit_) {
    autoPlayTicks_ = 0;
    autoPlayTickLimit_ = 2;
    OnClockExpired();
  }
}

// Plays for the own seat, both when the clock is at zero and when auto-play's count is full. An
// inactive throw button means that the turn is not open for a move, so a late call sends nothing.
// A leader has to play something, a follower without auto-play passes, and a follower with
// auto-play tries the default choice.
void CMainGameView::OnClockExpired() {
  CTableState* table = Table();
  if (IsLookerOn() || table == nullptr || table->GetSeatOnTurn() != OwnSeat() ||
      throwButton_ == nullptr || !throwButton_->IsActive()) {
    return;
  }
  if (OwnSeatLeads()) {
    ClearSelection();
    int32_t hand[kGameHandCards];
    // Slots beyond the cards held stay -1, because the whole array is handed to the rule below,
    // not just the first n entries.
    std::fill(hand, hand + kGameHandCards, -1);
    int32_t n = 0;
    for (int32_t i = 0; i < kGameCards && n < kGameHandCards; ++i) {
      const CCardHand* c = GetHandCard(i);
      if (IsOwnHand(c) && c->cardId != -1) hand[n++] = c->cardId;
    }
    auto rule = MakeViewGameRule();
    PlayList list = PlayList::Empty();
    const PlayRecord* trick = TrickPlay();
    // Asks whether the complete hand forms one legal play. If it does, every own hand card is
    // raised and the hand ends with this throw; otherwise SelectAutoLead picks a part of it.
    const bool whole = rule->FindPlaysByType(OwnSeat(), hand, kGameHandCards, &list,
                                             trick != nullptr ? *trick : PlayRecord{},
                                             kGamePlayMask);
    rule.reset();
    if (whole) {
      // The whole hand goes out as one play.
      for (int32_t i = 0; i < kGameCards; ++i) {
        CCardHand* c = GetHandCard(i);
        if (!IsOwnHand(c)) continue;
        c->raised = 1;
        c->UpdateLook();
      }
    } else {
      SelectAutoLead();
    }
    // Has to come between raising and throwing: it counts the raised cards into selectedCount_ and
    // sets whether the throw button is enabled, both of which still describe the selection from
    // before.
    CheckSelectedPlay();
    OnThrow();
  } else if (!autoPlay_) {
    OnPass();
  } else {
    ClearSelection();
    // No position of an earlier hint is left in the cursors when the default play is chosen.
    std::memset(hintCursor_, 0, sizeof(hintCursor_));
    std::memset(groupHintCursor_, 0, sizeof(groupHintCursor_));
    SelectDefaultPlay();
    int32_t chosen[kPlayCards];
    const int32_t n = GetSelectedCards(chosen);
    const int32_t* trick = GetTrickRecord();
    // trick[0] is the seat whose play stands. Auto-play passes when it found nothing to throw, and
    // also when that seat is the own one or the partner's, so it does not beat its own side.
    if (n == 0 || (trick != nullptr && IsPartnerOrOwnSeat(trick[0]))) OnPass();
    else OnThrow();
  }
  // Counts the expired turns of a hand, since OnHandStart sets it to 0. The second one turns
  // auto-play on; the test of autoPlay_ keeps the toggle from turning it off again, as auto-play's
  // own moves are counted here too.
  if (++timeoutCount_ >= 2 && !autoPlay_) ToggleAutoPlay();
}

// ---- Notifications ----

void CMainGameView::OnHandStart() {
  // The order matters here: ResetTable stops the deal event and clears dealing_, so it has to run
  // before OnHandStartHook arms the new deal. The other way round the deal would end before its
  // first round.
  CTableClient* app = GetApp();
  if (app != nullptr && !IsLookerOn()) app->FlashMainWindow();
  for (int32_t s = 0; s < kGameSeats; ++s) {
    if (PlayerBoardSmall* b = GetBoard(GetViewPos(s))) b->HideFigure();
  }
  if (IsLookerOn() && scoreArea_ != nullptr) scoreArea_->HideResultBoxes();
  timeoutCount_ = 0;
  if (sloganPicture_ != nullptr) {
    sloganPicture_->Deactivate();
    sloganPicture_->Refresh();
  }
  CTableState* table = Table();
  if (app != nullptr && !app->IsReplayMode()) {
    // Match hands with a round number get the match line; the others, a match in round 0 included,
    // get the stake line with the number of hands started.
    if (app->IsMatch() && app->GetMatchRound() > 0) {
      SystemMatchRoundLine();
    } else {
      SystemStakeLine(table != nullptr ? table->GetHandsStarted() : 0);
    }
  }
  ResetTable();
  if (app != nullptr && app->IsMatch()) ShowMatchInfoBox();
  else ShowGameInfoBox();
  HideWaitPicture();
  OnHandStartHook();
  RefreshRanking();
}

// Checks the header fields that later serve as indexes or loop bounds. cardsPerHand of at most
// kGameHandCards keeps seatCards[r] in range while dealing. The true given to SeatOk also lets a
// field pass that names no seat, so users of such a field test it again with false. The check logs
// but changes nothing.
bool CMainGameView::DealBlockOk(const CardBlock* block) {
  const HandHeaderRecord& h = block->header;
  const bool ok = h.cardsPerHand >= 1 && h.cardsPerHand <= kGameHandCards &&
                  SeatOk(h.firstSeat, true) && SeatOk(h.turnSeat, true) &&
                  SeatOk(h.flipSeat, true) && h.collectedCount >= 0 &&
                  h.collectedCount <= kMaxCountingCards && block->tableCardCount >= 0 &&
                  block->tableCardCount <= kMaxCountingCards;
  if (!ok) {
    QefLogWrite("main game view: hand record with %d cards a seat, seats %d/%d/%d, counts %d/%d; "
                "dropped",
                h.cardsPerHand, h.firstSeat, h.turnSeat, h.flipSeat, h.collectedCount,
                block->tableCardCount);
  }
  return ok;
}

// Arms the deal and returns; the cards come with the events. A bad block leaves the table as
// ResetTable made it, with no deal running.
void CMainGameView::OnHandStartHook() {
  CardBlock* block = GetCardBlock();
  if (block == nullptr || !DealBlockOk(block)) return;
  // Only the first hand has a flip card. It lies face up in the pile here until DealRound reaches
  // the flip seat and ShowFlipCard moves it there.
  if (block->header.handCount == 1 && flipCard_ != nullptr) {
    flipCard_->ChooseCardImages();
    flipCard_->faceUp = 1;
    flipCard_->kind = kWidgetPile;
    flipCard_->cardId = block->header.flippedCard;
    flipCard_->index = kFlipCardIndex;
    flipCard_->UpdateLook();
  }
  dealtRounds_ = 0;
  dealing_ = 1;
  // A deal event still running from before would step dealtRounds_ together with the new one, and
  // rounds would come at twice the speed.
  if (dealEvent_ != 0) StopAction(dealEvent_);
  EventRecord step = MakeEventRecord(GetId(), kEvDealStepCode);
  // The event repeats once per round, so it runs out by itself: 20 cards a seat make 20 events and
  // take about 1200 ms.
  dealEvent_ = StartRepeatEvent(kDealStepMs, block->header.cardsPerHand, &step);
}

// Gives each seat its card of round r. The widget is number 4 * r + s, so round 5 for seat 2 takes
// widget 22. Only the own seat's cards get an id and a face, and not for a looker; the others lie
// face down with no id set here. Rounds must come in rising order, because r also becomes the
// card's index in the hand.
void CMainGameView::DealRound(int32_t r, bool animated) {
  CardBlock* block = GetCardBlock();
  if (block == nullptr) return;
  const HandHeaderRecord& h = block->header;
  CTableClient* app = GetApp();
  for (int32_t s = 0; s < kGameSeats; ++s) {
    if (h.handCount == 1 && r == kFlipRound && s == h.flipSeat) {
      ShowFlipCard();
      char line[256];
      // The line carries the card as its id modulo 54, so ids 6 and 60 both write 6; an id that is
      // not valid writes 0 instead of indexing a picture.
      std::snprintf(line, sizeof(line), " <c=%d>%s<>摸到翻牌<z=牌角,%d>\r\n", 0xFF0000,
                    app != nullptr ? ChatSafe(app->GetSeatNickname(s)).c_str() : "",
                    IsValidCardId(h.flippedCard) ? h.flippedCard % 54 : 0);
      SystemText(line);
    }
    CCardHand* c = GetHandCard(4 * r + s);
    if (c == nullptr) continue;
    c->ownerSeat = s;
    c->screenPos = GetViewPos(s);
    c->kind = kWidgetHand;
    c->index = r;
    c->faceUp = 0;
    if (s == OwnSeat() && !IsLookerOn()) {
      c->faceUp = 1;
      c->cardId = h.seatCards[r];
    }
    c->UpdateLook();
    // Laid out after each card, since a hand's places depend on how many cards it holds. The glide
    // starts afterwards, when the card's final place is known.
    LayoutSeatCards(s);
    if (animated) StartDealGlide(4 * r + s);
  }
  // The layouts above put every card of the seats at its place; the
  // gliding ones go back onto their way.
  StepDealGlides();
}

void CMainGameView::OnDealStep() {
  // FinishDeal and ResetTable clear the flag, so a step that was already on its way when they ran
  // does nothing.
  if (!dealing_) return;
  CardBlock* block = GetCardBlock();
  if (block == nullptr) return;
  // Steps come every 60 ms, so the last card's sound is cut off before the next one starts;
  // otherwise the sounds would pile up.
  if (dealSoundChannel_ != 0) StopSound(dealSoundChannel_);
  dealSoundChannel_ = PlaySound("Snd_DealCard", 1, nullptr);
  const int32_t rounds = std::min(block->header.cardsPerHand, kGameHandCards);
  if (dealtRounds_ < rounds) DealRound(dealtRounds_, true);
  ++dealtRounds_;
  if (dealtRounds_ >= rounds) {
    dealing_ = 0;
    // Needs no StopAction: the event was started with as many repeats as there are rounds and has
    // used them up. With 20 rounds the twentieth step raises dealtRounds_ to 20 and ends the deal.
    dealEvent_ = 0;
    SortOwnHand(sortMode_);
    StepDealGlides();
    EventRecord done = MakeEventRecord(GetId(), kEvDealDone);
    // The done event waits for MinActionSteps, which gives the last cards time to glide home
    // before the next stage starts.
    StartDelay(MinActionSteps(), &done);
  }
}

// Cuts the animated deal short. The rounds not yet dealt are laid at once and without glides:
// after 8 of 20 rounds the loop deals 8 to 19. It neither sorts the own hand nor posts the done
// event, so the caller has to carry on with the course itself. Does nothing when no deal is
// running.
void CMainGameView::FinishDeal() {
  if (!dealing_) return;
  dealing_ = 0;
  if (dealEvent_ != 0) StopAction(dealEvent_);
  dealEvent_ = 0;
  CardBlock* block = GetCardBlock();
  if (block == nullptr) return;
  const int32_t rounds = std::min(block->header.cardsPerHand, kGameHandCards);
  for (; dealtRounds_ < rounds; ++dealtRounds_) DealRound(dealtRounds_, false);
  EndDealGlides();
}

void CMainGameView::ShowReplayHands() {
  // Takes the flip card and the shown bomb cards off the table, so they do not lie over the played
  // cards to come.
  HideShownCards();
  MarkTeamSeats();
  for (int32_t s = 0; s < kGameSeats; ++s) LayoutSeatCards(s);
  if (autoPlay_) {
    if (PlayerBoardSmall* b = GetBoard(0)) b->SetAutoPlay(1);
  }
  ShowHandButtons(1);
  if (!IsLookerOn()) {
    for (int32_t i = 0; i < kGameCards; ++i) {
      CCardHand* c = GetHandCard(i);
      if (!IsOwnHand(c)) continue;
      // dealt, moving and raised are cleared so that each own card starts play lying at rest and
      // unselected. The mouse routes are dropped and then set, which gives one fresh set whatever
      // the card had before; a looker's cards get none.
      c->dealt = c->moving = c->raised = 0;
      c->SetMouseRoutes(false);
      c->SetMouseRoutes(true);
      c->UpdateLook();
    }
  }
  if (scoreArea_ != nullptr) scoreArea_->ShowWonScoreCards();
  EventRecord begin = MakeEventRecord(GetId(), kEvPlayBegins);
  // Play starts through an event even with a delay of 0, so this method finishes before
  // OnPlayBegins runs.
  StartDelay(0, &begin);
}

void CMainGameView::OnPlayBegins() {
  CTableState* table = Table();
  if (table == nullptr) return;
  // Must precede MoveClockToSeat, which tests bit 0x100 of the flags. 0x101 holds that bit;
  // without it the clock would be parked at -1000,-1000 instead of beside the seat.
  table->SetTableFlags(kStatePlaying);
  // In a match the box in the corner is the match's: the game's box would
  // clear it down to a bare label (its digit pen is never made on a canvas
  // the match's box made first), as every other caller here knows.
  CTableClient* app = GetApp();
  if (app != nullptr && app->IsMatch()) ShowMatchInfoBox();
  else ShowGameInfoBox();
  for (int32_t p = 0; p < kGameSeats; ++p) {
    if (CPlayerBoard* b = GetGameBoard(p)) b->RefreshPlayParts();
  }
  StartClock();
  StartHeartbeat();
  // The seat is moved to itself, so the walk that retires played cards takes no step; the call
  // serves to set the time, the place and the turn marks.
  MoveClockToSeat(table->GetSeatOnTurn(), table->GetCardBlock()->header.turnSeconds);
  // OnClockTick ignores an inactive clock, so the countdown starts with this.
  if (clock_ != nullptr) {
    clock_->Activate();
    clock_->Refresh();
  }
  BeginTurn();
  PlaySound("Snd_Start", 1, nullptr);
  autoPlayTicks_ = 0;
}

void CMainGameView::OnPlayNotify(const void* data, size_t length) {
  // The fixed part has to be there before any word is read; the card count in word 15 then decides
  // how long the whole record must be. Five cards need 20 bytes beyond the fixed part.
  if (data == nullptr || length < kThrowBodyFixed) {
    QefLogWrite("main game view: 221170 of %lu bytes; dropped", static_cast<unsigned long>(length));
    return;
  }
  const int32_t seat = RecordWord(data, 3);
  const int32_t next = RecordWord(data, 5);
  const int32_t n = RecordWord(data, 15);
  // The next seat may be missing after a hand's last play, but the player's may not. The bound on
  // n protects play.cards and keys, which are filled without further checks.
  if (!SeatOk(seat, false) || !SeatOk(next, true) || n < 0 || n > kPlayCards ||
      length < kThrowBodyFixed + 4 * static_cast<size_t>(n)) {
    QefLogWrite("main game view: 221170 seat %d, next %d, %d cards in %lu bytes; dropped", seat,
                next, n, static_cast<unsigned long>(length));
    return;
  }
  PlayRecord play = PlayRecord::Empty();
  play.type = RecordWord(data, 12);
  play.mask = RecordWord(data, 13);
  play.value = RecordWord(data, 14);
  play.length = n;
  for (int32_t i = 0; i < n; ++i) play.cards[i] = RecordWord(data, 16 + static_cast<size_t>(i));
  bool prize = false;
  if (play.type == kPlayBomb && n >= 6) {
    BigBombEntry& counters = bombCounters_.seat[seat];
    // The rule adds to the counters in place, so the values from before are kept to find the
    // change: going from 2 to 5 shows a gain of 3. A loss refreshes the counters but shows no gain
    // on the board.
    const int32_t points = counters.scoreChange;
    const int32_t prizes = counters.bonusUnits;
    ViewGameRule().ScoreBigBombs(seat, n, play.cards, &bombCounters_);
    if (counters.scoreChange != points) {
      if (scoreArea_ != nullptr) scoreArea_->RefreshBombCounters();
      if (counters.scoreChange > points) {
        if (CPlayerBoard* b = GetGameBoard(GetViewPos(seat))) {
          b->ShowBigBombGain(counters.scoreChange - points);
        }
      }
    }
    if (counters.bonusUnits != prizes) {
      prize = true;
      if (scoreArea_ != nullptr) {
        scoreArea_->RefreshPrizeCounters();
        scoreArea_->ShowPrizePicture();
      }
      PlaySound("surprise", 1, nullptr);
      PlayVoice(seat, "中奖啦！", 1, 0);
    }
  }
  // A prize has its own picture, sound and voice, which replace those of the throw. The effects
  // run before the trick record takes this play, because PlayThrowEffects asks OwnSeatLeads
  // whether the play follows another.
  if (!prize) {
    PlayThrowEffects(data, length);
    ShowBombKind(data, length);
  }
  if (int32_t* trick = GetTrickRecord()) {
    // Word 0 is the seat and the play record follows it. It is copied before the sort below, so
    // the trick keeps the cards in the order they were sent.
    trick[0] = seat;
    std::memcpy(trick + 1, &play, sizeof(play));
  }
  // Highest rank first, at equal rank the higher suit (twos lowest).
  int32_t keys[kPlayCards];
  // Rank outweighs suit as long as a suit is below 10: order 12 with suit 3 gives 123 and beats
  // order 11 with suit 4, which gives 114.
  for (int32_t i = 0; i < n; ++i) keys[i] = GetCardOrder(play.cards[i], 0) * 10 + GetCardSuit(play.cards[i]);
  for (int32_t i = 0; i + 1 < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      if (keys[i] < keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(play.cards[i], play.cards[j]);
      }
    }
  }
  HidePlayButtons();
  if (scoreArea_ != nullptr && scoreArea_->AddToTablePool(data, length) > 0) {
    scoreArea_->ShowTablePool();
  }
  bool first = true;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = play.cards[i];
    if (!IsValidCardId(id)) continue;
    CCardHand* w = static_cast<CCardHand*>(FindSeatCardWidget(seat, id));
    if (w == nullptr) {
      QefLogWrite("main game view: seat %d played card %d without a card in hand; skipped", seat, id);
      continue;
    }
    w->faceUp = 1;
    w->cardId = id;
    w->screenPos = GetViewPos(seat);
    w->ownerSeat = seat;
    w->count = n;
    w->index = i;
    // The change of kind takes the widget out of the hand and onto the table. Face and id are
    // written here because another seat's card may have been face down without an id until now.
    w->kind = kWidgetPlayed;
    w->moving = 0;
    // Only one card of a bomb carries the count. first is cleared after a card was really moved,
    // so a skipped card does not lose the badge.
    w->badgeCount = play.type == kPlayBomb && first ? n : 0;
    w->UpdateLook();
    first = false;
  }
  const int32_t place = RecordWord(data, 6);
  // A place other than 0 means that this play emptied the seat's hand and earned it a rank. Bit 0
  // of word 8 replaces the plain rank with the bird king's banner.
  if (place != 0) {
    for (int32_t s = 0; s < kGameSeats; ++s) LayoutSeatCards(s);
    if (RecordWord(data, 8) & 1) {
      int32_t flags[kGameSeats] = {};
      flags[seat] = 1;
      // The area shows the banner and the mark and speaks the voice.
      if (scoreArea_ != nullptr) scoreArea_->ShowBirdKing(flags);
      PlaySound("Snd_WashOut", 1, nullptr);
    } else if (CPlayerBoard* b = GetGameBoard(GetViewPos(seat))) {
      b->ShowFinishPlace(place);
    }
  }
  // The cards left in the hand close the gaps and the seat's rest count is renewed, which is why
  // this follows the change of kinds above.
  LayoutSeatCards(seat);
  if (seat == OwnSeat()) SortOwnHand(sortMode_);
  UpdateArrangeButtons();
  // MoveClockToSeat stores the seat on turn that BeginTurn tests, so the two calls cannot change
  // places.
  MoveClockToSeat(next, RecordWord(data, 7));
  BeginTurn();
}

void CMainGameView::OnPassNotify(const void* data, size_t length) {
  // Word 8 is the last one read, so nine words or 36 bytes are the least that will do.
  if (data == nullptr || length < 4 * kPassWords) {
    QefLogWrite("main game view: 223100 of %lu bytes; dropped", static_cast<unsigned long>(length));
    return;
  }
  const int32_t seat = RecordWord(data, 2);
  const int32_t next = RecordWord(data, 4);
  const bool trickEnded = RecordWord(data, 5) != 0;
  // The trick's winner is read only when the pass ends the trick; an
  // ordinary pass may leave it at any value.
  const int32_t winner = RecordWord(data, 6);
  // Unlike a play, a pass cannot end the hand, so a next seat is required.
  if (!SeatOk(seat, false) || !SeatOk(next, false) || (trickEnded && !SeatOk(winner, false))) {
    QefLogWrite("main game view: 223100 seat %d, next %d, winner %d; dropped", seat, next, winner);
    return;
  }
  PlayPassEffects(seat);
  HidePlayButtons();
  ShowPassLabel(seat, kPassLabel, 0);
  if (trickEnded) {
    // With -1 the trick belongs to nobody and the next seat leads. This has to be done before
    // BeginTurn, which picks the buttons by it.
    if (int32_t* trick = GetTrickRecord()) trick[0] = -1;
    RetirePlayedCards(-1);
    AwardTablePool(winner);
  }
  MoveClockToSeat(next, RecordWord(data, 8));
  BeginTurn();
  UpdateArrangeButtons();
}

void CMainGameView::OnSeatOffline(int32_t userId) { CardTableView::OnSeatOffline(userId); }

void CMainGameView::OnSeatMessage(int32_t id, const void* body, size_t length) {
  CardTableView::OnSeatMessage(id, body, length);
}

void CMainGameView::OnPlayerLeft(const void* record) {
  int32_t seat = -1;
  // The seat is word 36, bytes 144 to 147, and the record must reach that far. Without a record
  // the seat stays -1 and is dropped by the check below.
  if (record != nullptr) std::memcpy(&seat, static_cast<const uint8_t*>(record) + 36 * 4, 4);
  if (!SeatOk(seat, false)) {
    QefLogWrite("main game view: player record with seat %d; dropped", seat);
    return;
  }
  if (PlayerBoardSmall* b = GetBoard(GetViewPos(seat))) b->ClearSeat();
  if (CTableState* table = Table()) table->ClearSeatReady(seat);
  // The marks of all boards go, not just the leaver's, since the pairs no longer hold once a seat
  // is empty.
  for (int32_t p = 0; p < kGameSeats; ++p) {
    CPlayerBoard* b = GetGameBoard(p);
    if (b != nullptr && b->GetTeamMark() != 0) b->SetTeamMark(0);
  }
}

void CMainGameView::ResetHandCards() {
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (c == nullptr) continue;
    c->Reset();
    c->index = i;
    c->UpdateLook();
  }
}

void CMainGameView::ClearTable() {
  // Stopped first, so the watchdog does not renew the clock's tick event while the table is being
  // cleared.
  StopHeartbeat();
  OnOwnBoardCommand();
  ResetHandCards();
  for (int32_t p = 0; p < kGameSeats; ++p) {
    CPlayerBoard* b = GetGameBoard(p);
    if (b == nullptr) continue;
    b->ResetHand();
    b->HideStatePicture();
    b->HideFinishRank();
  }
  if (scoreArea_ != nullptr) scoreArea_->HideResultBoxes();
  // Either object may be missing; the casts give both the same type so that one loop can hide
  // them.
  for (SceneObject* o : {static_cast<SceneObject*>(infoBox_),
                         static_cast<SceneObject*>(scoreArea_ != nullptr ? scoreArea_->GetPoolNumber() : nullptr)}) {
    if (o == nullptr) continue;
    o->Deactivate();
    o->Refresh();
  }
  HidePlayButtons();
  ShowHandButtons(0);
  HideMatchBoards();
  for (int32_t s = 0; s < kGameSeats; ++s) SetBoardTeamMark(s, 0);
}

void CMainGameView::ResetRuleRecords() {
  CardBlock* block = GetCardBlock();
  if (block == nullptr) return;
  for (SeatRecord& r : block->seats) {
    r.cardsHeld = 0;
    r.trickPoints = 0;
  }
  // -1 marks an empty slot, as 0 could be taken for a card's id.
  FillMinusOne(block->tableCards, kCountingCards);
  block->tableCardCount = 0;
  block->tableSeat = -1;
  block->levelRank = 1;
}

void CMainGameView::RefreshSeatControls() {
  CTableState* table = Table();
  CardBlock* block = GetCardBlock();
  if (table == nullptr || block == nullptr) return;
  CTableClient* app = GetApp();
  if (!IsLookerOn()) {
    if (app != nullptr) app->DebugTrace("SYSMSG_PLAYER_ONLINE");
    SendGameRequest(kMsgPresent, 0, nullptr, 0);
    CloseGuideBoard();
  }
  // A bad header does not stop the rebuild: the slots are checked one by one below, and only the
  // clock, which takes its seconds from the header, is left alone.
  const bool blockOk = DealBlockOk(block);
  for (int32_t n = 0; n < kGameCards; ++n) {
    CCardHand* c = GetHandCard(n);
    if (c == nullptr) continue;
    // Reset before the check, so a dropped slot leaves an empty widget and nothing of the hand
    // shown before.
    c->Reset();
    const DealRecord& slot = block->deal[n];
    // -1 is allowed for the card, which then lies face down, and for the position. The bound on
    // kind keeps it within the known widget kinds.
    const bool ok = SeatOk(slot.owner, true) && slot.state >= kWidgetPile &&
                    slot.state <= kWidgetShown && slot.position >= -1 &&
                    slot.position < kPlayCards && slot.length >= 0 && slot.length <= kPlayCards &&
                    (slot.card == -1 || IsValidCardId(slot.card));
    if (!ok) {
      QefLogWrite("main game view: card slot %d (card %d, owner %d, kind %d, index %d, count %d); "
                  "dropped",
                  n, slot.card, slot.owner, slot.state, slot.position, slot.length);
      c->index = n;
      c->UpdateLook();
      continue;
    }
    c->ownerSeat = slot.owner;
    c->screenPos = GetViewPos(slot.owner);
    c->cardId = slot.card;
    c->faceUp = slot.card != -1 ? 1 : 0;
    c->kind = slot.state;
    c->index = slot.position;
    c->count = slot.length;
    c->UpdateLook();
  }
  bombCounters_ = block->bigBombs;
  for (int32_t s = 0; s < kGameSeats; ++s) {
    CPlayerBoard* b = GetGameBoard(GetViewPos(s));
    if (b != nullptr) {
      b->SetPosition(GetViewPos(s));
      b->SetScore(block->seats[s].trickPoints);
      b->SetSeat(s);
      b->Layout();
      b->ResetHand();
    }
    LayoutSeatCards(s);
  }
  if (scoreArea_ != nullptr) {
    // The boards show the big-bomb counters the snapshot brought.
    scoreArea_->RefreshBombCounters();
    scoreArea_->RefreshPrizeCounters();
    scoreArea_->ShowTablePool();
  }
  StartClock();
  StartHeartbeat();
  if (blockOk) {
    // The time already used is taken off: 30 seconds with 12 used leaves 18. MoveClockToSeat does
    // not set a negative rest on the clock.
    MoveClockToSeat(table->GetSeatOnTurn(),
                    block->header.turnSeconds - block->header.turnSecondsUsed);
  }
  if (app != nullptr && app->IsMatch()) ShowMatchInfoBox();
  else ShowGameInfoBox();
  SortOwnHand(sortMode_);
  MarkTeamSeats();
  // The hand is past the deal, so the buttons, the turn, the finish places and the mouse routes
  // are needed; earlier than that the events of the deal bring them.
  if ((table->GetTableFlags() & kFlagCardsOut) != 0) {
    ShowHandButtons(1);
    BeginTurn();
    for (int32_t s = 0; s < kGameSeats; ++s) {
      CPlayerBoard* b = GetGameBoard(GetViewPos(s));
      if (b == nullptr) continue;
      // A joker mark goes before a normal place and is shown as place 5, outside the ranks of the
      // four seats.
      if (block->jokerSeat[s] != 0) b->ShowFinishPlace(5);
      else if (block->place[s] != 0) b->ShowFinishPlace(block->place[s]);
    }
    for (int32_t i = 0; i < kGameCards; ++i) {
      CCardHand* c = GetHandCard(i);
      if (c == nullptr || c->ownerSeat != OwnSeat() || c->kind != kWidgetHand) continue;
      c->dealt = c->moving = c->raised = 0;
      c->SetMouseRoutes(false);
      c->SetMouseRoutes(true);
      c->UpdateLook();
    }
  }
  if (scoreArea_ != nullptr) scoreArea_->ShowWonScoreCards();
  if (app != nullptr) app->RefreshAdvertBar();
}

void CMainGameView::ShowGameInfoBox() {
  if (infoBox_ == nullptr) {
    infoBox_ = dynamic_cast<CanvasObject*>(CreateCanvas(143, 66, 0xFF00FF));
    if (infoBox_ == nullptr) return;
    infoBox_->SetZ(60000.0);
    infoBox_->Refresh();
    infoBoxPen_ = new ImageNumber();
    Attach(infoBoxPen_);
    infoBoxPen_->SetDigitImage("digit_basescore", 18);
    ImageInfo fen;
    GetResource(&fen, "str_分", 0);
    // The pen's image holds the digits only, so the unit sign is added as a glyph of its own.
    infoBoxPen_->AddGlyph("分", &fen);
    infoBoxPen_->SetName("分");
    infoBoxPen_->Deactivate();
  }
  // Cleared first: a shorter number leaves no digits of the last one.
  infoBox_->Clear();
  DrawBaseScore(11.0);
  PresentInfoBox();
}

void CMainGameView::ShowHandButtons(int32_t show) {
  // A looker has no hand to arrange, so only the watch button is shown, whatever show says.
  if (IsLookerOn()) {
    ShowButton(watchButton_, true);
    return;
  }
  for (ImageButton* b : {sortButtons_[3], autoPlayButton_, arrangeButton_, voiceButton_,
                         sortButtons_[4], sortButtons_[5]}) {
    ShowButton(b, show != 0);
  }
  ShowButton(restoreButton_, false);
}

void CMainGameView::RetirePlayedCards(int32_t seat) { CardTableView::RetirePlayedCards(seat); }

void CMainGameView::MarkTeamSeats() {
  CTableState* table = Table();
  CardBlock* block = GetCardBlock();
  if (table == nullptr || block == nullptr) return;
  const int32_t m = block->header.firstSeat;
  if (!SeatOk(m, false)) return;
  for (int32_t s = 0; s < kGameSeats; ++s) {
    // Marks the first seat and its partner and takes the mark off the others. If seat 1 is first
    // and its partner is 3, seats 0 to 3 get 0, 1, 0, 1. Without a first seat the marks stay as
    // they are.
    SetBoardTeamMark(s, s == m || GetPartnerSeat(s) == m ? 1 : 0);
  }
}

void CMainGameView::SetBoardTeamMark(int32_t seat, int32_t mark) {
  if (CPlayerBoard* b = GetGameBoard(GetViewPos(seat))) b->SetTeamMark(mark);
}
