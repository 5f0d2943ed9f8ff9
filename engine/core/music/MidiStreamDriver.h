// What the MIDI player needs of a MIDI stream device: the WinMM stream calls
// in the Windows build, fakes in the tests. The driver reports returned
// buffers and position callbacks to the player from its own thread
// (MidiStreamPlayer::OnDone, MidiStreamPlayer::OnPositionCallback).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

constexpr uint32_t kMidiBufferBytes = 1024;
constexpr uint32_t kMidiStreamEventBytes = 12;  // delta ticks, stream id, event word
constexpr uint32_t kMidiEventTempo = 0x01000000u;     // MEVT_TEMPO
constexpr uint32_t kMidiEventCallback = 0x40000000u;  // MEVT_F_CALLBACK
constexpr uint32_t kMidiMapperDevice = 0xFFFFFFFFu;

// One of the player's two stream buffers. The driver keeps its own device
// header per buffer and points it at data.
struct MidiBuffer {
  std::array<uint8_t, kMidiBufferBytes> data{};
  uint32_t index = 0;          // 0 or 1: how the driver names it back
  uint32_t bufferLength = kMidiBufferBytes;
  uint32_t bytesRecorded = 0;  // what the device plays
  uint32_t writeOffset = 0;
  uint32_t capacity = kMidiBufferBytes;
  uint32_t bytesUsed = 0;
  uint32_t startTime = 0;  // the player's current time when the first event went in
  uint32_t spanFlag = 0;
  bool prepared = false;   // the driver's header is prepared
};

class MidiStreamPlayer;

// Results are WinMM results: 0 is success.
class MidiStreamDriver {
 public:
  virtual ~MidiStreamDriver() = default;
  // Opens a stream on the device; the driver then reports to player.
  virtual uint32_t Open(uint32_t deviceId, MidiStreamPlayer* player) = 0;
  virtual uint32_t SetTimeDivision(uint32_t division) = 0;
  virtual uint32_t Prepare(MidiBuffer& buffer) = 0;
  virtual uint32_t Out(MidiBuffer& buffer) = 0;
  virtual uint32_t Restart() = 0;
  virtual uint32_t Pause() = 0;
  virtual uint32_t Stop() = 0;
  virtual uint32_t Reset() = 0;
  virtual uint32_t Unprepare(MidiBuffer& buffer) = 0;
  virtual uint32_t Close() = 0;
  // Posts kMidiOwnerWindowMessage (ModuleMessage.h) to the owner window when
  // it is one: wparam the player, lparam channel | volume percent << 16.
  virtual void PostToOwner(void* owner, MidiStreamPlayer* player, uint32_t lparam) = 0;
};

using MidiDriverFactory = std::function<std::unique_ptr<MidiStreamDriver>()>;

// The MIDI device of this build: WinMM streams on Windows, a driver without a
// device elsewhere (every open fails, so MIDI is silent).
std::unique_ptr<MidiStreamDriver> MakeSystemMidiDriver();
