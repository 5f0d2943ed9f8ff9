/*
 * Keeps the scoring display of the table in step with the play: points gather in a pool, go to the
 * winner of the round and end in a result box. The pool, the seats' points and the won cards live
 * in the card block of the table state, while this object holds the pictures, numbers and boxes
 * that show them. AddToTablePool fills the pool, ShowTablePool displays it, and AwardTablePool
 * empties it into a seat and has the won cards laid out again. ShowHandScores closes the hand and
 * sends the view a delayed event for the box to open. Create has to run first, as the view is
 * needed for nearly everything else.
 */
#include "table/view/CScoreArea.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "client/CTableClient.h"
#include "client/CTableState.h"
#include "engine/core/object/TimedActionSteps.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/EventQueue.h"
#include "engine/widgets/ImageNumber.h"
#include "net/QefLog.h"
#include "table/view/TableViewHost.h"
#include "table/view/CCardHand.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/CardTableView.h"
#include "table/view/ViewSupport.h"

namespace {

constexpr uint32_t kColourKey = 0xFF00FF;
constexpr double kBannerZ = 52000.0;
constexpr int32_t kEvHandOver = 80000110;
// The play record of notification 221170 starts at word 12; its length
// is word 15 and its cards follow.
constexpr size_t kPlayWord = 12;
// Sixteen words of four bytes: the twelve before the play record and its first four, the last of
// which is the card count. The cards start at word 16.
constexpr size_t kPlayFixedBytes = 64;
// Also the size of the sorting buffer in SetSeatCards, whose count is checked against it.
constexpr int32_t kMaxPlayCards = 64;
constexpr int32_t kOwnLineColour = 255;
constexpr int32_t kOtherLineColour = 0x232323;
// A nickname is padded with spaces to this many bytes in the score lines.
constexpr size_t kNamePadding = 19;

std::string Nickname(const PlayerRecord* player) {
  if (player == nullptr) return std::string();
  // strnlen stops at the end of the field, so a nickname that fills it without a terminator is not
  // read past.
  return std::string(player->nickname, strnlen(player->nickname, sizeof(player->nickname)));
}

}  // namespace

CTableState* CScoreArea::Table() const {
  CTableClient* app = CTableClient::Current();
  return app != nullptr ? app->GetTableState() : nullptr;
}

CardBlock* CScoreArea::Block() const {
  CTableState* table = Table();
  return table != nullptr ? table->GetCardBlock() : nullptr;
}

EngineRect CScoreArea::Area() const {
  EngineRect r;
  // Without a view the rectangle keeps its default value.
  if (view_ != nullptr) view_->GetArea(&r);
  return r;
}

void CScoreArea::Create(CardTableView* view) {
  // Only the first view counts; a second call would make every number, banner and box again.
  if (view == nullptr || view_ != nullptr) return;
  view_ = view;
  SetName("ScoreArea");
  poolNumber_ = new ImageNumber();
  view->Attach(poolNumber_);
  poolNumber_->Create("分数", 18);
  ImageInfo fen;
  view->GetResource(&fen, "分", 0);
  poolNumber_->AddGlyph("分", &fen);
  poolNumber_->SetSuffix("分");
  poolNumber_->SetTopLayer();
  poolNumber_->SetZ(1000.0);
  poolNumber_->SetValue(0);

  tongPen_ = new ImageNumber();
  view->Attach(tongPen_);
  // The result boxes find this pen by its name when they draw, so renaming it would blank their
  // counter columns.
  tongPen_->SetName("DigitPenTong");
  tongPen_->Create("digit_Pen_Tong", 2);
  ImageInfo plus, minus, tong;
  view->GetResource(&plus, "digit_Pen_Tong", 10);
  view->GetResource(&minus, "digit_Pen_Tong", 11);
  view->GetResource(&tong, "TongUnite", 0);
  // The signs and the unit are pictures of their own, which lets text such as "+5" be drawn with
  // this pen.
  tongPen_->AddGlyph("+", &plus);
  tongPen_->AddGlyph("-", &minus);
  tongPen_->AddGlyph("筒", &tong);
  tongPen_->SetZ(10500.0);

  ImageInfo bird, prize;
  view->GetResource(&bird, "鸟王", 0);
  view->GetResource(&prize, "奖励", 0);
  birdKingBanner_ = dynamic_cast<PictureObject*>(view->CreatePicture(&bird));
  prizeBanner_ = dynamic_cast<PictureObject*>(view->CreatePicture(&prize));
  if (birdKingBanner_ != nullptr) birdKingBanner_->SetZ(kBannerZ);
  if (prizeBanner_ != nullptr) prizeBanner_->SetZ(kBannerZ);
  // The boxes exist from here on, hidden, so the view can keep the plain
  // one as its result box; they are drawn at each hand's end.
  plainBox_.Create(view, GetId(), ResultBoxKind::kPlain);
  birdKingBox_.Create(view, GetId(), ResultBoxKind::kBirdKing);
}

