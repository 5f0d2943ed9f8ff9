// The card table view's play actions: the selection of own hand cards, the
// search for plays that beat the trick on a temporary rule engine, the
// throw button's check, the throw and pass requests, the turn start with
// its automatic pass, the hints, the turn clock with its time-out play and
// auto-play with its cool-down.
//
// The view's checks are hints: the server recognises every throw from its
// cards, and no card moves before the server's play notice.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/CCardGameConnection.h"
#include "client/CTableClient.h"
#include "client/CTableState.h"
#include "client/GameProtocol.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "net/QefLog.h"
#include "rules/PlayRecord.h"
#include "table/view/TableViewHost.h"
#include "table/view/CardHandView.h"
#include "table/view/CardTableView.h"
#include "table/view/PlayerBoardSmall.h"
#include "table/view/ViewSupport.h"
#include "table/view/ViewRuleEngine.h"

namespace {

constexpr uint32_t kAutoPassDelay = 1000;
// In milliseconds, the unit of GetTime; ToggleAutoPlay divides by 1000 to show seconds.
constexpr uint32_t kAutoPlayCoolDown = 5000;

}  // namespace

// Accepts a null slot, so the loops over cards_ can pass each entry unchecked and must call this
// before they read the card.
bool CardTableView::IsOwnHandCard(const CardHandView* c) const {
  return c != nullptr && c->kind == kWidgetHand && c->ownerSeat == OwnSeat();
}

// Returns the hand in display order, by index, while cards_ is in slot order. Cards with equal
// indexes keep their slot order. The pointers are borrowed from cards_.
std::vector<const CardHandView*> CardTableView::OwnHandByIndex() const {
  std::vector<const CardHandView*> hand;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    if (IsOwnHandCard(cards_[i])) hand.push_back(cards_[i]);
  }
  std::stable_sort(hand.begin(), hand.end(),
                   [](const CardHandView* a, const CardHandView* b) { return a->index < b->index; });
  return hand;
}

// Fills out, which must have room for kPlayCards ids, and pads the rest with -1. The result counts
// cards, not known ids: a card with id -1 is counted as well.
int32_t CardTableView::GetOwnHandCards(int32_t* out) {
  const std::vector<const CardHandView*> hand = OwnHandByIndex();
  std::fill(out, out + kPlayCards, -1);
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(hand.size()), kPlayCards);
  for (int32_t i = 0; i < n; ++i) out[i] = hand[i]->cardId;
  return n;
}

// Works like GetOwnHandCards but takes only the raised cards, also in display order and padded
// with -1.
int32_t CardTableView::GetSelectedCards(int32_t* out) {
  std::vector<const CardHandView*> chosen;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    if (IsOwnHandCard(cards_[i]) && cards_[i]->raised) chosen.push_back(cards_[i]);
  }
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const CardHandView* a, const CardHandView* b) { return a->index < b->index; });
  std::fill(out, out + kPlayCards, -1);
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(chosen.size()), kPlayCards);
  for (int32_t i = 0; i < n; ++i) out[i] = chosen[i]->cardId;
  return n;
}

int32_t CardTableView::CountSelectedCards() {
  int32_t n = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) n += IsOwnHandCard(cards_[i]) && cards_[i]->raised ? 1 : 0;
  return n;
}

// Raises one card for each id and stops at the first negative one, so a list padded with -1 can be
// passed with its full length. The throw button is not updated here; callers run CheckSelectedPlay
// afterwards.
void CardTableView::SelectCards(const int32_t* ids, int32_t count) {
  for (int32_t k = 0; k < count && k < kPlayCards; ++k) {
    if (ids[k] < 0) break;
    // A card of the hand with that id that is not selected yet.
    const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
    for (int32_t i = 0; i < slots; ++i) {
      CardHandView* c = cards_[i];
      // Skipping raised cards lets an id that is listed twice raise a second card with that id
      // instead of finding the first again.
      if (!IsOwnHandCard(c) || c->raised || c->cardId != ids[k]) continue;
      c->raised = 1;
      c->UpdateLook();
      break;
    }
  }
}

// Drops raised and marked cards alike. selectMode_ is left as it is, since ToggleGroupSelection
// compares it right after this call.
void CardTableView::ClearSelection() {
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (!IsOwnHandCard(c) || (!c->raised && !c->strongMark)) continue;
    c->Deselect();
  }
  selectedCount_ = 0;
}

