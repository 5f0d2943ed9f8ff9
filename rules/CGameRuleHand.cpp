// The hand of this game: card block, shuffle and deal, throws and passes,
// tricks, counting points, finishing places and the records of a hand.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rules/CGameRule.h"

// Carries one hand from deal to last trick over a single CardBlock, whose deal records hold the
// owner and state of each card. StartHand shuffles, deals and sets the first turn; Throw then runs
// ValidateThrow, ApplyThrow and AfterThrow, while Pass runs ValidatePass and AfterPass. A card
// goes from undealt to in hand, on trick and played, and pointCounts_ follows the cards still in
// hand. Counting cards gather on the table until CollectTrickPoints credits them to a seat.
// MarkHandStarted has to set the running and playing bits before a throw or pass is accepted, and
// the turn passes round by GetPrevSeat.
TableParams CGameRule::GameTableParams(int32_t tableId, int32_t secondId) {
  TableParams t;
  t.tableId = tableId;
  t.secondId = secondId;
  t.unit = 1;
  t.seats = kSeats;
  return t;
}

EngineParams CGameRule::GameEngineParams() { return EngineParams(); }

CGameRule::CGameRule(const TableParams& table, const EngineParams& engine,
                     const RuleServices& services)
    : CardRuleEngine(table, engine, services) {
  // No card block exists yet at this point, so the base time of 20 reaches the seats later, in
  // AllocCardBlock.
  CGameRule::Reset(true);
}

CGameRule::CGameRule(
    int32_t tableId, int32_t secondId, int32_t unit, int32_t seats,
    int32_t ruleFlags, int32_t sixthWord, int32_t seventh, int32_t cardIdSpace,
    int32_t packs, int32_t cardsPerHand, int32_t k0, int32_t k1, int32_t k2,
    int32_t k3, const int32_t* table16, int32_t turnTimeLimit, int32_t kb0,
    int32_t kb1, int32_t bidUpper, int32_t bidLower, int32_t bidDefault,
    CardPointFn point, CardPointFn suit, CardPointFn face, CardPointFn score,
    CardOrderOfCardFn orderOfCard, CardOrderFn order)
    : CardRuleEngine(tableId, secondId, unit, seats, ruleFlags, sixthWord,
                     seventh, cardIdSpace, packs, cardsPerHand, k0, k1, k2, k3,
                     table16, turnTimeLimit, kb0, kb1, bidUpper, bidLower,
                     bidDefault, point, suit, face, score, orderOfCard, order) {
  CGameRule::Reset(true);
}

CGameRule::~CGameRule() = default;

// A partial reset clears the hand but keeps the result history, the totals, the turn limit and the
// seat chosen to begin the next hand; a full reset drops those as well. The engine's reset runs
// first so that the values set here are the ones that stand.
void CGameRule::Reset(bool full) {
  CardRuleEngine::Reset(full);
  spareWord_ = 0;
  ResetCardBlock(block_.get());
  firstThrowTime_ = 20;
  if (full) {
    if (block_)
      for (SeatRecord& s : block_->seats) s.baseTime = 20;
    std::memset(history_, 0, sizeof(history_));
    std::memset(totals_, 0, sizeof(totals_));
    turnTimeLimit_ = 20;
    // With -1 here ChooseFirstSeatOfHand draws a seat at random instead of using one carried over.
    nextFirstSeat_ = -1;
  }
  collectedCount_ = 0;
  for (CollectedCard& c : collected_) c = CollectedCard{-1, -1};
  firstSeat_ = flipSeat_ = flippedCard_ = -1;
  outcomeKind_ = winner_ = -1;
  winnerRelation_ = -1;
  abandoned_ = 0;
  std::memset(abandonedJokers_, 0, sizeof(abandonedJokers_));
  std::memset(jokerCounts_, 0, sizeof(jokerCounts_));
  bigBombs_ = BigBombScore{};
  scoreMultiplier_ = 1;
  handOver_ = false;
}

