// MusicModule: play, repeat and stop with a fake audio library and a fake
// MIDI device; the silent path without the library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/util/GameCore.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/music/MusicModule.h"
#include "engine/core/resource/ResourceModule.h"
#include "tests/engine_core/TempDir.h"
#include "tests/engine_music/FakeAudioLibrary.h"
#include "tests/engine_music/FakeMidiDriver.h"

namespace {
// Stands in for the object module: collects the completion events posted
// to it (message 1019 with a heap record) and frees them.
class EventSink : public Module {
 public:
  int32_t Init() override { return 1; }
  int32_t Shutdown() override { return 1; }
  int32_t OnTick() override {
    ProcessQueue();
    return 1;
  }
  int32_t GetID() const override { return kObjectModuleId; }
  const char* GetName() const override { return "ObjectModule"; }
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord) override {
    // wparam carries the address of a record made on the heap, and whoever receives the message
    // owns it. The record is copied into events before the delete, so tests can look at it later.
    if (msg == kMsgDeliverHeapEvent) {
      auto* e = reinterpret_cast<EventRecord*>(wparam);
      events.push_back(*e);
      delete e;
    }
    return kMessageHandled;
  }
  std::vector<EventRecord> events;
};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
}  // namespace

// SetUp builds the core, the resource module, the sink and four named resources, but not the music
// module. A test calls LoadMusic itself, so it can first change the fake library, for example its
// missingFunction or initResult.
class MusicTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the folder is let go after the core below and the
  // modules in it are gone.
  TestFolderGuard folder_;

  void SetUp() override {
    dir = folder_.Hold(MakeTestDir("music"));
    SetAppDir(dir.c_str());
    // Just the address of this int matters; it stands in for a window handle, and a test checks
    // that the same address reaches the library's Init.
    core.SetWindow(&window);
    windowHandle = &window;
    // The resource module goes in before the music module, whose Init fails without it.
    res = new ResourceModule;
    ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(res, 1, 1));
    sink = new EventSink;
    ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(sink, 1, 0));
    // The tests ask for this sound as sounds\Hit.wav, Hit and snd/Hit.wav and reach the same one,
    // so folder and extension do not count in a lookup. Its 15 bytes are the length seen later in
    // the StreamCreateFile call.
    AddResource("snd/Hit.wav", Bytes("RIFF wave bytes"));
    AddResource("Boom.ogg", Bytes("OggS bytes"));
    // The fake library refuses to make a stream of these bytes, though the resource itself is
    // found.
    AddResource("Broken.wav", Bytes("BAD bytes"));
    AddResource("Song.mid", GoldenSongFile().Build());
  }
  void AddResource(const char* name, const std::vector<uint8_t>& bytes) {
    // The copy is not freed here: it is handed over to the resource module.
    auto* copy = new uint8_t[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), copy);
    NameKey key;
    res->AddMemory(&key, name, copy, uint32_t(bytes.size()));
  }
  // Loads the module; with the library when present is true.
  void LoadMusic(bool present = true) {
    audio.present = present;
    auto loader = std::make_unique<FakeAudioLoader>(&audio);
    // The factory runs when the module needs a MIDI player, not at load. The player owns the
    // driver, so midiDriver is a bare pointer to be used just while that player lives.
    music = new MusicModule(std::move(loader), [this] {
      auto d = std::make_unique<FakeMidiDriver>(&midiLog);
      midiDriver = d.get();
      return std::unique_ptr<MidiStreamDriver>(std::move(d));
    });
    ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(music, 1, 0));
  }
  // Runs the object module so the posted events arrive.
  void Deliver() { core.TickModule(sink, now += 1000); }
  // Walks the linked play records. Two plays of one sound share a stream but count as 2 here,
  // while GetLoadedCount stays at 1.
  size_t PlayingCount() const {
    size_t n = 0;
    for (const SoundPlayRecord* r = music->GetPlaying(); r; r = r->next) ++n;
    return n;
  }
  // Ends the MIDI song as the device would: both buffers come back.
  void EndMidiSong() {
    // This loop ends because the module counts repeats itself and plays the song once per pass. A
    // song looping inside the player would queue its buffers again without end.
    while (midiDriver->ReturnNext()) {
    }
  }

  // The fakes outlive the core, which unloads the modules that call them.
  FakeAudio audio;
  FakeMidiLog midiLog;
  int window = 0;
  std::string dir;
  GameCore core;
  void* windowHandle = nullptr;
  ResourceModule* res = nullptr;
  EventSink* sink = nullptr;
  MusicModule* music = nullptr;
  FakeMidiDriver* midiDriver = nullptr;
  uint32_t now = 0;
};

