/*
 * Plays a Standard MIDI File by merging its tracks, in time order, into two small buffers that
 * take turns at a stream driver. Open checks the file and has the first buffers filled and queued;
 * Play then starts the stream. From there the driver's thread keeps the song going: OnDone takes
 * back a played buffer, converts more events into it and sends it out again. When the data runs
 * out that thread only sets a mark, and the next Service or IsPlaying call completes the stop.
 * Conversion state and buffer counts are shared under lock_, which the conversion helpers expect
 * to be held already.
 */
#include "engine/core/music/MidiStreamPlayer.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/core/util/GameLog.h"

namespace {
constexpr uint32_t kTrackEnded = 1;
constexpr uint32_t kStopWaitMs = 2000;
constexpr uint32_t kHeaderBytes = 14;  // "MThd", length 6, three words

// MIDI files store numbers with the high byte first: 00 00 01 2C gives 300 on any host.
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

bool IsEndOfTrack(const MidiEvent& e) { return e.status == 0xFF && e.data1 == 0x2F; }
// Program change and channel pressure carry one data byte.
bool OneDataByte(uint8_t status) { return status >= 0xC0 && status <= 0xDF; }
}  // namespace

MidiStreamPlayer::MidiStreamPlayer(std::unique_ptr<MidiStreamDriver> driver)
    : driver_(std::move(driver)) {
  // The driver hands these numbers back in OnDone and OnPositionCallback to say which buffer it
  // means.
  buffers_[0].index = 0;
  buffers_[1].index = 1;
}

MidiStreamPlayer::~MidiStreamPlayer() {
  // With 0 the device is closed and the buffers are not filled and queued again.
  Stop(0);
  // The device goes first, while the buffers it may still point at live.
  driver_.reset();
  std::lock_guard<std::mutex> g(lock_);
  FreePayload(pending_);
}

// Only stores the text, because conversion runs under lock_ and often on the driver's thread.
// LogParseError writes it later; a second error before that replaces the first.
void MidiStreamPlayer::OnParseError(uint32_t track, const char* text) {
  char line[160];
  std::snprintf(line, sizeof line, "track %u: %s", track, text);
  parseError_ = line;
}

uint32_t MidiStreamPlayer::GetState() const {
  std::lock_guard<std::mutex> g(lock_);
  return state_;
}
uint32_t MidiStreamPlayer::GetTempo() const {
  std::lock_guard<std::mutex> g(lock_);
  return tempo_;
}
uint32_t MidiStreamPlayer::GetBytesPlayed() const {
  std::lock_guard<std::mutex> g(lock_);
  return bytesPlayed_;
}
uint32_t MidiStreamPlayer::GetChannelVolume(uint32_t channel) const {
  std::lock_guard<std::mutex> g(lock_);
  return channel < 16 ? channelVolume_[channel] : 0;
}
uint32_t MidiStreamPlayer::GetBlocksAllocated() const {
  std::lock_guard<std::mutex> g(lock_);
  return blocksAllocated_;
}
// Takes effect when ScaledTempo next computes a tempo word, so events already in a buffer keep the
// old speed. Zero means 100.
void MidiStreamPlayer::SetTempoPercent(uint32_t percent) {
  std::lock_guard<std::mutex> g(lock_);
  tempoPercent_ = percent ? percent : 100;
}

