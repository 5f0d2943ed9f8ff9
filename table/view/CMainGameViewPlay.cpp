// Around a turn of the game's view: the start of the own turn, the check of
// the raised cards, the throw and pass requests, the clock's walk from seat
// to seat, the labels, sounds and dialect voices of plays and passes, the
// bomb effects, the client's own auto-play, the quick phrases and their
// menu, the game record, the clock's watchdog, the per-hand reset, the flip
// card and the seats' card layouts.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/CCardGameConnection.h"
#include "client/CTableClient.h"
#include "client/CTableState.h"
#include "client/GameProtocol.h"
#include "client/PlayerRecord.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "engine/widgets/ListMenuItem.h"
#include "net/QefLog.h"
#include "rules/CardModel.h"
#include "table/view/ChatTables.h"
#include "table/view/TableViewHost.h"
#include "table/view/CCardHand.h"
#include "table/view/CMainGameView.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/CVoiceMenu.h"
#include "table/view/GameViewRule.h"
#include "table/view/ViewSupport.h"

namespace {

// Carries a turn from the clock's arrival at a seat to the request that ends it, and shows what
// the other seats do. MoveClockToSeat stores the seat on turn and must run before BeginTurn, which
// opens the buttons only for the own seat; CheckSelectedPlay then lets the throw button follow the
// raised cards. Sounds, labels and banners are chosen from the words of the play record. Between
// these steps the widgets' kind, owner and index hold the table's state, and LayoutSeatCards
// renumbers them after each change. The watchdog and ResetTable look after the repeating events
// that drive it.
constexpr uint32_t kEvClockTickCode = 80000108;
constexpr uint32_t kInDrag = 19840331;
constexpr uint32_t kBombsShownMs = 5000;
constexpr int32_t kFlagCardsOut = 0x100;
// A chat notice's text starts at this byte.
constexpr size_t kChatTextOffset = 36;
constexpr int32_t kChatPhraseKind = 8;

}  // namespace

// ---- Hand lists (right to left) ----

int32_t CMainGameView::GetOwnHandCards(int32_t* out) {
  // Writes the hand from the highest index down, so indexes 0, 1, 2 come out as 2, 1, 0. The
  // caller's array must hold kPlayCards entries: the unused ones are set to -1, and the return
  // value says how many are cards.
  CCardHand* hand[kGameCards];
  const int32_t n = OwnHandCards(hand);
  std::stable_sort(hand, hand + n, [](const CCardHand* a, const CCardHand* b) { return a->index > b->index; });
  std::fill(out, out + kPlayCards, -1);
  const int32_t m = std::min(n, kPlayCards);
  for (int32_t i = 0; i < m; ++i) out[i] = hand[i]->cardId;
  return m;
}

int32_t CMainGameView::GetSelectedCards(int32_t* out) {
  CCardHand* hand[kGameCards];
  const int32_t n = OwnHandCards(hand);
  std::stable_sort(hand, hand + n, [](const CCardHand* a, const CCardHand* b) { return a->index > b->index; });
  // Same order and same padding as for the whole hand, but only raised cards are taken. The loop
  // stops at kPlayCards, so the array is not overrun when more cards are raised.
  std::fill(out, out + kPlayCards, -1);
  int32_t m = 0;
  for (int32_t i = 0; i < n && m < kPlayCards; ++i) {
    if (hand[i]->raised) out[m++] = hand[i]->cardId;
  }
  return m;
}

// ---- The turn ----