TEST_F(MusicTest, InitStartsTheLibraryAndLooksUpEveryName) {
  LoadMusic();
  EXPECT_TRUE(music->HasLibrary());
  ASSERT_EQ(kAudioLibraryNameCount, int(audio.lookedUp.size()));
  EXPECT_EQ("BASS_GetVersion", audio.lookedUp.front());
  EXPECT_EQ("BASS_Free", audio.lookedUp.back());
  // The whole list is compared, so an extra call or another order fails. In BASS_Init, -1 picks
  // the default device and 44100 is the sample rate.
  EXPECT_EQ((std::vector<std::string>{"Init -1 44100 0 noguid", "Start", "GetVolume"}), audio.calls);
  EXPECT_EQ(windowHandle, audio.initWindow);
  EXPECT_FLOAT_EQ(0.5f, music->GetVolume());
  EXPECT_EQ(100u, music->GetInterval());
  EXPECT_EQ(8096u, music->GetMaxQueue());
  EXPECT_EQ(1, music->OnMessage(1234, 0, 0));
  music->SetVolume(0.25f);
  EXPECT_FLOAT_EQ(0.25f, audio.volume);
}

TEST_F(MusicTest, PlayRepeatsThenPostsItsCompletion) {
  LoadMusic();
  const uint32_t h = music->PlaySound("sounds\\Hit.wav", 1, nullptr);
  EXPECT_EQ(100u, h);
  EXPECT_EQ(1u, audio.Count("StreamCreateFile 1 0 15 0"));
  EXPECT_EQ(1u, audio.Count("ChannelPlay 100 0"));
  EXPECT_EQ(1u, music->GetLoadedCount());
  // The same sound again: a second record over the same stream.
  const EventRecord done = MakeEventRecord(7, 4242, 1, 2);
  // The handle is 100 again because the loaded stream is reused; the repeat count and the
  // completion event belong to the record, not to the stream.
  EXPECT_EQ(100u, music->PlaySound("Hit", 2, &done));
  EXPECT_EQ(1u, audio.Count("StreamCreateFile"));
  EXPECT_EQ(2u, PlayingCount());
  music->OnTick();  // still playing
  EXPECT_EQ(2u, PlayingCount());
  // Both records watch stream 100, so its end counts as one finished pass for each: the first goes
  // from 1 to 0 and leaves, the second from 2 to 1 and starts the stream again, from the beginning
  // as the last argument 1 of ChannelPlay says.
  audio.active[100] = 0;
  music->OnTick();  // the first is done; the second restarts with one repeat left
  EXPECT_EQ(1u, audio.Count("ChannelPlay 100 1"));
  ASSERT_EQ(1u, PlayingCount());
  EXPECT_EQ(1, music->GetPlaying()->repeats);
  Deliver();
  EXPECT_TRUE(sink->events.empty());  // the first had no event (code 0)
  audio.active[100] = 0;
  music->OnTick();
  EXPECT_EQ(0u, PlayingCount());
  Deliver();
  ASSERT_EQ(1u, sink->events.size());
  EXPECT_EQ(7u, sink->events[0].target);
  EXPECT_EQ(4242u, sink->events[0].code);
  EXPECT_EQ(2, sink->events[0].data);
}

// Zero stands for endless play: five ended passes give five restarts and the record stays, where a
// count of 1 would have left after the first pass.
TEST_F(MusicTest, RepeatCountZeroPlaysWithoutEnd) {
  LoadMusic();
  music->PlaySound("Boom", 0, nullptr);
  for (int i = 0; i < 5; ++i) {
    audio.active[100] = 0;
    music->OnTick();
  }
  EXPECT_EQ(1u, PlayingCount());
  EXPECT_EQ(5u, audio.Count("ChannelPlay 100 1"));
}

