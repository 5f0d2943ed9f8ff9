/*
 * Builds the guide's parts once and then drives them with a page counter. page_ holds the index of
 * the next page to show, so 0 means closed or not yet opened and 5 means the last page is up.
 * ShowBoard opens page 0 through NextPage or shows the current page again; NextPage swaps the
 * pictures and counts; ShowWithPageParts settles which parts stay visible. Button presses, label
 * presses and check box changes come back to HandleEvent as events addressed to the board itself.
 */
#include "table/dialogs/CGuideBoard.h"

#include <cstdio>

#include "engine/core/object/AreaObject.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "net/QefLog.h"
#include "table/dialogs/GameSettingsStore.h"

namespace {
// The check box reports each change of its state here, whether a press on
// the box itself or the label's toggle made it.
constexpr uint32_t kRemindChanged = 80009108;
// Pages 0 to 2 show a movie picture beside the words; pages 3 and 4 show the words alone.
constexpr int32_t kAnimatedPages = 3;
}  // namespace

// The parts are placed from the body's position and edges, so CreateBody has to come first. When
// it fails, pageArea_ stays null and NextPage returns before it touches the missing buttons.
void CGuideBoard::OnCreate() {
  SetName("GameGuideBoard");
  if (!CreateBody("bit_gameGuideboard")) return;

  pageArea_ = dynamic_cast<CanvasObject*>(CreateCanvas(330, 130, kWidgetTransparent));
  if (pageArea_ != nullptr) {
    // The board lies in the top layer; its parts stand there with it.
    pageArea_->SetTopLayer();
    pageArea_->SetZ(GetZ() + 0.01);
    pageArea_->MoveTo(GetX() + 62, GetY() - 10);
    AddChild(pageArea_, kWidgetBodyFlags);
    // dx and dy count from the centre of the page area. The result is null when the picture can't
    // be made, which is why movie_ and word_ are tested before each use.
    auto picture = [this](const char* name, double dx, double dy) {
      ImageInfo info;
      GetResource(&info, name, 0);
      auto* p = dynamic_cast<PictureObject*>(CreatePicture(&info));
      if (p == nullptr) return p;
      p->SetTopLayer();
      p->SetZ(GetZ() + 0.02);
      p->MoveTo(pageArea_->GetX() + dx, pageArea_->GetY() + dy);
      pageArea_->AddChild(p, kWidgetBodyFlags);
      return p;
    };
    movie_ = picture("bit_movie_0", -70, 0);
    word_ = picture("bit_word_0", 80, 5);
  }

  const double right = GetRight(), bottom = GetBottom();
  next_ = MakeButton("btn_next", kGuideNextPage, true);
  next_->MoveTo(right - 100, bottom - 50);
  // Stands on exactly the same spot as next_; ShowWithPageParts hides one of the two.
  know_ = MakeButton("btn_know", kGuideClose, false);
  know_->MoveTo(right - 100, bottom - 50);
  close_ = MakeButton("btn_close", kGuideClose, true);
  close_->MoveTo(right - 16, GetTop() + 32);

  remind_ = new CheckBox();
  Attach(remind_);
  ImageInfo check;
  GetResource(&check, "btn_check", 0);
  remind_->Create(&check, ReadGameSetting(GameSetting::kGuideRemind));
  const EventRecord changed = MakeEventRecord(GetId(), kRemindChanged);
  remind_->SetCheckedHandler(&changed);
  remind_->SetUncheckedHandler(&changed);
  remind_->SetZ(GetZ() + 0.01);
  remind_->MoveTo(GetLeft() + 170, bottom - 50);
  AddChild(remind_, kWidgetBodyFlags);
  // The label's press area: from the box's left edge, 130 wide, under the
  // label picture.
  const int32_t checkHeight = check.record != nullptr ? check.height : 18;
  remindArea_ = CreateCanvas(130, checkHeight, kWidgetTransparent);
  if (remindArea_ != nullptr) {
    remindArea_->SetTopLayer();
    remindArea_->SetZ(GetZ() + 0.005);
    // MoveTo places the centre, so 65, half of the width 130, puts the area's left edge on the
    // box's. The area therefore overlaps the box, which lies above it at 0.01 against 0.005.
    remindArea_->MoveTo(remind_->GetLeft() + 65, remind_->GetY());
    remindArea_->SubscribeRoute(kEventLeftDown, GetId(), kGuideToggleRemind, 0, 0);
    AddChild(remindArea_, kWidgetBodyFlags);
    ImageInfo labelImage;
    GetResource(&labelImage, "bit_check", 0);
    if (SceneObject* label = CreatePicture(&labelImage)) {
      label->SetTopLayer();
      label->SetZ(GetZ() + 0.006);
      label->MoveTo(remind_->GetRight() + 10 + label->GetWidth() / 2, remind_->GetY());
      // The label lies over the area: a press on its text toggles too.
      label->SubscribeRoute(kEventLeftDown, GetId(), kGuideToggleRemind, 0, 0);
      remindArea_->AddChild(label, kWidgetBodyFlags);
    }
  }
  Deactivate();
  Refresh();
}