void CMainGameView::BeginTurn() {
  CTableClient* app = GetApp();
  CTableState* table = Table();
  // For another seat's turn nothing is touched here; the callers hide the play buttons themselves
  // before the clock moves on.
  if (app == nullptr || table == nullptr || IsLookerOn() || table->GetSeatOnTurn() != OwnSeat()) return;
  app->FlashMainWindow();
  const bool leads = OwnSeatLeads();
  ShowButton(throwButton_, true);
  // The button has to be shown before CheckSelectedPlay, which returns at once for an inactive
  // one. It starts disabled and is enabled there if cards raised ahead of the turn already make a
  // legal play.
  if (throwButton_ != nullptr) throwButton_->SetEnabled(false);
  ShowButton(passButton_, !leads);
  ShowButton(hintButton_, !leads);
  CheckSelectedPlay();
  if (leads) {
    // A new trick begins, so the last plays of all seats leave the table. Passing and hints make
    // no sense for a leader, and both buttons are disabled as well as hidden.
    RetirePlayedCards(-1);
    if (passButton_ != nullptr) passButton_->SetEnabled(false);
    if (hintButton_ != nullptr) hintButton_->SetEnabled(false);
  } else {
    int32_t hand[kPlayCards];
    const int32_t n = GetOwnHandCards(hand);
    PlayRecord found;
    // The search starts with no earlier play, so a failure means that no card of the hand beats
    // the trick, and the player is told to pass.
    if (n > 0 && !FindNextPlay(hand, n, nullptr, 0, *TrickPlay(), &found, kGamePlayMask)) ShowPassHint();
    // Hints begin anew each turn, since a remembered play belongs to the trick as it stood before.
    hintMemory_ = PlayRecord{};
    groupMemory_ = PlayRecord{};
    if (passButton_ != nullptr) passButton_->SetEnabled(true);
    if (hintButton_ != nullptr) hintButton_->SetEnabled(true);
  }
  LayoutPlayButtons();
  LogOwnTurn(leads);
  // Where a player's clicks go this turn: the buttons and the hand's
  // rightmost card (the one drawn whole).
  const CCardHand* right = nullptr;
  for (int32_t i = 0; i < kGameCards; ++i) {
    const CCardHand* c = GetHandCard(i);
    if (IsOwnHand(c) && (right == nullptr || c->index > right->index)) right = c;
  }
  QefLogWrite("main game view: own turn, %s; throw at %d,%d, hint at %d,%d, card at %d,%d",
              leads ? "leads" : "follows", static_cast<int32_t>(throwButton_->GetX()),
              static_cast<int32_t>(throwButton_->GetY()),
              hintButton_ != nullptr ? static_cast<int32_t>(hintButton_->GetX()) : -1,
              hintButton_ != nullptr ? static_cast<int32_t>(hintButton_->GetY()) : -1,
              right != nullptr ? right->posX : -1, right != nullptr ? right->posY : -1);
}

// Decides whether the raised cards may be thrown. It has to be called again whenever the selection
// or the trick changes, as the button's state is the only sign of the result.
void CMainGameView::CheckSelectedPlay() {
  if (IsLookerOn() || throwButton_ == nullptr || !throwButton_->IsActive()) return;
  int32_t chosen[kGameHandCards];
  // The rule is given the full array length, so the slots without a card must read -1.
  std::fill(chosen, chosen + kGameHandCards, -1);
  int32_t n = 0;
  for (int32_t i = 0; i < kGameCards && n < kGameHandCards; ++i) {
    const CCardHand* c = GetHandCard(i);
    if (IsOwnHand(c) && c->raised && IsValidCardId(c->cardId)) chosen[n++] = c->cardId;
  }
  selectedCount_ = n;
  // Disabled up front, so each early return below leaves it that way; only a play that passes the
  // rule and, when following, beats the trick enables it again.
  throwButton_->SetEnabled(false);
  if (n == 0) {
    lastSelectToggle_ = 0;
    return;
  }
  const CGameRule& rule = ViewGameRule();
  PlayList list = PlayList::Empty();
  const PlayRecord* trick = TrickPlay();
  const PlayRecord toBeat = trick != nullptr ? *trick : PlayRecord{};
  if (!rule.FindPlaysByType(OwnSeat(), chosen, kGameHandCards, &list, toBeat, kGamePlayMask)) return;
  // Cards can often be read as more than one play. A leader takes the strongest reading; a
  // follower needs one that beats the trick, or the throw is refused.
  if (OwnSeatLeads()) {
    rule.SelectStrongestPlay(&list);
  } else if (!rule.SelectBeatingPlay(toBeat, &list)) {
    return;
  }
  throwButton_->SetEnabled(true);
  if (WouldStrandJokers()) ShowJokerWarning();
}

