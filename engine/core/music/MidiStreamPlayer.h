// Plays one Standard MIDI File held in memory through a MIDI stream device:
// parses the header and tracks, merges the tracks' events in time order,
// converts them into stream events in two alternating 1024-byte buffers,
// refills a buffer whenever the device hands it back, can loop, pause and
// stop, and reports channel volume changes to an owner window.
//
// The device hands buffers back on its own thread. Everything that thread
// touches (counters, state, buffers, conversion) is guarded by one lock,
// which the user-interface thread never holds while it calls the device.
// When the song reaches its natural end the device thread only marks it;
// the user-interface thread completes the stop on its next look at the
// player (IsPlaying or Service).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/music/MidiStreamDriver.h"

// Results of the conversion.
enum MidiConvertResult : int32_t {
  kMidiConvertOk = 0,
  kMidiConvertFailed = 1,
  kMidiConvertParseError = -101,
  kMidiConvertAfterError = -102,
  kMidiConvertEnd = -103,
  kMidiConvertFull = -104,
  kMidiConvertSkipped = -105,
};

enum MidiPlayerState : uint32_t {
  kMidiStateNormal = 0,
  kMidiStateStopping = 100,
  kMidiStateStopped = 200,  // buffers back
  kMidiStateEnded = 300,    // end of data reached
};

enum MidiConversionFlag : uint32_t {
  kMidiAllTracksEnded = 1,
  kMidiParseFailed = 2,
  kMidiEventPending = 4,
};

struct MidiTrack {
  uint32_t flags = 0;     // 1: ended
  uint32_t length = 0;    // bytes of track data
  uint32_t start = 0;     // offset of the first data byte in the file
  uint32_t position = 0;  // offset of the next byte to read
  uint32_t time = 0;      // absolute tick of the next event
  uint8_t runningStatus = 0;
  uint32_t End() const { return start + length; }
};

struct MidiEvent {
  uint32_t time = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;  // the meta type for 0xFF
  uint8_t data2 = 0;
  uint32_t length = 0;  // 2 or 3 for channel messages, the payload length otherwise
  std::vector<uint8_t> payload;
  bool hasPayload = false;
};

class MidiStreamPlayer {
 public:
  explicit MidiStreamPlayer(std::unique_ptr<MidiStreamDriver> driver);
  virtual ~MidiStreamPlayer();
  MidiStreamPlayer(const MidiStreamPlayer&) = delete;
  MidiStreamPlayer& operator=(const MidiStreamPlayer&) = delete;

  // Takes the file image (also when it is refused, when it is freed at
  // once). 1 when the file parses and the stream is open with its first
  // buffers queued (paused); 0 otherwise, and 0 when a file is open already.
  int32_t Open(std::unique_ptr<uint8_t[]> data, uint32_t size, void* owner);
  // 1 when playing afterwards.
  int32_t Play(int32_t looping);
  int32_t Pause();
  int32_t Resume();
  // 1 on success, 0 when a device call fails.
  int32_t Stop(int32_t reopen);
  // Tracks back to their start: 1; 0 without data or on a parse error.
  int32_t Rewind();

  // Completes a song's end that the device thread marked, and logs parse
  // errors met during playback; call on the user-interface thread.
  void Service();
  // Service, then the playing flag.
  bool IsPlaying();

  // Device thread.
  void OnDone(uint32_t bufferIndex);
  void OnPositionCallback(uint32_t bufferIndex, uint32_t offset);

  // Inspection.
  uint32_t GetFormat() const { return format_; }
  uint32_t GetTrackCount() const { return trackCount_; }
  uint32_t GetDivision() const { return division_; }
  uint32_t GetState() const;
  uint32_t GetTempo() const;
  uint32_t GetBytesPlayed() const;
  uint32_t GetChannelVolume(uint32_t channel) const;
  uint32_t GetBlocksAllocated() const;
  bool HasData() const { return data_ != nullptr; }
  bool IsPaused() const { return paused_; }
  void SetTempoPercent(uint32_t percent);
  // The buffers as last handed to the device.
  const MidiBuffer& GetBuffer(uint32_t i) const { return buffers_[i & 1]; }

 protected:
  virtual void OnError(uint32_t /*result*/) {}
  virtual void OnParseError(uint32_t track, const char* text);
  virtual void OnOpen() {}
  virtual void OnClose() {}

 private:
  enum class ReadResult { kEvent, kNone, kError };

  int32_t OpenStream();
  int32_t FillBuffer(bool first, MidiBuffer& buffer);
  ReadResult ReadEvent(MidiTrack& track, MidiEvent& event);
  int32_t AddEvent(MidiEvent& event, MidiBuffer& buffer);
  bool ReadVarLen(MidiTrack& track, uint32_t* value) const;
  bool ReadByte(MidiTrack& track, uint8_t* out) const;
  void FreePayload(MidiEvent& event);
  int32_t RewindLocked();
  void ResetBuffer(MidiBuffer& buffer);
  void WriteStreamEvent(MidiBuffer& buffer, uint32_t delta, uint32_t word);
  uint32_t ScaledTempo(uint32_t tempo) const;
  void Signal();
  // Writes a parse error met during conversion to the day log (caller's
  // thread, not the device's).
  void LogParseError();
  bool WaitReturned(uint32_t ms);

  std::unique_ptr<MidiStreamDriver> driver_;
  mutable std::mutex lock_;
  std::condition_variable returnedCv_;
  bool returnedSignal_ = false;  // auto-reset: a wait consumes it

  uint32_t size_ = 0;
  std::unique_ptr<uint8_t[]> data_;
  uint32_t format_ = 0;
  uint32_t trackCount_ = 0;
  uint32_t division_ = 0;
  std::atomic<uint32_t> playing_{0};
  bool streamOpen_ = false;
  bool ready_ = false;  // the stream is open with its first buffers queued
  uint32_t bytesPlayed_ = 0;
  uint32_t looping_ = 0;
  uint32_t currentTime_ = 0;
  uint32_t bufferSpan_ = 0;
  uint32_t tempo_ = 0;
  uint32_t tempoPercent_ = 100;
  uint32_t insertTempo_ = 0;
  uint32_t bufferIndex_ = 0;
  uint32_t deviceId_ = kMidiMapperDevice;
  uint32_t returned_ = 0;
  uint32_t queued_ = 0;  // buffers out at the device
  bool paused_ = false;
  uint32_t state_ = kMidiStateNormal;
  bool endPending_ = false;
  void* owner_ = nullptr;
  std::vector<MidiTrack> tracks_;
  std::array<uint32_t, 16> channelVolume_{};
  std::array<MidiBuffer, 2> buffers_;
  uint32_t conversion_ = 0;
  uint32_t blocksAllocated_ = 0;
  MidiEvent pending_;
  std::string parseError_;  // met on the device thread, logged by Service
};