// Acts on the marked cards as one block. They go down only when all of them are already raised;
// with two raised and one not, all are selected. With no marked card the second branch runs and
// raises nothing itself, but still tries to complete the selection.
void CardTableView::ToggleCardSelection() {
  int32_t marked = 0, markedSelected = 0, markedFree = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    const CardHandView* c = cards_[i];
    if (!IsOwnHandCard(c) || !c->strongMark) continue;
    ++marked;
    if (c->raised) ++markedSelected;
    else ++markedFree;
  }
  if (markedSelected > 0 && markedFree == 0) {
    for (int32_t i = 0; i < slots; ++i) {
      if (IsOwnHandCard(cards_[i]) && cards_[i]->strongMark) cards_[i]->Deselect();
    }
  } else {
    for (int32_t i = 0; i < slots; ++i) {
      if (IsOwnHandCard(cards_[i]) && cards_[i]->strongMark) cards_[i]->SelectTimed();
    }
    // Counted before CompleteSelection can change the selection. If it equals marked, no card
    // outside the marks was raised, which is what makes the selection a fresh one.
    const int32_t total = CountSelectedCards();
    // A fresh selection of several cards that completes to nothing is cut
    // down to the one structured play it holds best.
    if (!CompleteSelection() && marked > 1 && total == marked) {
      int32_t chosen[kPlayCards];
      if (GetSelectedCards(chosen) >= 5) ReduceSelection();
    }
  }
  PlaySound("Snd_HitCard", 1, nullptr);
  CheckSelectedPlay();
}

// Tries the shorter lengths first. Returns 1 with the play in found and its ids in result, or 0;
// result may be null when only the answer matters.
int CardTableView::FindBeatingPlay(const int32_t* cards, int32_t count, int32_t* result,
                                   const PlayRecord& target, PlayRecord* found, int32_t mask,
                                   int32_t flag) {
  return SearchBeatingPlay(cards, count, result, target, found, mask, flag, false);
}

// The same search with the longer lengths first, so a long run is offered before a short one.
int CardTableView::FindBeatingPlayAlt(const int32_t* cards, int32_t count, int32_t* result,
                                      const PlayRecord& target, PlayRecord* found, int32_t mask,
                                      int32_t flag) {
  return SearchBeatingPlay(cards, count, result, target, found, mask, flag, true);
}

