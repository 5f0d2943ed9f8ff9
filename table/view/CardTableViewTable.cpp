// The card table view's table commands: the start button and its
// requests, the change of table, the table command, the sound setting,
// the result box's buttons, a looker-on's request to see the watched cards
// with the player's answer box, and the two information boxes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/CCardGameConnection.h"
#include "client/CTableClient.h"
#include "client/CTableState.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "engine/widgets/richtext/EscapeMarkup.h"
#include "net/QefLog.h"
#include "table/dialogs/CWatchRequestBox.h"
#include "table/view/TableViewHost.h"
#include "table/view/CardHandView.h"
#include "table/view/CardTableView.h"
#include "table/view/PlayerBoardSmall.h"
#include "table/view/ViewSupport.h"

namespace {

// Sent by both buttons of the watch request box. The event carries the asker's user id and 1 for
// agree or 0 for refuse.
constexpr uint32_t kEvAnswerWatch = 80000007;
// The button takes input again (sent to it after the ask's pause).
constexpr uint32_t kEvButtonEnabled = 19840355;
// In milliseconds, so 15 seconds.
constexpr uint32_t kAskPause = 15000;
constexpr int32_t kWatchLineColour = 2906200;
constexpr int32_t kMatchInfoColour = 8504723;

}  // namespace

// Only turns ready signs on. Seats that are not ready are skipped, and their signs are not hidden
// here.
void CardTableView::ShowReadySeats() {
  CTableState* table = Table();
  for (int32_t s = 0; table != nullptr && s < SeatCount(); ++s) {
    if (!table->IsSeatReady(s)) continue;
    if (PlayerBoardSmall* b = GetBoard(SeatToViewPos(s))) b->ShowReady();
  }
}

// Returns true when the view was cleared for a new hand. The start button and the auto-play count
// are reset even if a hand is already running, but the table is then left untouched. Without a
// table state the hand counts as not started.
bool CardTableView::ClearForStart() {
  if (startButton_ != nullptr) {
    startButton_->Deactivate();
    startButton_->Refresh();
  }
  autoPlayTicks_ = 0;
  CTableState* table = Table();
  if (table != nullptr && table->IsHandStarted()) return false;
  ClearTable();
  // The signs come after ClearTable so that players who are already ready are shown on the cleared
  // table.
  ShowReadySeats();
  return true;
}

void CardTableView::OnStartGame() {
  if (!ClearForStart()) return;
  CTableClient* app = GetApp();
  CGameServerConn* conn = app != nullptr ? app->GetServerConnection() : nullptr;
  if (app == nullptr || conn == nullptr) return;
  std::string text;
  // With both options set, the start goes out as a request. ClearForStart has already hidden the
  // start button, so a failure must bring it back for another try.
  if (app->HasRoomOptionEx40() && app->HasRoomOptionEx80()) {
    if (!conn->RequestStart(&text)) ShowStartButton();
    return;
  }
  // The start is sent without a reply: only a failed send fails. The
  // box shows the connection's result text as it is.
  if (!conn->SendReady(&text) && !app->IsOfflineMode()) {
    app->ShowInformationBox(text.c_str());
    app->RequestMainWindowClose();
  }
}

void CardTableView::ChangeTable() {
  CTableClient* app = GetApp();
  // All three conditions must hold: option 0x40 set, bit 0x80 set and option 0x2 not set.
  // Otherwise the command does nothing.
  if (app == nullptr || !app->HasRoomOptionEx40() || (app->GetRoomOptionsEx() & 0x80) == 0 ||
      app->HasRoomOptionEx2()) {
    return;
  }
  CGameServerConn* conn = app->GetServerConnection();
  std::string text;
  if (conn == nullptr || !conn->ChangeTable(&text)) return;
  // View position 0 is the own board. The ready sign goes and the start button returns only after
  // the change succeeded, so a failed request leaves the player's state as it was.
  if (PlayerBoardSmall* own = GetBoard(0)) own->HideReady();
  ShowStartButton();
}

