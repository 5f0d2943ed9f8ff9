// The replay board as recorder and loader: the feeds that decide which
// notifications a recording keeps, the file's save path and its writing,
// and the checked loading of a file with its start data.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "client/CTableClient.h"
#include "client/GameProtocol.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/ProgressBar.h"
#include "table/dialogs/replay/CReplayBoard.h"
#include "table/dialogs/replay/ReplayPlatform.h"
#include "table/dialogs/replay/ReplaySavePath.h"
#include "table/view/CardTableView.h"

namespace {
// 211150: a match table's start block.
constexpr int32_t kNtfMatchTableStart = 211150;
// Card ids per seat in the marked record of a replay's hands.
constexpr int32_t kReplayHandSize = 41;

// The file's size without reading it; -1 when it cannot be opened.
int64_t FileSize(const std::string& path) {
  // Only the end position is asked for, so a file of any length costs no memory here. A failed
  // seek leaves -1, and ftell answers -1 on failure too, so callers need a single test for a
  // negative size.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return -1;
  int64_t size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = static_cast<int64_t>(std::ftell(f));
  std::fclose(f);
  return size;
}
}  // namespace

// ---------------------------------------------------------------- feeds

void CReplayBoard::RecordNotification(int32_t id, const void* data, size_t length) {
  // Clamped before the cast: a length above INT32_MAX would otherwise turn negative in the 32-bit
  // record length.
  const int32_t n = length > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(length);
  switch (id) {
    case kNtfGameStarted:
    case kNtfTablePlayers:
      // The order matters: WriteTableBlock writes nothing unless recording is on, and the table
      // and seat blocks have to stand before the first record. The notification that starts the
      // recording is itself kept as that first record.
      BeginRecording();
      WriteTableBlock();
      AddRecord(id, data, n);
      break;
    case kNtfTableAction:
    case kNtfPass:
    case kNtfPlay:
      if (IsRecording()) AddRecord(id, data, n);
      break;
    case kNtfHandEnded: {
      if (!IsRecording()) break;
      // The ending is added before SaveReplay, which closes the recording; added later it would
      // miss the file. SaveReplay runs even with recording disabled in the application, because
      // the recording still has to be ended.
      AddRecord(id, data, n);
      ViewReservedHook();
      const std::string path = SaveReplay(app_ != nullptr && app_->IsRecordingEnabled());
      if (app_ != nullptr && !path.empty()) {
        app_->ShowSystemText(LastSaveFailed() ? ReplayNotSavedChatLine().c_str()
                                              : ReplaySavedChatLine(path).c_str());
      }
      break;
    }
    default:
      break;
  }
}

void CReplayBoard::RecordMatchNotification(int32_t id, const void* data, size_t length) {
  const int32_t n = length > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(length);
  switch (id) {
    case kNtfMatchTableStart:
      // Unlike the normal feed, the starting notification is not added as a record; only the table
      // block is written for it.
      BeginRecording();
      WriteTableBlock();
      break;
    case kNtfGameStarted:
    case kNtfCardBlockSnapshot:
    case kNtfTableAction:
      if (IsRecording()) AddRecord(id, data, n);
      break;
    case kNtfHandEnded:
      if (!IsRecording()) break;
      AddRecord(id, data, n);
      ViewReservedHook();
      // The path is dropped here, so a match hand ends without the chat line of the normal feed.
      SaveReplay(app_ != nullptr && app_->IsRecordingEnabled());
      break;
    default:
      break;
  }
}

void CReplayBoard::ViewReservedHook() {
  if (tableView_ != nullptr) tableView_->ReservedHook();
}

// ---------------------------------------------------------------- recorder

void CReplayBoard::BeginRecording() {
  if (platform_ == nullptr) return;
  writer_.Begin(Identity());
}

void CReplayBoard::AddRecord(int32_t id, const void* data, int32_t length) {
  if (platform_ != nullptr) writer_.AddRecord(id, data, length);
}

void CReplayBoard::MarkAndAppend(const void* data, int32_t length) {
  if (platform_ != nullptr) writer_.MarkAndAppend(data, length);
}