// Keeps the pointers only. Slots beyond count, or all of them for a null list, become null and are
// skipped later. ShowWonScoreCards indexes the slots by won-card number, so kSecondPoolCards must
// not be smaller than kCountingCards.
void CScoreArea::SetSecondPool(CCardHand* const* cards, int32_t count) {
  for (int32_t i = 0; i < kSecondPoolCards; ++i) {
    secondPool_[i] = cards != nullptr && i < count ? cards[i] : nullptr;
  }
}

void CScoreArea::Layout() {
  if (view_ == nullptr) return;
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  if (poolNumber_ != nullptr) {
    // In an 800 by 600 area at 0,0 the number goes to 395,285.
    poolNumber_->MoveTo(a.left + W / 2 - 5, a.top + H / 2 - 15);
    poolNumber_->Refresh();
  }
  // Hidden boxes are centred too; DropIn sets its own start and end points when one is shown.
  for (CResultBox* box : {&plainBox_, &birdKingBox_}) {
    if (CanvasObject* c = box->GetCanvas()) {
      c->MoveTo(a.left + W / 2, a.top + H / 2);
      c->Refresh();
    }
  }
}

CPlayerBoard* CScoreArea::BoardAt(int32_t position) const {
  return view_ != nullptr ? dynamic_cast<CPlayerBoard*>(view_->GetBoard(position)) : nullptr;
}

int32_t CScoreArea::HandleEvent(EventRecord* record) {
  if (record == nullptr || view_ == nullptr) return GameObject::HandleEvent(record);
  switch (record->code) {
    case kEvBirdKingBoxDrag: {
      const int32_t* input = reinterpret_cast<const int32_t*>(record->data);
      CanvasObject* box = birdKingBox_.GetCanvas();
      // Words 2 and 3 of the drag input are used as the distance moved, so the box shifts relative
      // to where it is.
      if (box != nullptr && input != nullptr) box->MoveBy(input[2], input[3]);
      return 1;
    }
    case kEvScoreGainEnded:
      if (gainCanvas_ != nullptr) {
        gainCanvas_->Deactivate();
        gainCanvas_->Refresh();
      }
      return 1;
    case kEvBirdKingBannerEnded:
    case kEvPrizeBannerEnded: {
      PictureObject* banner = record->code == kEvBirdKingBannerEnded ? birdKingBanner_ : prizeBanner_;
      if (banner != nullptr) {
        // The banner's actions are stopped before it is hidden, so none goes on working on it.
        view_->StopObjectActions(banner->GetId());
        banner->Deactivate();
        banner->Refresh();
      }
      return 1;
    }
    default:
      return GameObject::HandleEvent(record);
  }
}

// --- Big-bomb counters ---

void CScoreArea::BindBoards() {
  if (view_ == nullptr) return;
  for (int32_t p = 0; p < kSeats; ++p) {
    // Boards keep the pointer and not a copy, so later changes to the counters need only a redraw.
    // Binding again before each refresh also reaches a board that was not there the last time.
    if (CPlayerBoard* b = BoardAt(p)) b->SetBombCounters(counters_);
  }
}

// Writes through the pointer, so the boards' pointers stay good. The numbers on screen change only
// at the next refresh.
void CScoreArea::ClearBombCounters() { *counters_ = BigBombScore{}; }

