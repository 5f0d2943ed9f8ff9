/*
 * Builds a replay in memory and reads one back. The writer's Begin lays down the header, blocks
 * and records are appended behind it while header words are patched in place, and Finish fills in
 * the sizes and dates and compresses what follows the header. The reader's Load checks the plain
 * header, inflates the body behind a copy of it and sets the cursor to the first record, from
 * where Next walks. Playback ends where the bytes end, not at the header's record count. Both
 * sides use the same stream offsets, so a layout change has to be made for both.
 */
#include "table/dialogs/replay/ReplayStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/core/util/CompressBuffer.h"
#include "engine/core/util/GameLog.h"

const char* const kReplayWrongGameText = "游戏类型不符，请选择本游戏的Replay";

namespace {

// Put together byte by byte, because payloads of odd length can leave later words unaligned; the
// result does not depend on the host's byte order either.
int32_t ReadWord(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

void StoreWord(uint8_t* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Offsets of the header words shared by both variants.
struct HeaderOffsets {
  // The save time has no entry: Finish writes it at saveDate + 4, so the two fields must stay
  // neighbours in both headers.
  int32_t productName, productSize, versionMajor, recordCount, lastTime, marked,
      bodySize, userId, mySeat, saveDate;
};
// The initializers go by position. Two of them swapped would still compile and patch the wrong
// header word, so keep them in the order of the struct.
constexpr HeaderOffsets kNormalOffsets{
    offsetof(ReplayHeader, productName), sizeof(ReplayHeader::productName),
    offsetof(ReplayHeader, versionMajor), offsetof(ReplayHeader, recordCount),
    offsetof(ReplayHeader, lastRecordTime), offsetof(ReplayHeader, markedOffset),
    offsetof(ReplayHeader, bodySize), offsetof(ReplayHeader, userId),
    offsetof(ReplayHeader, mySeat), offsetof(ReplayHeader, saveDate)};
constexpr HeaderOffsets kMatchOffsets{
    offsetof(MatchReplayHeader, productName), sizeof(MatchReplayHeader::productName),
    offsetof(MatchReplayHeader, versionMajor), offsetof(MatchReplayHeader, recordCount),
    offsetof(MatchReplayHeader, lastRecordTime), offsetof(MatchReplayHeader, markedOffset),
    offsetof(MatchReplayHeader, bodySize), offsetof(MatchReplayHeader, userId),
    offsetof(MatchReplayHeader, mySeat), offsetof(MatchReplayHeader, saveDate)};

const HeaderOffsets& OffsetsOf(ReplayVariant v) {
  return v == ReplayVariant::kNormal ? kNormalOffsets : kMatchOffsets;
}

}  // namespace

// ---------------------------------------------------------------- writer

ReplayWriter::ReplayWriter(ReplayVariant variant, IReplayClock* clock)
    : variant_(variant), layout_(ReplayLayoutOf(variant)), clock_(clock) {}

// False before the first Begin and again after Finish, which empties the buffer; the appending
// methods refuse to work then.
bool ReplayWriter::HasHeader() const { return buffer_.GetSize() >= layout_.headerSize; }

// Tells whether n more bytes keep the body within the cap, the header not counted. A normal stream
// of 1092 bytes has a body of 984, so up to 67107880 more bytes fit. The sum is done in 64 bits so
// that a large n cannot wrap.
bool ReplayWriter::Fits(int32_t n) const {
  const int64_t body = static_cast<int64_t>(buffer_.GetSize()) - layout_.headerSize + n;
  if (n < 0 || body > kReplayMaxBodyBytes) {
    WriteGameLog("replay: recording stopped, body would pass %d bytes", kReplayMaxBodyBytes);
    return false;
  }
  return true;
}

// Overwrites four bytes that are already in the buffer and does not check the offset; callers make
// sure of the header first.
void ReplayWriter::PutWord(int32_t offset, int32_t value) {
  StoreWord(buffer_.GetData() + offset, value);
}

// Drops what an earlier recording left in the buffer and takes the tick from which record times
// count. The zeroed header matters: AddRecord counts up from its record count, and the last time,
// body size and save date stay 0 until they are patched.
void ReplayWriter::Begin(const ReplayIdentity& id) {
  recording_ = true;
  startTick_ = clock_->TickMs();
  buffer_.Reset();
  const ReplayLocalTime now = clock_->LocalNow();
  if (variant_ == ReplayVariant::kNormal) {
    ReplayHeader h{};
    std::memcpy(h.magic, kReplayMagic, sizeof(kReplayMagic));
    CopyReplayString(h.productName, sizeof(h.productName), id.productName);
    h.gameId = id.gameId;
    h.versionMajor = id.versionMajor;
    h.versionMinor = id.versionMinor;
    // 0 would be a valid stream offset, so "no mark" needs a negative value, which the reader's
    // bounds check turns down.
    h.markedOffset = -1;
    h.userId = id.userId;
    h.mySeat = id.mySeat;
    h.startDate = now.date;
    h.startTime = now.time;
    buffer_.Append(&h, sizeof(h));
  } else {
    MatchReplayHeader h{};
    std::memcpy(h.magic, kReplayMagic, sizeof(kReplayMagic));
    CopyReplayString(h.productName, sizeof(h.productName), id.productName);
    h.versionMajor = id.versionMajor;
    h.versionMinor = id.versionMinor;
    h.markedOffset = -1;
    h.userId = id.userId;
    h.mySeat = id.mySeat;
    CopyReplayString(h.matchName, sizeof(h.matchName), id.matchName);
    h.startDate = now.date;
    h.startTime = now.time;
    h.blockWord1 = id.blockWord1;
    buffer_.Append(&h, sizeof(h));
  }
}

// Adds raw bytes without a record head and without counting them. The table block and the seat
// blocks have to go in before the first record, since the reader works out the start of the
// records from the seat count and the block sizes.
bool ReplayWriter::AppendBlock(const void* bytes, int32_t n) {
  if (!HasHeader() || !Fits(n)) return false;
  buffer_.Append(bytes, n);
  return true;
}

// Appends a 12-byte head (time, id, length) and the payload, and updates the count and last time
// in the header. The checks come first, so a refused record leaves the buffer as it was. Null data
// is accepted only with length 0.
bool ReplayWriter::AddRecord(int32_t id, const void* data, int32_t length) {
  if (!HasHeader() || length < 0 || (length > 0 && !data)) return false;
  // The length is compared with the cap before 12 is added, because a length near the int32
  // maximum would overflow in the sum.
  if (length > kReplayMaxBodyBytes || !Fits(length + 12)) return false;
  const HeaderOffsets& o = OffsetsOf(variant_);
  const uint8_t* base = buffer_.GetData();
  PutWord(o.recordCount, ReadWord(base + o.recordCount) + 1);
  // The unsigned difference survives a wrap of the tick count: a start at 0xFFFFFF00 and a tick of
  // 0x100 give 512 ms.
  const int32_t t = static_cast<int32_t>(clock_->TickMs() - startTick_);
  PutWord(o.lastTime, t);
  uint8_t head[12];
  StoreWord(head, t);
  StoreWord(head + 4, id);
  StoreWord(head + 8, length);
  buffer_.Append(head, sizeof(head));
  if (length > 0) buffer_.Append(data, length);
  return true;
}

// Notes the present end of the stream as the mark, then appends data there. MarkedRecord expects a
// record head at that offset, so data has to begin with one. The record count is not raised, and a
// later call replaces the mark.
bool ReplayWriter::MarkAndAppend(const void* data, int32_t length) {
  if (!HasHeader() || length < 0 || (length > 0 && !data) || !Fits(length)) return false;
  PutWord(OffsetsOf(variant_).marked, buffer_.GetSize());
  if (length > 0) buffer_.Append(data, length);
  return true;
}

// Ends the recording and empties the buffer whether or not it succeeds, so a second call returns
// false until the next Begin. When no file is wanted, true means only that there was a recording.
// On failure *file is left untouched.
bool ReplayWriter::Finish(bool wantFile, std::vector<uint8_t>* file) {
  recording_ = false;
  bool ok = false;
  if (HasHeader()) {
    const HeaderOffsets& o = OffsetsOf(variant_);
    const ReplayLocalTime now = clock_->LocalNow();
    PutWord(o.saveDate, now.date);
    PutWord(o.saveDate + 4, now.time);
    // The size before compression; the reader allocates its output by it.
    const int32_t body = buffer_.GetSize() - layout_.headerSize;
    PutWord(o.bodySize, body);
    if (wantFile && file) {
      uint32_t packedSize = 0;
      uint8_t* packed = CompressBuffer(&packedSize, buffer_.GetData() + layout_.headerSize,
                                       static_cast<uint32_t>(body));
      if (packed) {
        // The header goes out uncompressed, so the reader can check it before it inflates
        // anything.
        file->assign(buffer_.GetData(), buffer_.GetData() + layout_.headerSize);
        file->insert(file->end(), packed, packed + packedSize);
        // The buffer from CompressBuffer belongs to the caller, and the file has its own copy by
        // now.
        delete[] packed;
        ok = true;
      } else {
        WriteGameLog("replay: the body could not be compressed");
      }
    } else {
      ok = true;
    }
  }
  buffer_.Reset();
  return ok;
}

// ---------------------------------------------------------------- reader

const char* ReplayLoadErrorField(ReplayLoadError e) {
  switch (e) {
    case ReplayLoadError::kNone: return "none";
    case ReplayLoadError::kTooShort: return "header (file too short)";
    case ReplayLoadError::kMagic: return "magic";
    case ReplayLoadError::kVariant: return "variant (byte 5)";
    case ReplayLoadError::kProduct: return "product name";
    case ReplayLoadError::kBodySize: return "body size";
    case ReplayLoadError::kTableBlock: return "table block";
    case ReplayLoadError::kSeatCount: return "seat count";
    case ReplayLoadError::kOwnSeat: return "own seat";
  }
  return "?";
}

ReplayReader::ReplayReader(ReplayVariant variant)
    : variant_(variant), layout_(ReplayLayoutOf(variant)) {}

// Counts the larger header (172 bytes against 108), so one limit serves both variants.
bool ReplayReader::FileSizeAcceptable(int64_t size) {
  // The zlib stream of a body within the cap is at most a little longer
  // than the body itself.
  const int64_t limit = static_cast<int64_t>(sizeof(MatchReplayHeader)) +
                        static_cast<int64_t>(compressBound(kReplayMaxBodyBytes));
  return size >= 0 && size <= limit;
}

// Refuses a file with the reader left empty, or accepts it with the cursor on the first record. A
// damaged body is no refusal in itself: what inflated is kept if it covers at least the table
// block, and bodyComplete_ tells the difference.
ReplayLoadError ReplayReader::Load(const uint8_t* data, int64_t size, const char* productName) {
  buffer_.Reset();
  cursor_ = 0;
  bodyComplete_ = false;
  ended_ = false;
  auto refuse = [this](ReplayLoadError e) {
    WriteGameLog("replay: file refused, field %s", ReplayLoadErrorField(e));
    buffer_.Reset();
    return e;
  };
  // This has to come before the other checks, which read header bytes without testing the size
  // again.
  if (!data || size < layout_.headerSize) return refuse(ReplayLoadError::kTooShort);
  if (!FileSizeAcceptable(size)) return refuse(ReplayLoadError::kBodySize);
  if (std::memcmp(data, kReplayMagic, sizeof(kReplayMagic)) != 0)
    return refuse(ReplayLoadError::kMagic);
  // Byte 5 must be 0 for a normal reader and nonzero for a match reader; a letter there makes the
  // normal reader refuse.
  if ((data[5] == 0) != (variant_ == ReplayVariant::kNormal))
    return refuse(ReplayLoadError::kVariant);
  const HeaderOffsets& o = OffsetsOf(variant_);
  const char* name = reinterpret_cast<const char*>(data + o.productName);
  const int32_t nameLen = ReplayStringLength(name, o.productSize);
  const char* want = productName ? productName : "";
  // A name that fills its field has no NUL and is refused. Lengths are compared before bytes, so a
  // name that is merely the beginning of the wanted one does not pass.
  if (nameLen == o.productSize || std::strlen(want) != static_cast<size_t>(nameLen) ||
      std::memcmp(name, want, static_cast<size_t>(nameLen)) != 0)
    return refuse(ReplayLoadError::kProduct);
  const int32_t bodySize = ReadWord(data + o.bodySize);
  // Checked before the size is used for the allocation below.
  if (bodySize < 0 || bodySize > kReplayMaxBodyBytes) return refuse(ReplayLoadError::kBodySize);
  const int32_t mySeat = ReadWord(data + o.mySeat);
  if (mySeat < 0 || mySeat >= kReplayMaxSeats) return refuse(ReplayLoadError::kOwnSeat);

  buffer_.Append(data, layout_.headerSize);
  // Inflate into a buffer of the declared size; stop there, keep what came
  // out of a damaged or truncated stream.
  std::vector<uint8_t> body(static_cast<size_t>(bodySize));
  // The zeroed allocator fields make zlib use its own defaults.
  z_stream zs{};
  int32_t produced = 0;
  if (inflateInit(&zs) == Z_OK) {
    zs.next_in = const_cast<Bytef*>(data + layout_.headerSize);
    // The cast loses nothing, as FileSizeAcceptable has bounded the size far below 4 GB.
    zs.avail_in = static_cast<uInt>(size - layout_.headerSize);
    zs.next_out = body.data();
    zs.avail_out = static_cast<uInt>(body.size());
    // Ends at the end of the stream, on an error or with the output full. A truncated input makes
    // inflate return Z_BUF_ERROR once it can get no further, so the loop cannot spin.
    int rc = Z_OK;
    while (rc == Z_OK && zs.avail_out > 0) rc = inflate(&zs, Z_NO_FLUSH);
    produced = static_cast<int32_t>(body.size() - zs.avail_out);
    // Only the declared size counts here, not how the stream ended.
    bodyComplete_ = produced == bodySize;
    if (rc != Z_STREAM_END && produced < bodySize)
      WriteGameLog("replay: body inflated to %d of %d bytes", produced, bodySize);
    inflateEnd(&zs);
  }
  if (produced > 0) buffer_.Append(body.data(), produced);

  if (buffer_.GetSize() < layout_.headerSize + layout_.tableSize)
    return refuse(ReplayLoadError::kTableBlock);
  // A count above the application's seats is used up to them; seat blocks
  // past the end of what inflated are not read (nor any record).
  if (SeatCount() < 0) return refuse(ReplayLoadError::kSeatCount);
  // Comes last, since the start of the records depends on the seat count in the table block.
  Rewind();
  return ReplayLoadError::kNone;
}

// The bounds check behind the reader's accesses to the stream: null unless all n bytes at offset
// are there. Offsets and lengths may come from the file, so negative ones are refused and the sum
// is done in 64 bits. The pointer leads into buffer_ and does not outlive the next Load.
const uint8_t* ReplayReader::At(int32_t offset, int32_t n) const {
  if (offset < 0 || n < 0 || static_cast<int64_t>(offset) + n > buffer_.GetSize()) return nullptr;
  return buffer_.GetData() + offset;
}

// Picks the offset of the reader's variant; gives 0 while nothing is loaded.
int32_t ReplayReader::HeaderWord(int32_t normalOffset, int32_t matchOffset) const {
  const uint8_t* p = At(variant_ == ReplayVariant::kNormal ? normalOffset : matchOffset, 4);
  return p ? ReadWord(p) : 0;
}

bool ReplayReader::VersionDiffers(int32_t major, int32_t minor) const {
  return FileVersionMajor() != major || FileVersionMinor() != minor;
}
int32_t ReplayReader::FileVersionMajor() const {
  return HeaderWord(offsetof(ReplayHeader, versionMajor), offsetof(MatchReplayHeader, versionMajor));
}
int32_t ReplayReader::FileVersionMinor() const {
  return HeaderWord(offsetof(ReplayHeader, versionMinor), offsetof(MatchReplayHeader, versionMinor));
}
int32_t ReplayReader::UserId() const {
  return HeaderWord(offsetof(ReplayHeader, userId), offsetof(MatchReplayHeader, userId));
}
int32_t ReplayReader::MySeat() const {
  return HeaderWord(offsetof(ReplayHeader, mySeat), offsetof(MatchReplayHeader, mySeat));
}
int32_t ReplayReader::RecordCount() const {
  return HeaderWord(offsetof(ReplayHeader, recordCount), offsetof(MatchReplayHeader, recordCount));
}
int32_t ReplayReader::LastRecordTime() const {
  return HeaderWord(offsetof(ReplayHeader, lastRecordTime),
                    offsetof(MatchReplayHeader, lastRecordTime));
}

// Null for a reader of the other variant as well as when nothing is loaded; the same goes for the
// three accessors below.
const ReplayHeader* ReplayReader::NormalHeader() const {
  if (variant_ != ReplayVariant::kNormal) return nullptr;
  return reinterpret_cast<const ReplayHeader*>(At(0, sizeof(ReplayHeader)));
}
const MatchReplayHeader* ReplayReader::MatchHeader() const {
  if (variant_ != ReplayVariant::kMatch) return nullptr;
  return reinterpret_cast<const MatchReplayHeader*>(At(0, sizeof(MatchReplayHeader)));
}
const ReplayTableBlock* ReplayReader::NormalTable() const {
  if (variant_ != ReplayVariant::kNormal) return nullptr;
  return reinterpret_cast<const ReplayTableBlock*>(At(layout_.headerSize, layout_.tableSize));
}
const MatchReplayTableBlock* ReplayReader::MatchTable() const {
  if (variant_ != ReplayVariant::kMatch) return nullptr;
  return reinterpret_cast<const MatchReplayTableBlock*>(At(layout_.headerSize, layout_.tableSize));
}

// The count as the file declares it, which may be above kReplayMaxSeats; use UsedSeatCount to walk
// the seats.
int32_t ReplayReader::SeatCount() const {
  const int32_t at = layout_.headerSize + (variant_ == ReplayVariant::kNormal
                                               ? offsetof(ReplayTableBlock, seatCount)
                                               : offsetof(MatchReplayTableBlock, playerCount));
  const uint8_t* p = At(at, 4);
  return p ? ReadWord(p) : 0;
}

// A declared 12 gives 8, a negative count 0.
int32_t ReplayReader::UsedSeatCount() const {
  return std::max(0, std::min(SeatCount(), kReplayMaxSeats));
}

// In a normal file seat 1 starts at 108 + 216 + 192 = 516. Null also for a used seat whose block
// did not inflate whole.
const void* ReplayReader::SeatBlock(int32_t index) const {
  if (index < 0 || index >= UsedSeatCount()) return nullptr;
  return At(layout_.headerSize + layout_.tableSize + index * layout_.seatSize, layout_.seatSize);
}

int32_t ReplayReader::RecordsOffset() const {
  // The records follow every seat block the file declares; a count that
  // reaches past the stream puts them at its end (there are none).
  const int64_t count = std::max(0, SeatCount());
  // Uses the declared count, not the clamped one: ten seats in a normal file put the records at
  // 108 + 216 + 1920 = 2244, though only eight seats are used. The 64-bit count keeps the product
  // from overflowing.
  const int64_t offset = layout_.headerSize + layout_.tableSize + count * layout_.seatSize;
  return static_cast<int32_t>(std::min<int64_t>(offset, buffer_.GetSize()));
}

// Returns the record's head, with the payload 12 bytes further on, while length counts the payload
// alone. Null with length 0 when there is no mark or the record does not fit in the stream.
const uint8_t* ReplayReader::MarkedRecord(int32_t* length) const {
  if (length) *length = 0;
  const int32_t mark = HeaderWord(offsetof(ReplayHeader, markedOffset),
                                  offsetof(MatchReplayHeader, markedOffset));
  const uint8_t* head = At(mark, 12);
  if (!head) return nullptr;
  const int32_t n = ReadWord(head + 8);
  // mark + 12 cannot overflow, since the head was just found to lie inside the stream.
  const uint8_t* payload = At(mark + 12, n);
  if (!payload) return nullptr;
  if (length) *length = n;
  return head;
}

void ReplayReader::Rewind() {
  cursor_ = RecordsOffset();
  ended_ = false;
}

// Reads the record at the cursor without moving it. On false, out is left unchanged; on true, its
// payload points into the reader's buffer.
bool ReplayReader::Peek(ReplayRecordView* out) const {
  if (ended_) return false;
  const uint8_t* head = At(cursor_, 12);
  if (!head) return false;
  const int32_t n = ReadWord(head + 8);
  const uint8_t* payload = At(cursor_ + 12, n);
  if (!payload) return false;
  out->time = ReadWord(head);
  out->id = ReadWord(head + 4);
  out->length = n;
  out->payload = payload;
  return true;
}

bool ReplayReader::Next(ReplayRecordView* out) {
  if (!Peek(out)) {
    // Bytes left at the cursor mean a damaged record, a cursor at the very end a normal finish.
    // ended_ keeps further calls from logging it again.
    if (!ended_ && cursor_ < buffer_.GetSize())
      WriteGameLog("replay: damaged record at stream offset %d ends playback", cursor_);
    ended_ = true;
    return false;
  }
  // Peek has checked head and payload, so the cursor stays within the stream: 20 payload bytes at
  // 1092 lead to 1124.
  cursor_ += 12 + out->length;
  return true;
}

// Also true in front of a damaged record, but unlike Next it neither logs nor ends playback.
bool ReplayReader::AtEnd() const {
  ReplayRecordView r;
  return !Peek(&r);
}

int32_t ReplayProgressPercent(int32_t currentTime, int32_t lastRecordTime) {
  if (lastRecordTime <= 0 || currentTime <= 0) return 0;
  if (currentTime >= lastRecordTime) return 100;
  // Rounds down, so 3999 of 4000 ms gives 99 and 100 is kept for the last record's time. In 32
  // bits the product would overflow after about six hours of recording.
  return static_cast<int32_t>(static_cast<int64_t>(currentTime) * 100 / lastRecordTime);
}