void CardTableView::SendTableRequest(int32_t a, int32_t b) {
  if (CCardGameConnection* conn = GameConnectionOf(GetApp())) conn->SendSeatPair221070(a, b);
}

void CardTableView::ApplyGameSettings() {
  // SoundEffect non-zero plays the sounds; 0 (the default) mutes them.
  CTableClient* app = GetApp();
  // Without a client the flag counts as 0, which mutes the view. SetSilent takes the opposite
  // sense, so a flag of 1 becomes SetSilent(0).
  const int on = app != nullptr ? app->GetSoundEffectFlag() : 0;
  SetSilent(on != 0 ? 0 : 1);
}

void CardTableView::ToggleResultBox() {
  if (resultBox_ == nullptr) return;
  if (resultBox_->IsActive()) {
    resultBox_->Deactivate();
    resultBox_->Refresh();
    return;
  }
  // The button's state is worked out only at the moment the box opens: enabled while no game is
  // running, or when there is no client.
  if (resultBoxButton_ != nullptr) {
    CTableClient* app = GetApp();
    resultBoxButton_->SetEnabled(app == nullptr || !app->IsGameRunning());
    resultBoxButton_->Refresh();
  }
  resultBox_->Activate();
  resultBox_->Refresh();
}

// Unlike closing through ToggleResultBox, this can also bring back the start button, but only for
// a seated player outside a match while no game is running.
void CardTableView::CloseResultBox() {
  if (resultBox_ == nullptr) return;
  resultBox_->Deactivate();
  resultBox_->Refresh();
  CTableClient* app = GetApp();
  if (app != nullptr && !app->IsGameRunning() && !app->IsMatch() && !IsLookerOn()) ShowStartButton();
}

void CardTableView::OnAskCardView() {
  CTableClient* app = GetApp();
  CTableState* table = Table();
  if (app == nullptr || !IsLookerOn() || app->HasRoomOptionEx8() || table == nullptr ||
      !table->IsHandStarted()) {
    return;
  }
  // Once every 15 seconds: the button takes input again after the pause.
  if (watchButton_ != nullptr && !watchButton_->IsInteractive()) return;
  if (CCardGameConnection* conn = GameConnectionOf(app)) conn->AskCardView();
  PlaySound("SndHitButton", 1, nullptr);
  if (watchButton_ != nullptr) {
    watchButton_->SetEnabled(false);
    // Actions still pending on the button are stopped first, so that an older delay can't end the
    // new pause early.
    StopObjectActions(watchButton_->GetId());
    EventRecord again = MakeEventRecord(watchButton_->GetId(), kEvButtonEnabled);
    StartDelay(kAskPause, &again);
  }
  char line[256];
  // The name passes through ChatSafe because the line is read as markup, where a name containing
  // tags could change the text. For a looker-on, OwnSeat is the seat being watched.
  std::snprintf(line, sizeof(line), " <c=%d>请求%s给我看牌\r\n", kWatchLineColour,
                ChatSafe(app->GetSeatDisplayName(OwnSeat())).c_str());
  SystemText(line);
}