// Tests the cards once more against the trick as it stands when sending, with the same steps that
// enabled the button. On failure nothing is sent and the result says so.
int32_t CMainGameView::SendThrowRequest(const int32_t* cards, int32_t count) {
  auto rule = MakeViewGameRule();
  PlayList list = PlayList::Empty();
  const PlayRecord* trick = TrickPlay();
  const PlayRecord toBeat = trick != nullptr ? *trick : PlayRecord{};
  if (!rule->FindPlaysByType(OwnSeat(), cards, count, &list, toBeat, kGamePlayMask)) {
    return kResultRequestFailed;
  }
  if (OwnSeatLeads()) {
    rule->SelectStrongestPlay(&list);
  } else if (!rule->SelectBeatingPlay(toBeat, &list)) {
    return kResultRequestFailed;
  }
  rule.reset();
  // Both ways of choosing leave the chosen play at the front of the list, which is why only the
  // first record is sent.
  return SendOwnPlay(list.records[0]);
}

void CMainGameView::OnPass() {
  // An active throw button means the turn is still open. The buttons are hidden before the request
  // goes out, so a click and an expiring clock cannot both pass for the same turn.
  if (IsLookerOn() || throwButton_ == nullptr || !throwButton_->IsActive()) return;
  HidePlayButtons();
  ClearSelection();
  SendPassRequest();
}

void CMainGameView::MoveClockToSeat(int32_t seat, int32_t seconds) {
  // Negative seconds leave the clock's value alone and only move it.
  if (clock_ != nullptr && seconds >= 0) clock_->SetValue(seconds);
  CTableState* table = Table();
  if (seat == -1) {
    // No seat follows (the hand's last play): the clock leaves the area.
    if (clock_ != nullptr) {
      clock_->MoveTo(-1000, -1000);
      clock_->Refresh();
    }
    return;
  }
  if (!SeatOk(seat, false)) {
    QefLogWrite("main game view: clock for seat %d; dropped", seat);
    return;
  }
  const bool cardsOut = table != nullptr && (table->GetTableFlags() & kFlagCardsOut) != 0;
  int32_t flag = 2;
  // The board places the clock by this flag, which tells a leading own seat (1) from a following
  // one (0). Until the cards are out the clock is kept at -1000,-1000, off the table.
  if (cardsOut) flag = OwnSeatLeads() ? 1 : 0;
  if (clock_ != nullptr) {
    BoardPoint p;
    p.x = p.y = -1000;
    if (PlayerBoardSmall* b = GetBoard(GetViewPos(seat))) {
      if (cardsOut) b->GetClockPoint(&p, flag);
    }
    clock_->MoveTo(p.x, p.y);
    clock_->Refresh();
  }
  if (cardsOut && table != nullptr) {
    // Read before SetSeatOnTurn below, because the walk starts at the seat that had the turn. Each
    // seat it reaches, the new one included, has its old play taken off: if PrevSeat leads from 2
    // to 1 to 0, a move from 2 to 0 retires 1 and then 0.
    int32_t t = table->GetSeatOnTurn();
    // Four steps at most: a seat that is never reached ends the walk.
    for (int32_t steps = 0; SeatOk(t, false) && t != seat && steps < kGameSeats; ++steps) {
      t = PrevSeat(t);
      RetirePlayedCards(t);
    }
  }
  if (int32_t* record = GetSeatRecord(seat)) record[0] = seconds;
  // From here on OwnSeat tests such as those of BeginTurn and the clock tick see the new turn.
  if (table != nullptr) table->SetSeatOnTurn(seat);
  for (int32_t s = 0; s < kGameSeats; ++s) {
    if (PlayerBoardSmall* b = GetBoard(GetViewPos(s))) b->SetTurnMark(s == seat ? 1 : 0);
  }
}

