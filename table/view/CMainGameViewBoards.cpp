// The view's calls into its boards and widgets: the phrase menu of the
// voice button, and the refresh of every card picture that the side panel
// asks for.
#include "engine/widgets/ImageButton.h"
#include "table/view/CCardHand.h"
#include "table/view/CMainGameView.h"
#include "table/view/CVoiceMenu.h"

void CMainGameView::ShowPhraseMenu() {
  if (voiceBox_ != nullptr) return;
  voiceBox_ = MakePhraseMenu(this);
  PlacePhraseMenu();
}

void CMainGameView::PlacePhraseMenu() {
  if (voiceBox_ == nullptr || voiceButton_ == nullptr) return;
  // Its right edge on the button's, its bottom 8 pixels above the button.
  voiceBox_->MoveTo(voiceButton_->GetRight() - voiceBox_->GetWidth() * 0.5,
                    voiceButton_->GetTop() - voiceBox_->GetHeight() * 0.5 - 8);
  voiceBox_->Refresh();
}

void CMainGameView::RefreshCardPictures() {
  for (int32_t i = 0; i < kGameCards; ++i) {
    if (CCardHand* c = GetHandCard(i)) c->UpdateLook();
  }
}
