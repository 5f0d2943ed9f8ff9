// Builds without a MIDI device: every stream open fails, so MIDI is silent.
#include "engine/core/music/MidiStreamDriver.h"

namespace {
// Any nonzero result sends the player down its error path.
constexpr uint32_t kNoDriver = 6;  // MMSYSERR_NODRIVER

// The failing Open is enough to keep the player quiet: MidiStreamPlayer::OpenStream returns 0
// before it fills a buffer, streamOpen_ stays false, and Play then returns 0 without reaching
// Restart.
class NoMidiDevice : public MidiStreamDriver {
 public:
  uint32_t Open(uint32_t, MidiStreamPlayer*) override { return kNoDriver; }
  uint32_t SetTimeDivision(uint32_t) override { return kNoDriver; }
  uint32_t Prepare(MidiBuffer&) override { return kNoDriver; }
  uint32_t Out(MidiBuffer&) override { return kNoDriver; }
  uint32_t Restart() override { return kNoDriver; }
  uint32_t Pause() override { return kNoDriver; }
  uint32_t Stop() override { return kNoDriver; }
  uint32_t Reset() override { return kNoDriver; }
  uint32_t Unprepare(MidiBuffer&) override { return kNoDriver; }
  uint32_t Close() override { return kNoDriver; }
  void PostToOwner(void*, MidiStreamPlayer*, uint32_t) override {}
};
}  // namespace

std::unique_ptr<MidiStreamDriver> MakeSystemMidiDriver() { return std::make_unique<NoMidiDevice>(); }