void CScoreArea::RefreshBombCounters() {
  BindBoards();
  for (int32_t p = 0; p < kSeats && view_ != nullptr; ++p) {
    if (CPlayerBoard* b = BoardAt(p)) b->UpdateBigBombCounter();
  }
}

void CScoreArea::RefreshPrizeCounters() {
  BindBoards();
  for (int32_t p = 0; p < kSeats && view_ != nullptr; ++p) {
    if (CPlayerBoard* b = BoardAt(p)) b->UpdatePrizeCounter();
  }
}

void CScoreArea::PlaceBanner(PictureObject* banner, uint32_t endCode) {
  // Banners are made in Create after view_ is set, so this check also covers a call made before
  // Create.
  if (banner == nullptr) return;
  const EngineRect a = Area();
  banner->MoveTo(a.left + (a.right - a.left) / 2, a.top + (a.bottom - a.top) / 2 - 30);
  banner->Activate();
  banner->Refresh();
  // A banner with a single frame starts no animation, so no end event comes from here to take it
  // down.
  if (banner->GetFrameCount() > 1) {
    // An earlier run is stopped first; its end event would otherwise hide the banner in the middle
    // of the new run.
    view_->StopObjectActions(banner->GetId());
    const EventRecord end = MakeEventRecord(GetId(), endCode);
    view_->StartFrameAnimation(banner, kFrameAnimCycles, 1, 0, view_->MinActionSteps(), &end);
  }
}

void CScoreArea::ShowPrizePicture() { PlaceBanner(prizeBanner_, kEvPrizeBannerEnded); }

void CScoreArea::ShowBirdKing(const int32_t flags[kSeats]) {
  if (view_ == nullptr) return;
  PlaceBanner(birdKingBanner_, kEvBirdKingBannerEnded);
  for (int32_t s = 0; s < kSeats; ++s) {
    if (flags[s] == 0) continue;
    if (playVoice) playVoice(s, "哎，鸟王了");
    // The flags go by seat but the boards by place on the screen, hence the conversion.
    if (CPlayerBoard* b = BoardAt(view_->SeatToViewPos(s))) {
      b->ShowFinishRank(kFinishBirdKing);
    }
  }
}

// --- The table pool ---

int32_t CScoreArea::AddToTablePool(const void* body, size_t length) {
  CardBlock* block = Block();
  if (block == nullptr || body == nullptr) return 0;
  if (length < kPlayFixedBytes) {
    QefLogWrite("score area: play of %u bytes for the pool; dropped", static_cast<unsigned>(length));
    return 0;
  }
  const int32_t n = RecordWord(body, kPlayWord + 3);
  // The count is limited before it is multiplied, so the size cannot wrap. Five cards need 64 + 20
  // = 84 bytes.
  if (n < 0 || n > kMaxPlayCards || length < kPlayFixedBytes + 4 * static_cast<size_t>(n)) {
    QefLogWrite("score area: play of %d cards in %u bytes for the pool; dropped", n,
                static_cast<unsigned>(length));
    return 0;
  }
  // The count is used as an index below, so a bad one is reset before anything is written.
  if (block->tableCardCount < 0 || block->tableCardCount > kCountingCards) {
    QefLogWrite("score area: pool list count %d; the list is cleared", block->tableCardCount);
    block->tableCardCount = 0;
  }
  int32_t sum = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t card = RecordWord(body, kPlayWord + 4 + k);
    // An invalid card id counts as 0 points and is passed over; the rest of the play still counts.
    const int32_t score = IsValidCardId(card) ? GetCardScore(card) : 0;
    if (score <= 0) continue;
    // Points are added even when the list has no room left. Cards worth 5, 0 and 10 add 15 to the
    // pool and put two cards on the list.
    sum += score;
    // The round's list holds at most 36 cards.
    if (block->tableCardCount < kCountingCards) block->tableCards[block->tableCardCount++] = card;
  }
  block->tablePoints += sum;
  return sum;
}