// ---- Labels, sounds and voices ----

void CMainGameView::ShowPassLabel(int32_t seat, int32_t code, int32_t) {
  if (code != kPassLabel || !SeatOk(seat, false)) return;
  if (PlayerBoardSmall* b = GetBoard(GetViewPos(seat))) b->ShowStatePicture("不出");
}

void CMainGameView::PlayPassEffects(int32_t seat) {
  PlaySound("Snd_Pass", 1, nullptr);
  CTableClient* app = GetApp();
  // The pass sound is played in any case, the spoken word only when this setting is not 0.
  if (app != nullptr && app->GetTableClientGlobal() != 0) PlayVoice(seat, "不要", 1, 0);
}

void CMainGameView::PlayThrowEffects(const void* data, size_t length) {
  // Repeats the length check because the raw record is passed on and its words are read again
  // here.
  if (data == nullptr || length < kThrowBodyFixed) return;
  const int32_t seat = RecordWord(data, 3);
  const int32_t type = RecordWord(data, 12);
  const int32_t n = RecordWord(data, 15);
  const bool follows = !OwnSeatLeads();
  const char* sound = "Snd_Throw";
  const char* voice = nullptr;
  switch (type) {
    case kPlaySingle: voice = "一张"; break;
    case kPlayPair: voice = "两张"; break;
    case kPlayTriple: voice = "三张"; break;
    case kPlayRun: voice = "一条龙"; break;
    case kPlayPairRun: voice = "连对"; break;
    case kPlayTripleRun: voice = "连三张"; break;
    case kPlayBomb:
      // Bombs of up to 6 cards use the first sound and those of 7 or more the second. The spoken
      // word depends on whether the bomb answers another play.
      sound = n < 7 ? "Snd_Bomb4" : "Snd_Bomb6";
      voice = follows ? "炸你" : "炸弹";
      break;
    default: break;
  }
  PlaySound(sound, 1, nullptr);
  CTableClient* app = GetApp();
  if (voice == nullptr || app == nullptr || app->GetTableClientGlobal() == 0) return;
  // About half of the plays that follow another say this instead of naming their type. An unknown
  // type has no voice and has already returned.
  if (follows && RandomBelow(2) == 1) voice = "管上";
  PlayVoice(seat, voice, 1, 0);
}

std::string CMainGameView::VoiceName(int32_t seat, const char* text, int32_t dialect) const {
  CTableClient* app = GetApp();
  const PlayerRecord* player = app != nullptr ? app->SeatRecord(seat) : nullptr;
  // Builds the file name from the speaker, the dialect and the text: word17 not 0, dialect 1 and
  // the text 不要 give woman_hw_不要.ogg. A seat without a player record speaks with the man's voice.
  std::string name = player != nullptr && player->word17 != 0 ? "woman_" : "man_";
  if (dialect) name += "hw_";
  return name + text + ".ogg";
}

void CMainGameView::PlayVoice(int32_t seat, const char* text, int32_t dialect, int32_t asAction) {
  if (!SeatOk(seat, false) || text == nullptr) return;
  const std::string name = VoiceName(seat, text, dialect);
  // As an action the sound joins the sequence of running actions; otherwise it is played at once.
  if (asAction) StartPlaySound(name.c_str(), 1, nullptr);
  else PlaySound(name.c_str(), 1, nullptr);
}

void CMainGameView::ShowBombKind(const void* data, size_t length) {
  if (data == nullptr || length < kThrowBodyFixed || RecordWord(data, 12) != kPlayBomb) return;
  const int32_t n = RecordWord(data, 15);
  // Seven cards still show the small banner and eight the large one, a different limit from that
  // of the bomb's sound.
  ShowBombEffect(RecordWord(data, 3), n < 8 ? 0 : 1, n, 0);
}