int32_t MidiStreamPlayer::Open(std::unique_ptr<uint8_t[]> data, uint32_t size, void* owner) {
  // One player holds one file. A refused block is freed on return, since data is owned here.
  if (data_ || !data) return 0;
  const uint8_t* d = data.get();
  if (size < kHeaderBytes || std::memcmp(d, "MThd", 4) != 0 || Be32(d + 4) != 6) {
    WriteGameLog("MIDI file refused: no MThd header of length 6");
    return 0;
  }
  // The header's words sit at offset 8 (format), 10 (track count) and 12 (time division).
  std::vector<MidiTrack> tracks(Be16(d + 10));
  uint32_t pos = kHeaderBytes;
  for (size_t i = 0; i < tracks.size(); ++i) {
    // Every chunk header and its data must lie inside the file.
    if (size - pos < 8 || std::memcmp(d + pos, "MTrk", 4) != 0) {
      WriteGameLog("MIDI file refused: track %u is not an MTrk chunk inside the file", unsigned(i));
      return 0;
    }
    const uint32_t length = Be32(d + pos + 4);
    // pos never passes size, so subtracting cannot wrap, while adding a huge length to pos could.
    // With size 100 and pos 14, a track may hold at most 78 bytes.
    if (length > size - pos - 8) {
      WriteGameLog("MIDI file refused: track %u runs past the end of the file", unsigned(i));
      return 0;
    }
    tracks[i].start = tracks[i].position = pos + 8;
    tracks[i].length = length;
    pos += 8 + length;
  }
  {
    std::lock_guard<std::mutex> g(lock_);
    data_ = std::move(data);
    size_ = size;
    format_ = Be16(d + 8);
    trackCount_ = static_cast<uint32_t>(tracks.size());
    division_ = Be16(d + 12);
    tracks_ = std::move(tracks);
    // The locked form is needed here: lock_ is already held and is not recursive.
    if (!RewindLocked()) {
      WriteGameLog("MIDI file refused: a track's first delta time is cut short");
      data_.reset();
      tracks_.clear();
      size_ = 0;
      return 0;
    }
    owner_ = owner;
    channelVolume_.fill(100);
  }
  // Called after the lock is released, because OpenStream takes it itself.
  const int32_t opened = OpenStream();
  LogParseError();
  return opened;
}

// Opens the device if needed, then fills, prepares and queues the two buffers in order. A WinMM
// stream opens paused, so nothing sounds until Play calls Restart. ready_ turns true only at the
// end, and Play refuses without it.
int32_t MidiStreamPlayer::OpenStream() {
  ready_ = false;
  if (!streamOpen_) {
    const uint32_t r = driver_ ? driver_->Open(deviceId_, this) : 1;
    if (r) {
      OnError(r);
      return 0;
    }
    streamOpen_ = true;
  }
  if (const uint32_t r = driver_->SetTimeDivision(division_)) {
    OnError(r);
    return 0;
  }
  {
    std::lock_guard<std::mutex> g(lock_);
    returned_ = 0;
  }
  for (uint32_t i = 0; i < 2; ++i) {
    MidiBuffer& b = buffers_[i];
    int32_t fill;
    {
      std::lock_guard<std::mutex> g(lock_);
      ResetBuffer(b);
      fill = FillBuffer(i == 0, b);
      b.bytesRecorded = b.bytesUsed;
    }
    // kMidiConvertEnd is no failure here: a song that fits in the first buffer gives it on the
    // second fill.
    if (fill != kMidiConvertOk && fill != kMidiConvertEnd) return 0;
    // A buffer is prepared once per opened stream; OnDone sends it out again without another
    // Prepare, and Stop undoes it.
    if (!b.prepared) {
      if (const uint32_t r = driver_->Prepare(b)) {
        OnError(r);
        return 0;
      }
      b.prepared = true;
    }
    if (const uint32_t r = driver_->Out(b)) {
      OnError(r);
      break;
    }
    {
      std::lock_guard<std::mutex> g(lock_);
      ++queued_;
    }
    if (fill == kMidiConvertEnd) break;
  }
  std::lock_guard<std::mutex> g(lock_);
  // Buffer 0 went out first and comes back first, so OnDone refills it first.
  bufferIndex_ = 0;
  ready_ = true;
  return 1;
}

void MidiStreamPlayer::ResetBuffer(MidiBuffer& b) {
  b.bufferLength = kMidiBufferBytes;
  b.writeOffset = 0;
  b.capacity = kMidiBufferBytes;
  b.bytesUsed = 0;
  b.startTime = 0;
  b.spanFlag = 0;
}

bool MidiStreamPlayer::ReadByte(MidiTrack& t, uint8_t* out) const {
  if (t.position >= t.End()) return false;
  *out = data_[t.position++];
  return true;
}

