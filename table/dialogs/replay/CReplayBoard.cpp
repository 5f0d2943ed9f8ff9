// The replay board's panel and player: the backdrop with its buttons, the
// progress bar and the time text, automatic play on delayed events, steps,
// jumps, and the dispatch of records to the notification handler.
#include "table/dialogs/replay/CReplayBoard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/CTableClient.h"
#include "client/NotificationHandler.h"
#include "client/GameProtocol.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/EngineText.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ProgressBar.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/dialogs/replay/ReplayPlatform.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr char kBackdropImage[] = "Rep_bitBoard";
constexpr char kPlayImage[] = "Rep_btnPlay";
constexpr char kPauseImage[] = "Rep_btnStop";
constexpr char kProgressImage[] = "Rep_Rrogressbar";
// The thumb that makes the progress bar a slider: a narrow slice of the
// bar's fill.
constexpr int32_t kThumbWidth = 6;
}  // namespace

// Without a platform the writer gets no clock and ChooseReplayFile does nothing.
CReplayBoard::CReplayBoard(ReplayVariant variant, CTableClient* app, ReplayPlatform* platform)
    : app_(app),
      platform_(platform),
      writer_(variant, platform != nullptr ? &platform->Clock() : nullptr),
      reader_(variant),
      variant_(variant) {}

CReplayBoard::~CReplayBoard() = default;

// ---------------------------------------------------------------- panel

ImageButton* CReplayBoard::MakeButton(const char* image, uint32_t code, double x) {
  ImageInfo picture;
  GetResource(&picture, image, 0);
  auto* button = new ImageButton();
  Attach(button);
  EventRecord click = MakeEventRecord(GetId(), code);
  button->Create(&picture, &click, 0, 4);
  // x is the wanted left edge, while MoveTo takes the centre: a picture 40 wide at x = 100 is
  // centred on 120.
  button->MoveTo(x + (picture.record != nullptr ? picture.width : 0) / 2.0, backdrop_->GetY());
  button->SetZ(backdrop_->GetZ() + 0.01);
  if (PictureObject* p = button->GetPicture()) {
    // The button's own id travels as the parameter, so ShowButtonTip can tell which button the
    // pointer is over.
    p->SubscribeRoute(kEventHover, GetId(), kReplayTipShow, static_cast<intptr_t>(button->GetId()), 0);
    p->SubscribeRoute(kEventHoverEnd, GetId(), kReplayTipHide, 0, 0);
  }
  // Joined after it is placed, so that it then follows the backdrop when the board is dragged.
  backdrop_->AddChild(button, kWidgetBodyFlags);
  return button;
}

// The panel is laid out from left to right, each part measured from the one before, so the
// creation order cannot be changed freely.
void CReplayBoard::OnCreate() {
  ImageInfo image;
  GetResource(&image, kBackdropImage, 0);
  const int32_t w = image.record != nullptr ? image.width : 300;
  const int32_t h = image.record != nullptr ? image.height : 70;
  backdrop_ = dynamic_cast<CanvasObject*>(CreateCanvas(w, h, kWidgetTransparent));
  // The buttons and the bar stay null in this case, which is why the other panel methods test
  // their pointers.
  if (backdrop_ == nullptr) return;
  backdrop_->SetTopLayer();
  SetBody(backdrop_, kWidgetBodyFlags);
  SetDraggable(true);
  AddFlags(4);
  // Left to right: play at 30 from the left, stop, previous and next each
  // 15 after the one before, the progress bar, open at 30 from the right.
  const double left = backdrop_->GetLeft();
  ImageInfo play;
  GetResource(&play, kPlayImage, 0);
  // Half the width is taken off here and added again in MakeButton, which puts the button's centre
  // 30 from the left edge.
  playButton_ = MakeButton(kPlayImage, kReplayPlay, left + 30 - play.width / 2.0);
  stopButton_ = MakeButton("Rep_btnReset", kReplayStop, playButton_->GetRight() + 15);
  previousButton_ = MakeButton("Rep_btnPreStep", kReplayPrevious, stopButton_->GetRight() + 15);
  nextButton_ = MakeButton("Rep_btnNextStep", kReplayNext, previousButton_->GetRight() + 15);
  ImageInfo track, fill;
  GetResource(&track, kProgressImage, 0);
  GetResource(&fill, kProgressImage, 1);
  progress_ = new ProgressBar();
  Attach(progress_);
  progress_->Create(track, fill, 0.0);
  progress_->SetZ(backdrop_->GetZ() + 0.01);
  progress_->MoveTo(nextButton_->GetRight() + progress_->GetWidth() / 2 + 10, backdrop_->GetY());
  // The thumb reuses the fill picture with its width cut to 6, or to the fill's own width if that
  // is smaller.
  ImageInfo thumb = fill;
  thumb.width = std::min(kThumbWidth, fill.width);
  // The slider's events are addressed to the board and arrive in HandleEvent as kEventSliderValue.
  progress_->SetThumb(thumb, GetId());
  backdrop_->AddChild(progress_, kWidgetBodyFlags);
  ImageInfo open;
  GetResource(&open, "Rep_btnOpenFile", 0);
  openButton_ = MakeButton("Rep_btnOpenFile", kReplayOpen, backdrop_->GetRight() - 30 - open.width / 2.0);
  UpdateButtons();
  RedrawTime();
}