void CMainGameView::ShowBombEffect(int32_t seat, int32_t kind, int32_t n, int32_t place) {
  if (bombBanner_ == nullptr || (kind != 0 && kind != 1)) return;
  ImageInfo image;
  GetResource(&image, kind == 0 ? "中炸" : "大炸", 0);
  bombBanner_->SetImage(&image, true);
  // An animation of the last bomb may still be running on this banner and would keep changing the
  // new picture.
  StopObjectActions(bombBanner_->GetId());
  EventRecord done = MakeEventRecord(GetId(), kEvBombBannerDone);
  // A picture with several frames runs through once and reports its end itself; a single frame has
  // no end, so it stands for 1000 ms. Both end with the same event.
  if (image.record != nullptr && image.record->frameCount > 1) {
    StartFrameAnimation(bombBanner_, kFrameAnimCycles, 1, 0, 100, &done);
  } else {
    StartDelay(1000, &done);
  }
  EngineRect a;
  GetArea(&a);
  // Stays outside the table when no place can be worked out, for example for a bad seat.
  CardSpot spot{-1000, -1000};
  if (place == 0 && flipCard_ != nullptr && SeatOk(seat, false)) {
    // The flip card's widget measures where the seat's played cards stand
    // and keeps the probe's fields (nothing lays it out again before the
    // next hand sets it up).
    flipCard_->kind = kWidgetPlayed;
    flipCard_->screenPos = GetViewPos(seat);
    flipCard_->count = n;
    // Takes the middle card of the play as the measure, so the banner stands over the centre of
    // the bomb: with 8 cards it is index 4.
    flipCard_->index = n / 2;
    spot = flipCard_->GetPlayedPosition();
  } else if (place == 1) {
    // The centre of the view, 30 above the middle: an area of 800 by 600 from 0,0 gives 400,270.
    spot.x = a.left + (a.right - a.left) / 2;
    spot.y = a.top + (a.bottom - a.top) / 2 - 30;
  }
  bombBanner_->MoveTo(spot.x, spot.y);
  bombBanner_->Activate();
  bombBanner_->Refresh();
}

// ---- Game messages ----

void CMainGameView::OnBombShown(const void* data, size_t length) {
  if (data == nullptr || length < sizeof(BombsShownNotice)) {
    QefLogWrite("main game view: 19840341 of %lu bytes; dropped", static_cast<unsigned long>(length));
    return;
  }
  int32_t ids[kGameSeats * kShownCardsPerSeat];
  std::memcpy(ids, data, sizeof(ids));
  // The ids lie in blocks of kShownCardsPerSeat, one block a seat, and each is sorted by itself so
  // that no card moves to another seat.
  for (int32_t s = 0; s < kGameSeats; ++s) SortCardsByOrder(ids + s * kShownCardsPerSeat, kShownCardsPerSeat);
  HideShownCards();
  ShowBombCards(ids);
  PlaySound("Snd_Bomb4", 1, nullptr);
  PlaySound(RandomBelow(2) == 1 ? "man_hw_亮炸啦！" : "woman_hw_亮炸啦！", 1, nullptr);
  // The cards of several seats are shown together, so the banner names no seat and stands in the
  // centre.
  ShowBombEffect(-1, 1, 0, 1);
  // A second notice starts the wait afresh; without this the first timer would end the showing
  // early. After 5000 ms the event goes on to the replay hands.
  if (playStartTimer_ != 0) StopAction(playStartTimer_);
  EventRecord next = MakeEventRecord(GetId(), kEvShowReplayHands);
  playStartTimer_ = StartDelay(kBombsShownMs, &next);
}

void CMainGameView::ShowBombCards(const int32_t* ids) {
  for (int32_t s = 0; s < kGameSeats; ++s) {
    // Counts the valid cards only, so the shown ones stand without gaps: the ids 5, -1, 9 fill the
    // widgets 0 and 1.
    int32_t k = 0;
    for (int32_t i = 0; i < kShownCardsPerSeat; ++i) {
      const int32_t id = ids[s * kShownCardsPerSeat + i];
      if (!IsValidCardId(id)) continue;
      CCardHand* c = smallBacks_[s][k];
      c->ownerSeat = s;
      c->screenPos = GetViewPos(s);
      c->kind = kWidgetShown;
      c->index = k;
      c->faceUp = 1;
      c->cardId = id;
      ++k;
    }
    // A second pass is needed because the count and the badge want the final number of cards,
    // which is known only after the first. The badge sits on the first card alone.
    for (int32_t i = 0; i < k; ++i) {
      CCardHand* c = smallBacks_[s][i];
      c->badgeCount = i == 0 ? k : 0;
      c->sizeMode = 1;
      c->count = k;
      c->UpdateLook();
    }
  }
}