// Asks the engine's finders one type after another and stops at the first that succeeds, so the
// order of the tests below is the order of preference. found starts as a copy of target, and each
// finder moves on from what it holds.
int CardTableView::SearchBeatingPlay(const int32_t* cards, int32_t count, int32_t* result,
                                     const PlayRecord& target, PlayRecord* found, int32_t mask,
                                     int32_t flag, bool longestFirst) {
  ViewRuleEngine engine;
  // The engine is local to this call, so switching off wild jokers affects this search only.
  if (flag == 0) engine.SetRuleFlags(engine.RuleFlags() & ~kRuleWildJokers);
  const int32_t n = std::min(std::max(count, 0), kPlayCards);
  int32_t hist[kPointHistLen] = {};
  int32_t wild = 0;
  // The counts per point and the number of wild cards are taken once and shared by the finders
  // below.
  engine.CountByPoint(cards, n, hist, kPointHistLen, &wild);
  *found = target;
  // Kept in a local before any finder runs, so the type tests do not depend on what the finders
  // write to found.
  const int32_t t = target.type;
  // A target type of 0 means there is nothing to match, and the mask alone decides. Otherwise a
  // type is tried only against a target of the same type.
  auto allowed = [&](int32_t type) { return (mask & type) != 0 && (t == 0 || t == type); };
  // Walks a range of lengths and stops at the first that gives a play. For 5 to 12 that is 5, 6, 7
  // and on, or 12, 11, 10 and on when longestFirst is set.
  auto lengths = [&](int lo, int hi, const auto& tryOne) {
    if (longestFirst) {
      for (int k = hi; k >= lo; --k) if (tryOne(k)) return true;
    } else {
      for (int k = lo; k <= hi; ++k) if (tryOne(k)) return true;
    }
    return false;
  };
  bool ok = false;
  if (!ok && allowed(kEngSingle)) ok = engine.FindNextSingle(cards, n, found) != 0;
  if (!ok && allowed(kEngPair)) ok = engine.FindNextPair(cards, n, hist, kPointHistLen, wild, found) != 0;
  if (!ok && allowed(kEngTriple)) ok = engine.FindNextTriple(cards, n, hist, kPointHistLen, wild, found) != 0;
  if (!ok && allowed(kEngTripleWithPair)) {
    ok = engine.FindNextTripleWithPair(cards, n, hist, kPointHistLen, wild, found) != 0;
  }
  // Runs of singles are tried from 5 to 12 cards (the engine's finder
  // makes runs of five; the longer lengths find nothing there).
  if (!ok && allowed(kEngRun5)) {
    ok = lengths(5, 12, [&](int k) { return engine.FindNextRun5(cards, n, hist, kPointHistLen, wild, found, k) != 0; });
  }
  if (!ok && allowed(kEngPairRun)) {
    ok = lengths(2, 12, [&](int k) { return engine.FindNextPairRun(cards, n, hist, kPointHistLen, wild, found, k) != 0; });
  }
  if (!ok && allowed(kEngTripleRun)) {
    ok = lengths(2, 12, [&](int k) { return engine.FindNextTripleRun(cards, n, hist, kPointHistLen, wild, found, k) != 0; });
  }
  if (!ok && allowed(kEngTripleRunWithPairs)) {
    ok = lengths(2, 12, [&](int k) {
      return engine.FindNextTripleRunWithPairs(cards, n, hist, kPointHistLen, wild, found, k) != 0;
    });
  }
  if (!ok && (mask & kEngBomb) && (t == 0 || (t & kEngBombMask))) {
    ok = lengths(4, 8, [&](int k) { return engine.FindNextBomb(cards, n, hist, kPointHistLen, wild, found, k) != 0; });
  }
  if (!ok && (mask & kEngSuitRun) && t == 0) {
    ok = engine.FindNextSuitRun(cards, n, hist, kPointHistLen, wild, found, 5) != 0;
  }
  if (!ok && (mask & kEngLongSet) && t == 0) {
    ok = lengths(4, 8, [&](int k) { return engine.FindNextLongSet(cards, n, hist, kPointHistLen, wild, found, k) != 0; });
  }
  if (!ok && (mask & kEngFourJokers) && (t == 0 || (t & kEngAllMask))) {
    ok = engine.FindFourJokers(cards, n, hist, kPointHistLen, wild, found) != 0;
  }
  if (!ok) return 0;
  // Written only on success, so after a 0 the caller's list is unchanged. The padding with -1
  // marks its end for SelectCards.
  if (result != nullptr) {
    std::fill(result, result + kPlayCards, -1);
    for (int32_t i = 0; i < found->length && i < kPlayCards; ++i) result[i] = found->cards[i];
  }
  return 1;
}

// Lists the plays the cards can form and picks one: the strongest when there is no trick to beat,
// otherwise one chosen against the trick. If the cards form no play at all, it returns false and
// leaves play untouched.
bool CardTableView::SelectionBeatsTrick(const int32_t* cards, int32_t count, PlayRecord* play) {
  ViewRuleEngine engine;
  PlayList list = PlayList::Empty();
  if (!engine.FindPlaysByMask(OwnSeat(), cards, count, &list, kEngAllMask) || list.count <= 0) return false;
  const int32_t* trick = GetTrickRecord();
  bool ok = true;
  if (trick == nullptr || trick[0] == -1) {
    engine.SelectStrongestPlay(&list);
  } else {
    ok = engine.SelectBeatingPlay(*TrickPlayOf(trick), &list);
  }
  // Filled even when ok is false. SendThrowRequest relies on this, as it ignores the result and
  // sends the record.
  if (play != nullptr) *play = list.records[0];
  return ok;
}

// Brings selectedCount_ and the throw button in line with the raised cards. Whatever changes the
// selection has to end here, or the button would answer for the old one.
void CardTableView::CheckSelectedPlay() {
  if (IsLookerOn()) return;
  int32_t chosen[kPlayCards];
  std::fill(chosen, chosen + kPlayCards, -1);
  int32_t n = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots && n < kPlayCards; ++i) {
    if (IsOwnHandCard(cards_[i]) && cards_[i]->raised) chosen[n++] = cards_[i]->cardId;
  }
  selectedCount_ = n;
  // Switched off first and on again only when the check at the end succeeds, so the early return
  // for an empty selection leaves it off.
  if (throwButton_ != nullptr) throwButton_->SetEnabled(false);
  if (n == 0) {
    // With nothing raised no group is selected any more, so the next click on the same group
    // button selects instead of clearing.
    selectMode_ = 0;
    return;
  }
  if (SelectionBeatsTrick(chosen, n, nullptr) && throwButton_ != nullptr) throwButton_->SetEnabled(true);
}