// Works in the order path, finish, write. The failure flag is cleared first, so LastSaveFailed
// speaks only of the latest call.
std::string CReplayBoard::SaveReplay(bool write) {
  saveFailed_ = false;
  if (platform_ == nullptr) return std::string();
  const std::string path = GetSavePath();
  const bool fits = !path.empty() && path.size() < kReplayPathLimit;
  std::vector<uint8_t> file;
  // Called before any early return, so the recording is closed when nothing is wanted or the path
  // does not fit. In those cases Finish is told not to produce a file.
  const bool made = writer_.Finish(write && fits, &file);
  if (!write) return path;
  if (!fits) {
    WriteRunLog("replay: the save path is %d bytes long, past the system's limit; the replay is not written",
                static_cast<int>(path.size()));
    saveFailed_ = true;
  } else if (!made || WriteWholeFile(NormalizePath(path.c_str()).c_str(), file.data(),
                                     static_cast<uint32_t>(file.size())) != 1) {
    WriteRunLog("replay: the file could not be written");
    saveFailed_ = true;
  } else if (variant_ == ReplayVariant::kMatch && app_ != nullptr && app_->GetReplayValue() != 0) {
    // Reached only once the file is on disk, since the upload is given a path and not the bytes.
    platform_->UploadMatchReplay(path);
  }
  return path;
}

// More than a getter: it creates folders, rewrites the user's name file and may export the game
// icon. SaveReplay calls it once per save and reuses the answer, as the file name is built from
// the current time.
std::string CReplayBoard::GetSavePath() {
  if (app_ == nullptr || platform_ == nullptr) return std::string();
  const std::string hall = app_->GetHallDirectory();
  const std::string title = ReplayPathPart(app_->GetGameTitle());
  const std::string name = ReplayPathPart(app_->IsMatch() ? app_->GetMatchName() : app_->GetGameTitle());
  const std::string base = ReplayFileBase(name, platform_->Clock().LocalNow());
  const std::string user = std::to_string(app_->GetUserId());
  // The hall directory is joined without a separator, so it must already end in a backslash. With
  // hall "C:\Hall\" and user 42 the folder begins "C:\Hall\replays\42\".
  const std::string folder = hall + "replays\\" + user + "\\" + title + "\\";
  const std::string path = folder + base + ".zqrep";
  // Nothing will be saved there: no folders for it (SaveReplay says why).
  if (path.size() >= kReplayPathLimit) return path;
  CreateDirectoryTree(NormalizePath(path.c_str()).c_str(), 1);
  const std::string nickname = app_->GetPlayerNickname(app_->GetUserId());
  const std::string userText = NormalizePath((hall + "replays\\" + user + "\\user.text").c_str());
  // Rewritten on every save, so it follows a changed nickname. A failure is only logged, and the
  // replay itself can still be saved.
  if (WriteWholeFile(userText.c_str(), nickname.data(), static_cast<uint32_t>(nickname.size())) != 1) {
    WriteRunLog("replay: the user's name file could not be written");
  }
  const std::string skins = hall + "replays\\skins\\";
  const std::string icon = skins + "ico_" + title + ".pps";
  CreateDirectoryTree(NormalizePath(icon.c_str()).c_str(), 1);
  // The icon is shared by all users of this hall directory and exported only while its file is
  // absent.
  if (!FileExists(NormalizePath(icon.c_str()).c_str())) SaveImageAsPps("GameIcon", NormalizePath(icon.c_str()).c_str());
  return path;
}

// ---------------------------------------------------------------- loader

void CReplayBoard::ShowNotice(const char* text) {
  if (app_ != nullptr) app_->ShowNotice(text, nullptr, 0, 10, 0, nullptr);
}

bool CReplayBoard::OpenReplayFile(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  const std::string file = NormalizePath(path);
  const int64_t size = FileSize(file);
  if (size < 0) return false;  // cannot be read: nothing changes
  // Tested before the read, so a file of unacceptable size is never brought into memory.
  if (!ReplayReader::FileSizeAcceptable(size)) {
    WriteRunLog("replay: file refused, field file size (%lld bytes)", static_cast<long long>(size));
    ShowNotice(kReplayWrongGameText);
    return false;
  }
  uint32_t read = 0;
  std::unique_ptr<uint8_t[]> data(ReadWholeFile(file.c_str(), &read));
  if (data == nullptr) return false;
  if (!LoadReplay(data.get(), read)) return false;
  if (app_ != nullptr) app_->SetReplayMode(true);
  // LoadReplay has already gone through StartPlayback; this second return to the start comes after
  // replay mode is switched on.
  Rewind();
  if (progress_ != nullptr) progress_->SetThumbDraggable(true);
  RedrawTime();
  return true;
}

