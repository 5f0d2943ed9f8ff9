// The run-time audio library stand-in, loaded by name as the client loads
// it, makes a stream of every generated sound (Ogg Vorbis from the packs)
// and of the program's wave prompts, and the MusicModule plays the packed
// sounds by name.
#include <gtest/gtest.h>

#include "engine/core/util/GameCore.h"
#include "engine/core/music/MusicModule.h"
#include "engine/core/music/MusicModuleLibrary.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/resource/ResourceModule.h"
#include "tests/skin/SkinManifest.h"

TEST(SkinAudio, TheStandInMakesAStreamOfEveryGeneratedSound) {
  auto loader = MakeSystemAudioLoader();
  ASSERT_TRUE(loader && loader->Load()) << "bass.dll next to the test program";
  AudioLibraryApi api;
  ASSERT_TRUE(BindAudioLibrary(*loader, &api));
  api.init(-1, 44100, 0, nullptr, nullptr);  // Wine here may have no output device
  GameCore core;
  auto* res = new ResourceModule;
  ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(res, 1, 1));
  ASSERT_GT(res->LoadPackFile((SkinProgramDir() + "skins/hw_sound.kjr").c_str()), 0);
  int streams = 0;
  for (const SkinRow& r : ReadSkinManifest(SkinManifestPath())) {
    if (r.kind != "sound" && r.kind != "voice") continue;
    const NameKey key = MakeNameKey((r.name + ".sound").c_str());
    ResourceEntry* e = res->GetEntry(key);
    ASSERT_NE(nullptr, e) << r.name;
    const uint32_t stream = api.streamCreateFile(1, e->data, 0, e->size, 0);
    EXPECT_NE(0u, stream) << r.name;
    if (stream) {
      ++streams;
      EXPECT_TRUE(api.streamFree(stream));
    }
    res->ReleaseData(key);
  }
  EXPECT_GT(streams, 80);
  for (const char* wave : {SKIN_PROGRAM_WAVE_FIRST, SKIN_PROGRAM_WAVE_LAST}) {
    const std::vector<uint8_t> bytes = ReadBytes(wave);
    ASSERT_FALSE(bytes.empty()) << wave;
    const uint32_t stream = api.streamCreateFile(1, bytes.data(), 0, bytes.size(), 0);
    EXPECT_NE(0u, stream) << wave;
    api.streamFree(stream);
  }
  api.free();
  loader->Unload();
}

TEST(SkinAudio, TheMusicModulePlaysPackedSoundsByTheNamesTheClientUses) {
  GameCore core;
  auto* res = new ResourceModule;
  ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(res, 1, 1));
  ASSERT_GT(res->LoadPackFile((SkinProgramDir() + "skins/hw_sound.kjr").c_str()), 0);
  auto* music = new MusicModule();
  ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(music, 1, 0));
  // The client asks with the file name it knows; directory and extension
  // go. Without an output device (as in CI's Wine) sampled sound is off.
  for (const char* name : {"Snd_Throw", "snd_score.mp3", "man_hw_不要.ogg", "woman_hw_炸弹.ogg"}) {
    const uint32_t channel = music->PlaySound(name, 1, nullptr);
    if (music->HasLibrary()) {
      EXPECT_NE(0u, channel) << name;
    } else {
      EXPECT_EQ(0u, channel) << name;
    }
  }
  for (int i = 0; i < 3; ++i) music->OnTick();
  music->StopAll();
  EXPECT_EQ(LUMENVAR_RETURN_OK, core.UnloadModule(kMusicModuleId));
}
