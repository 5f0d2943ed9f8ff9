// The sign-in at the table view: the campaign's state from the server
// (19840345, and 19840344 when a claim was granted), the board drawn from
// it, the sign-in button and the shine over it while a day can be claimed.
// The claim itself (80000179) and the board's show and hide commands are
// routed by the view's command table.
#include <cstring>

#include "client/CTableClient.h"
#include "client/GameProtocol.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "net/QefLog.h"
#include "table/dialogs/SignInBoard.h"
#include "table/dialogs/SignInDays.h"
#include "table/view/CMainGameView.h"

namespace {
// Null is accepted because the board, button and shine may not exist yet. Deactivating comes
// first, so the refresh already works on the inactive object.
void Hide(SceneObject* o) {
  if (o == nullptr) return;
  o->Deactivate();
  o->Refresh();
}
}  // namespace

// Compares the sign-in value held by the client with the key in the view's game record; without an
// app the answer is false.
bool CMainGameView::SignInKeyMatches() const {
  CTableClient* app = GetApp();
  GameRecord record;
  // The copy below takes sizeof(record) bytes, so differing sizes must stop the build: a larger
  // record would make memcpy read past the view's bytes.
  static_assert(sizeof(gameRecord_) == sizeof(record), "the view keeps one game record");
  std::memcpy(&record, gameRecord_, sizeof(record));
  return app != nullptr && app->GetSignInValue() == record.signInKey;
}

void CMainGameView::OnSignInStatus(const void* data, size_t length) {
  SignInStatus status;
  // A message that can't be read leaves the last status and its drawing untouched.
  if (!ReadSignInStatus(kMsgSignInStatus, data, length, &status)) return;
  signInStatus_ = status;
  if (status.campaignOn == 0) {
    QefLogWrite("main game view: no sign-in campaign");
    Hide(signInBoard_);
    Hide(signInButton_);
    if (signInShine_ != nullptr) {
      StopObjectActions(signInShine_->GetId());
      Hide(signInShine_);
    }
    return;
  }
  if (signInButton_ != nullptr) {
    signInButton_->Activate();
    signInButton_->Refresh();
  }
  // Taken before ShowSignInBoard, which may create the board. The old visibility is put back
  // below, so a status message neither opens a closed board nor closes an open one; a board made
  // just now counts as closed.
  const bool shown = signInBoard_ != nullptr && signInBoard_->IsActive() != 0;
  ShowSignInBoard();
  if (signInBoard_ == nullptr) return;
  QefLogWrite("main game view: sign-in campaign on, %d days claimed, %s", status.daysClaimed,
              signInBoard_->AnyClaimable() ? "a day to claim" : "nothing to claim");
  if (shown) {
    signInBoard_->Activate();
    signInBoard_->Refresh();
  } else {
    Hide(signInBoard_);
  }
  if (signInShine_ == nullptr) return;
  // Stopped in both cases, so a repeated status doesn't start a second animation over a running
  // one.
  StopObjectActions(signInShine_->GetId());
  if (signInBoard_->AnyClaimable() && signInShine_->GetImage() != nullptr &&
      signInShine_->GetWidth() > 0) {
    StartFrameAnimation(signInShine_, 0, 0xFFFFFFFFu, 0, MinActionSteps(), nullptr);
    EngineRect area;
    GetArea(&area);
    signInShine_->MoveTo(area.right - 37, area.top + 30);
    signInShine_->Activate();
    signInShine_->Refresh();
  } else {
    Hide(signInShine_);
  }
}

// The data must first read as a claim's answer; then the same bytes take the status path, and the
// sound follows the redraw.
void CMainGameView::OnSignInReward(const void* data, size_t length) {
  SignInStatus status;
  if (!ReadSignInStatus(kMsgSignIn, data, length, &status)) return;
  OnSignInStatus(data, length);
  PlaySound("snd_score.mp3", 1, nullptr);
}

void CMainGameView::ShowSignInBoard() {
  if (signInBoard_ == nullptr) {
    signInBoard_ = new SignInBoard(GetId());
    Attach(signInBoard_);
  }
  signInBoard_->Draw(signInStatus_, SignInKeyMatches());
  CenterSignInBoard();
}

// Does nothing until ShowSignInBoard has made the board. It changes visibility without redrawing,
// so the board shows the state of its last drawing.
void CMainGameView::ToggleSignInBoard() {
  if (signInBoard_ == nullptr) return;
  if (signInBoard_->IsActive()) signInBoard_->Deactivate();
  else signInBoard_->Activate();
  signInBoard_->Refresh();
  QefLogWrite("main game view: sign-in board %s at %d,%d", signInBoard_->IsActive() ? "shown" : "hidden",
              static_cast<int32_t>(signInBoard_->GetX()), static_cast<int32_t>(signInBoard_->GetY()));
}

void CMainGameView::CenterSignInBoard() {
  if (signInBoard_ == nullptr) return;
  EngineRect area;
  GetArea(&area);
  signInBoard_->CenterOn(area);
}