// Changes only the picture; the button keeps its click code, which toggles between play and pause.
void CReplayBoard::SetPlayImage(const char* image) {
  if (playButton_ == nullptr) return;
  ImageInfo picture;
  GetResource(&picture, image, 0);
  playButton_->SetImage(&picture, false);
  playButton_->Refresh();
}

void CReplayBoard::UpdateButtons() {
  if (playButton_ == nullptr) return;
  const bool loaded = reader_.Loaded();
  playButton_->SetEnabled(loaded);
  stopButton_->SetEnabled(loaded);
  // The normal variant keeps the previous step off while it is switched
  // off (its own UpdateButtons); the match variant does not.
  previousButton_->SetEnabled(loaded && playedCount_ > 0);
  nextButton_->SetEnabled(loaded && playedCount_ < reader_.RecordCount());
  openButton_->SetEnabled(true);
}

void CReplayBoard::SetPreviousStepEnabled(bool enabled) {
  // The flag records the choice, while the button itself is switched at once, whatever the reader
  // holds.
  previousStepOff_ = !enabled;
  if (previousButton_ == nullptr) return;
  previousButton_->SetEnabled(enabled);
  previousButton_->Refresh();
}

// Draws the time straight onto the backdrop, so the backdrop picture must be painted again first
// to wipe the old text.
void CReplayBoard::RedrawTime() {
  if (backdrop_ == nullptr) return;
  backdrop_->Clear();
  ImageInfo image;
  GetResource(&image, kBackdropImage, 0);
  backdrop_->DrawImage(&image, 0, 0, backdrop_->GetPixelWidth(), backdrop_->GetPixelHeight(), 0.0, 1.0);
  timeText_.clear();
  if (reader_.Loaded() && progress_ != nullptr) {
    const int32_t total = std::max(0, reader_.LastRecordTime());
    // Limits the bar's value to 0 to 1, so the position shown never passes the total.
    const double value = std::min(1.0, std::max(0.0, progress_->GetValue()));
    // The fraction is cut off: 0.5 of 61001 ms gives 30500.
    const uint32_t position = static_cast<uint32_t>(value * total);
    timeText_ = FormatDuration(position) + "/" + FormatDuration(static_cast<uint32_t>(total));
    backdrop_->SetFont(10, 400, kWidgetFace);
    backdrop_->SetColor(0xFFFFFF, 1.0);
    // Allows 5 pixels a byte to end the text near the bar's right edge: 11 bytes start 55 pixels
    // left of it.
    const int32_t x = static_cast<int32_t>(progress_->GetRight() - backdrop_->GetLeft()) -
                      5 * static_cast<int32_t>(timeText_.size());
    const int32_t y = static_cast<int32_t>(progress_->GetBottom() - backdrop_->GetTop());
    backdrop_->DrawText(x, y, timeText_.c_str());
  }
  backdrop_->Refresh();
}

void CReplayBoard::ShowButtonTip(uint32_t buttonId) {
  const char* text = nullptr;
  if (playButton_ != nullptr && buttonId == playButton_->GetId()) text = "播放";
  if (stopButton_ != nullptr && buttonId == stopButton_->GetId()) text = "停止";
  if (previousButton_ != nullptr && buttonId == previousButton_->GetId()) text = "上一步";
  if (nextButton_ != nullptr && buttonId == nextButton_->GetId()) text = "下一步";
  if (openButton_ != nullptr && buttonId == openButton_->GetId()) text = "选择录像";
  // An id that belongs to none of the five buttons shows no tip.
  if (text == nullptr || backdrop_ == nullptr) return;
  // Made at the first hover and then reused; kReplayTipHide only deactivates it.
  if (tip_ == nullptr) {
    tip_ = dynamic_cast<CanvasObject*>(CreateCanvas(10, 10, 0xFFFFFF));
    if (tip_ == nullptr) return;
    tip_->SetTopLayer();
    tip_->SetZ(backdrop_->GetZ() + 0.1);
    tip_->SetFont(12, 400, kWidgetFace);
  }
  SceneObject* button = FindById(buttonId);
  if (button == nullptr) return;
  // strlen counts bytes, not characters: a text of four bytes gives a tip 6 * 4 + 6 = 30 wide.
  const int32_t w = 6 * static_cast<int32_t>(std::strlen(text)) + 6;
  tip_->Clear();
  tip_->Resample(w, 18);
  tip_->SetSizeClamped(w, 18);
  tip_->SetColor(0, 1.0);
  tip_->DrawText(3, 3, text);
  tip_->Activate();
  tip_->MoveTo(button->GetRight(), backdrop_->GetTop() - 18 / 2 + 10);
  tip_->DrawBorder(0, 1);
  tip_->Refresh();
}