void CGameRule::ResetScores() {
  CardRuleEngine::ResetScores();
  std::memset(history_, 0, sizeof(history_));
  std::memset(totals_, 0, sizeof(totals_));
  firstThrowTime_ = 20;
}

// Both ends of the range belong to it, which makes seven ids on top of the engine's own.
bool CGameRule::IsGameRequest(int32_t id) const {
  return IsEngineGameRequest(id) || (id >= 19840340 && id <= 19840346);
}

// Creates the block when there is none, whereas GetLevelRank is const and answers rank 1 until a
// block exists.
void CGameRule::SetLevelRank(int32_t rank) { GetCardBlock()->levelRank = rank; }

int32_t CGameRule::GetLevelRank() const { return block_ ? block_->levelRank : 1; }

// An existing block is kept with its contents, so pointers from GetCardBlock stay good over
// repeated calls.
void CGameRule::AllocCardBlock() {
  if (block_) return;
  block_ = std::make_unique<CardBlock>();
  ResetCardBlock(block_.get());
  for (SeatRecord& s : block_->seats) s.baseTime = 20;
}

CardBlock* CGameRule::GetCardBlock() {
  AllocCardBlock();
  return block_.get();
}

// Points into the live block: a write through it changes the seat that ValidatePass and AfterPass
// read, where -1 means that a new trick is to be led.
int32_t* CGameRule::GetTrickArea() { return &GetCardBlock()->tableSeat; }

SeatRecord* CGameRule::GetSeatRecord(int seat) {
  return IsValidSeat(seat) ? &GetCardBlock()->seats[seat] : nullptr;
}

int32_t CGameRule::JokerCount(int seat) const {
  return IsValidSeat(seat) ? jokerCounts_[seat] : 0;
}

int32_t CGameRule::ResultHistory(int seat, int slot) const {
  if (seat < 0 || seat >= kMaxTableSeats || slot < 0 || slot >= kHistoryHands)
    return 0;
  return history_[seat][slot];
}

int32_t CGameRule::ResultTotal(int seat) const {
  return (seat >= 0 && seat < kMaxTableSeats) ? totals_[seat] : 0;
}

// A null array leaves the earlier joker counts in place; otherwise kSeats words are read from it.
void CGameRule::SetAbandoned(int32_t flag, const int32_t jokerCounts[kSeats]) {
  abandoned_ = flag;
  if (jokerCounts) std::memcpy(abandonedJokers_, jokerCounts, sizeof(abandonedJokers_));
}

// Folds the ids of the packs onto one block and counts the copies. Each of the first 52 must occur
// kPacks times and the jokers once more: with 3 packs, 52 * 3 + 2 * 4 = 164 cards.
bool CGameRule::CheckDeck() const {
  if (!block_) return false;
  int counts[kIdsPerBlock] = {};
  for (const DealRecord& d : block_->deal) {
    if (!IsValidCardId(d.card)) return false;
    ++counts[d.card % kIdsPerBlock];
  }
  for (int m = 0; m < kIdsPerBlock; ++m)
    if (counts[m] != (m < 52 ? kPacks : kPacks + 1)) return false;
  return true;
}

int CGameRule::ChooseFirstSeatOfHand() {
  return IsValidSeat(nextFirstSeat_) ? nextFirstSeat_ : Random().Below(kSeats);
}

