// The beginner's guide "GameGuideBoard" of the table view: five pages of
// pictures (the first three with an animation), a next button that turns
// into a done button on the last page, a close button and a check box that
// keeps the guide from opening by itself again (GuideRemind, stored at once
// in the application's settings).
//
// Portable.
#pragma once

#include <cstdint>

#include "table/dialogs/TableBoard.h"

class CanvasObject;
class CheckBox;
class ImageButton;
class PictureObject;

// The guide's events to itself.
constexpr uint32_t kGuideNextPage = 80000106;
constexpr uint32_t kGuideClose = 80000107;
constexpr uint32_t kGuideToggleRemind = 80000108;
constexpr int32_t kGuidePages = 5;

class CGuideBoard : public TableBoard {
 public:
  CGuideBoard() = default;
  ~CGuideBoard() override = default;

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  // Moves the board's centre to the centre of the table view's area.
  virtual void Center();
  // Shows the page `page` and counts on; the last page shows the done
  // button instead of next. Past the last page it does nothing (a second
  // queued click of next).
  virtual void NextPage();
  // Back to page 0, the animation stopped, the board hidden.
  virtual void Close();

  // The frame's help button: shows the guide where it stands (from its
  // first page when it was closed), or hides it.
  virtual void ShowBoard();
  virtual void HideBoard() { Close(); }

  int32_t GetPage() const { return page_; }
  ImageButton* GetNextButton() const { return next_; }
  ImageButton* GetKnowButton() const { return know_; }
  ImageButton* GetCloseButton() const { return close_; }
  CheckBox* GetRemindBox() const { return remind_; }
  SceneObject* GetRemindLabelArea() const { return remindArea_; }
  PictureObject* GetMoviePicture() const { return movie_; }
  PictureObject* GetWordPicture() const { return word_; }
  CanvasObject* GetPageArea() const { return pageArea_; }

 private:
  void ShowWithPageParts();

  CanvasObject* pageArea_ = nullptr;
  PictureObject* movie_ = nullptr;
  PictureObject* word_ = nullptr;
  int32_t page_ = 0;
  ImageButton* next_ = nullptr;
  ImageButton* know_ = nullptr;
  ImageButton* close_ = nullptr;
  CheckBox* remind_ = nullptr;
  SceneObject* remindArea_ = nullptr;
};
