// MIDI files from arbitrary bytes: parsed and converted to their end through
// a device that hands every buffer straight back; never a read outside the
// file, never a hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/music/MidiStreamPlayer.h"
#include "tests/engine_music/FakeMidiDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FakeMidiLog log;
  auto d = std::make_unique<FakeMidiDriver>(&log);
  FakeMidiDriver* driver = d.get();
  MidiStreamPlayer player(std::move(d));
  auto bytes = std::make_unique<uint8_t[]>(size ? size : 1);
  if (size) std::memcpy(bytes.get(), data, size);
  if (player.Open(std::move(bytes), static_cast<uint32_t>(size), nullptr) && player.Play(0)) {
    // Each returned buffer is refilled with at least one event or ends the
    // song, so this ends; the bound only keeps a slow input short.
    for (int i = 0; i < 100000 && player.IsPlaying(); ++i) driver->ReturnNext();
  }
  return 0;
}