TEST_F(MusicTest, StopPauseAndStopAll) {
  LoadMusic();
  const EventRecord e1 = MakeEventRecord(1, 11);
  const EventRecord e2 = MakeEventRecord(2, 22);
  const uint32_t hit = music->PlaySound("Hit", 3, &e1);
  const uint32_t boom = music->PlaySound("Boom", 3, &e2);
  music->Pause(hit);
  EXPECT_EQ(1u, audio.Count("ChannelPause 100"));
  // Resumes without a restart: the 0 keeps the position. The count of 2 takes in the first start
  // by PlaySound.
  music->Play(hit, 0);
  EXPECT_EQ(2u, audio.Count("ChannelPlay 100 0"));
  music->Stop(hit);
  EXPECT_EQ(1u, audio.Count("ChannelStop 100"));
  EXPECT_EQ(1u, PlayingCount());
  music->Stop(555);  // no record: the library is still told
  EXPECT_EQ(1u, audio.Count("ChannelStop 555"));
  music->StopAll();
  EXPECT_EQ(0u, PlayingCount());
  EXPECT_EQ(1u, audio.Count("ChannelStop " + std::to_string(boom)));
  Deliver();
  // A stopped sound posts its completion just like one that ran out, even with repeats left, and
  // the events come in the order of the stops.
  ASSERT_EQ(2u, sink->events.size());
  EXPECT_EQ(11u, sink->events[0].code);
  EXPECT_EQ(22u, sink->events[1].code);
}

TEST_F(MusicTest, AStreamThatFailsIsNotTakenForMidi) {
  LoadMusic();
  // The resource exists but the library gives no stream for it. The module must then give up,
  // leaving no record, no loaded entry and no MIDI player, rather than try the bytes as a song.
  EXPECT_EQ(0u, music->PlaySound("Broken", 1, nullptr));
  EXPECT_EQ(0u, PlayingCount());
  EXPECT_EQ(0u, music->GetLoadedCount());
  EXPECT_EQ(nullptr, music->GetMidiPlayer());
  EXPECT_EQ(0u, music->PlaySound("NotThere", 1, nullptr));
  EXPECT_NE(std::string::npos, ReadText(dir + GameLogFileName()).find("cannot be played"));
}

TEST_F(MusicTest, MidiRepeatsAndStopsForGood) {
  LoadMusic();
  const EventRecord done = MakeEventRecord(3, 33);
  // A MIDI song returns 0, the same value as a failed play, so success shows in GetMidiPlayer and
  // the play record. IsActive, Play, Pause and Stop then reach the song through handle 0.
  EXPECT_EQ(0u, music->PlaySound("Song", 3, &done));
  ASSERT_NE(nullptr, music->GetMidiPlayer());
  EXPECT_EQ(1u, PlayingCount());
  EXPECT_EQ(1u, music->IsActive(0));
  EndMidiSong();
  music->OnTick();  // the song ended: restarted with two repeats left
  EXPECT_EQ(1u, PlayingCount());
  EXPECT_EQ(2, music->GetPlaying()->repeats);
  EXPECT_EQ(1u, music->IsActive(0));
  // Stop ends it whatever repeats are left; the next pass does not restart it.
  const size_t restarts = midiLog.Count("Restart");
  music->Stop(0);
  EXPECT_EQ(0u, PlayingCount());
  music->OnTick();
  EXPECT_EQ(restarts, midiLog.Count("Restart"));
  EXPECT_EQ(0u, music->IsActive(0));
  Deliver();
  // One event for the whole play: the restart after the first pass posted nothing.
  ASSERT_EQ(1u, sink->events.size());
  EXPECT_EQ(33u, sink->events[0].code);
}

TEST_F(MusicTest, UnloadingAnUnknownNameDropsTheMidiPlayerAndItsRecord) {
  LoadMusic();
  music->PlaySound("Song", 0, nullptr);
  ASSERT_NE(nullptr, music->GetMidiPlayer());
  // A name with no loaded stream leads to the MIDI player, whatever song it holds. The endless
  // play record has to go with it, or the next OnTick would use the deleted player.
  music->UnloadSound("NeverLoaded");
  EXPECT_EQ(nullptr, music->GetMidiPlayer());
  EXPECT_EQ(0u, PlayingCount());
  // Nothing reaches a deleted player (ASan would tell).
  music->OnTick();
  music->Play(0, 1);
  music->Pause(0);
  music->Stop(0);
  EXPECT_EQ(0u, music->IsActive(0));
}