void CScoreArea::ShowTablePool() {
  CardBlock* block = Block();
  // An empty pool leaves the number as it stands; ClearPoolNumber is what hides it.
  if (block == nullptr || poolNumber_ == nullptr || block->tablePoints == 0) return;
  // A count still running towards an older total is ended before the new one starts.
  poolNumber_->StopCounting();
  poolNumber_->CountTo(block->tablePoints, 5, 100, nullptr);
  poolNumber_->Activate();
  poolNumber_->Refresh();
}

// Resets the display only. The points in the card block are set to 0 by the callers,
// AwardTablePool and ShowHandScores.
void CScoreArea::ClearPoolNumber() {
  if (poolNumber_ == nullptr) return;
  poolNumber_->StopCounting();
  poolNumber_->SetValue(0);
  poolNumber_->Deactivate();
  poolNumber_->Refresh();
}

void CScoreArea::AwardTablePool(int32_t seat) {
  CardBlock* block = Block();
  if (block == nullptr || view_ == nullptr) return;
  // The seat indexes the card block's seats, so a bad one is dropped and the pool stays as it is.
  if (seat < 0 || seat >= kSeats) {
    QefLogWrite("score area: round won by seat %d; dropped", seat);
    return;
  }
  // Kept in a local because the pool is set to 0 before the gain is animated. A round without
  // points skips this part but still goes through the card list and the clearing below.
  const int32_t p = block->tablePoints;
  if (p > 0) {
    view_->PlaySound("Snd_WinScore", 1, nullptr);
    // The seat's points must grow before UpdateScore, since the board reads its number from the
    // table state.
    block->seats[seat].trickPoints += p;
    if (CPlayerBoard* b = BoardAt(view_->SeatToViewPos(seat))) {
      b->UpdateScore();
    }
    block->tablePoints = 0;
    AnimateScoreGain(view_->SeatToViewPos(seat), p);
  }
  HandHeaderRecord& h = block->header;
  if (h.collectedCount < 0 || h.collectedCount > kCountingCards) {
    QefLogWrite("score area: won-card count %d; the list is cleared", h.collectedCount);
    h.collectedCount = 0;
  }
  // A list count out of range is read as an empty list; the points above have been awarded all the
  // same.
  const int32_t listed = block->tableCardCount >= 0 && block->tableCardCount <= kCountingCards
                             ? block->tableCardCount
                             : 0;
  for (int32_t k = 0; k < listed; ++k) {
    const int32_t card = block->tableCards[k];
    // Invalid ids are left out, and once the won list is full the remaining cards are not
    // recorded.
    if (!IsValidCardId(card) || h.collectedCount >= kCountingCards) continue;
    h.collected[h.collectedCount].seat = seat;
    h.collected[h.collectedCount].card = card;
    ++h.collectedCount;
  }
  // Needs the won list already extended, because it lays out the second pool from that list alone.
  ShowWonScoreCards();
  for (int32_t& c : block->tableCards) c = kNoCard;
  block->tableCardCount = 0;
  ClearPoolNumber();
}

// Where the "+n" of a gain starts. In an 800 by 600 area at 0,0 with four seats, position 1 gives
// 200,330. A position or seat count without a case returns the default point.
BoardPoint CScoreArea::GetScoreTarget(int32_t position) const {
  const EngineRect a = Area();
  const int32_t L = a.left, T = a.top, W = a.right - a.left, H = a.bottom - a.top;
  CTableClient* app = CTableClient::Current();
  const int32_t seats = app != nullptr ? app->GetSeatCount() : kSeats;
  BoardPoint p;
  if (seats == 4) {
    switch (position) {
      case 0: p.x = L + W / 2 + 70; p.y = T + 3 * H / 4; break;
      case 1: p.x = L + W / 4; p.y = T + H / 2 + 30; break;
      case 2: p.x = L + W / 2 + 70; p.y = T + H / 4; break;
      case 3: p.x = L + 3 * W / 4; p.y = T + H / 2 + 30; break;
      default: break;
    }
  } else if (seats == 3) {
    switch (position) {
      case 0: p.x = L + W / 2; p.y = T + 3 * H / 4; break;
      case 1: p.x = L + W / 4; p.y = T + H / 2 + 10; break;
      case 2: p.x = L + 3 * W / 4; p.y = T + H / 2 + 10; break;
      default: break;
    }
  }
  return p;
}

