// MIDI stream player: parsing, conversion into stream buffers, the play and
// stop cycle against a fake device, and refused files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/util/GameLog.h"
#include "engine/core/music/MidiStreamPlayer.h"
#include "tests/engine_core/TempDir.h"
#include "tests/engine_music/FakeMidiDriver.h"

namespace {
class MidiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = std::make_unique<FakeMidiDriver>(&log);
    driver = d.get();
    player = std::make_unique<MidiStreamPlayer>(std::move(d));
  }
  int32_t Open(const MidiFileBuilder& b, void* owner = nullptr) {
    const auto bytes = b.Build();
    return player->Open(CopyBytes(bytes), uint32_t(bytes.size()), owner);
  }
  FakeMidiLog log;
  FakeMidiDriver* driver = nullptr;
  std::unique_ptr<MidiStreamPlayer> player;
};
}  // namespace

TEST_F(MidiTest, GoldenSongFillsTheTwoBuffers) {
  ASSERT_EQ(1, Open(GoldenSongFile()));
  EXPECT_EQ(1u, player->GetFormat());
  EXPECT_EQ(2u, player->GetTrackCount());
  EXPECT_EQ(96u, log.division);
  EXPECT_EQ(500000u, player->GetTempo());
  EXPECT_EQ(0u, player->GetBlocksAllocated());  // the SysEx and text payloads were freed
  ASSERT_EQ(2u, log.queuedEvents.size());
  // Buffer 0 spans 96 x 60000 / 500000 = 11 ticks: the fifth event goes in
  // past the span, the text meta is skipped, the note off waits.
  const std::vector<StreamEvent> first = {
      {0, 0, 0x0107A120u},                // tempo
      {0, 0, 0x000005C0u},                // program change 5
      {10, 0, 0x00643C90u},               // note on 60
      {0, 0, 0x00643E90u},                // note on 62 (running status)
      {20, 0, 0x406407B0u},               // volume, with the callback flag
  };
  EXPECT_EQ(first, log.queuedEvents[0]);
  // The skipped text meta keeps its time: the note off is 10 ticks later.
  const std::vector<StreamEvent> second = {{10, 0, 0x00003C80u}};
  EXPECT_EQ(second, log.queuedEvents[1]);
  EXPECT_EQ(60u, player->GetBuffer(0).bytesRecorded);
  EXPECT_EQ(uint32_t(kMidiStateNormal), player->GetState());
  EXPECT_FALSE(player->IsPlaying());  // open leaves the stream paused
}

TEST_F(MidiTest, NaturalEndStopsOnTheCallersThreadAndRewinds) {
  ASSERT_EQ(1, Open(GoldenSongFile()));
  ASSERT_EQ(1, player->Play(0));
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(driver->ReturnNext());  // refill finds the end of the data
  EXPECT_EQ(uint32_t(kMidiStateEnded), player->GetState());
  EXPECT_TRUE(driver->ReturnNext());
  // The device thread only marks the end; no stop has run yet.
  EXPECT_EQ(0u, log.Count("Close"));
  EXPECT_EQ(uint32_t(kMidiStateStopped), player->GetState());
  EXPECT_FALSE(player->IsPlaying());  // the stop completes here
  EXPECT_EQ(1u, log.Count("Close"));
  EXPECT_EQ(2u, log.Count("Unprepare"));
  EXPECT_EQ(2u, log.Count("Open"));
  // Reopened and rewound: the song is queued again from its start, with the
  // tempo put in front.
  ASSERT_EQ(4u, log.queuedEvents.size());
  EXPECT_EQ(log.queuedEvents[0].front(), log.queuedEvents[2].front());
  EXPECT_EQ(4u, log.Count("Prepare"));  // headers prepared again after the unprepare
  // It plays again.
  EXPECT_EQ(1, player->Play(0));
  EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MidiTest, EmptyTracksEndAtOnce) {
  MidiFileBuilder b;
  b.tracks = {{}, {}};
  ASSERT_EQ(1, Open(b));
  ASSERT_EQ(2u, log.queuedEvents.size());
  EXPECT_TRUE(log.queuedEvents[0].empty());
  EXPECT_TRUE(log.queuedEvents[1].empty());
  ASSERT_EQ(1, player->Play(0));
  driver->ReturnNext();
  driver->ReturnNext();
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MidiTest, LoopingRewindsInsideTheConversion) {
  ASSERT_EQ(1, Open(GoldenSongFile()));
  ASSERT_EQ(1, player->Play(1));
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(driver->ReturnNext());
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(uint32_t(kMidiStateNormal), player->GetState());
  // The song came round again: its first note on shows up once more.
  int noteOns = 0;
  for (const auto& events : log.queuedEvents) {
    for (const StreamEvent& e : events) noteOns += e.word == 0x00643C90u;
  }
  EXPECT_GE(noteOns, 2);
  EXPECT_EQ(1, player->Stop(1));
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MidiTest, StopPauseAndResume) {
  ASSERT_EQ(1, Open(GoldenSongFile()));
  ASSERT_EQ(1, player->Play(0));
  player->Pause();
  EXPECT_TRUE(player->IsPaused());
  EXPECT_EQ(1, player->Play(0));  // resumes
  EXPECT_FALSE(player->IsPaused());
  EXPECT_EQ(2u, log.Count("Restart"));
  EXPECT_EQ(1, player->Stop(1));
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(1u, log.Count("Reset"));
  EXPECT_EQ(2u, log.Count("Open"));  // reopened, ready for the next play
}

