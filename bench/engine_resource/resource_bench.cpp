// Pack indexing (no data read), lookups through the NameKey map, and MIDI
// conversion of a whole song into stream buffers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/util/FileUtil.h"
#include "engine/core/music/MidiStreamPlayer.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/core/resource/ResourcePackWriter.h"
#include "engine/core/resource/ResourceKind.h"
#include "tests/engine_music/FakeMidiDriver.h"

namespace {
// Times operations on generated data: packs from MakePack for the loading and lookup benchmarks,
// and a two-track song for the MIDI one. The loading and MIDI loops build a new module or player
// in each pass, so that cost is in their figures, while the lookup loop shares one loaded module.
// Entries are named res0.imge, res1.imge and so on, each filled with its index modulo 256.
std::vector<uint8_t> MakePack(int n, size_t bytes) {
  ResourcePackWriter w;
  for (int i = 0; i < n; ++i) {
    w.Add("res" + std::to_string(i) + ".imge", NameHash(".png"), std::vector<uint8_t>(bytes, uint8_t(i)));
  }
  return w.Build();
}

void BM_LoadPackMemory(benchmark::State& state) {
  const auto pack = MakePack(int(state.range(0)), 256);
  for (auto _ : state) {
    ResourceModule m;
    benchmark::DoNotOptimize(m.LoadPackMemory(pack.data(), uint32_t(pack.size())));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadPackMemory)->Arg(100)->Arg(1000);

void BM_LoadPackFileIndexOnly(benchmark::State& state) {
  // At 4096 bytes an entry, 1000 entries carry 4,096,000 bytes of data, so reading it all would
  // show in the figure.
  const auto pack = MakePack(int(state.range(0)), 4096);
  const std::string path = "/tmp/engine_resource_bench.kjr";
  WriteWholeFile(path.c_str(), pack.data(), uint32_t(pack.size()));
  for (auto _ : state) {
    ResourceModule m;
    benchmark::DoNotOptimize(m.LoadPackFile(path.c_str()));
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadPackFileIndexOnly)->Arg(100)->Arg(1000);

void BM_LookupEntry(benchmark::State& state) {
  const auto pack = MakePack(1000, 64);
  ResourceModule m;
  m.LoadPackMemory(pack.data(), uint32_t(pack.size()));
  std::vector<NameKey> keys;
  // 7 shares no factor with 1000, so each name occurs once but out of pack order: 0, 7, 14, and
  // 1001 % 1000 = 1 at i = 143. Making the keys here keeps that work out of the timed loop.
  for (int i = 0; i < 1000; ++i) keys.push_back(MakeNameKey(("res" + std::to_string(i * 7 % 1000) + ".imge").c_str()));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.GetEntry(keys[i++ % keys.size()]));
  }
}
BENCHMARK(BM_LookupEntry);

void BM_MidiConvertSong(benchmark::State& state) {
  MidiFileBuilder b;
  std::vector<uint8_t> t = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  for (int i = 0; i < 2000; ++i) {
    t.insert(t.end(), {0x08, 0x90, uint8_t(40 + i % 40), 0x50, 0x08, 0x80, uint8_t(40 + i % 40), 0x00});
  }
  t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
  b.tracks = {t, t};
  const auto song = b.Build();
  for (auto _ : state) {
    FakeMidiLog log;
    auto d = std::make_unique<FakeMidiDriver>(&log);
    // Taken before the move, since d is null afterwards and the loop below still has to drive the
    // player's driver.
    FakeMidiDriver* driver = d.get();
    MidiStreamPlayer player(std::move(d));
    player.Open(CopyBytes(song), uint32_t(song.size()), nullptr);
    player.Play(0);
    while (player.IsPlaying()) driver->ReturnNext();
  }
  // 2 tracks x 2000 notes x 2 events (on and off) = 8000; the tempo and end-of-track events are
  // not counted.
  state.SetItemsProcessed(state.iterations() * 8000);  // events converted
}
BENCHMARK(BM_MidiConvertSong);
}  // namespace
BENCHMARK_MAIN();
