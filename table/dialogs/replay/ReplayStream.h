// Writing and reading replay streams, without the scene: the recorder keeps
// the stream in a CByteBuffer and makes the file bytes; the reader checks a
// file, inflates its body and walks the records with a cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/util/ByteBuffer.h"
#include "table/dialogs/replay/ReplayFormat.h"

// Local date and time as the header stores them.
struct ReplayLocalTime {
  int32_t date = 0;  // yyyymmdd
  int32_t time = 0;  // hhmmss
};

// The clocks the recorder reads, injected so tests can fix them.
class IReplayClock {
 public:
  virtual ~IReplayClock() = default;
  virtual uint32_t TickMs() = 0;           // system tick count
  virtual ReplayLocalTime LocalNow() = 0;  // current local date and time
};

// The fixed fields a new header takes.
struct ReplayIdentity {
  const char* productName = "";
  int32_t gameId = 0;          // normal variant only
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  int32_t userId = 0;
  int32_t mySeat = 0;
  const char* matchName = "";  // match variant only
  int32_t blockWord1 = 0;      // match variant only
};

class ReplayWriter {
 public:
  ReplayWriter(ReplayVariant variant, IReplayClock* clock);

  // Empties the stream and writes a fresh header (record count 0, no mark).
  void Begin(const ReplayIdentity& id);
  bool IsRecording() const { return recording_; }
  // Appends a table or seat block (any bytes after the header).
  bool AppendBlock(const void* bytes, int32_t n);
  // Appends a record of the notification; its time is the tick count since
  // Begin. Nothing happens without a header or past the size cap (logged).
  bool AddRecord(int32_t id, const void* data, int32_t length);
  // Keeps the current stream size as the marked offset, then appends.
  bool MarkAndAppend(const void* data, int32_t length);
  // Ends the recording: stamps save time and body size and, when wanted,
  // gives the file bytes (header + zlib body). The stream is emptied.
  bool Finish(bool wantFile, std::vector<uint8_t>* file);

  const CByteBuffer& Stream() const { return buffer_; }

 private:
  bool HasHeader() const;
  bool Fits(int32_t n) const;
  void PutWord(int32_t offset, int32_t value);

  ReplayVariant variant_;
  ReplayLayout layout_;
  IReplayClock* clock_;
  CByteBuffer buffer_;
  bool recording_ = false;
  uint32_t startTick_ = 0;
};

// Why a file was refused; the field names go to the log.
enum class ReplayLoadError {
  kNone,
  kTooShort,        // shorter than its header
  kMagic,           // no "ZqRep"
  kVariant,         // the other variant (byte 5)
  kProduct,         // another product
  kBodySize,        // below 0 or above the cap
  kTableBlock,      // the table block is not in the stream
  kSeatCount,       // below 0
  kOwnSeat,         // outside 0..7
};
const char* ReplayLoadErrorField(ReplayLoadError e);

// The message every refused file shows.
extern const char* const kReplayWrongGameText;

// One record as the cursor gives it; the payload points into the stream.
struct ReplayRecordView {
  int32_t time = 0;
  int32_t id = 0;
  int32_t length = 0;
  const uint8_t* payload = nullptr;
};

class ReplayReader {
 public:
  explicit ReplayReader(ReplayVariant variant);

  // Whether a file of this size is worth reading at all (checked before
  // the file is read).
  static bool FileSizeAcceptable(int64_t size);

  // Checks and loads a whole file. On refusal the stream is empty and the
  // log names the field. A body that does not inflate wholly keeps what
  // came out.
  ReplayLoadError Load(const uint8_t* data, int64_t size, const char* productName);
  bool Loaded() const { return buffer_.GetSize() > 0; }
  // The file's version differs from the one given (loading still goes on).
  bool VersionDiffers(int32_t major, int32_t minor) const;
  bool BodyComplete() const { return bodyComplete_; }

  int32_t FileVersionMajor() const;
  int32_t FileVersionMinor() const;
  int32_t UserId() const;
  int32_t MySeat() const;
  int32_t RecordCount() const;
  int32_t LastRecordTime() const;
  const ReplayHeader* NormalHeader() const;
  const MatchReplayHeader* MatchHeader() const;
  const ReplayTableBlock* NormalTable() const;
  const MatchReplayTableBlock* MatchTable() const;
  // Seat or player count of the table block as the file gives it (0 or
  // more once loaded).
  int32_t SeatCount() const;
  // The seats the application takes from the file: the count up to its 8
  // seat records.
  int32_t UsedSeatCount() const;
  // The seat block (normal: ReplaySeatBlock, match: MatchReplaySeatBlock);
  // null when index is not below the used seat count or the block lies
  // past the stream.
  const void* SeatBlock(int32_t index) const;
  // The marked record, only when its head and payload lie wholly in the
  // stream; its payload length through *length.
  const uint8_t* MarkedRecord(int32_t* length) const;
  int32_t RecordsOffset() const;

  // The cursor: Rewind to the first record; Next gives the record at the
  // cursor and moves on. A negative length or a record reaching past the
  // stream ends playback.
  void Rewind();
  bool Next(ReplayRecordView* out);
  // The record at the cursor without moving.
  bool Peek(ReplayRecordView* out) const;
  int32_t CursorOffset() const { return cursor_; }
  void SetCursorOffset(int32_t offset) {
    cursor_ = offset;
    ended_ = false;
  }
  bool AtEnd() const;

  const CByteBuffer& Stream() const { return buffer_; }

 private:
  const uint8_t* At(int32_t offset, int32_t n) const;
  int32_t HeaderWord(int32_t normalOffset, int32_t matchOffset) const;

  ReplayVariant variant_;
  ReplayLayout layout_;
  CByteBuffer buffer_;
  int32_t cursor_ = 0;
  bool bodyComplete_ = false;
  bool ended_ = false;
};

// Progress through the hand in percent (0..100); 0 when the last record's
// time is 0 or less.
int32_t ReplayProgressPercent(int32_t currentTime, int32_t lastRecordTime);

// Plays every record whose time is at most `until`, in order, without
// recursion (many equal times would exhaust the stack). Returns the number
// played; the cursor stands at the first later record.
template <class Dispatch>
int32_t PlayReplayRecordsUpTo(ReplayReader* reader, int32_t until, Dispatch&& dispatch) {
  int32_t played = 0;
  ReplayRecordView r;
  while (reader->Peek(&r) && r.time <= until) {
    reader->Next(&r);
    dispatch(r);
    ++played;
  }
  return played;
}