// OnClockExpired calls OnThrow without a click, so the button's state has to be tested in code. A
// selection that failed CheckSelectedPlay is meant to stop here.
bool CardTableView::ThrowAllowed() const {
  return !IsLookerOn() && throwButton_ != nullptr && throwButton_->IsActive() &&
         throwButton_->IsInteractive();
}

// Collects the raised ids in slot order into a buffer of kPlayCards entries. Unlike
// CheckSelectedPlay it leaves out cards with id -1, so its count can be lower.
int32_t CardTableView::RaisedOwnCards(int32_t* chosen) const {
  std::fill(chosen, chosen + kPlayCards, -1);
  int32_t n = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots && n < kPlayCards; ++i) {
    const CardHandView* c = cards_[i];
    if (IsOwnHandCard(c) && c->raised && c->cardId != -1) chosen[n++] = c->cardId;
  }
  return n;
}

void CardTableView::OnThrow() {
  if (!ThrowAllowed()) return;
  int32_t chosen[kPlayCards];
  const int32_t n = RaisedOwnCards(chosen);
  // Returns before the buttons are hidden, so the player can still act when nothing is raised.
  if (n == 0) return;
  HidePlayButtons();
  SendThrowRequest(chosen, n);
}

int32_t CardTableView::SendThrowRequest(const int32_t* cards, int32_t count) {
  PlayRecord play;
  ViewRuleEngine engine;
  PlayList list = PlayList::Empty();
  // Guarantees that play is filled below: SelectionBeatsTrick runs the same search on the same
  // cards and leaves the record alone only when that finds nothing.
  if (!engine.FindPlaysByMask(OwnSeat(), cards, count, &list, kEngAllMask) || list.count <= 0) {
    return kResultRequestFailed;
  }
  SelectionBeatsTrick(cards, count, &play);
  return SendOwnPlay(play);
}

int32_t CardTableView::SendOwnPlay(const PlayRecord& play) {
  CTableClient* app = GetApp();
  auto* conn = GameConnectionOf(app);
  if (conn == nullptr) return kResultRequestFailed;
  ThrowMessage body;
  // The whole body goes out, so the words not set below must be zero and not whatever was on the
  // stack.
  std::memset(&body, 0, sizeof(body));
  body.words[0] = app->GetUserId();
  body.words[1] = app->GetRoomId();
  body.words[2] = app->GetTableId();
  body.words[3] = OwnSeat();
  body.words[5] = PrevSeat(OwnSeat());
  // Puts the record into its defined empty state, so card places beyond length hold that state's
  // values after the copy.
  body.play = PlayRecord::Empty();
  body.play.type = play.type;
  body.play.mask = play.mask;
  body.play.value = play.value;
  // A play holds at most kPlayCards cards; the message never says more.
  body.play.length = std::min(std::max(play.length, 0), kPlayCards);
  for (int32_t i = 0; i < body.play.length; ++i) body.play.cards[i] = play.cards[i];
  std::string text;
  return conn->SendPlay(&text, body);
}

// Serves the pass button, a hint that finds no play, and the expired clock. As the last two come
// without a click, the button's state is checked here.
void CardTableView::OnPass() {
  if (IsLookerOn() || passButton_ == nullptr || !passButton_->IsActive() ||
      !passButton_->IsInteractive()) {
    return;
  }
  HidePlayButtons();
  ClearSelection();
  SendPassRequest();
}

void CardTableView::SendPassRequest() {
  CTableClient* app = GetApp();
  auto* conn = GameConnectionOf(app);
  if (conn == nullptr) return;
  PassBody body;
  std::memset(&body, 0, sizeof(body));
  body.userId = app->GetUserId();
  body.roomId = app->GetRoomId();
  body.seat = OwnSeat();
  body.tableId = app->GetTableId();
  const int32_t* trick = GetTrickRecord();
  // The seat that played the current trick, or -1 when there is no trick record.
  body.trickSeat = trick != nullptr ? trick[0] : -1;
  std::string text;
  conn->SendRecord223000(&text, body);
}

