// The hand's result and the points on the table, in their least form until
// the result boxes and the score area replace them: the round's pool of
// counting cards and its award to the trick's winner, the big-bomb
// counters kept, and a result box that lists each seat's points of the
// hand and closes with its button.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/CGameClient.h"
#include "client/CTableState.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "net/QefLog.h"
#include "rules/CardModel.h"
#include "table/view/CMainGameView.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/ViewSupport.h"

namespace {

constexpr uint32_t kEvCloseResultBox = 80000132;
constexpr uint32_t kResultDelayMs = 2000;
constexpr int32_t kPoolCards = 36;

}  // namespace

void CMainGameView::CreateResultParts() {
  scoreNumber_ = new ImageNumber();
  Attach(scoreNumber_);
  scoreNumber_->Create("分数", 18);
  scoreNumber_->SetSuffix("分");
  scoreNumber_->SetZ(1000.0);
  scoreNumber_->SetValue(0);
  scoreNumber_->Deactivate();
}

void CMainGameView::OnHandEnded() {
  StoreSortType();
  ShowHandScores();
}

void CMainGameView::ShowHandScores() {
  StopHeartbeat();
  OnOwnBoardCommand();
  HidePlayButtons();
  EventRecord drop = MakeEventRecord(GetId(), kEvDropResultBox);
  StartDelay(kResultDelayMs, &drop);
}

void CMainGameView::ShowResultBox() {
  CTableState* table = Table();
  CGameClient* app = GetApp();
  if (table == nullptr) return;
  ImageInfo frame;
  GetResource(&frame, "结算框", 0);
  CanvasObject* box = dynamic_cast<CanvasObject*>(resultBox_);
  if (box == nullptr) {
    box = dynamic_cast<CanvasObject*>(CreateCanvas(std::max(frame.width, 1), std::max(frame.height, 1), 0xFF00FF));
    if (box == nullptr) return;
    box->SetZ(60000.0);
    resultBox_ = box;
    ImageInfo image;
    GetResource(&image, "结果框确定", 0);
    ImageButton* ok = new ImageButton();
    box->Attach(ok);
    // The button moves, shows and hides with its box.
    box->AddChild(ok, 0x1BC0FB);
    EventRecord close = MakeEventRecord(GetId(), kEvCloseResultBox);
    ok->Create(&image, &close, 0, 0);
    ok->SetSound(1, "SndTouchButton");
    ok->SetSound(2, "SndHitButton");
    ok->SetName("结果框确定");
    resultBoxButton_ = ok;
  }
  box->Clear();
  box->DrawImage(&frame, 0, 0, -1, -1, 0.0, 1.0);
  box->SetFont(14, 400, "宋体");
  box->SetColor(0x000000, 1.0);
  const HandResultRecord* result = table->GetHandResult();
  const bool silver = app != nullptr && app->HasRoomOption4();
  for (int32_t s = 0; s < kGameSeats; ++s) {
    // The nickname is drawn as plain text.
    const std::string name = app != nullptr ? app->GetSeatNickname(s) : std::string();
    char line[128];
    std::snprintf(line, sizeof(line), "%d", silver ? result->silverResult[s] : result->pointResult[s]);
    box->DrawText(60, 90 + 36 * s, name.c_str());
    box->DrawText(360, 90 + 36 * s, line);
  }
  if (resultBoxButton_ != nullptr) {
    resultBoxButton_->MoveTo(box->GetX(), box->GetBottom() - 30);
    resultBoxButton_->SetZ(box->GetZAbove());
    QefLogWrite("main game view: result box button at %+d,%+d from its centre", 0,
                static_cast<int32_t>(box->GetHeight() / 2 - 30));
  }
  box->Refresh();
}

void CMainGameView::ShowBirdKingResultBox() {}

void CMainGameView::ShowBirdKing(const int32_t* seats) {
  if (seats == nullptr) return;
  for (int32_t s = 0; s < kGameSeats; ++s) {
    if (!seats[s]) continue;
    if (CPlayerBoard* b = GetGameBoard(GetViewPos(s))) b->ShowFinishPlace(5);
  }
}

int32_t CMainGameView::AddToTablePool(const void* data, size_t length) {
  CardBlock* block = GetCardBlock();
  if (block == nullptr || data == nullptr || length < kThrowBodyFixed) return 0;
  const int32_t n = std::min(std::max(RecordWord(data, 15), 0), kPlayCards);
  if (length < kThrowBodyFixed + 4 * static_cast<size_t>(n)) return 0;
  int32_t points = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = RecordWord(data, 16 + static_cast<size_t>(i));
    if (!IsValidCardId(id)) continue;
    const int32_t score = GetCardScore(id);
    if (score <= 0) continue;
    points += score;
    // The list holds 36 cards; more are counted but not listed.
    if (block->tableCardCount >= 0 && block->tableCardCount < kPoolCards) {
      block->tableCards[block->tableCardCount++] = id;
    }
  }
  block->tablePoints += points;
  return points;
}

void CMainGameView::ShowTablePool() {
  CardBlock* block = GetCardBlock();
  if (block == nullptr || scoreNumber_ == nullptr || block->tablePoints <= 0) return;
  scoreNumber_->StopCounting();
  scoreNumber_->SetValue(block->tablePoints);
  scoreNumber_->Activate();
  scoreNumber_->Refresh();
}

void CMainGameView::AwardTablePool(int32_t seat) {
  CardBlock* block = GetCardBlock();
  if (block == nullptr || !SeatOk(seat, false)) return;
  if (block->tablePoints > 0) {
    PlaySound("Snd_WinScore", 1, nullptr);
    block->seats[seat].trickPoints += block->tablePoints;
    if (CPlayerBoard* b = GetGameBoard(GetViewPos(seat))) b->UpdateScore();
    block->tablePoints = 0;
  }
  FillMinusOne(block->tableCards, kPoolCards);
  block->tableCardCount = 0;
  if (scoreNumber_ != nullptr) {
    scoreNumber_->SetValue(0);
    scoreNumber_->Deactivate();
    scoreNumber_->Refresh();
  }
}

void CMainGameView::ShowWonScoreCards() {}
void CMainGameView::RefreshBombCounters() {}
void CMainGameView::RefreshPrizeCounters() {}

void CMainGameView::ShowPrizePicture() {
  if (prizeBanner_ == nullptr) return;
  EngineRect a;
  GetArea(&a);
  prizeBanner_->MoveTo((a.left + a.right) / 2, (a.top + a.bottom) / 2);
  prizeBanner_->Activate();
  prizeBanner_->Refresh();
  EventRecord done = MakeEventRecord(GetId(), kEvPrizeBannerDone);
  StartDelay(2000, &done);
}