// Button clicks, the step timer and the slider all meet here. What moves the playback is followed
// by RedrawTime, since the player methods themselves do not redraw the time text.
int32_t CReplayBoard::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case kReplayPlay:
      TogglePlay();
      RedrawTime();
      return 1;
    case kReplayStepTimer:
      // The timer has already fired, so its id is forgotten before PlayStep; otherwise CancelStep
      // would try to stop an action that is over.
      stepTimer_ = 0;
      PlayStep();
      RedrawTime();
      return 1;
    case kReplayStop:
      Rewind();
      RedrawTime();
      return 1;
    case kReplayPrevious:
      StepBackward();
      RedrawTime();
      return 1;
    case kReplayNext:
      StepForward();
      RedrawTime();
      return 1;
    case kReplayOpen:
      ChooseReplayFile();
      RedrawTime();
      return 1;
    case kReplayTipShow:
      ShowButtonTip(static_cast<uint32_t>(record->param));
      return 1;
    case kReplayTipHide:
      if (tip_ != nullptr) {
        tip_->Deactivate();
        tip_->Refresh();
      }
      return 1;
    case kEventScrollChanged:
      RedrawTime();
      return 1;
    case kEventSliderValue:
      // Only the board's own bar sends this, with its value: the value is
      // read from that bar, never through a parameter whose sender is not
      // known.
      if (progress_ == nullptr || record->param == 0) {
        WriteRunLog("replay board: slider value without the board's bar; dropped");
        return 1;
      }
      if (reader_.Loaded()) {
        const double value = progress_->GetValue();
        const double clamped = std::min(1.0, std::max(0.0, value));
        // The slider's share becomes a time: 0.25 of a recording of 80000 ms seeks to 20000.
        SeekToTime(static_cast<int32_t>(clamped * std::max(0, reader_.LastRecordTime())));
        RedrawTime();
      }
      return 1;
    default:
      return ProxyObject::HandleEvent(record);
  }
}

// ---------------------------------------------------------------- player

void CReplayBoard::CancelStep() {
  // Zero stands for no pending step, so calling this twice is harmless.
  if (stepTimer_ != 0) StopAction(stepTimer_);
  stepTimer_ = 0;
}

void CReplayBoard::TogglePlay() {
  playing_ = !playing_;
  // Each press is logged, so whoever drives the board knows it was taken.
  WriteRunLog("replay: %s at record %d", playing_ ? "playing" : "paused", static_cast<int>(playedCount_));
  if (!playing_) {
    // Without this the waiting event would still play one more record after the pause.
    CancelStep();
    SetPlayImage(kPlayImage);
    return;
  }
  // Counts from the last record played. PlayStep then plays the next record at once, without
  // waiting for its time.
  stepTime_ = currentTime_;
  SetPlayImage(kPauseImage);
  PlayStep();
}

// PlayNextRecord returns the time of the record after the one it played. With stepTime_ at 1000
// and a return of 1000 the loop goes on; a return of 1600 schedules an event 600 ms later.
void CReplayBoard::PlayStep() {
  // Records due at the step's time (or earlier) play now, one after the
  // other; then one delayed event waits for the next record.
  for (;;) {
    const int32_t next = PlayNextRecord();
    if (next < 0) return;  // the end: play stays on with nothing scheduled
    if (next <= stepTime_) {
      stepTime_ = next;
      continue;
    }
    CancelStep();
    // Cannot be negative, as times up to stepTime_ were handled above.
    const uint32_t gap = static_cast<uint32_t>(next - stepTime_);
    EventRecord step = MakeEventRecord(GetId(), kReplayStepTimer);
    // Long pauses in the recording are shortened to maxStepDelay_. stepTime_ still takes the
    // record's own time, so later gaps are measured on the recorded times.
    stepTimer_ = StartDelay(std::min(gap, maxStepDelay_), &step);
    stepTime_ = next;
    return;
  }
}