void CardTableView::ShowPassHint() {
  if (passHint_ == nullptr) return;
  // Actions left from an earlier hint are stopped first; otherwise their closing StartSetActive
  // could hide the hint that is just being shown.
  StopObjectActions(passHint_->GetId());
  passHint_->Activate();
  passHint_->Refresh();
  BeginGroup();
  StartFrameAnimation(passHint_, kFrameAnimFrames, 1, 0, 100, nullptr);
  NextGroup();
  StartSetActive(passHint_, false, nullptr);
  EndGroup();
}

// Sets up the buttons for the own turn and, when following, tests at once whether the hand can
// beat the trick. It does nothing in a replay, for a looker-on or on another seat's turn.
void CardTableView::BeginTurn() {
  CTableClient* app = GetApp();
  CTableState* table = Table();
  if (app == nullptr || table == nullptr || app->IsReplayMode() || IsLookerOn() ||
      table->GetSeatOnTurn() != OwnSeat()) {
    return;
  }
  app->FlashMainWindow();
  const int32_t* trick = GetTrickRecord();
  // A missing record and a seat of -1 both mean that there is no trick to beat and this seat
  // leads.
  const bool leads = trick == nullptr || trick[0] == -1;
  auto show = [](ImageButton* b, bool on) {
    if (b == nullptr) return;
    if (on) b->Activate();
    else b->Deactivate();
    b->Refresh();
  };
  show(throwButton_, true);
  throwButton_->SetEnabled(false);
  show(passButton_, !leads);
  show(hintButton_, !leads);
  LogOwnTurn(leads);
  // Cards raised before the turn began are judged now, so the throw button can be ready without
  // another click.
  CheckSelectedPlay();
  if (leads) {
    RetirePlayedCards(-1);
    passButton_->SetEnabled(false);
    hintButton_->SetEnabled(false);
    return;
  }
  int32_t hand[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  PlayRecord found;
  const PlayRecord& toBeat = *TrickPlayOf(trick);
  // Only the answer counts here, so no card list is asked for. The final 1 keeps the engine's wild
  // joker rule as it is.
  if (n > 0 && !FindBeatingPlay(hand, n, nullptr, toBeat, &found, kEngAllMask, 1)) {
    // Two cards against a play of five cannot follow by number, so the pass is sent without
    // asking. With four or more cards left only the hint is shown, whatever the trick is.
    const bool shortHand = n <= 3 && n < toBeat.length;
    // The other automatic case is a single big joker against at most three cards. Three cards that
    // cannot beat a pair, for instance, meet neither test and get the hint.
    const bool bigJoker = n <= 3 && n >= toBeat.length && toBeat.type == kEngSingle &&
                          GetCardPoint(toBeat.cards[0]) == kBigJokerPoint;
    if (shortHand || bigJoker) {
      // The pass is posted to this view as a delayed event, so the rest of the turn set-up still
      // runs and the buttons are enabled meanwhile.
      EventRecord pass = MakeEventRecord(GetId(), 80000150);
      StartDelay(kAutoPassDelay, &pass);
    } else {
      ShowPassHint();
    }
  }
  // A cursor type of 0 tells OnHint that the walk has not begun, so the first hint of each turn
  // starts from the trick on the table.
  std::memset(hintCursor_, 0, sizeof(hintCursor_));
  std::memset(groupHintCursor_, 0, sizeof(groupHintCursor_));
  passButton_->SetEnabled(true);
  hintButton_->SetEnabled(true);
}

void CardTableView::LogOwnTurn(bool leads) {
  const std::vector<const CardHandView*> hand = OwnHandByIndex();
  // Writes -1,-1 for a missing button, so the log line keeps its form. Two ints and a comma need
  // at most 24 bytes with the end mark, within the 32 given.
  auto at = [](const SceneObject* o, char* out, size_t size) {
    std::snprintf(out, size, "%d,%d", o != nullptr ? static_cast<int32_t>(o->GetX()) : -1,
                  o != nullptr ? static_cast<int32_t>(o->GetY()) : -1);
  };
  char throwAt[32], passAt[32], hintAt[32];
  at(throwButton_, throwAt, sizeof(throwAt));
  at(passButton_, passAt, sizeof(passAt));
  at(hintButton_, hintAt, sizeof(hintAt));
  // Each card is clicked in the strip the next card leaves uncovered.
  std::string cards;
  for (const CardHandView* c : hand) {
    char one[48];
    std::snprintf(one, sizeof(one), " %d@%d,%d", c->cardId,
                  static_cast<int32_t>(c->GetBody()->GetLeft()) + 5, static_cast<int32_t>(c->GetY()));
    cards += one;
  }
  // The top of the hand's unraised cards, above which a raised card shows.
  int32_t top = -1;
  for (const CardHandView* c : hand) {
    // Overwritten by each unraised card, so the rightmost one counts; it stays -1 when the whole
    // hand is raised.
    if (!c->raised) top = static_cast<int32_t>(c->GetBody()->GetTop());
  }
  QefLogWrite("table view: own turn lead=%d throw=%s pass=%s hint=%s cards=%d top=%d%s", leads ? 1 : 0,
              throwAt, passAt, hintAt, static_cast<int32_t>(hand.size()), top, cards.c_str());
}

// Each click offers the next play. The suggestions of SelectSuggestedCards come first, then single
// steps in which the play found last becomes the one to beat. When both run out the walk starts
// over from the trick, and if nothing beats that, the click passes.
void CardTableView::OnHint() {
  const int32_t* trick = GetTrickRecord();
  if (TrickIsEmpty(trick)) return;
  ClearSelection();
  if (SelectSuggestedCards()) return;
  int32_t hand[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  int32_t list[kPlayCards];
  // hintCursor_ is plain storage that holds a PlayRecord between clicks. Zeroed storage reads as
  // type 0, which means not started.
  PlayRecord* cursor = reinterpret_cast<PlayRecord*>(hintCursor_);
  if (cursor->type != 0) {
    // Copied because the search takes its target by reference and writes its result to the same
    // cursor.
    const PlayRecord from = *cursor;
    if (FindBeatingPlay(hand, n, list, from, cursor, kEngAllMask, 1)) {
      SelectCards(list, cursor->length);
      CheckSelectedPlay();
      PlaySound("Snd_HitCard", 1, nullptr);
      return;
    }
    // The end of the walk: it starts again with the whole-group plays.
    std::memset(groupHintCursor_, 0, sizeof(groupHintCursor_));
    if (SelectSuggestedCards()) {
      std::memset(hintCursor_, 0, sizeof(hintCursor_));
      return;
    }
  }
  // Reached on the first step of a walk, and again when a finished walk has no suggestion left to
  // restart with.
  if (FindBeatingPlay(hand, n, list, *TrickPlayOf(trick), cursor, kEngAllMask, 1)) {
    SelectCards(list, cursor->length);
    CheckSelectedPlay();
    PlaySound("Snd_HitCard", 1, nullptr);
  } else {
    OnPass();
  }
}

// Counts down one step per tick. A clock at 2 goes to 1, then to 0, and the third tick finds 0 and
// triggers the expiry. A negative value does nothing.
void CardTableView::OnClockTick() {
  if (clock_ == nullptr) return;
  const int32_t v = clock_->GetValue();
  if (v > 0) {
    overtimeTicks_ = 0;
    clock_->AddValue(-1);
    if (autoPlay_ == 1 && !IsLookerOn()) CountAutoPlayTick();
    return;
  }
  if (v < 0) return;
  // overtimeTicks_ is 0 only on the first tick at zero, so the expiry runs once; it can run again
  // only after a positive value has reset the counter.
  if (overtimeTicks_ == 0) OnClockExpired();
  ++overtimeTicks_;
  // The overtime message goes from every client at the table, a
  // looker-on's too (the play on expiry above is the own seat's only).
  if (overtimeTicks_ % 10 == 3) SendGameRequest(kMsgOvertime, 0, nullptr, 0);
}

// Two steps back round the table, which with four seats is the seat opposite.
bool CardTableView::IsPartnerSeat(int32_t seat) const { return seat == PrevSeat(PrevSeat(OwnSeat())); }

// Plays for a seat that let its clock run out. It makes the choice through the normal selection
// and then calls OnThrow or OnPass, so the same checks and messages apply as for a click.
void CardTableView::OnClockExpired() {
  CTableState* table = Table();
  if (IsLookerOn() || table == nullptr || table->GetSeatOnTurn() != OwnSeat() ||
      throwButton_ == nullptr || !throwButton_->IsActive()) {
    return;
  }
  const int32_t* trick = GetTrickRecord();
  // Cards the player had raised but not thrown are dropped, so they cannot mix with the automatic
  // choice.
  ClearSelection();
  if (TrickIsEmpty(trick)) {
    SelectAutoLead();
    // OnThrow looks at the throw button, so its state has to match the new selection first.
    CheckSelectedPlay();
    OnThrow();
  } else {
    std::memset(hintCursor_, 0, sizeof(hintCursor_));
    std::memset(groupHintCursor_, 0, sizeof(groupHintCursor_));
    SelectDefaultPlay();
    int32_t hand[kPlayCards];
    const int32_t n = GetOwnHandCards(hand);
    const int32_t chosen = CountSelectedCards();
    // The order of these tests matters. Finishing the hand comes before sparing the partner: two
    // chosen cards out of two are thrown even on the partner's trick, but two out of nine are not.
    if (chosen == 0) OnPass();
    else if (chosen == n) OnThrow();
    else if (IsPartnerSeat(trick[0])) OnPass();
    else OnThrow();
  }
  // The call is a toggle, so it is made only while auto-play is off; otherwise it would ask to
  // switch it off.
  if (autoPlay_ == 0) ToggleAutoPlay();
}

// Only sends the request. autoPlay_ changes in OnAutoPlayOn and OnAutoPlayOff, so a second click
// before the answer sends the same request again.
void CardTableView::ToggleAutoPlay() {
  if (IsLookerOn()) return;
  const int32_t seat = OwnSeat();
  if (autoPlay_ == 1) {
    SendGameRequest(kMsgAutoPlayOff, 4, &seat, 0);
    return;
  }
  const uint32_t now = GetTime();
  // The unsigned difference stays right when the millisecond count wraps past its maximum. An off
  // time of 0 means auto-play has not been switched off yet, so no wait applies.
  if (autoPlayOffTime_ != 0 && now - autoPlayOffTime_ < kAutoPlayCoolDown) {
    char line[256];
    std::snprintf(line, sizeof(line), " <z=zq系统通知> #b您还需要%u秒才能再次开启托管功能!\r\n",
                  (autoPlayOffTime_ + kAutoPlayCoolDown - now) / 1000 + 1);
    SystemText(line);
    return;
  }
  SendGameRequest(kMsgAutoPlayOn, 4, &seat, 0);
}

// Runs for whichever seat is named. The view's own state changes only for the own seat of a
// player, while the board mark is set for any seat that has a board.
void CardTableView::OnAutoPlayOn(int32_t seat) {
  if (seat == OwnSeat() && !IsLookerOn()) {
    SetAutoPlayState(1);
    SystemText(" <m=zq系统通知> #r游戏托管已启动,单击鼠标解除!\r\n");
  }
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) b->SetAutoPlay(1);
}

void CardTableView::OnAutoPlayOff(int32_t seat) {
  if (seat == OwnSeat() && !IsLookerOn()) {
    // The cool-down runs from this call and not from the click that asked for the switch-off.
    autoPlayOffTime_ = GetTime();
    // 0 stands for never: a switch-off at time 0 counts from 1 ms.
    if (autoPlayOffTime_ == 0) autoPlayOffTime_ = 1;
    SetAutoPlayState(0);
    SystemText(" <z=zq系统通知> #b游戏托管已解除!\r\n");
  }
  if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(seat))) b->SetAutoPlay(0);
}

// Keeps the flag, the host's animation and the button picture in step. In a replay, or without a
// client, the animation is left out, but the flag and the picture still change.
void CardTableView::SetAutoPlayState(int32_t on) {
  autoPlay_ = on;
  CTableClient* app = GetApp();
  if (app != nullptr && !app->IsReplayMode()) {
    if (TableViewHost* frame = ViewHostOf(app)) frame->ShowAutoPlayAnimation(on);
  }
  if (autoPlayButton_ != nullptr) {
    ImageInfo image;
    GetResource(&image, AutoPlayImage(on != 0), 0);
    autoPlayButton_->SetImage(&image, true);
  }
}
