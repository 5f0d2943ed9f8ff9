// The table's replay board, a child of the table view: the recorder that
// the view's replay feed drives while recording is on, the loader of replay
// files, and the player panel that hands the recorded notifications back to
// the application's notification handler at their recorded pace.
//
// CReplayBoard is abstract; CReplayRecorder writes and reads the normal
// variant of the file, CMatchReplayRecorder the match variant. Each loader
// takes only its own variant. The file is outside input: the reader checks
// it (ReplayStream.h) and playback never reads past the stream.
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object/ProxyObject.h"
#include "table/dialogs/replay/ReplayStream.h"
#include "table/view/ReplayBoard.h"

class CanvasObject;
class CardTableView;
class CTableClient;
class ImageButton;
class ProgressBar;
class ReplayPlatform;

// The board's event codes (to itself).
enum ReplayBoardEvent : uint32_t {
  kReplayPlay = 80000001,
  kReplayStepTimer = 80000002,
  kReplayStop = 80000003,
  kReplayPrevious = 80000004,
  kReplayNext = 80000005,
  kReplayOpen = 80000006,
  kReplayTipShow = 80000007,  // param: the hovered button's id
  kReplayTipHide = 80000008,
};

class CReplayBoard : public ProxyObject, public ReplayBoard {
 public:
  static constexpr uint32_t kDefaultMaxStepDelay = 10000;

  CReplayBoard(ReplayVariant variant, CTableClient* app, ReplayPlatform* platform);
  ~CReplayBoard() override;

  // --- The table view's replay board ---
  void RecordNotification(int32_t id, const void* data, size_t length) override;
  void RecordMatchNotification(int32_t id, const void* data, size_t length) override;
  // Reads the file (its size checked first) and loads it; on success
  // replay mode is on and the first record has played.
  bool OpenReplayFile(const char* path) override;
  // Every seat's hand from the marked record, when the file has one.
  void ShowReplayHands() override;
  SceneObject* GetBoardObject() override { return this; }

  // --- Engine ---
  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  // --- Panel ---
  virtual void TogglePlay();
  virtual void StepBackward();
  virtual void StepForward();
  virtual void ChooseReplayFile();
  // Paused at the first record with the start data restored.
  virtual void Rewind();
  // Plays the records due now (equal or earlier times together, in a loop)
  // and schedules the next one.
  virtual void PlayStep();
  void SetMaxStepDelay(uint32_t ms) { maxStepDelay_ = ms; }

  // --- Recorder ---
  virtual void BeginRecording();
  virtual void WriteTableBlock() = 0;
  virtual void WriteSeatBlock(int32_t seat) = 0;
  virtual void AddRecord(int32_t id, const void* data, int32_t length);
  virtual void MarkAndAppend(const void* data, int32_t length);
  // Ends the recording; with write, the file goes to GetSavePath. Answers
  // the path in every case; LastSaveFailed tells whether a wanted file
  // was not written (a path past the system's limit, a file that cannot
  // be created).
  virtual std::string SaveReplay(bool write);
  bool LastSaveFailed() const { return saveFailed_; }
  bool IsRecording() const { return writer_.IsRecording(); }

  // --- Loader ---
  // Checks and loads a whole file; false (with the refusal notice) when it
  // is refused.
  virtual bool LoadReplay(const uint8_t* data, int64_t size);
  // Restores the start data and stands at the first record, nothing played.
  virtual void StartPlayback();
  // "<hall>replays\<user>\<title>\<name>_<time>.zqrep" with its folders
  // made; a path past the system's limit is answered as well (the save
  // refuses it) and no folder is made for it.
  virtual std::string GetSavePath();

  // --- The loaded stream (null, or -1, without one) ---
  // The header (ReplayHeader or MatchReplayHeader by the variant).
  virtual const void* GetHeader() const;
  // The table block (ReplayTableBlock or MatchReplayTableBlock).
  virtual const void* GetTableBlock() const;
  // Seat block index (ReplaySeatBlock or MatchReplaySeatBlock); null at or
  // past the seats the application takes or past the stream's end.
  virtual const void* GetSeatBlock(int32_t index) const;
  // The marked record (its 12-byte head, then the payload), only when it
  // lies wholly in the stream; the payload's length through *length.
  virtual const uint8_t* GetMarkedRecord(int32_t* length) const;
  // Stream offset of the first record.
  virtual int32_t GetRecordsOffset() const;

