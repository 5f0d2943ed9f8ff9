// The audio library stand-in, loaded by name as the MusicModule loads it.
// CI's Wine has no output device: plays may fail, but cleanly, and a
// stream is still made from a WAV and refused for bytes it cannot decode.
#include <gtest/gtest.h>

#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/music/MidiStreamPlayer.h"
#include "engine/core/music/MusicModule.h"
#include "engine/core/music/MusicModuleLibrary.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/resource/ResourceModule.h"
#include "tests/engine_music/WaveFixture.h"

// Drives the real audio library and the system MIDI driver, first through the bound function
// table, then through MusicModule and MidiStreamPlayer. Whether a sound can be played depends on
// the machine, so results that need a device are checked only after the call that shows one is
// there. Making, stopping and freeing streams is checked in either case.
TEST(AudioLibraryStandIn, LoadsByNameAndMakesStreams) {
  auto loader = MakeSystemAudioLoader();
  ASSERT_NE(nullptr, loader);
  ASSERT_TRUE(loader->Load()) << "bass.dll next to the test program";
  for (const char* name : kAudioLibraryNames) EXPECT_NE(nullptr, loader->Find(name)) << name;
  AudioLibraryApi api;
  ASSERT_TRUE(BindAudioLibrary(*loader, &api));
  // Device -1 asks for the default output. Failure is only remembered, because streams must still
  // be made without a device.
  const bool device = api.init(-1, 44100, 0, nullptr, nullptr) != 0;
  EXPECT_TRUE(api.start());
  // 2205 frames at 22050 Hz last a tenth of a second.
  const auto wave = MakeWave(22050, 1, 16, 2205);
  const uint32_t stream = api.streamCreateFile(1, wave.data(), 0, wave.size(), 0);
  ASSERT_NE(0u, stream);
  const std::string junk = "not a sound at all";
  EXPECT_EQ(0u, api.streamCreateFile(1, junk.data(), 0, junk.size(), 0));
  const bool played = api.channelPlay(stream, 0) != 0;
  // A play that was refused must not leave the stream marked as active.
  if (!played) {
    EXPECT_EQ(0u, api.channelIsActive(stream));
  }
  if (played && device) {
    api.channelPause(stream);
    // 3 is the library's state for a paused channel; it can be expected only when the play
    // succeeded on a real device.
    EXPECT_EQ(3u, api.channelIsActive(stream));
  }
  EXPECT_TRUE(api.channelStop(stream));
  EXPECT_TRUE(api.setVolume(0.5f));
  EXPECT_FLOAT_EQ(0.5f, api.getVolume());
  EXPECT_TRUE(api.streamFree(stream));
  // The handle is dead after the first free, so a second one reports failure and the state query
  // below answers 0.
  EXPECT_FALSE(api.streamFree(stream));
  EXPECT_EQ(0u, api.channelIsActive(stream));
  EXPECT_TRUE(api.stop());
  EXPECT_TRUE(api.free());
  loader->Unload();
}

TEST(AudioLibraryStandIn, MusicModulePlaysOrStaysSilentCleanly) {
  GameCore core;
  auto* res = new ResourceModule;
  ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(res, 1, 1));
  const auto wave = MakeWave(22050, 2, 16, 4410);
  auto* bytes = new uint8_t[wave.size()];
  std::copy(wave.begin(), wave.end(), bytes);
  NameKey key;
  // Stored under "Ding.wav" but played below as "Ding", so the module has to find the sound
  // without its extension.
  res->AddMemory(&key, "Ding.wav", bytes, uint32_t(wave.size()));
  auto* music = new MusicModule();
  ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(music, 1, 0));
  const uint32_t channel = music->PlaySound("Ding", 1, nullptr);
  // Without the library no channel number is required, but the ticks, StopAll and unloading below
  // must still work.
  if (music->HasLibrary()) {
    EXPECT_NE(0u, channel);
  }
  for (int i = 0; i < 3; ++i) music->OnTick();
  music->StopAll();
  EXPECT_EQ(nullptr, music->GetPlaying());
  EXPECT_EQ(LUMENVAR_RETURN_OK, core.UnloadModule(kMusicModuleId));
}

// Follows one song through the player whether or not a MIDI device opens. Its track length of 19
// is the sum of its events: 7 bytes of tempo and 4 each for note on, note off and end.
TEST(MidiOverWinMM, PlaysOrFailsCleanlyWithoutADevice) {
  // A short song: tempo, two notes, end.
  const std::vector<uint8_t> song = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
      'M', 'T', 'r', 'k', 0, 0, 0, 19,
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
      0x00, 0x90, 0x3C, 0x40,
      0x10, 0x80, 0x3C, 0x00,
      0x00, 0xFF, 0x2F, 0x00};
  // The player takes ownership of a heap array, so the song is copied out of the vector first.
  auto data = std::make_unique<uint8_t[]>(song.size());
  std::copy(song.begin(), song.end(), data.get());
  MidiStreamPlayer player(MakeSystemMidiDriver());
  const int32_t opened = player.Open(std::move(data), uint32_t(song.size()), nullptr);
  // Checked before the branch: the player holds on to the song data even when opening fails.
  EXPECT_TRUE(player.HasData());
  if (opened) {
    EXPECT_EQ(1, player.Play(0));
    player.Pause();
    player.Resume();
    EXPECT_EQ(1, player.Stop(1));
    EXPECT_FALSE(player.IsPlaying());
  } else {
    // After a failed open, Play must answer 0 rather than start.
    EXPECT_EQ(0, player.Play(0));
  }
}
