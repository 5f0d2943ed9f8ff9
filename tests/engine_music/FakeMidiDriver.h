// A MIDI stream device for tests: records every call, keeps the buffers it
// was given in queue order with a copy of their stream events, and hands
// them back to the player when the test (or a test thread) says so.
// Reset returns every queued buffer, as a real device does.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/music/MidiStreamDriver.h"
#include "engine/core/music/MidiStreamPlayer.h"

struct StreamEvent {
  uint32_t delta, id, word;
  bool operator==(const StreamEvent& o) const {
    return delta == o.delta && id == o.id && word == o.word;
  }
};

struct FakeMidiLog {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<std::vector<StreamEvent>> queuedEvents;  // per Out, in order
  std::vector<uint32_t> ownerPosts;                    // lparams
  uint32_t division = 0;
  uint32_t openResult = 0;
  uint32_t restartResult = 0;
  bool returnOnReset = true;

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> g(mutex);
    return calls;
  }
  size_t Count(const std::string& name) {
    std::lock_guard<std::mutex> g(mutex);
    size_t n = 0;
    for (auto& c : calls) n += c == name;
    return n;
  }
};

class FakeMidiDriver : public MidiStreamDriver {
 public:
  explicit FakeMidiDriver(FakeMidiLog* log) : log_(log) {}

  uint32_t Open(uint32_t, MidiStreamPlayer* player) override {
    Note("Open");
    player_ = player;
    return log_->openResult;
  }
  uint32_t SetTimeDivision(uint32_t division) override {
    Note("SetTimeDivision");
    log_->division = division;
    return 0;
  }
  uint32_t Prepare(MidiBuffer&) override { return Note("Prepare"), 0u; }
  uint32_t Out(MidiBuffer& b) override {
    std::vector<StreamEvent> events(b.bytesRecorded / kMidiStreamEventBytes);
    if (!events.empty()) std::memcpy(events.data(), b.data.data(), events.size() * sizeof(StreamEvent));
    std::lock_guard<std::mutex> g(log_->mutex);
    log_->calls.push_back("Out");
    log_->queuedEvents.push_back(events);
    queue_.push_back(b.index);
    return 0;
  }
  uint32_t Restart() override { return Note("Restart"), log_->restartResult; }
  uint32_t Pause() override { return Note("Pause"), 0u; }
  uint32_t Stop() override { return Note("Stop"), 0u; }
  uint32_t Reset() override {
    Note("Reset");
    if (log_->returnOnReset) {
      while (ReturnNext()) {
      }
    }
    return 0;
  }
  uint32_t Unprepare(MidiBuffer&) override { return Note("Unprepare"), 0u; }
  uint32_t Close() override { return Note("Close"), 0u; }
  void PostToOwner(void*, MidiStreamPlayer*, uint32_t lparam) override {
    std::lock_guard<std::mutex> g(log_->mutex);
    log_->ownerPosts.push_back(lparam);
  }

  // Hands the oldest queued buffer back (as the device thread would); false
  // when none is queued.
  bool ReturnNext() {
    uint32_t index;
    {
      std::lock_guard<std::mutex> g(log_->mutex);
      if (queue_.empty()) return false;
      index = queue_.front();
      queue_.pop_front();
    }
    player_.load()->OnDone(index);
    return true;
  }
  size_t Queued() {
    std::lock_guard<std::mutex> g(log_->mutex);
    return queue_.size();
  }

 private:
  void Note(const char* name) {
    std::lock_guard<std::mutex> g(log_->mutex);
    log_->calls.push_back(name);
  }
  FakeMidiLog* log_;
  std::atomic<MidiStreamPlayer*> player_{nullptr};
  std::deque<uint32_t> queue_;
};

// Standard MIDI File images for tests.
struct MidiFileBuilder {
  std::vector<std::vector<uint8_t>> tracks;
  uint16_t format = 1;
  uint16_t division = 96;

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    Put16(f, format);
    Put16(f, uint16_t(tracks.size()));
    Put16(f, division);
    for (const auto& t : tracks) {
      f.insert(f.end(), {'M', 'T', 'r', 'k'});
      Put32(f, uint32_t(t.size()));
      f.insert(f.end(), t.begin(), t.end());
    }
    return f;
  }
  static void Put16(std::vector<uint8_t>& f, uint16_t v) {
    f.push_back(uint8_t(v >> 8));
    f.push_back(uint8_t(v));
  }
  static void Put32(std::vector<uint8_t>& f, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) f.push_back(uint8_t(v >> s));
  }
};

inline std::unique_ptr<uint8_t[]> CopyBytes(const std::vector<uint8_t>& v) {
  auto p = std::make_unique<uint8_t[]>(v.size() ? v.size() : 1);
  if (!v.empty()) std::memcpy(p.get(), v.data(), v.size());
  return p;
}

// Track 0: the tempo (500000 us per quarter) and its end. Track 1: program
// change, two notes (the second by running status), a SysEx, the volume
// controller, a text meta and a note off.
inline MidiFileBuilder GoldenSongFile() {
  MidiFileBuilder b;
  b.tracks.push_back({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00});
  b.tracks.push_back({0x00, 0xC0, 0x05,                    // t0 program change
                      0x0A, 0x90, 0x3C, 0x64,              // t10 note on
                      0x00, 0x3E, 0x64,                    // t10 running status
                      0x00, 0xF0, 0x03, 0x43, 0x12, 0xF7,  // t10 SysEx, dropped
                      0x14, 0xB0, 0x07, 0x64,              // t30 volume 100
                      0x05, 0xFF, 0x01, 0x02, 'h', 'i',    // t35 text, skipped
                      0x05, 0x80, 0x3C, 0x00,              // t40 note off
                      0x00, 0xFF, 0x2F, 0x00});
  return b;
}