// Each byte adds seven bits, high part first, and a set top bit means another byte follows: 81 48
// gives 1 * 128 + 72 = 200. Fails when the track ends early or the fourth byte still has its top
// bit set.
bool MidiStreamPlayer::ReadVarLen(MidiTrack& t, uint32_t* value) const {
  uint32_t v = 0;
  // At most four bytes, as the file format allows.
  for (int i = 0; i < 4; ++i) {
    uint8_t b;
    if (!ReadByte(t, &b)) return false;
    v = v << 7 | (b & 0x7F);
    if (!(b & 0x80)) {
      *value = v;
      return true;
    }
  }
  return false;
}

// The flag makes repeated calls count once, so blocksAllocated_ stays equal to the payloads held.
void MidiStreamPlayer::FreePayload(MidiEvent& e) {
  if (e.hasPayload) {
    e.hasPayload = false;
    if (blocksAllocated_) --blocksAllocated_;
  }
  e.payload.clear();
  e.payload.shrink_to_fit();
}

// Needs lock_ held. Each track's time is set to that of its first event by reading the leading
// delta, which FillBuffer needs to choose between tracks. An empty track has no delta and is
// marked ended at once.
int32_t MidiStreamPlayer::RewindLocked() {
  if (!data_) return 0;
  currentTime_ = 0;
  for (MidiTrack& t : tracks_) {
    t.position = t.start;
    t.runningStatus = 0;
    t.time = 0;
    t.flags = 0;
    if (t.length == 0) {
      t.flags = kTrackEnded;
    } else if (!ReadVarLen(t, &t.time)) {
      return 0;
    }
  }
  return 1;
}

int32_t MidiStreamPlayer::Rewind() {
  std::lock_guard<std::mutex> g(lock_);
  return RewindLocked();
}

// Reads the event at the track's position, then the delta after it, so t.time already holds the
// time of the next event. With deltas 0 and 96, the first call gives e.time 0 and leaves t.time at
// 96. t must be an element of tracks_, since its index is taken from its address.
MidiStreamPlayer::ReadResult MidiStreamPlayer::ReadEvent(MidiTrack& t, MidiEvent& e) {
  const uint32_t index = static_cast<uint32_t>(&t - tracks_.data());
  if ((t.flags & kTrackEnded) || t.position >= t.End()) {
    // Data that runs out without an end-of-track event ends the track.
    t.flags |= kTrackEnded;
    return ReadResult::kNone;
  }
  FreePayload(e);
  e = MidiEvent{};
  uint8_t b = data_[t.position++];
  // A byte below 0x80 is data, so the track's last channel status applies again: after 90 3C 40,
  // the bytes 3E 40 are another note-on.
  if (b < 0x80) {
    if (!t.runningStatus) {
      OnParseError(index, "Reference to missing running status.");
      return ReadResult::kError;
    }
    e.status = t.runningStatus;
    e.data1 = b;
    e.length = 2;
    if (!OneDataByte(e.status)) {
      if (!ReadByte(t, &e.data2)) return ReadResult::kError;
      e.length = 3;
    }
  } else if (b == 0xF0 || b == 0xF7 || b == 0xFF) {
    e.status = b;
    const char* what = b == 0xFF ? "Meta event truncated" : "SysEx event truncated";
    if (b == 0xFF && !ReadByte(t, &e.data1)) {
      OnParseError(index, "Meta event truncated (length)");
      return ReadResult::kError;
    }
    if (!ReadVarLen(t, &e.length)) {
      OnParseError(index, b == 0xFF ? "Meta event truncated (length)" : "SysEx event truncated (length)");
      return ReadResult::kError;
    }
    // position is at most End(), so the subtraction cannot wrap, whatever length the file claims.
    if (e.length > t.End() - t.position) {
      OnParseError(index, what);
      return ReadResult::kError;
    }
    if (e.length || b != 0xFF) {
      e.payload.assign(&data_[t.position], &data_[t.position] + e.length);
      e.hasPayload = true;
      ++blocksAllocated_;
      t.position += e.length;
    }
    // Set before the delta is read below, because no delta follows the end-of-track event.
    if (b == 0xFF && e.data1 == 0x2F) t.flags |= kTrackEnded;
  } else if (b >= 0xF1) {
    OnParseError(index, "Unknown system event.");
    return ReadResult::kError;
  } else {
    t.runningStatus = b;
    e.status = b;
    if (!ReadByte(t, &e.data1)) return ReadResult::kError;
    e.length = 2;
    if (!OneDataByte(b)) {
      if (!ReadByte(t, &e.data2)) return ReadResult::kError;
      e.length = 3;
    }
  }
  e.time = t.time;
  if (!(t.flags & kTrackEnded)) {
    uint32_t delta;
    if (!ReadVarLen(t, &delta)) {
      FreePayload(e);
      OnParseError(index, "Delta time truncated.");
      return ReadResult::kError;
    }
    t.time += delta;
  }
  return ReadResult::kEvent;
}