void CScoreArea::AnimateScoreGain(int32_t position, int32_t points) {
  if (view_ == nullptr) return;
  // The canvas and its number are made at the first call and used again for later gains; if the
  // canvas cannot be made, the next call tries again.
  if (gainCanvas_ == nullptr) {
    gainCanvas_ = dynamic_cast<CanvasObject*>(view_->CreateCanvas(100, 40, kColourKey));
    if (gainCanvas_ == nullptr) return;
    gainCanvas_->SetTopLayer();
    gainNumber_ = new ImageNumber();
    view_->Attach(gainNumber_);
    gainNumber_->Create("digitScore", 16);
    ImageInfo plus;
    view_->GetResource(&plus, "digitPlus", 0);
    gainNumber_->AddGlyph("+", &plus);
  }
  if (points <= 0) return;
  const BoardPoint target = GetScoreTarget(position);
  gainCanvas_->Clear();
  char text[24];
  std::snprintf(text, sizeof(text), "+%d", points);
  if (gainNumber_ != nullptr) gainNumber_->DrawTo(gainCanvas_, 0, 0, text, 1);
  gainCanvas_->MoveTo(target.x, target.y);
  // The last gain faded the canvas to 0, so without this line a second one would be invisible.
  gainCanvas_->SetAlpha(1.0);
  gainCanvas_->Activate();
  gainCanvas_->Refresh();
  const EventRecord ended = MakeEventRecord(GetId(), kEvScoreGainEnded);
  view_->BeginGroup();
  view_->StartPlaySound("Snd_WinScore", 1, nullptr);
  // The target lies 60 pixels higher: from 200,330 the number rises to 200,270.
  view_->StartMoveTo(gainCanvas_, static_cast<int32_t>(target.x), static_cast<int32_t>(target.y - 60),
                     5.0, 0, 5.0, nullptr);
  // Only the fade carries the end event, on which HandleEvent hides the canvas.
  view_->StartFadeTo(gainCanvas_, -0.1, 0.0, view_->MinActionSteps(), &ended);
  view_->EndGroup();
}

void CScoreArea::ShowWonScoreCards() {
  CardBlock* block = Block();
  // All slots are emptied first, even without a card block, so that no card of an earlier layout
  // stays.
  for (CCardHand* c : secondPool_) {
    if (c == nullptr) continue;
    c->cardId = kNoCard;
    c->ownerSeat = -1;
    c->screenPos = -1;
  }
  if (block == nullptr || view_ == nullptr) return;
  const HandHeaderRecord& h = block->header;
  if (h.collectedCount < 0 || h.collectedCount > kCountingCards) {
    QefLogWrite("score area: won-card count %d; none shown", h.collectedCount);
    return;
  }
  // Two passes are needed, as each card stores how many its seat has in total. Won seats 2, 0, 2
  // give the counts 2, 1, 2 and the indexes 0, 0, 1.
  int32_t perSeat[kSeats] = {};
  for (int32_t k = 0; k < h.collectedCount; ++k) {
    const int32_t s = h.collected[k].seat;
    if (s >= 0 && s < kSeats) ++perSeat[s];
  }
  int32_t placed[kSeats] = {};
  for (int32_t k = 0; k < h.collectedCount; ++k) {
    const int32_t s = h.collected[k].seat;
    CCardHand* c = secondPool_[k];
    if (s < 0 || s >= kSeats || c == nullptr) continue;
    c->cardId = h.collected[k].card;
    c->ownerSeat = s;
    c->screenPos = view_->SeatToViewPos(s);
    c->count = perSeat[s];
    c->index = placed[s]++;
  }
}

// --- The end of a hand ---