void CardTableView::OnWatchRequest(const void* data, size_t length) {
  // The record needs one 32-bit word, the asker's user id, hence at least 4 bytes.
  if (data == nullptr || length < 4) {
    QefLogWrite("table view: 229550 of %zu bytes; dropped", length);
    return;
  }
  CTableClient* app = GetApp();
  const int32_t asker = RecordWord(data, 0);
  const PlayerRecord* player = app != nullptr ? app->FindPlayer(asker) : nullptr;
  if (player == nullptr) {
    QefLogWrite("table view: watch request of unknown user %d; dropped", asker);
    return;
  }
  // The stored nickname may fill its array without a closing zero. The buffer is one byte longer
  // and zeroed, so the copy is always terminated.
  char nick[sizeof(player->nickname) + 1] = {};
  std::memcpy(nick, player->nickname, sizeof(player->nickname));
  const std::string picture = GetAvatarPicture(player->word19, 1);
  CWatchRequestBox* box = new CWatchRequestBox();
  Attach(box);
  // Both events go to this view and differ only in the last value, 1 or 0. The asker's id travels
  // with them, so several open boxes can be answered in any order.
  const EventRecord ok = MakeEventRecord(GetId(), kEvAnswerWatch, asker, 1);
  const EventRecord cancel = MakeEventRecord(GetId(), kEvAnswerWatch, asker, 0);
  box->Show(nick, picture.c_str(), &ok, &cancel);
  box->SetDraggable(true);
  box->SetZ(90000.0);
  box->Refresh();
  // Answered boxes are gone; only the open ones are kept.
  watchBoxes_.erase(std::remove_if(watchBoxes_.begin(), watchBoxes_.end(),
                                   [this](uint32_t id) { return FindById(id) == nullptr; }),
                    watchBoxes_.end());
  // Ids are kept instead of pointers because a box can vanish once answered; looking up an old id
  // then gives null rather than a dangling pointer.
  watchBoxes_.push_back(box->GetId());
  PlaySound("SndHi", 1, nullptr);
  if (TableViewHost* frame = ViewHostOf(app)) frame->ShowCornerPopup(box);
  // Where the agree button stands in the box, which slides into the
  // window's lower right corner.
  const ImageButton* agree = box->GetButton(0);
  QefLogWrite("table view: watch request of user %d, box %dx%d, agree at %d,%d from its centre", asker,
              static_cast<int32_t>(box->GetWidth()), static_cast<int32_t>(box->GetHeight()),
              agree != nullptr ? static_cast<int32_t>(agree->GetX() - box->GetX()) : 0,
              agree != nullptr ? static_cast<int32_t>(agree->GetY() - box->GetY()) : 0);
}

// Counts only boxes that can still be found and are active, so an id left over in the list does no
// harm.
size_t CardTableView::GetOpenWatchBoxes() const {
  return static_cast<size_t>(std::count_if(watchBoxes_.begin(), watchBoxes_.end(), [this](uint32_t id) {
    const SceneObject* box = FindById(id);
    return box != nullptr && box->IsActive() != 0;
  }));
}

void CardTableView::OnChildDetached(SceneObject* child) {
  if (child != nullptr) {
    // The id is removed before the base class handles the detach, while the child can still be
    // asked for it.
    watchBoxes_.erase(std::remove(watchBoxes_.begin(), watchBoxes_.end(), child->GetId()), watchBoxes_.end());
  }
  GameViewBase::OnChildDetached(child);
}

void CardTableView::AnswerWatchRequest(intptr_t userId, intptr_t allow) {
  const int32_t asker = static_cast<int32_t>(userId);
  const int32_t yes = allow != 0 ? 1 : 0;
  CTableClient* app = GetApp();
  if (app == nullptr) return;
  if (CCardGameConnection* conn = GameConnectionOf(app)) conn->AnswerCardView(asker, yes);
  // The words are laid out as OnCardViewAnswer reads them: 0 the answering user, 3 the seat, 4 the
  // asker, 5 the answer. At 40 bytes the record passes that method's length check, so the player's
  // own answer is shown by the same code as a received one.
  const int32_t record[10] = {app->GetUserId(), app->GetRoomId(), app->GetTableId(), OwnSeat(),
                              asker, yes, 0, 0, 0, 0};
  OnCardViewAnswer(record, sizeof(record));
}