// Tempo is microseconds per quarter note, so a higher percentage gives a smaller number: 500000 at
// 200 percent becomes 250000. The cap keeps the value in the 24 low bits of the event word, clear
// of the event type above them.
uint32_t MidiStreamPlayer::ScaledTempo(uint32_t tempo) const {
  const uint64_t scaled = uint64_t(tempo) * 100 / (tempoPercent_ ? tempoPercent_ : 100);
  return static_cast<uint32_t>(scaled > 0xFFFFFF ? 0xFFFFFF : scaled);
}

// Writes delta, stream id 0 and event word. The caller must have checked that 12 bytes are free.
void MidiStreamPlayer::WriteStreamEvent(MidiBuffer& b, uint32_t delta, uint32_t word) {
  uint8_t* p = b.data.data() + b.writeOffset + b.bytesUsed;
  const uint32_t words[3] = {delta, 0, word};
  std::memcpy(p, words, sizeof words);
  b.bytesUsed += kMidiStreamEventBytes;
}

// Turns one file event into a stream event. kMidiConvertFull means the event was not written and
// must be offered again for the next buffer, so its payload is kept.
int32_t MidiStreamPlayer::AddEvent(MidiEvent& e, MidiBuffer& b) {
  if (b.bytesUsed == 0) b.startTime = currentTime_;
  // Limits how much music one buffer holds, so changes are heard soon. The first event after the
  // limit is passed still goes in, the next is refused. With a span of 57 and a start of 0, events
  // at 40, 60 and 70 are written and one at 80 waits.
  if (currentTime_ - b.startTime > bufferSpan_) {
    if (!b.spanFlag) {
      b.spanFlag = 1;
    } else {
      b.spanFlag = 0;
      return kMidiConvertFull;
    }
  }
  // The delta counts from the last event written, so events that are not
  // sent (SysEx, other metas) keep their time for the next one.
  const uint32_t delta = e.time - currentTime_;
  // A buffer takes 85 events: 85 * 12 = 1020 of 1024 bytes.
  auto room = [&] { return b.capacity - b.writeOffset - b.bytesUsed >= kMidiStreamEventBytes; };
  if (insertTempo_) {
    insertTempo_ = 0;
    if (!room()) return kMidiConvertFull;
    // Delta 0 puts the tempo ahead of the event being added without shifting it.
    if (tempo_) WriteStreamEvent(b, 0, kMidiEventTempo | ScaledTempo(tempo_));
  }
  if (e.status < 0xF0) {
    if (!room()) return kMidiConvertFull;
    uint32_t word = e.status | uint32_t(e.data1) << 8 | uint32_t(e.data2) << 16;
    // Controller 7 is channel volume. The flag makes the device report when it reaches the event,
    // which is how OnPositionCallback follows the volume as it is heard.
    if ((e.status & 0xF0) == 0xB0 && e.data1 == 7) word |= kMidiEventCallback;
    WriteStreamEvent(b, delta, word);
    currentTime_ = e.time;
    return kMidiConvertOk;
  }
  if (e.status == 0xF0 || e.status == 0xF7) {
    FreePayload(e);
    return kMidiConvertOk;
  }
  if (e.data1 != 0x51) {
    FreePayload(e);
    return kMidiConvertSkipped;
  }
  if (!room()) return kMidiConvertFull;
  // A tempo shorter than three bytes, or of zero, cannot be played.
  if (e.payload.size() < 3) {
    OnParseError(0, "Tempo event shorter than three bytes.");
    return kMidiConvertFailed;
  }
  // The three bytes are high first: 07 A1 20 gives 500000, or 120 beats a minute.
  const uint32_t tempo = uint32_t(e.payload[0]) << 16 | uint32_t(e.payload[1]) << 8 | e.payload[2];
  if (tempo == 0) {
    OnParseError(0, "Tempo of zero.");
    return kMidiConvertFailed;
  }
  // Kept unscaled, so a later percentage applies to the file's own tempo.
  tempo_ = tempo;
  WriteStreamEvent(b, delta, kMidiEventTempo | ScaledTempo(tempo));
  currentTime_ = e.time;
  // The number of ticks in 60 milliseconds at this tempo: 480 * 60000 / 500000 gives 57.
  bufferSpan_ = static_cast<uint32_t>(uint64_t(division_) * 60000 / tempo);
  FreePayload(e);
  return kMidiConvertOk;
}