void CScoreArea::SetSeatCards(int32_t seat, const int32_t* ids, int32_t count) {
  if (view_ == nullptr || ids == nullptr) return;
  // The upper bound protects the fixed buffer that the cards are copied into.
  if (seat < 0 || seat >= kSeats || count < 0 || count > kMaxPlayCards) {
    QefLogWrite("score area: %d shown cards for seat %d; dropped", count, seat);
    return;
  }
  int32_t sorted[kMaxPlayCards];
  // The ids belong to the caller and are const, so a copy is sorted.
  std::memcpy(sorted, ids, sizeof(int32_t) * static_cast<size_t>(count));
  view_->SortCardsByOrder(sorted, count);
  // The shown cards must match the seat's hand cards in number; otherwise the widgets are left
  // untouched.
  if (count == 0 || view_->CountSeatCards(seat, kWidgetHand) != count) return;
  int32_t k = 0;
  for (int32_t i = 0; i < view_->GetCardIdSpace(); ++i) {
    CardHandView* c = view_->GetCard(i);
    if (c == nullptr || c->ownerSeat != seat) continue;
    CCardHand* game = dynamic_cast<CCardHand*>(c);
    // The widgets are reused in id order: the first hand widget of the seat takes the lowest place
    // in the sorted list, whichever card it held before.
    if (c->kind == kWidgetHand && k < count) {
      if (game != nullptr) {
        game->badgeCount = 0;
        game->openHand = 1;
      }
      c->SetMouseRoutes(false);
      c->faceUp = 1;
      c->count = count;
      c->index = k;
      c->cardId = sorted[k];
      ++k;
      c->UpdateLook();
    } else if (c->kind == kWidgetPlayed) {
      if (game != nullptr) game->openHand = 1;
      c->UpdateLook();
    }
  }
}

void CScoreArea::ShowHandScores() {
  CTableClient* app = CTableClient::Current();
  CTableState* table = Table();
  if (view_ == nullptr || app == nullptr || table == nullptr) return;
  const HandResultRecord& r = *table->GetHandResult();
  CardBlock* block = table->GetCardBlock();
  const bool lookerOn = app->GetMyTable() != 0;
  const int32_t own = app->GetMySeat();
  app->ShowSystemText("");
  char line[256];
  std::snprintf(line, sizeof(line), " <c=%d><size=14>===本局得分===\r\n", 0);
  app->ShowSystemText(line);
  for (int32_t s = 0; s < kSeats; ++s) {
    // A player's own cards are left alone, while a looker-on gets all four hands replaced by the
    // cards left in the result.
    if (lookerOn || s != own) {
      view_->SetSeatCards(s, r.cardsLeft[s], kHandCards);
      view_->LayoutSeatCards(s);
    }
    // The result's points replace the running total kept during play, so the block and the board
    // end on the same figure.
    block->seats[s].trickPoints = r.trickPoints[s];
    if (CPlayerBoard* b = BoardAt(view_->SeatToViewPos(s))) {
      b->SetScore(r.trickPoints[s]);
    }
    const std::string name = Nickname(app->SeatRecord(s));
    const int32_t colour = s == own ? kOwnLineColour : kOtherLineColour;
    const int32_t v = r.pointResult[s];
    // The name is escaped for the chat's markup; the padding counts its own
    // bytes.
    std::string text = " <c=" + std::to_string(colour) + ">[" + ChatSafe(name) + "]";
    // A name of 6 bytes gets 13 spaces; one of 19 or more gets none. Counting the escaped text
    // instead would shift the column for names with markup characters.
    if (name.size() < kNamePadding) text.append(kNamePadding - name.size(), ' ');
    // Only the plus is written out, since a negative number brings its own sign; 0 shows as "+0".
    std::snprintf(line, sizeof(line), v >= 0 ? "<c=%d>+%d分\r\n" : "<c=%d>%d分\r\n", colour, v);
    text += line;
    app->ShowSystemText(text.c_str());
  }
  app->ShowSystemText("\r\n");
  // An abandoned hand shows the banner and marks at once and asks for its box after two seconds;
  // any other hand asks for the plain box after the shortest delay.
  if (r.abandoned != 0) {
    int32_t flags[kSeats];
    for (int32_t s = 0; s < kSeats; ++s) flags[s] = r.jokerCount[s];
    ShowBirdKing(flags);
    const EventRecord show = MakeEventRecord(view_->GetId(), kEvShowBirdKingBox);
    view_->StartDelay(2000, &show);
  } else {
    const EventRecord show = MakeEventRecord(view_->GetId(), kEvShowResultBox);
    view_->StartDelay(view_->MinActionSteps(), &show);
  }
  block->tablePoints = 0;
  ClearPoolNumber();
  if (!app->GetSystemNotice().empty() && refreshRanking) refreshRanking();
  // The hand-over event is for seated players in a live match; replays and lookers-on do not get
  // it.
  if (app->IsMatch() && !app->IsReplayMode() && !lookerOn) {
    TableViewHost* frame = ViewHostOf(app);
    if (EventQueue* queue = frame != nullptr ? frame->GetEventQueue() : nullptr) queue->SetBusy();
    // A negative wait becomes 0, which also keeps the unsigned product below from turning huge. A
    // wait of 5 gives 5000 ms.
    const int32_t wait = r.const5 > 0 ? r.const5 : 0;
    const EventRecord over = MakeEventRecord(view_->GetId(), kEvHandOver);
    view_->StartDelay(static_cast<uint32_t>(wait) * 1000u, &over);
  }
}