void CMainGameView::HideBombCards() {
  for (auto& seat : smallBacks_) {
    for (CCardHand* c : seat) {
      if (c == nullptr) continue;
      c->kind = kWidgetIdle;
      c->UpdateLook();
    }
  }
}

void CMainGameView::HideShownCards() {
  HideFlipCard();
  HideBombCards();
}

void CMainGameView::OnPhraseNotify(const void* data, size_t length) {
  if (data == nullptr || length < sizeof(PhraseBody)) {
    QefLogWrite("main game view: 19840342 of %lu bytes; dropped", static_cast<unsigned long>(length));
    return;
  }
  PhraseBody phrase;
  std::memcpy(&phrase, data, sizeof(phrase));
  const int32_t seat = phrase.seat;
  const int32_t index = phrase.index;
  // The index comes from the record and picks the phrase from the table, so it is checked against
  // the table's size first.
  if (!SeatOk(seat, false) || index < 0 || index >= static_cast<int32_t>(kDialectChatPhraseCount)) {
    QefLogWrite("main game view: 19840342 seat %d, phrase %d; dropped", seat, index);
    return;
  }
  PlayVoice(seat, kDialectChatPhrases[index], 1, 0);
  if (CPlayerBoard* b = GetGameBoard(GetViewPos(seat))) b->ShowChatBubble(kDialectChatPhrases[index]);
}

void CMainGameView::OnChatPhrase(const void* data, size_t length) {
  // Reads word 0 as the sender and word 2 as the kind. A notice of another kind is not an error
  // and is left without a log line.
  if (data == nullptr || length <= kChatTextOffset || RecordWord(data, 2) != kChatPhraseKind) return;
  CTableClient* app = GetApp();
  const PlayerRecord* sender = app != nullptr ? app->FindPlayer(RecordWord(data, 0)) : nullptr;
  if (sender == nullptr || sender->tableNumber != 0 || !SeatOk(sender->seat, false)) return;
  // Only within the record: the text ends at its first zero or at the end.
  const char* text = static_cast<const char*>(data) + kChatTextOffset;
  const size_t room = length - kChatTextOffset;
  const size_t len = strnlen(text, room);
  const char* gt = static_cast<const char*>(std::memchr(text, '>', len));
  if (gt == nullptr) return;
  // The phrase lies between the first > and the last two characters: in <a>hello<> there are 10
  // characters, 7 of them after the >, and 5 remain. Fewer than 2 would make the unsigned
  // subtraction below wrap round.
  const size_t after = len - static_cast<size_t>(gt + 1 - text);
  if (after < 2) return;
  const std::string phrase(gt + 1, after - 2);
  // Only phrases from the table have a voice; other text of this kind still gets its bubble.
  if (FindChatPhrase(kQuickChatPhrases, kQuickChatPhraseCount, phrase.c_str()) >= 0) {
    PlayVoice(sender->seat, phrase.c_str(), 1, 0);
  }
  if (CPlayerBoard* b = GetGameBoard(GetViewPos(sender->seat))) b->ShowChatBubble(phrase.c_str());
}