// The timer goes first, so that no old step falls into the restarted playback. The first record is
// then played at once, and stepTime_ takes the time of the following one, or -1 if there is none.
void CReplayBoard::Rewind() {
  CancelStep();
  playing_ = false;
  SetPlayImage(kPlayImage);
  StartPlayback();
  stepTime_ = PlayNextRecord();
  UpdateButtons();
}

void CReplayBoard::StepForward() {
  // Pausing also cancels the waiting step, which would otherwise play a record on top of this one.
  if (playing_) TogglePlay();
  PlayNextRecord();
  UpdateButtons();
}

void CReplayBoard::StepBackward() {
  if (playing_) TogglePlay();
  PreviousStep();
  UpdateButtons();
}

// Records cannot be undone, so one step back replays from the start: with 5 played, the reader
// rewinds and plays 4. Silent mode is on meanwhile and is switched off again afterwards.
void CReplayBoard::PreviousStep() {
  if (playedCount_ <= 0) return;
  SetSilent(1);
  SeekToIndex(playedCount_ - 1);
  SetSilent(0);
}

// Makes playedCount_ equal n where the recording allows it. From 10, a target of 12 plays two more
// records, while 7 rewinds and plays seven.
void CReplayBoard::SeekToIndex(int32_t n) {
  if (!reader_.Loaded()) return;
  if (playedCount_ > n) {
    reader_.Rewind();
    playedCount_ = 0;
    currentTime_ = 0;
  }
  while (playedCount_ < n) {
    // -1 also comes back after the last record has played and been counted, so a larger n ends
    // there.
    if (PlayNextRecord() < 0) break;
  }
}

void CReplayBoard::SeekToTime(int32_t ms) {
  if (!reader_.Loaded()) return;
  ReplayRecordView at;
  // Peek looks at the next record without taking it. If that record is already at or past the
  // wanted time, or none is left, the target may lie behind and the search starts again from the
  // beginning.
  if (playedCount_ >= reader_.RecordCount() || !reader_.Peek(&at) || at.time >= ms) {
    reader_.Rewind();
    playedCount_ = 0;
    currentTime_ = 0;
  }
  SetSilent(1);
  // Stops before the first record at or after ms: with records at 0, 500 and 1000 and ms = 1000,
  // the first two play and the third waits.
  while (reader_.Peek(&at) && at.time < ms) {
    if (PlayNextRecord() < 0) break;
  }
  SetSilent(0);
}

// Plays one record and returns the time of the next. -1 means that nothing follows, not that
// nothing was played: the last record is dispatched and counted, then returns -1 as well.
int32_t CReplayBoard::PlayNextRecord() {
  if (!reader_.Loaded() || playedCount_ >= reader_.RecordCount()) return -1;
  ReplayRecordView r;
  if (!reader_.Next(&r)) return -1;  // not wholly in the stream: the end
  DispatchRecord(r.id, r.payload, r.length);
  currentTime_ = r.time;
  // The start of a game is followed directly by the marked record, before the next one in the
  // stream. Its id is read from byte 4 and its payload from byte 12.
  if (r.id == kNtfGameStarted) {
    int32_t length = 0;
    if (const uint8_t* marked = GetMarkedRecord(&length)) {
      int32_t id = 0;
      // Copied by bytes, as the id inside the record need not be aligned.
      std::memcpy(&id, marked + 4, 4);
      DispatchRecord(id, marked + 12, length);
    }
  }
  const int32_t last = reader_.LastRecordTime();
  // The test avoids a division by zero when all times are 0. A record at 30000 of 120000 sets the
  // bar to 0.25.
  if (last > 0 && progress_ != nullptr) progress_->SetValue(static_cast<double>(r.time) / last);
  ++playedCount_;
  ReplayRecordView following;
  if (playedCount_ >= reader_.RecordCount() || !reader_.Peek(&following)) {
    // The flag keeps repeated seeks to the end from filling the log.
    if (!endLogged_) {
      WriteRunLog("replay: playback reached the last record (%d played)", static_cast<int>(playedCount_));
      endLogged_ = true;
    }
    return -1;
  }
  return following.time;
}

void CReplayBoard::DispatchRecord(int32_t id, const uint8_t* data, int32_t length) {
  // A negative length is refused here because the cast below would turn it into a huge size.
  if (app_ == nullptr || length < 0) return;
  if (NotificationHandler* handler = app_->GetNotifyHandler()) handler->Dispatch(id, data, static_cast<size_t>(length));
}

void CReplayBoard::ChooseReplayFile() {
  if (platform_ == nullptr) return;
  std::string path;
  // A file is opened only if the dialog reports a choice and the path is not empty; otherwise the
  // present replay stays as it is.
  if (platform_->ChooseReplayFile(AppPath("replays\\"), &path) && !path.empty()) OpenReplayFile(path.c_str());
}

#pragma pop_macro("DrawText")