void CardTableView::OnCardViewAnswer(const void* data, size_t length) {
  // Words 0 to 5 are read below, which takes 6 x 4 = 24 bytes.
  if (data == nullptr || length < 24) {
    QefLogWrite("table view: 229570 of %zu bytes; dropped", length);
    return;
  }
  const int32_t seat = RecordWord(data, 3);
  if (!ValidSeat(seat)) {
    QefLogWrite("table view: 229570 for seat %d; dropped", seat);
    return;
  }
  CTableClient* app = GetApp();
  if (app == nullptr) return;
  const int32_t asker = RecordWord(data, 4);
  const int32_t allow = RecordWord(data, 5);
  char line[512];
  std::snprintf(line, sizeof(line), " <c=%d>%s%s%s看牌 \r\n", kWatchLineColour,
                ChatSafe(app->GetPlayerNickname(RecordWord(data, 0))).c_str(), allow ? "允许" : "禁止",
                ChatSafe(app->GetPlayerNickname(asker)).c_str());
  SystemText(line);
  // The chat line above is shown for each valid record. Only the looker-on who asked, was refused
  // and still sees cards of this seat goes on to have them hidden.
  if (!IsLookerOn() || seat != OwnSeat() || asker != app->GetUserId() || allow != 0 ||
      !IsWatchedHandShown()) {
    return;
  }
  // A refused looker-on no longer sees the hand.
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (c == nullptr || c->kind != kWidgetHand || c->ownerSeat != seat || c->cardId < 0 || !c->faceUp) continue;
    // The card is turned over and its id forgotten as well. IsWatchedHandShown needs both a known
    // id and a raised `faceUp`, so it returns 0 once all of these cards are done.
    c->faceUp = 0;
    c->cardId = -1;
    c->UpdateLook();
  }
}

// One visible card of the watched seat is enough for 1. For a seated player the result is 0
// whatever the cards show.
int32_t CardTableView::IsWatchedHandShown() {
  if (!IsLookerOn()) return 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    const CardHandView* c = cards_[i];
    if (c != nullptr && c->kind == kWidgetHand && c->ownerSeat == OwnSeat() && c->cardId >= 0 && c->faceUp) {
      return 1;
    }
  }
  return 0;
}

// `infoBox_` must exist before this is called; both callers make sure of it.
void CardTableView::PresentInfoBox() {
  EngineRect a;
  GetArea(&a);
  CTableClient* app = GetApp();
  const bool match = app != nullptr && app->IsMatch();
  const double inset = match ? 0 : 10;
  // MoveTo places the centre, so half the size is added to the corner. A box 200 wide with the
  // area starting at 0 and an inset of 10 goes to x = 110, which puts its left edge at 10. In a
  // match the inset is 0 and the box touches the corner.
  infoBox_->MoveTo(a.left + infoBox_->GetWidth() * 0.5 + inset, a.top + infoBox_->GetHeight() * 0.5 + inset);
  infoBox_->Refresh();
  infoBox_->Activate();
  if (app != nullptr && app->IsReplayMode()) {
    infoBox_->SetAlpha(1.0);
  } else {
    // The box starts invisible and fades in to full opacity. In a replay it appears at once.
    infoBox_->SetAlpha(0.0);
    StartFadeTo(infoBox_, 0.1, 1.0, kMinActionInterval, nullptr);
  }
  infoBox_->Refresh();
}

CanvasObject* CardTableView::CreateInfoBox(const ImageInfo& frame) {
  auto* box = dynamic_cast<CanvasObject*>(
      CreateCanvas(std::max(frame.width, 1), std::max(frame.height, 1), 0xFF00FF));
  if (box == nullptr) return nullptr;
  box->DrawImage(&frame, 0, 0, -1, -1, 0.0, 1.0);
  box->Refresh();
  return box;
}

void CardTableView::DrawBaseScore(double penY) {
  ImageInfo image;
  GetResource(&image, "str_基础分", 0);
  infoBox_->DrawImage(&image, 10, 10, -1, -1, 0.0, 1.0);
  // The number needs the pen that ShowGameInfoBox creates. Without it only the label picture is
  // drawn. With no table state the score reads 0.
  if (infoBoxPen_ != nullptr) {
    CTableState* table = Table();
    char text[32];
    std::snprintf(text, sizeof(text), "%d分", table != nullptr ? table->GetBaseScore() : 0);
    infoBoxPen_->DrawTo(infoBox_, 80.0, penY, text, 1);
  }
}