void CMainGameView::SetGameRecord(const void* data, size_t length) {
  if (data == nullptr || length < sizeof(GameRecord)) {
    QefLogWrite("main game view: 19840343 of %lu bytes; dropped", static_cast<unsigned long>(length));
    return;
  }
  // The zeros are set in a local copy, so gameRecord_ changes in one step and the received data
  // stays untouched. The share passes gameRecord_ on with its full size, hence the check that both
  // sizes agree.
  GameRecord record;
  std::memcpy(&record, data, sizeof(record));
  // Both texts end inside their fields.
  record.sharePage[sizeof(record.sharePage) - 1] = '\0';
  record.sharePicture[sizeof(record.sharePicture) - 1] = '\0';
  static_assert(sizeof(gameRecord_) == sizeof(GameRecord), "the view keeps one game record");
  std::memcpy(gameRecord_, &record, sizeof(record));
}

// ---- Auto-play: the client plays for the own seat ----

void CMainGameView::ToggleAutoPlay() {
  if (autoPlay_) OnAutoPlayOff(OwnSeat());
  else OnAutoPlayOn(OwnSeat());
}

void CMainGameView::OnAutoPlayOn(int32_t seat) {
  // The client's own auto-play changes only for the own seat of a real player; the board's mark is
  // set for whichever seat the call names.
  if (seat == OwnSeat() && !IsLookerOn()) SetAutoPlayState(1);
  if (SeatOk(seat, false)) {
    if (PlayerBoardSmall* b = GetBoard(GetViewPos(seat))) b->SetAutoPlay(1);
  }
}

void CMainGameView::OnAutoPlayOff(int32_t seat) {
  if (seat == OwnSeat() && !IsLookerOn()) {
    // The moment of switching off is kept until ResetTable clears it for the next hand.
    autoPlayOffTime_ = GetTime();
    SetAutoPlayState(0);
  }
  if (SeatOk(seat, false)) {
    if (PlayerBoardSmall* b = GetBoard(GetViewPos(seat))) b->SetAutoPlay(0);
  }
}

// ---- The clock's watchdog ----

void CMainGameView::StartHeartbeat() {
  // Stopping first makes a second start harmless: there is one heartbeat at a time, whether play
  // begins or a running hand is rebuilt.
  StopHeartbeat();
  EventRecord beat = MakeEventRecord(GetId(), kEvHeartbeat);
  heartbeat_ = StartRepeatEvent(1000, 0, &beat);
}

void CMainGameView::StopHeartbeat() {
  if (heartbeat_ != 0) StopAction(heartbeat_);
  heartbeat_ = 0;
}

void CMainGameView::OnHeartbeat() {
  // Held for the whole beat, so a clock tick cannot clear the count between the test and the
  // renewal.
  std::lock_guard<std::mutex> hold(lock_);
  if (++missedTicks_ < 2) return;
  // Two beats without a clock tick: the tick event is renewed.
  missedTicks_ = 0;
  // The old event is stopped even if it seems dead; were it to wake up, two would run and the
  // clock would lose two seconds each second.
  if (clockEvent_ != 0) StopAction(clockEvent_);
  EventRecord tick = MakeEventRecord(GetId(), kEvClockTickCode);
  clockEvent_ = StartRepeatEvent(1000, 0, &tick);
}

// ---- The table between hands ----

void CMainGameView::ResetTable() {
  bombCounters_ = BigBombScore{};
  // Ends a deal that is still running: the flag makes late steps return, and the glides end before
  // the cards they move are reset.
  dealing_ = 0;
  dealtRounds_ = 0;
  if (dealEvent_ != 0) StopAction(dealEvent_);
  dealEvent_ = 0;
  EndDealGlides();
  selectedCount_ = 0;
  lastSelectToggle_ = 0;
  autoPlayOffTime_ = 0;
  boardCount_ = kGameSeats;
  dragAnchor_ = -1;
  hintMemory_ = PlayRecord{};
  groupMemory_ = PlayRecord{};
  ResetHandCards();
  for (int32_t s = 0; s < kGameSeats; ++s) {
    if (PlayerBoardSmall* b = GetBoard(GetViewPos(s))) {
      b->SetPosition(GetViewPos(s));
      b->Layout();
    }
  }
  ResetRuleRecords();
  // The clock stands still between hands. StartClock is called again when play begins.
  if (clockEvent_ != 0) StopAction(clockEvent_);
  clockEvent_ = 0;
}