// Needs handCount_ already set for this hand, since the first hand is dealt and opened
// differently. Random values are drawn in the order first seat, deck keys, flip seat; moving a
// draw changes the deal that a given random sequence yields.
void CGameRule::StartHand() {
  CardBlock* b = GetCardBlock();
  // 1. Turn time and score multiplier from the server ini.
  // A setting out of range (not a positive number of seconds up to a day)
  // falls back to the default.
  firstThrowTime_ = Ini().GetInt("throwwait", "firstthrowtime", 20);
  if (firstThrowTime_ < 1 || firstThrowTime_ > 86400) firstThrowTime_ = 20;
  turnTimeLimit_ = firstThrowTime_;
  for (SeatRecord& s : b->seats) s.nextTurnTime = firstThrowTime_;
  scoreMultiplier_ = Ini().GetInt("ScoreMult", "MultNum", 1);
  // A multiplier of 0 is accepted; a negative one or one above a million becomes 1.
  if (scoreMultiplier_ < 0 || scoreMultiplier_ > 1000000) scoreMultiplier_ = 1;
  // 2.
  b->dealtCount = 0;
  // DealCard adds to these counts card by card, so they have to start from zero.
  std::memset(pointCounts_, 0, sizeof(pointCounts_));
  spareWord_ = 0;
  firstSeat_ = ChooseFirstSeatOfHand();
  handOver_ = false;
  // 3. to 5. The deck, shuffled by descending random keys.
  CardId deck[kDeckSize];
  int32_t keys[kDeckSize];
  // Slots 0 to 161 take the ids of three whole packs; slots 162 and 163 take ids 214 and 215, the
  // fourth copy of the two jokers. dealSlot_ has 216 entries so that id 215 still fits.
  for (int i = 0; i < kDeckSize; ++i) deck[i] = i < 162 ? i : 214 + (i - 162);
  // Keys lie in 0..163999, so ties do occur: 164 evenly spread keys collide in roughly one shuffle
  // out of thirteen.
  for (int32_t& key : keys) key = static_cast<int32_t>(Random().Next() % 164000u);
  // With keys all different the order is the keys' descending order,
  // whatever the sort; only equal keys need the exchange walk, which
  // decides their order.
  struct Keyed {
    int32_t key;
    CardId card;
  };
  // The sort works on copies, because the exchange walk must start from the unsorted keys and
  // deck.
  Keyed keyed[kDeckSize];
  for (int i = 0; i < kDeckSize; ++i) keyed[i] = {keys[i], deck[i]};
  std::sort(keyed, keyed + kDeckSize,
            [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
  // After sorting, equal keys are neighbours, so comparing adjacent entries finds a tie.
  bool tie = false;
  for (int i = 1; i < kDeckSize && !tie; ++i) tie = keyed[i - 1].key == keyed[i].key;
  if (!tie) {
    for (int i = 0; i < kDeckSize; ++i) deck[i] = keyed[i].card;
  } else {
    // The exchanges can turn tied cards round: keys 5, 5, 9 for cards a, b, c swap the first and
    // last and give c, b, a, where a stable sort would give c, a, b. Keys and deck must be swapped
    // together.
    for (int i = 1; i < kDeckSize; ++i)
      for (int j = i; j < kDeckSize; ++j)
        if (keys[i - 1] < keys[j]) {
          std::swap(keys[i - 1], keys[j]);
          std::swap(deck[i - 1], deck[j]);
        }
  }
  // 6.
  for (int i = 0; i < kDeckSize; ++i) {
    DealRecord& d = b->deal[i];
    d.card = deck[i];
    d.point = GetCardPoint(deck[i]);
    d.suit = GetCardSuit(deck[i]);
    d.face = GetCardFace(deck[i]);
    d.state = kCardUndealt;
    d.owner = -1;
    d.position = i;
    d.length = 0;
  }
  // The slots can be noted only once the new cards are in place; the old ones point at places of
  // the previous shuffle.
  NoteDealSlots();
  // 7. and 8.
  const bool firstHand = handCount_ == 1;
  flipSeat_ = firstHand ? Random().Below(kSeats) : -1;
  flippedCard_ = -1;
  // 41 circuits of 4 seats use up the 164 cards. Dealing goes round by GetPrevSeat, the same way
  // as the turns.
  for (int circuit = 0; circuit < kHandCards; ++circuit) {
    int seat = firstSeat_;
    for (int i = 0; i < kSeats; ++i, seat = GetPrevSeat(seat)) {
      const CardId card = DealCard(seat);
      // Circuits count from 0, so this is the 22nd card dealt to the flip seat.
      if (firstHand && circuit == 21 && seat == flipSeat_) flippedCard_ = card;
    }
  }
  // 9.
  starter_ = firstHand ? flipSeat_ : firstSeat_;
  // The opening turn gets 5 above the limit, 25 with the default of 20; later turns get 3 above
  // it.
  SetTurn(starter_, turnTimeLimit_ + 5);
}

// Takes the next card of the shuffled deck. A bad seat or an exhausted deck answers -1 and changes
// nothing; otherwise dealtCount, the record and the seat's point count move together.
CardId CGameRule::DealCard(int seat) {
  CardBlock* b = GetCardBlock();
  if (!IsValidSeat(seat) || b->dealtCount < 0 || b->dealtCount >= kDeckSize)
    return -1;
  DealRecord& d = b->deal[b->dealtCount++];
  d.state = kCardInHand;
  d.owner = seat;
  d.position = 0;
  const int point = GetCardPoint(d.card);
  if (point >= 0 && point < kPointHistLen) ++pointCounts_[seat][point];
  return d.card;
}

// Changes the owner and keeps the state. The point counts follow only a card still in hand,
// because ApplyThrow has already deducted a thrown one.
bool CGameRule::MoveCard(int fromSeat, int toSeat, CardId card) {
  DealRecord* d = FindDealRecord(card);
  if (!d || !IsValidSeat(fromSeat) || !IsValidSeat(toSeat) || d->owner != fromSeat)
    return false;
  d->owner = toSeat;
  const int point = GetCardPoint(card);
  if (point >= 0 && point < kPointHistLen && d->state == kCardInHand) {
    --pointCounts_[fromSeat][point];
    ++pointCounts_[toSeat][point];
  }
  return true;
}

void CGameRule::NoteDealSlots() const {
  // Fills each entry with 255, which is past the last deal index and so reads as not noted.
  std::memset(dealSlot_, 0xff, sizeof dealSlot_);
  if (!block_) return;
  // From the end, so that a card found twice notes its first record.
  for (int i = kDeckSize - 1; i >= 0; --i) {
    const CardId c = block_->deal[i].card;
    if (IsValidCardId(c)) dealSlot_[c] = uint8_t(i);
  }
}

DealRecord* CGameRule::FindDealRecord(CardId card) {
  if (!block_ || !IsValidCardId(card)) return nullptr;
  DealRecord* deal = block_->deal;
  const uint8_t slot = dealSlot_[card];
  // The slot is just a hint: the record must still hold the card, or the walk below decides.
  if (slot < kDeckSize && deal[slot].card == card) return &deal[slot];
  for (int i = 0; i < kDeckSize; ++i)
    if (deal[i].card == card) {
      NoteDealSlots();
      return &deal[i];
    }
  return nullptr;
}

// The cast is sound because the lookup writes nothing but dealSlot_, which is mutable.
const DealRecord* CGameRule::FindDealRecord(CardId card) const {
  return const_cast<CGameRule*>(this)->FindDealRecord(card);
}

// Writes the record directly and leaves pointCounts_ as it is, unlike MoveCard and ApplyThrow.
bool CGameRule::SetCardState(CardId card, int owner, int32_t state) {
  DealRecord* d = FindDealRecord(card);
  if (!d) return false;
  d->owner = owner;
  d->state = state;
  return true;
}

int CGameRule::GetSeatCards(int seat, CardId out[kHandCards]) const {
  if (!block_ || !IsValidSeat(seat)) return 0;
  // Every card is written and the count moves on the seat's: no branch to
  // mispredict on a hand that is a random quarter of the deck.
  CardId all[kDeckSize + 1];
  int n = 0;
  for (const DealRecord& d : block_->deal) {
    all[n] = d.card;
    // The sum is 0 or 1, so a card that does not count is overwritten by the next. For cards of
    // another seat, this seat, another seat, n goes 0, 1, 1 and just the middle card is copied
    // out.
    n += (d.state == kCardInHand) & (d.owner == seat);
  }
  n = std::min(n, kHandCards);
  std::copy(all, all + n, out);
  return n;
}

// Empty slots are skipped, so a selection without cards passes; ValidateThrow checks length and
// slots beforehand.
bool CGameRule::CardsBelongToSeat(int seat, const CardId* cards, int n) const {
  for (int i = 0; i < n; ++i) {
    if (cards[i] == kNoCard) continue;
    const DealRecord* d = FindDealRecord(cards[i]);
    if (!d || d->state != kCardInHand || d->owner != seat) return false;
  }
  return true;
}

// Places count from 1, in the order in which AfterThrow finds the seats out of play.
int CGameRule::SeatOfPlace(int place) const {
  if (!block_ || place < 1) return -1;
  for (int s = 0; s < kSeats; ++s)
    if (block_->place[s] == place) return s;
  return -1;
}

// A seat left with nothing but jokers is out of play although it still holds cards; AfterThrow
// records that in jokerCounts_.
bool CGameRule::IsSeatInPlay(int seat) const {
  return IsValidSeat(seat) && CountSeatCards(seat) > 0 && jokerCounts_[seat] == 0;
}

// The count is the size of the hand and is written whatever the answer; an empty hand is not an
// all-joker hand.
bool CGameRule::IsAllJokerHand(int seat, int* count) const {
  CardId cards[kHandCards];
  const int n = GetSeatCards(seat, cards);
  int jokers = 0;
  for (int i = 0; i < n; ++i)
    if (IsJoker(cards[i])) ++jokers;
  if (count) *count = n;
  return n > 0 && jokers == n;
}

int CGameRule::CountJokersInHand(int seat) const {
  CardId cards[kHandCards];
  const int n = GetSeatCards(seat, cards);
  int jokers = 0;
  for (int i = 0; i < n; ++i)
    if (IsJoker(cards[i])) ++jokers;
  return jokers;
}

void CGameRule::MarkHandStarted() {
  // A started hand accepts its first throw: the playing bit is set with
  // the started bits.
  OrFlags(kTableGameStarted | kTableHandRunning | kTablePlaying);
}

// Why the seat may not throw or pass now; null when it may.
const char* CGameRule::FlowRefusal(int seat) const {
  const int32_t need = kTableHandRunning | kTablePlaying;
  // The block is tested first, and both validators rely on it: they use block_ without a test of
  // their own once this answers null.
  if (!block_ || handOver_ || (flags_ & need) != need) return "no hand in play";
  if (!IsValidSeat(seat) || seat >= seatCount_) return "not a seat";
  if (seat != GetTurnSeat()) return "not on turn";
  return nullptr;
}

bool CGameRule::ValidatePass(int seat) const {
  // The seat that leads a trick has to play.
  return !FlowRefusal(seat) && block_->tableSeat != -1;
}

// Changes nothing on the table. The reason is set ahead of each group of checks, so an early
// return leaves the fitting text, and recognised is written only on success.
bool CGameRule::ValidateThrow(int seat, const ThrowMessage& message,
                              PlayRecord* recognised, const char** reason) const {
  const char* scratch = nullptr;
  // Binds to the caller's pointer or to the scratch one, so the code below can assign without
  // testing for null.
  const char*& why = reason ? *reason : scratch;
  why = FlowRefusal(seat);
  if (why) return false;
  const PlayRecord& play = message.play;
  const int length = play.length;
  why = "bad length";
  if (length < 1 || length > kHandCards) return false;
  // The cards stand in slots 0..length-1, are distinct and in the hand.
  why = "bad card slots";
  for (int i = 0; i < kPlayCards; ++i) {
    const CardId c = play.cards[i];
    if (i >= length) {
      // A card past the stated length would be seen by FindPlaysByType, which is given the full 41
      // slots.
      if (c != kNoCard) return false;
      continue;
    }
    if (!IsValidCardId(c)) return false;
    for (int j = 0; j < i; ++j)
      if (play.cards[j] == c) return false;
  }
  why = "cards not in the hand";
  if (!CardsBelongToSeat(seat, play.cards, length)) return false;
  // The play is what the cards form, whatever type the message claims.
  PlayList list = PlayList::Empty();
  PlayRecord onTable = block_->tablePlay;
  const bool following = block_->tableSeat != -1;
  // A seat that leads has nothing to beat, so the record is blank.
  if (!following) onTable = PlayRecord{};
  why = "no play";
  if (!FindPlaysByType(seat, play.cards, kHandCards, &list, onTable,
                       kGamePlayMask))
    return false;
  if (following) {
    why = "does not beat the table";
    if (!SelectBeatingPlay(onTable, &list)) return false;
    // SelectBeatingPlay leaves its choice in record 0, and that record is compared once more with
    // the play on the table.
    if (!ComparePlays(onTable, list.records[0])) return false;
  } else {
    SelectStrongestPlay(&list);
  }
  why = "no play";
  // A play that used fewer cards than were sent would leave some of the selection behind.
  if (list.records[0].length != length) return false;
  if (recognised) *recognised = list.records[0];
  why = nullptr;
  return true;
}

// Takes the play as already checked. It replaces the play on the table, turns the cards from in
// hand to on trick and adds their points to the table; AfterThrow then reads the play from the
// block.
void CGameRule::ApplyThrow(int seat, const PlayRecord& play) {
  CardBlock* b = GetCardBlock();
  if (!IsValidSeat(seat)) return;
  b->tableSeat = seat;
  b->tablePlay = play;
  const int length = std::clamp(play.length, 0, kPlayCards);
  for (int i = 0; i < length && play.cards[i] != kNoCard; ++i) {
    DealRecord* d = FindDealRecord(play.cards[i]);
    if (!d) continue;
    // Deducts a card once, while it is still in hand; the state changes just below.
    if (d->state == kCardInHand && IsValidSeat(d->owner)) {
      const int point = GetCardPoint(d->card);
      if (point >= 0 && point < kPointHistLen) --pointCounts_[d->owner][point];
    }
    d->state = kCardOnTrick;
    d->owner = seat;
    d->position = i;
    d->length = length;
    NoteCountingCard(d->card);
  }
  ChargeTurnTime(seat);
  if (GetSeatFlags(seat) & (kSeatAutoTimedOut | kSeatAutoSecond | kSeatAuto))
    ++b->seats[seat].autoThrows;
  SetFlags(kTableHandRunning | kTablePlaying);
}

// Must follow ApplyThrow for the same seat. It scores a bomb, settles whether the seat is out, and
// then either ends the hand or moves the turn on.
int CGameRule::AfterThrow(int seat, ThrowMessage& m) {
  CardBlock* b = GetCardBlock();
  if (!IsValidSeat(seat)) return 0;
  b->passCount[seat] = 0;
  const PlayRecord& play = b->tablePlay;
  if (play.type == kPlayBomb)
    ScoreBigBombs(seat, play.length, play.cards, &bigBombs_);
  int held = 0;
  if (IsAllJokerHand(seat, &held)) {
    // Has to be set before the IsSeatInPlay tests below, which read it: a seat left with two
    // jokers gets 2 here and counts as out.
    jokerCounts_[seat] = held;
    m.words[ThrowMessage::kFlags] |= ThrowMessage::kFlagJokersOnly;
  }
  m.words[ThrowMessage::kPlace] = 0;
  // The finished mark lets a seat be placed once. The place is the number of finished seats with
  // this one included, so the first out gets 1.
  if (!IsSeatInPlay(seat) && !b->finished[seat]) {
    b->finished[seat] = 1;
    int out = 0;
    for (int s = 0; s < kSeats; ++s) out += b->finished[s] ? 1 : 0;
    b->place[seat] = out;
    m.words[ThrowMessage::kPlace] = out;
  }
  // The hand ends when both partners are out, however many cards the other pair holds. No pass
  // round follows, so the points on the table go to the thrower at once.
  if (!IsSeatInPlay(seat) && !IsSeatInPlay(GetPartnerSeat(seat))) {
    CollectTrickPoints(seat);
    handOver_ = true;
    ClearFlags(kTablePlaying);
    m.words[ThrowMessage::kNextSeat] = -1;
    m.words[ThrowMessage::kTimeLimit] = turnTimeLimit_;
    return 1;
  }
  int next = GetTurnSeat();
  for (int i = 0; i < kSeats; ++i) {
    next = GetPrevSeat(next);
    SetTurn(next, turnTimeLimit_ + 3);
    // Seats that are skipped are collected too, so cards from their earlier throws do not stay on
    // the trick. One of the thrower's pair is still in play here, so the walk round the table
    // finds a seat.
    CollectThrownCards(next);
    if (IsSeatInPlay(next)) break;
  }
  m.words[ThrowMessage::kNextSeat] = next;
  m.words[ThrowMessage::kTimeLimit] = turnTimeLimit_;
  return 0;
}

// Moves the turn to the next seat in play or, when it comes back to the seat of the play on the
// table, ends the trick. It answers 0 on each path: a pass does not end a hand.
int CGameRule::AfterPass(int seat, PassMessage& m) {
  CardBlock* b = GetCardBlock();
  if (!IsValidSeat(seat)) return 0;
  ++b->passCount[seat];
  int next = GetTurnSeat();
  for (int i = 0; i < kSeats; ++i) {
    next = GetPrevSeat(next);
    SetTurn(next, turnTimeLimit_ + 3);
    CollectThrownCards(next);
    // Tested before IsSeatInPlay, because the trick must end at its winner even if that seat has
    // gone out.
    if (next == b->tableSeat) break;
    if (IsSeatInPlay(next)) {
      m.words[PassMessage::kNextSeat] = next;
      m.words[PassMessage::kTimeLimit] = turnTimeLimit_;
      m.words[PassMessage::kTrickEnded] = 0;
      return 0;
    }
  }
  // Everyone else passed: the seat of the play on the table wins the trick.
  const int winner = b->tableSeat;
  m.words[PassMessage::kTrickWinner] = winner;
  m.words[PassMessage::kTrickPoints] = CollectTrickPoints(winner);
  b->tableSeat = -1;
  b->tablePlay = PlayRecord{};
  EndTrick();
  m.words[PassMessage::kTrickEnded] = 1;
  // Tells CollectThrownCards to wipe the last throws of all seats at the next collection.
  b->newTrick = 1;
  int leader = winner;
  // A winner who is out hands the lead to the partner, who must still be in play, or AfterThrow
  // would have ended the hand. Otherwise the turn already stands at the winner from the loop.
  if (!IsSeatInPlay(winner)) {
    leader = GetPartnerSeat(winner);
    SetTurn(leader, turnTimeLimit_ + 3);
  }
  m.words[PassMessage::kNextSeat] = leader;
  m.words[PassMessage::kTimeLimit] = turnTimeLimit_;
  return 0;
}

int CGameRule::Throw(int seat, ThrowMessage& message) {
  PlayRecord play;
  const char* why = nullptr;
  if (!ValidateThrow(seat, message, &play, &why)) {
    char line[96];
    std::snprintf(line, sizeof(line), "throw of seat %d refused: %s", seat,
                  why ? why : "refused");
    Log().Write(line);
    return kPlayRefused;
  }
  return ThrowValidated(seat, message, play);
}

int CGameRule::ThrowValidated(int seat, ThrowMessage& message,
                              const PlayRecord& play) {
  message.play = play;
  message.words[ThrowMessage::kSeat] = seat;
  // Cleared here because AfterThrow only adds bits to this word.
  message.words[ThrowMessage::kFlags] = 0;
  ApplyThrow(seat, play);
  return AfterThrow(seat, message) ? kPlayHandOver : kPlayContinues;
}

int CGameRule::Pass(int seat, PassMessage& message) {
  if (!ValidatePass(seat)) {
    const char* why = FlowRefusal(seat);
    char line[96];
    std::snprintf(line, sizeof(line), "pass of seat %d refused: %s", seat,
                  why ? why : "the seat leads");
    Log().Write(line);
    return kPlayRefused;
  }
  message.words[PassMessage::kSeat] = seat;
  return AfterPass(seat, message);
}

// Cards worth 0 are not noted. When the list is full the points are still added.
void CGameRule::NoteCountingCard(CardId card) {
  const int32_t value = GetCardScore(card);
  if (value == 0) return;
  CardBlock* b = GetCardBlock();
  if (b->tableCardCount >= 0 && b->tableCardCount < kCountingCards)
    b->tableCards[b->tableCardCount++] = card;
  b->tablePoints += value;
}

// Empties the table's counting cards into the collected list under this seat; a second call
// straight after it answers 0.
int32_t CGameRule::CollectTrickPoints(int seat) {
  CardBlock* b = GetCardBlock();
  const int32_t points = b->tablePoints;
  if (IsValidSeat(seat)) b->seats[seat].trickPoints += points;
  for (int i = 0; i < kCountingCards; ++i) {
    if (!IsValidCardId(b->tableCards[i])) continue;
    if (collectedCount_ < kCountingCards)
      collected_[collectedCount_++] = CollectedCard{seat, b->tableCards[i]};
    b->tableCards[i] = kNoCard;
  }
  b->tableCardCount = 0;
  b->tablePoints = 0;
  return points;
}

void CGameRule::CollectThrownCards(int seat) {
  CardBlock* b = GetCardBlock();
  if (!IsValidSeat(seat)) return;
  // The seat's cards on the trick, found in one walk without branches.
  uint8_t onTrick[kDeckSize + 1];
  int found = 0;
  for (int i = 0; i < kDeckSize; ++i) {
    const DealRecord& d = b->deal[i];
    onTrick[found] = uint8_t(i);
    found += (d.state == kCardOnTrick) & (d.owner == seat);
  }
  // Returning here keeps the newTrick flag and the earlier throws until a seat really has cards to
  // collect.
  if (found == 0) return;
  if (b->newTrick) {
    b->newTrick = 0;
    FillMinusOne(&b->lastThrow[0][0], kSeats * kHandCards);
  } else {
    FillMinusOne(b->lastThrow[seat], kHandCards);
  }
  for (int k = 0; k < found; ++k) {
    DealRecord& d = b->deal[onTrick[k]];
    d.state = kCardPlayed;
    // The cards are listed in deal order, not in the order of the play.
    if (k < kHandCards) b->lastThrow[seat][k] = d.card;
  }
}

void CGameRule::EndTrick() {
  for (DealRecord& d : GetCardBlock()->deal)
    if (d.state == kCardOnTrick) d.state = kCardPlayed;
}

void CGameRule::ChargeTurnTime(int seat) {
  if (!IsValidSeat(seat)) return;
  SeatRecord& s = GetCardBlock()->seats[seat];
  // Whole seconds are charged and the rest is dropped: 1999 milliseconds count as 1.
  s.secondsUsed += static_cast<int32_t>((Now() - FlagsTick()) / 1000u);
  s.nextTurnTime = firstThrowTime_;
}