TEST_F(MusicTest, UnloadFreesTheStreamAndItsRecords) {
  LoadMusic();
  // With an endless count the record would never leave by itself, so it is the unload that must
  // remove it. Otherwise OnTick would ask the library about a stream already freed, which the last
  // check rules out.
  music->PlaySound("Hit", 0, nullptr);
  music->UnloadSound("snd/Hit.wav");
  EXPECT_EQ(1u, audio.Count("StreamFree 100"));
  EXPECT_EQ(0u, PlayingCount());
  EXPECT_EQ(0u, music->GetLoadedCount());
  music->OnTick();
  EXPECT_EQ(0u, audio.Count("ChannelIsActive 100"));
}

TEST_F(MusicTest, SilentIgnoresPlayAndUnload) {
  LoadMusic();
  music->SetSilent(1);
  EXPECT_EQ(0u, music->PlaySound("Hit", 1, nullptr));
  // The return value tells nothing here, as a song gives 0 either way; the missing player shows
  // that the call was ignored.
  music->PlaySound("Song", 1, nullptr);
  EXPECT_EQ(nullptr, music->GetMidiPlayer());
  music->SetSilent(0);
  music->PlaySound("Song", 1, nullptr);
  music->SetSilent(1);
  // Without silence this unknown name would drop the MIDI player. Here the player has to survive,
  // since the unload is ignored too.
  music->UnloadSound("Other");
  EXPECT_NE(nullptr, music->GetMidiPlayer());
}

TEST_F(MusicTest, WithoutTheLibrarySampledSoundIsSilentAndMidiPlays) {
  LoadMusic(false);
  EXPECT_FALSE(music->HasLibrary());
  EXPECT_NE(nullptr, core.GetModule(kMusicModuleId));
  EXPECT_EQ(0u, music->PlaySound("Hit", 1, nullptr));
  EXPECT_TRUE(audio.calls.empty());
  music->PlaySound("Song", 1, nullptr);
  ASSERT_NE(nullptr, music->GetMidiPlayer());
  EXPECT_EQ(1u, music->IsActive(0));
  EXPECT_EQ(1u, PlayingCount());
  EndMidiSong();
  music->OnTick();
  EXPECT_EQ(0u, PlayingCount());
  EXPECT_NE(std::string::npos, ReadText(dir + GameLogFileName()).find("bass.dll"));
  core.UnloadModule(kMusicModuleId);
  // Unloading the module must not call Stop or Free on a library that never started.
  EXPECT_TRUE(audio.calls.empty());
}

TEST_F(MusicTest, ALibraryThatCannotServeIsLeftAlone) {
  audio.missingFunction = true;
  LoadMusic();
  EXPECT_FALSE(music->HasLibrary());
  // One name that cannot be looked up is enough to give up the library, and it is unloaded again
  // at once rather than kept half usable.
  EXPECT_FALSE(audio.loaded);
  core.UnloadModule(kMusicModuleId);
  audio.missingFunction = false;
  audio.initResult = 0;  // no output device
  audio.calls.clear();
  LoadMusic();
  EXPECT_FALSE(music->HasLibrary());
  EXPECT_EQ(0u, music->PlaySound("Hit", 1, nullptr));
}

TEST_F(MusicTest, ShutdownStopsAndFreesTheLibrary) {
  LoadMusic();
  music->PlaySound("Hit", 1, nullptr);
  // Clears the calls made by loading and playing, so the counts below come from the unload alone.
  audio.calls.clear();
  EXPECT_EQ(LUMENVAR_RETURN_OK, core.UnloadModule(kMusicModuleId));
  EXPECT_EQ(1u, audio.Count("Stop"));
  EXPECT_EQ(1u, audio.Count("Free"));
  EXPECT_EQ(1u, audio.Count("Unload"));
  // The stream still playing at shutdown has been freed as well.
  EXPECT_TRUE(audio.live.empty());
}

TEST(MusicModuleInit, FailsWithoutTheResourceModule) {
  GameCore core;
  FakeAudio audio;
  EXPECT_EQ(LUMENVAR_RETURN_MODULE_INITIAL_FAILD,
            core.LoadModule(new MusicModule(std::make_unique<FakeAudioLoader>(&audio)), 1, 0));
}