void CGuideBoard::Center() {
  const auto* view = dynamic_cast<const AreaObject*>(FindByName("MainGame"));
  if (view == nullptr) return;
  EngineRect area;
  view->GetArea(&area);
  MoveTo((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  Refresh();
}

// The first call shows page 0 and leaves page_ at 1; the fifth shows page 4 and leaves it at 5,
// where further calls return at once.
void CGuideBoard::NextPage() {
  if (page_ >= kGuidePages || pageArea_ == nullptr) return;
  char name[32];
  if (word_ != nullptr) {
    // Beside a movie the words stand to the right; without one they take the centre of the page
    // area.
    const double dx = page_ < kAnimatedPages ? 80 : 0, dy = page_ < kAnimatedPages ? 5 : 0;
    word_->MoveTo(pageArea_->GetX() + dx, pageArea_->GetY() + dy);
    std::snprintf(name, sizeof(name), "bit_word_%d", static_cast<int>(page_));
    ImageInfo image;
    GetResource(&image, name, 0);
    word_->SetImage(&image, true);
    word_->Activate();
  }
  if (movie_ != nullptr) {
    // Ends the previous page's loop before the image changes. On pages 3 and 4 no new loop is
    // started.
    StopObjectActions(movie_->GetId());
    if (page_ < kAnimatedPages) {
      std::snprintf(name, sizeof(name), "bit_movie_%d", static_cast<int>(page_));
      ImageInfo image;
      GetResource(&image, name, 0);
      movie_->SetImage(&image, true);
      if (image.record != nullptr) {
        StartFrameAnimation(movie_, 0, 0xFFFFFFFFu, 0, MinActionSteps(), nullptr);
      }
      movie_->Activate();
    }
  }
  QefLogWrite("guide: page %d shown", static_cast<int>(page_));
  // Has to precede ShowWithPageParts, which reads page_ as already counted on.
  ++page_;
  ShowWithPageParts();
}

void CGuideBoard::ShowWithPageParts() {
  // Showing the board shows all its parts; then the page hides its own.
  Activate();
  if (page_ >= kGuidePages) {
    next_->Deactivate();
  } else {
    know_->Deactivate();
  }
  // With page 2 on show page_ is 3 and the movie stays; with page 3 it is 4 and the movie is
  // hidden.
  if (movie_ != nullptr && page_ > kAnimatedPages) movie_->Deactivate();
  Refresh();
}

// May be called while the board is hidden: the reset is simply repeated and nothing is logged.
void CGuideBoard::Close() {
  if (IsActive()) QefLogWrite("guide: closed");
  page_ = 0;
  if (movie_ != nullptr) {
    StopObjectActions(movie_->GetId());
    movie_->Deactivate();
  }
  Deactivate();
  Refresh();
}

void CGuideBoard::ShowBoard() {
  Center();
  if (page_ == 0) {
    NextPage();
    return;
  }
  ShowWithPageParts();
}

int32_t CGuideBoard::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case kGuideNextPage:
      NextPage();
      return 1;
    case kGuideClose:
      Close();
      return 1;
    case kGuideToggleRemind:
      // Only flips the box. Storing the value is left to kRemindChanged, so a press on the box and
      // one on the label share one path.
      if (remind_ != nullptr) remind_->SetChecked(remind_->GetChecked() == 0 ? 1 : 0);
      return 1;
    case kRemindChanged:
      if (remind_ != nullptr) {
        WriteGameSetting(GameSetting::kGuideRemind, remind_->GetChecked());
        QefLogWrite("guide: do not open again %d", remind_->GetChecked());
      }
      return 1;
    default:
      return ProxyObject::HandleEvent(record);
  }
}