bool CReplayBoard::LoadReplay(const uint8_t* data, int64_t size) {
  const std::string product = app_ != nullptr ? app_->GetProductName() : std::string();
  endLogged_ = false;
  // On refusal the count and time go back to zero before the buttons are refreshed, so the panel
  // does not keep the position of an earlier replay.
  if (reader_.Load(data, size, product.c_str()) != ReplayLoadError::kNone) {
    ShowNotice(kReplayWrongGameText);
    playedCount_ = 0;
    currentTime_ = 0;
    UpdateButtons();
    return false;
  }
  if (app_ != nullptr) {
    // A differing version is only a warning; loading carries on after the notice.
    if (reader_.VersionDiffers(app_->GetVersionMajor(), app_->GetVersionMinor())) {
      char text[256];
      std::snprintf(text, sizeof text, "当前游戏版本:%d,%d，录像版本:%d,%d,可能出现无法预料的观看错误!",
                    static_cast<int>(app_->GetVersionMajor()), static_cast<int>(app_->GetVersionMinor()),
                    static_cast<int>(reader_.FileVersionMajor()), static_cast<int>(reader_.FileVersionMinor()));
      ShowNotice(text);
    }
    // The recorded viewer's seat and user id go in before StartPlayback, so the table is restored
    // from that player's side.
    app_->Start().mySeat = reader_.MySeat();
    app_->Start().userId = reader_.UserId();
  }
  StartPlayback();
  return true;
}

const void* CReplayBoard::GetHeader() const {
  if (variant_ == ReplayVariant::kMatch) return reader_.MatchHeader();
  return reader_.NormalHeader();
}

const void* CReplayBoard::GetTableBlock() const {
  if (variant_ == ReplayVariant::kMatch) return reader_.MatchTable();
  return reader_.NormalTable();
}

const void* CReplayBoard::GetSeatBlock(int32_t index) const { return reader_.SeatBlock(index); }

const uint8_t* CReplayBoard::GetMarkedRecord(int32_t* length) const { return reader_.MarkedRecord(length); }

int32_t CReplayBoard::GetRecordsOffset() const { return reader_.Loaded() ? reader_.RecordsOffset() : -1; }

// The table and players are restored before the frame is signalled, so what the frame rebuilds on
// that signal finds the recorded data. The position is zeroed last, ahead of the seek to the first
// record.
void CReplayBoard::StartPlayback() {
  if (!reader_.Loaded()) return;
  reader_.Rewind();
  RestoreStartData();
  SignalStart();
  playedCount_ = 0;
  currentTime_ = 0;
  if (progress_ != nullptr) progress_->SetValue(0.0);
  SeekToIndex(0);
}

void CReplayBoard::ShowReplayHands() {
  int32_t length = 0;
  const uint8_t* marked = GetMarkedRecord(&length);
  CardTableView* view = tableView_;
  if (marked == nullptr || view == nullptr || app_ == nullptr) return;
  const int32_t seats = std::min<int32_t>(app_->GetPlayerCount(), kReplayMaxSeats);
  int32_t cards[kReplayHandSize];
  for (int32_t s = 0; s < seats; ++s) {
    // Each seat takes 41 * 4 = 164 bytes after the 12-byte head, so seat 2 starts at 12 + 328 =
    // 340. With a payload of 400 bytes the limit is 412: seat 1 ends at 340 and is shown, seat 2
    // would end at 504 and the loop stops.
    const int64_t offset = 12 + int64_t(s) * kReplayHandSize * 4;
    // Only hands that lie wholly within the marked record's payload.
    if (offset + int64_t(sizeof cards) > 12 + int64_t(length)) break;
    // Copied out because the marked record may lie at an unaligned address in the stream.
    std::memcpy(cards, marked + offset, sizeof cards);
    view->SetSeatCards(s, cards, kReplayHandSize);
  }
}