// Resumes where the last call stopped, as track positions, pending_ and conversion_ carry over
// between calls. first drops the pending event and the flags but does not rewind the tracks. A
// parse failure stays set, so later calls fail too until the flags are cleared.
int32_t MidiStreamPlayer::FillBuffer(bool first, MidiBuffer& b) {
  b.bytesUsed = 0;
  if (first) {
    bytesPlayed_ = 0;
    conversion_ = 0;
    FreePayload(pending_);
    pending_ = MidiEvent{};
  }
  if (conversion_ & kMidiAllTracksEnded) {
    // The call that reached the end returned its last events as a normal buffer; the end is
    // reported, or a looping song rewound, one call later.
    if (!looping_) return kMidiConvertEnd;
    if (!RewindLocked()) {
      conversion_ |= kMidiParseFailed;
      return kMidiConvertAfterError;
    }
    bytesPlayed_ = 0;
    conversion_ = 0;
  }
  if (conversion_ & kMidiParseFailed) return kMidiConvertAfterError;
  if (conversion_ & kMidiEventPending) {
    conversion_ &= ~kMidiEventPending;
    if (IsEndOfTrack(pending_)) {
      FreePayload(pending_);
    } else {
      const int32_t r = AddEvent(pending_, b);
      if (r == kMidiConvertFull) {
        conversion_ |= kMidiEventPending;
        return kMidiConvertOk;
      }
      if (r != kMidiConvertOk && r != kMidiConvertSkipped) {
        FreePayload(pending_);
        conversion_ |= kMidiParseFailed;
        return kMidiConvertFailed;
      }
    }
  }
  for (;;) {
    MidiTrack* next = nullptr;
    for (MidiTrack& t : tracks_) {
      if (t.flags & kTrackEnded) continue;
      // The track with the earliest next event wins, and the strict comparison leaves ties to the
      // lower track: with times 96, 48, 48 the second is read.
      if (!next || t.time < next->time) next = &t;
    }
    if (!next) {
      conversion_ |= kMidiAllTracksEnded;
      return kMidiConvertOk;
    }
    const ReadResult rr = ReadEvent(*next, pending_);
    if (rr == ReadResult::kError) {
      conversion_ |= kMidiParseFailed;
      return kMidiConvertParseError;
    }
    if (rr == ReadResult::kNone) continue;
    if (IsEndOfTrack(pending_)) {
      FreePayload(pending_);
      continue;
    }
    const int32_t r = AddEvent(pending_, b);
    if (r == kMidiConvertOk || r == kMidiConvertSkipped) continue;
    if (r == kMidiConvertFull) {
      // pending_ keeps the event with its payload, and the next call writes it first.
      conversion_ |= kMidiEventPending;
      return kMidiConvertOk;
    }
    FreePayload(pending_);
    conversion_ |= kMidiParseFailed;
    return kMidiConvertFailed;
  }
}

void MidiStreamPlayer::Signal() {
  returnedSignal_ = true;
  returnedCv_.notify_all();
}