  // --- Player ---
  virtual void SeekToIndex(int32_t n);
  virtual void SeekToTime(int32_t ms);
  // Dispatches the record at the cursor and moves on; the time of the
  // following record, or -1 at the end (or when the stream ends early).
  virtual int32_t PlayNextRecord();
  virtual void PreviousStep();
  int32_t GetCurrentTime() const { return currentTime_; }
  virtual void UpdateButtons();
  virtual void RedrawTime();
  virtual void ShowButtonTip(uint32_t buttonId);
  // Hands one notification to the application's notification handler.
  virtual void DispatchRecord(int32_t id, const uint8_t* data, int32_t length);
  void SetPreviousStepEnabled(bool enabled);

  // --- State, for the view and tests ---
  ReplayVariant Variant() const { return variant_; }
  const ReplayReader& Reader() const { return reader_; }
  const ReplayWriter& Writer() const { return writer_; }
  int32_t PlayedCount() const { return playedCount_; }
  bool IsPlaying() const { return playing_; }
  uint64_t StepTimer() const { return stepTimer_; }
  int32_t StepTime() const { return stepTime_; }
  ProgressBar* GetProgressBar() const { return progress_; }
  ImageButton* GetPlayButton() const { return playButton_; }
  ImageButton* GetStopButton() const { return stopButton_; }
  ImageButton* GetPreviousButton() const { return previousButton_; }
  ImageButton* GetNextButton() const { return nextButton_; }
  ImageButton* GetOpenButton() const { return openButton_; }
  CanvasObject* GetBackdrop() const { return backdrop_; }
  CanvasObject* GetTipCanvas() const { return tip_; }
  // The table view the board serves (its maker attaches it there); the
  // hook of a hand's end and the marked hands go to it.
  void SetTableView(CardTableView* view) { tableView_ = view; }
  CardTableView* GetTableView() const { return tableView_; }
  // The time text last drawn ("00:30/01:00"), empty without a stream.
  const std::string& TimeText() const { return timeText_; }

 protected:
  // What the variants fill in.
  virtual ReplayIdentity Identity() = 0;
  // Restores the table and the players from the loaded stream.
  virtual void RestoreStartData() = 0;
  // Tells the frame that the replay starts.
  virtual void SignalStart() = 0;
  bool PreviousStepOff() const { return previousStepOff_; }

  CTableClient* app_;
  ReplayPlatform* platform_;
  // The texts an identity points at, kept until the header is written.
  std::string product_;
  std::string matchName_;
  ReplayWriter writer_;
  ReplayReader reader_;

 private:
  ImageButton* MakeButton(const char* image, uint32_t code, double x);
  void SetPlayImage(const char* image);
  void CancelStep();
  void ShowNotice(const char* text);
  // The table view's hook at a hand's end, before the save (nothing
  // without a view).
  void ViewReservedHook();

  ReplayVariant variant_;
  uint32_t maxStepDelay_ = kDefaultMaxStepDelay;
  ImageButton* playButton_ = nullptr;
  ImageButton* stopButton_ = nullptr;
  ImageButton* previousButton_ = nullptr;
  ImageButton* nextButton_ = nullptr;
  ImageButton* openButton_ = nullptr;
  ProgressBar* progress_ = nullptr;
  CanvasObject* backdrop_ = nullptr;
  CanvasObject* tip_ = nullptr;
  uint64_t stepTimer_ = 0;
  int32_t stepTime_ = 0;
  int32_t playedCount_ = 0;
  int32_t currentTime_ = 0;
  bool playing_ = false;
  bool previousStepOff_ = false;
  bool endLogged_ = false;
  bool saveFailed_ = false;
  std::string timeText_;
  CardTableView* tableView_ = nullptr;
};