void CScoreArea::FillRows(ResultBoxRows& rows) const {
  CTableClient* app = CTableClient::Current();
  rows.ownSeat = app != nullptr ? app->GetMySeat() : 0;
  // Seat 0 stands in for an own seat out of range, so that ResultRowSeats yields valid seats for
  // the lookups below.
  if (rows.ownSeat < 0 || rows.ownSeat >= kSeats) rows.ownSeat = 0;
  ResultRowSeats(rows.ownSeat, rows.seats);
  for (int32_t r = 0; r < kSeats; ++r) {
    const PlayerRecord* player = app != nullptr ? app->SeatRecord(rows.seats[r]) : nullptr;
    rows.nicknames[r] = Nickname(player);
    // An empty seat keeps its row, with an empty name and avatar word 0.
    rows.avatars[r] = player != nullptr ? player->word19 : 0;
  }
  // A copy, so the box is drawn from the counters as they are at this moment.
  rows.counters = *counters_;
  rows.silver = app != nullptr && app->HasRoomOption4();
}

void CScoreArea::DropIn(CanvasObject* box) {
  const EngineRect a = Area();
  const int32_t cx = a.left + (a.right - a.left) / 2;
  // The start is measured from the view's top edge: a box 300 high has its centre at -300 and its
  // lower edge at -150, fully out of sight.
  box->MoveTo(cx, -box->GetHeight());
  box->Activate();
  box->Refresh();
  const int32_t cy = a.top + (a.bottom - a.top) / 2;
  view_->StartMoveTo(box, cx, cy, 30.0, 20.0, 50.0, nullptr);
  // Where the box lands and its OK button, for whoever drives the table.
  QefLogWrite("score area: box dropped to %d,%d, OK button at +0,+%d from its centre", cx, cy,
              static_cast<int32_t>(box->GetHeight() / 2 - 31));
}

CanvasObject* CScoreArea::ShowBox(CResultBox& box) {
  CTableState* table = Table();
  // A null return tells the caller that no box came up.
  if (view_ == nullptr || table == nullptr || !box.IsMade()) return nullptr;
  ResultBoxRows rows;
  FillRows(rows);
  // The box is repainted while it is being prepared, before DropIn makes it visible, so the last
  // hand's figures do not show.
  box.Draw(*table->GetHandResult(), rows);
  DropIn(box.GetCanvas());
  return box.GetCanvas();
}

CanvasObject* CScoreArea::ShowResultBox() { return ShowBox(plainBox_); }

CanvasObject* CScoreArea::ShowBirdKingResultBox() { return ShowBox(birdKingBox_); }

void CScoreArea::HideResultBoxes() {
  // Both are hidden without asking which one is up; a box that was never made has no canvas and is
  // passed over.
  for (CResultBox* box : {&plainBox_, &birdKingBox_}) {
    if (CanvasObject* c = box->GetCanvas()) {
      c->Deactivate();
      c->Refresh();
    }
  }
}