// Call without lock_ held. The flag keeps a signal that came before the wait, and guards against
// spurious wakeups.
bool MidiStreamPlayer::WaitReturned(uint32_t ms) {
  std::unique_lock<std::mutex> g(lock_);
  const bool ok = returnedCv_.wait_for(g, std::chrono::milliseconds(ms),
                                       [this] { return returnedSignal_; });
  returnedSignal_ = false;
  return ok;
}

// Runs on the driver's thread. queued_ counts buffers at the device, returned_ those back and not
// yet refilled. While stopping with two out, the first return leaves queued_ at 1 and the second
// brings it to 0, which sets the stopped state and wakes Stop.
void MidiStreamPlayer::OnDone(uint32_t bufferIndex) {
  std::lock_guard<std::mutex> g(lock_);
  if (queued_) --queued_;
  if (state_ == kMidiStateStopped) return;
  ++returned_;
  if (state_ == kMidiStateEnded || state_ == kMidiStateStopping) {
    // Once every buffer is back.
    if (queued_ == 0) {
      // At the song's end the user-interface thread completes the stop.
      if (state_ == kMidiStateEnded) endPending_ = true;
      state_ = kMidiStateStopped;
      Signal();
    }
    return;
  }
  bytesPlayed_ += buffers_[bufferIndex & 1].bytesRecorded;
  if (!playing_ || !returned_) return;
  MidiBuffer& b = buffers_[bufferIndex_];
  ResetBuffer(b);
  const int32_t r = FillBuffer(false, b);
  if (r == kMidiConvertOk) {
    b.bytesRecorded = b.bytesUsed;
    if (const uint32_t e = driver_->Out(b)) {
      OnError(e);
    } else {
      bufferIndex_ = (bufferIndex_ + 1) % 2;
      --returned_;
      ++queued_;
    }
    return;
  }
  // The end of the data, or a conversion that cannot go on, ends the song.
  state_ = kMidiStateEnded;
  // With no buffer out, no further OnDone would come to finish the stop, so it is done here.
  if (queued_ == 0) {
    endPending_ = true;
    state_ = kMidiStateStopped;
    Signal();
  }
}

void MidiStreamPlayer::OnPositionCallback(uint32_t bufferIndex, uint32_t offset) {
  std::lock_guard<std::mutex> g(lock_);
  // The last offset that still holds a whole event is 1024 - 12 = 1012.
  if (offset > kMidiBufferBytes - kMidiStreamEventBytes) return;
  uint32_t word;
  std::memcpy(&word, buffers_[bufferIndex & 1].data.data() + offset + 8, 4);
  const uint32_t status = word & 0xFF;
  if ((status & 0xF0) != 0xB0 || ((word >> 8) & 0xFF) != 7) return;
  const uint32_t channel = status & 0x0F;
  // Scales 0..127 to percent, rounding down: 64 gives 50. On channel 3 the owner then gets
  // 0x00320003.
  const uint32_t volume = ((word >> 16) & 0x7F) * 100 / 127;
  channelVolume_[channel] = volume;
  if (owner_ && driver_) driver_->PostToOwner(owner_, this, channel | volume << 16);
}

// Resumes a paused song; otherwise starts the buffers that OpenStream queued. A song already
// playing is stopped and reopened first.
int32_t MidiStreamPlayer::Play(int32_t looping) {
  if (paused_) {
    Resume();
    return 1;
  }
  if (playing_) Stop(1);
  {
    std::lock_guard<std::mutex> g(lock_);
    state_ = kMidiStateNormal;
    // looping_ still holds the previous Play's choice here; the new one is stored after Restart
    // succeeds.
    if (!looping_) insertTempo_ = 1;
  }
  // A stream whose first buffers could not be made never plays.
  if (!streamOpen_ || !data_ || !ready_) return 0;
  if (const uint32_t r = driver_->Restart()) {
    OnError(r);
    return 0;
  }
  std::lock_guard<std::mutex> g(lock_);
  looping_ = looping ? 1 : 0;
  playing_ = 1;
  return 1;
}