TEST_F(MidiTest, StopWithoutReturnedBuffersEndsAfterItsWait) {
  ASSERT_EQ(1, Open(GoldenSongFile()));
  ASSERT_EQ(1, player->Play(0));
  log.returnOnReset = false;
  EXPECT_EQ(1, player->Stop(0));
  EXPECT_EQ(1u, log.Count("Close"));
}

TEST_F(MidiTest, VolumeControllerReachesTheOwner) {
  int owner = 0;
  ASSERT_EQ(1, Open(GoldenSongFile(), &owner));
  EXPECT_EQ(100u, player->GetChannelVolume(0));
  player->OnPositionCallback(0, 4 * kMidiStreamEventBytes);  // the B0 07 64 event
  EXPECT_EQ(78u, player->GetChannelVolume(0));
  ASSERT_EQ(1u, log.ownerPosts.size());
  EXPECT_EQ(78u << 16, log.ownerPosts[0]);
  player->OnPositionCallback(0, 0);     // the tempo event: not a volume change
  player->OnPositionCallback(0, 1020);  // past the buffer: ignored
  EXPECT_EQ(1u, log.ownerPosts.size());
}

TEST_F(MidiTest, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto good = GoldenSongFile().Build();
  auto badLength = good;
  badLength[7] = 7;
  auto notTrack = good;
  notTrack[14] = 'X';
  auto pastEnd = good;
  pastEnd[21] = 0x7F;  // track 0 claims more bytes than the file has
  auto cut = std::vector<uint8_t>(good.begin(), good.begin() + 30);
  MidiFileBuilder truncatedDelta;
  truncatedDelta.tracks = {{0x81}};
  MidiFileBuilder noRunning;
  noRunning.tracks = {{0x00, 0x3C, 0x64}};
  MidiFileBuilder shortTempo;
  shortTempo.tracks = {{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x00, 0xFF, 0x2F, 0x00}};
  MidiFileBuilder zeroTempo;
  zeroTempo.tracks = {{0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0xFF, 0x2F, 0x00}};
  MidiFileBuilder metaPastEnd;
  metaPastEnd.tracks = {{0x00, 0xFF, 0x01, 0x7F, 'x'}};
  MidiFileBuilder sysexHuge;
  sysexHuge.tracks = {{0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F}};
  MidiFileBuilder badStatus;
  badStatus.tracks = {{0x00, 0xF4}};
  const Case cases[] = {
      {"empty", {}},
      {"no MThd", std::vector<uint8_t>(good.begin() + 1, good.end())},
      {"header length not 6", badLength},
      {"chunk is not MTrk", notTrack},
      {"track past the end", pastEnd},
      {"file cut inside a track", cut},
      {"first delta cut short", truncatedDelta.Build()},
      {"running status without a status", noRunning.Build()},
      {"tempo of two bytes", shortTempo.Build()},
      {"tempo of zero", zeroTempo.Build()},
      {"meta past the track end", metaPastEnd.Build()},
      {"SysEx length past the end", sysexHuge.Build()},
      {"unknown system status", badStatus.Build()},
  };
  TestFolderGuard folder(MakeTestDir("midi"));
  const std::string& dir = folder.path();
  SetAppDir(dir.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMidiLog l;
    MidiStreamPlayer p(std::make_unique<FakeMidiDriver>(&l));
    EXPECT_EQ(0, p.Open(CopyBytes(c.bytes), uint32_t(c.bytes.size()), nullptr));
    EXPECT_EQ(0, p.Play(0));
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(0u, p.GetBlocksAllocated());
  }
  // Each refusal left its reason in the day log.
  const std::string log = ReadText(dir + GameLogFileName());
  EXPECT_NE(std::string::npos, log.find("MIDI file refused: no MThd header"));
  EXPECT_NE(std::string::npos, log.find("runs past the end of the file"));
  EXPECT_NE(std::string::npos, log.find("Reference to missing running status."));
  EXPECT_NE(std::string::npos, log.find("Tempo of zero."));
}

TEST_F(MidiTest, NoDeviceMeansNoPlay) {
  log.openResult = 6;
  EXPECT_EQ(0, Open(GoldenSongFile()));
  EXPECT_TRUE(player->HasData());  // the file stays loaded
  EXPECT_EQ(0, player->Play(0));
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(0, player->Stop(1));  // the reopen fails again
  EXPECT_EQ(1, player->Stop(0));
}

TEST_F(MidiTest, DeviceThreadAndCallerThreadShareTheState) {
  // A longer song: 300 notes a tick apart.
  MidiFileBuilder b;
  std::vector<uint8_t> t = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x10, 0x00};
  for (int i = 0; i < 300; ++i) t.insert(t.end(), {0x01, 0x90, uint8_t(40 + i % 40), 0x50});
  t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
  b.tracks = {t};
  ASSERT_EQ(1, Open(b));
  ASSERT_EQ(1, player->Play(0));
  std::atomic<bool> done{false};
  std::thread device([&] {
    while (!done) {
      if (!driver->ReturnNext()) std::this_thread::yield();
    }
  });
  // The device thread may get little time on a busy machine: the song is
  // given time to end, not a number of looks.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (player->IsPlaying() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  done = true;
  device.join();
  EXPECT_FALSE(player->IsPlaying());
  uint32_t notes = 0;
  for (const auto& events : log.queuedEvents) {
    for (const StreamEvent& e : events) notes += (e.word & 0xF0) == 0x90;
  }
  EXPECT_GE(notes, 300u);  // every note went out before the end
}
