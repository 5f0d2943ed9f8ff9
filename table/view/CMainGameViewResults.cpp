// The view's side of a hand's result and of the points on the table: it
// makes the score area, which keeps the round's pool, the won cards, the
// big-bomb counters, the banners and the two result boxes, and hands it
// the end of a hand once the view has put its play parts away. The advert
// bar's ranking page is refreshed at a hand's start and end when the
// server sent a ranking text.
#include "client/CTableClient.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "table/view/CMainGameView.h"
#include "table/view/CScoreArea.h"

namespace {

// The plain box's buttons: close, OK, share.
constexpr int32_t kOkButton = 1;

}  // namespace

void CMainGameView::CreateScoreArea() {
  scoreArea_ = new CScoreArea();
  Attach(scoreArea_);
  if (!scoreArea_->IsRegistered()) {
    delete scoreArea_;
    scoreArea_ = nullptr;
    return;
  }
  scoreArea_->Create(this);
  scoreArea_->UseBombCounters(&bombCounters_);
  scoreArea_->playVoice = [this](int32_t seat, const char* text) { PlayVoice(seat, text, 1, 0); };
  scoreArea_->refreshRanking = [this] { RefreshRanking(); };
  // The framework's drag, avatar and toggle of the result box use the
  // plain box; its OK button is the one a running game disables.
  resultBox_ = scoreArea_->PlainBox().GetCanvas();
  resultBoxButton_ = scoreArea_->PlainBox().GetButton(kOkButton);
}

void CMainGameView::OnHandEnded() {
  StoreSortType();
  ShowHandScores();
}

void CMainGameView::ShowHandScores() {
  FinishDeal();
  CTableClient* app = GetApp();
  if (app != nullptr && !IsLookerOn()) app->FlashMainWindow();
  StopHeartbeat();
  OnOwnBoardCommand();
  HidePlayButtons();
  ShowHandButtons(0);
  HideShownCards();
  if (scoreArea_ != nullptr) scoreArea_->ShowHandScores();
}

void CMainGameView::ShowResultBox() {
  if (scoreArea_ != nullptr) scoreArea_->ShowResultBox();
}

void CMainGameView::ShowBirdKingResultBox() {
  if (scoreArea_ != nullptr) scoreArea_->ShowBirdKingResultBox();
}

void CMainGameView::AwardTablePool(int32_t seat) {
  if (scoreArea_ != nullptr) scoreArea_->AwardTablePool(seat);
}

void CMainGameView::AnimateScoreGain(int32_t position, int32_t points) {
  if (scoreArea_ != nullptr) scoreArea_->AnimateScoreGain(position, points);
}

void CMainGameView::SetSeatCards(int32_t seat, const int32_t* cards, int32_t count) {
  if (scoreArea_ != nullptr) scoreArea_->SetSeatCards(seat, cards, count);
}

void CMainGameView::RefreshRanking() {
  if (CTableClient* app = GetApp()) app->RefreshRanking();
}