void CMainGameView::OnTableInfo() {
  CardTableView::OnTableInfo();
  CTableClient* app = GetApp();
  if (app != nullptr) app->RefreshAdvertBar();
  const bool waiting = waitPicture_ != nullptr && waitPicture_->IsActive();
  // The slogan goes with the start button and is not brought up while the wait picture is shown.
  if (!waiting && sloganPicture_ != nullptr && startButton_ != nullptr && startButton_->IsActive()) {
    sloganPicture_->Activate();
    sloganPicture_->Refresh();
  }
  LayoutStartButton();
}

void CMainGameView::ShowFlipCard() {
  CardBlock* block = GetCardBlock();
  if (flipCard_ == nullptr || block == nullptr || !SeatOk(block->header.flipSeat, false)) return;
  flipCard_->ownerSeat = block->header.flipSeat;
  flipCard_->screenPos = GetViewPos(block->header.flipSeat);
  flipCard_->kind = kWidgetPlayed;
  // Laid out as a play of one card, so it stands where the flip seat's plays will be. Without a
  // flip seat it stays where it is.
  flipCard_->index = 0;
  flipCard_->count = 1;
  flipCard_->cardId = block->header.flippedCard;
  flipCard_->faceUp = 1;
  flipCard_->UpdateLook();
}

void CMainGameView::HideFlipCard() {
  if (flipCard_ == nullptr) return;
  flipCard_->kind = kWidgetIdle;
  flipCard_->UpdateLook();
}

void CMainGameView::LayoutSeatCards(int32_t seat) {
  // Renews the count of the seat's hand cards, on which their places depend. The own hand keeps
  // its indexes, as the player's sorting and arranging live in them.
  if (!SeatOk(seat, false)) return;
  CCardHand* hand[kGameCards];
  int32_t n = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (c != nullptr && c->kind == kWidgetHand && c->ownerSeat == seat) hand[n++] = c;
  }
  if (seat == OwnSeat()) {
    for (int32_t i = 0; i < n; ++i) {
      hand[i]->count = n;
      hand[i]->UpdateLook();
    }
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    // For another seat the numbers close up after a play: widgets with 0, 2, 3 become 0, 1, 2.
    // They are then sorted, and the board shows how many remain.
    hand[i]->index = i;
    hand[i]->count = n;
    hand[i]->UpdateLook();
  }
  SortSeatCards(seat);
  if (PlayerBoardSmall* b = GetBoard(GetViewPos(seat))) b->SetRestCards(n);
}

void CMainGameView::SortSeatCards(int32_t seat) {
  CCardHand* hand[kGameCards];
  int32_t keys[kGameCards];
  int32_t n = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (c == nullptr || c->kind != kWidgetHand || c->ownerSeat != seat) continue;
    // Cards without an id share the key 0 and stand before the others. A hand of unknown cards is
    // not reordered, because equal keys are never swapped.
    keys[n] = c->cardId == -1 ? 0 : GetCardOrder(c->cardId, 1);
    hand[n++] = c;
  }
  for (int32_t i = 0; i + 1 < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      if (keys[i] <= keys[j]) continue;
      std::swap(keys[i], keys[j]);
      std::swap(hand[i], hand[j]);
    }
  }
  for (int32_t k = 0; k < n; ++k) {
    hand[k]->index = k;
    hand[k]->UpdateLook();
  }
}

void CMainGameView::ShowJokerWarning() {
  if (birdKingHint_ == nullptr) return;
  // A warning already running is stopped, or its end would hide the new one too soon.
  StopObjectActions(birdKingHint_->GetId());
  birdKingHint_->Activate();
  birdKingHint_->Refresh();
  BeginGroup();
  StartFrameAnimation(birdKingHint_, kFrameAnimFrames, 1, 0, 100, nullptr);
  // The second group waits for the first, so the hint is hidden when its animation has run once.
  NextGroup();
  StartSetActive(birdKingHint_, false, nullptr);
  EndGroup();
}