void CardTableView::ShowGameInfoBox() {
  ImageInfo frame;
  GetResource(&frame, "游戏信息框", 0);
  if (infoBox_ == nullptr) {
    infoBox_ = CreateInfoBox(frame);
    if (infoBox_ == nullptr) return;
    // The pen is created together with the box, on the first call only. Later calls reuse both and
    // just redraw the contents.
    infoBoxPen_ = new ImageNumber();
    Attach(infoBoxPen_);
    infoBoxPen_->SetDigitImage("digit_Pen", 2);
    ImageInfo fen;
    GetResource(&fen, "str_分", 0);
    // The pen draws from pictures, so the character after the number needs a glyph of its own
    // before a text such as "12分" can be drawn.
    infoBoxPen_->AddGlyph("分", &fen);
    infoBoxPen_->Refresh();
  }
  // The canvas is reused, so the old contents are wiped and the frame is drawn again, or new
  // figures would land on top of the old ones.
  infoBox_->Clear();
  infoBox_->DrawImage(&frame, 0, 0, -1, -1, 0.0, 1.0);
  DrawBaseScore(10.0);
  ImageInfo image;
  GetResource(&image, "str_翻牌", 0);
  infoBox_->DrawImage(&image, 10, 40, -1, -1, 0.0, 1.0);
  GetResource(&image, "牌角", 0);
  infoBox_->DrawImage(&image, 85, 40, -1, -1, 0.0, 1.0);
  PresentInfoBox();
}

void CardTableView::ShowMatchInfoBox() {
  ImageInfo frame;
  GetResource(&frame, "比赛信息框", 0);
  if (infoBox_ == nullptr) {
    infoBox_ = CreateInfoBox(frame);
    if (infoBox_ == nullptr) return;
  }
  infoBox_->Clear();
  infoBox_->DrawImage(&frame, 0, 0, -1, -1, 0.0, 1.0);
  infoBox_->SetColor(kMatchInfoColour, 1.0);
  CTableClient* app = GetApp();
  // Without a client or a seat record for the own user, the method stops here and the box is not
  // presented.
  if (app == nullptr || app->FindSeatExtra(app->GetUserId()) == nullptr) return;
  const std::string system = app->GetMatchSystemName();
  // The system is recognised by its displayed name, so this text must match what
  // GetMatchSystemName returns. It decides both the round line and the layout below.
  const bool rounds = system == "定局淘汰";
  CTableState* table = Table();
  const int32_t hand = table != nullptr ? table->GetHandsStarted() : 0;
  const int32_t base = table != nullptr ? table->GetBaseScore() : 0;
  char text[512];
  infoBox_->SetFont(20, 400, "宋体");
  if (rounds) std::snprintf(text, sizeof(text), "本轮第%d局", hand);
  else text[0] = '\0';
  infoBox_->DrawTextCentered(static_cast<int32_t>(infoBox_->GetPixelWidth() * 0.5), 25, text);
  infoBox_->SetFont(12, 400, "宋体");
  infoBox_->SetMargins(20, rounds ? 20 : 10);
  infoBox_->SetSpacing(0, 6);
  // The round heading pushes the three lines down by 10: they stand at 40, 60 and 80 with it, and
  // at 30, 50 and 70 without.
  const int32_t y0 = rounds ? 40 : 30;
  std::snprintf(text, sizeof(text), "基础分  : %d分", base);
  infoBox_->DrawText(20, y0, text);
  std::snprintf(text, sizeof(text), "赛制    : %s", system.c_str());
  infoBox_->DrawText(20, y0 + 20, text);
  // A long note is cut off at the buffer's 511 bytes, tag and label included.
  std::snprintf(text, sizeof(text), "赛制说明: <color=%d>%s", 655045, app->GetMatchSystemNote().c_str());
  infoBox_->DrawText(20, y0 + 40, text);
  PresentInfoBox();
}