int32_t MidiStreamPlayer::Pause() {
  if (playing_ && !paused_ && data_ && streamOpen_) {
    if (const uint32_t r = driver_->Pause()) {
      OnError(r);
      return 0;
    }
    // Set only once the device has paused, since Play takes this flag to mean that a Resume is
    // enough.
    paused_ = true;
  }
  return 0;
}

int32_t MidiStreamPlayer::Resume() {
  if (paused_ && data_ && streamOpen_) {
    if (const uint32_t r = driver_->Restart()) {
      OnError(r);
      return 0;
    }
    paused_ = false;
  }
  return 0;
}

// Stops in order: mark the state, silence the device, wait for its buffers, then unprepare and
// close. The driver is called without lock_, because returning buffers arrive in OnDone, which
// takes it. reopen fills and queues the buffers again, so that the next Play only has to start the
// stream.
int32_t MidiStreamPlayer::Stop(int32_t reopen) {
  bool enter, wait = false;
  {
    std::lock_guard<std::mutex> g(lock_);
    enter = playing_ || state_ != kMidiStateStopped;
    if (enter) {
      paused_ = false;
      playing_ = 0;
      // Nothing to wait for when no buffer is out at the device.
      wait = state_ != kMidiStateStopped && queued_ > 0;
      if (state_ != kMidiStateStopped && queued_ == 0) state_ = kMidiStateStopped;
      if (state_ != kMidiStateStopped && state_ != kMidiStateEnded) state_ = kMidiStateStopping;
      // Cleared before the device is reset, so a signal that arrives ahead of the wait is not
      // lost.
      returnedSignal_ = false;
    }
  }
  if (enter && streamOpen_) {
    if (const uint32_t r = driver_->Stop()) {
      OnError(r);
      return 0;
    }
    if (const uint32_t r = driver_->Reset()) {
      OnError(r);
      return 0;
    }
  }
  // Wait for the last buffer to come back; a device that keeps one is
  // given up on after the wait.
  if (wait && !WaitReturned(kStopWaitMs)) {
    std::lock_guard<std::mutex> g(lock_);
    state_ = kMidiStateStopped;
  }
  {
    std::lock_guard<std::mutex> g(lock_);
    endPending_ = false;
    if (state_ != kMidiStateStopped) return 1;
    state_ = kMidiStateNormal;
  }
  // WinMM refuses to unprepare a buffer that is still queued, so this follows the wait and comes
  // before Close.
  for (MidiBuffer& b : buffers_) {
    if (!b.prepared) continue;
    if (const uint32_t r = driver_->Unprepare(b)) OnError(r);
    b.prepared = false;
  }
  if (streamOpen_) {
    if (const uint32_t r = driver_->Close()) OnError(r);
    streamOpen_ = false;
  }
  ready_ = false;
  {
    std::lock_guard<std::mutex> g(lock_);
    queued_ = 0;  // a closed device holds no buffer
  }
  if (reopen && data_) {
    // Rewound before the buffers are filled again, so a stopped song starts
    // from its beginning.
    if (!looping_) {
      std::lock_guard<std::mutex> g(lock_);
      RewindLocked();
      bytesPlayed_ = 0;
      conversion_ = 0;
    }
    if (!OpenStream()) return 0;
  }
  return 1;
}

void MidiStreamPlayer::LogParseError() {
  std::string error;
  {
    std::lock_guard<std::mutex> g(lock_);
    // The swap empties the stored text, so an error is logged once, and the log is written outside
    // the lock.
    error.swap(parseError_);
  }
  if (!error.empty()) WriteGameLog("MIDI file: %s", error.c_str());
}

// Completes a song end noted by OnDone, which cannot call Stop itself because it holds lock_.
// Until this runs, playing_ stays set after the last buffer is back.
void MidiStreamPlayer::Service() {
  bool end;
  {
    std::lock_guard<std::mutex> g(lock_);
    end = endPending_;
  }
  LogParseError();
  if (end) Stop(1);
}

// Not a plain query: at the song's end this call closes and reopens the stream before it answers.
bool MidiStreamPlayer::IsPlaying() {
  Service();
  return playing_ != 0;
}
