// A 20 000-record hand with an 8 KB snapshot every hundredth record, played
// by the replay board with a dispatcher that only counts: loading the file,
// a jump to the middle and a step back from the end (every record but the
// last replayed). Each prints its ratio to a plain inflate of the body
// (x_inflate) and to a bare scan of the record heads (x_scan), timed in the
// same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BaselineTiming.h"
#include "app/CGameClient.h"
#include "app/CGameTableEvents.h"
#include "client/ClientPlatform.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/util/CompressBuffer.h"
#include "engine/core/util/EngineDesktop.h"
#include "engine/core/util/GameCore.h"
#include "table/dialogs/replay/CReplayRecorder.h"
#include "table/dialogs/replay/ReplayPlatform.h"

namespace {

// With one snapshot per hundred records this gives 200 snapshots and 19,800 small records. The
// step-back benchmark also uses it as the index just past the last record, so the file and that
// seek must keep sharing it.
constexpr int kRecords = 20000;

// Time moves only when it is read: the first TickMs call returns 7, the second 14. With LocalNow
// fixed as well, the generated file does not depend on how fast the machine runs.
class StepClock : public IReplayClock {
 public:
  uint32_t tick = 0;
  uint32_t TickMs() override { return tick += 7; }
  ReplayLocalTime LocalNow() override { return {20240305, 90703}; }
};

// The replay is built on the first call and kept for the life of the process. Callers get a
// reference to the same bytes, so the baselines and the benchmarks measure one identical file, and
// calling this inside a timed loop costs next to nothing after the first time.
const std::vector<uint8_t>& File() {
  static const std::vector<uint8_t> file = [] {
    StepClock clock;
    ReplayWriter w(ReplayVariant::kNormal, &clock);
    ReplayIdentity id;
    id.productName = "hwmb";
    id.versionMajor = 2;
    w.Begin(id);
    ReplayTableBlock t{};
    // The four here matches the four seat blocks appended below; change both together.
    t.seatCount = 4;
    w.AppendBlock(&t, sizeof t);
    ReplaySeatBlock s{};
    for (int i = 0; i < 4; ++i) w.AppendBlock(&s, sizeof s);
    std::vector<uint8_t> snapshot(8192);
    // The bytes vary so that the snapshot is not one long run of equal values: index 10 gives 310
    // + 1 = 311, stored as 55.
    for (size_t i = 0; i < snapshot.size(); ++i) snapshot[i] = static_cast<uint8_t>(i * 31 + i / 7);
    uint8_t small[48] = {};
    for (int i = 0; i < kRecords; ++i) {
      // The low byte of the index makes neighbouring small records differ; record 301 stores 45.
      // The other 47 bytes stay zero.
      small[0] = static_cast<uint8_t>(i);
      if (i % 100 == 0) {
        w.AddRecord(211160, snapshot.data(), static_cast<int32_t>(snapshot.size()));
      } else {
        w.AddRecord(229500, small, sizeof small);
      }
    }
    std::vector<uint8_t> out;
    w.Finish(true, &out);
    return out;
  }();
  return file;
}

// Settings reads hand back the caller's fallback and writes report success without storing, so the
// client runs on its defaults and touches no settings file. The string fallback must not be null,
// since it becomes a std::string.
class NullPlatform : public IClientPlatform {
 public:
  uint32_t TickCount() override { return 0; }
  std::string ReadIniString(const std::string&, const char*, const char*, const char* fallback,
                            size_t) override {
    return fallback;
  }
  int32_t ReadIniInt(const std::string&, const char*, const char*, int32_t fallback) override { return fallback; }
  bool WriteIniString(const std::string&, const char*, const char*, const char*) override { return true; }
  bool EthernetAddresses(std::vector<std::vector<uint8_t>>*) override { return false; }
  std::string SystemDirectory() override { return std::string(); }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
};

// Type and content of a record are ignored, so the time measured is the board's own work and not
// that of game handlers. Benchmarks read count, and may reset it, to report how many records were
// sent.
class CountingHandler : public CGameTableEvents {
 public:
  using CGameTableEvents::CGameTableEvents;
  void Dispatch(int32_t, const uint8_t*, size_t length) override {
    ++count;
    bytes += length;
  }
  int64_t count = 0;
  int64_t bytes = 0;
};

// Overriding GetNotifyHandler puts the counting handler in place of the client's own. The product
// name is the one File() writes into the replay's identity.
class BenchApp : public CGameClient {
 public:
  explicit BenchApp(IClientPlatform& p) : CGameClient(p), handler(this) { SetProductName("hwmb"); }
  CGameTableEvents* GetNotifyHandler() override { return &handler; }
  CountingHandler handler;
};

// The board gets a stepping clock here too, so its time advances per reading and not with real
// time. No file is chosen and nothing is uploaded.
class BenchReplayPlatform : public ReplayPlatform {
 public:
  IReplayClock& Clock() override { return clock; }
  bool ChooseReplayFile(const std::string&, std::string*) override { return false; }
  void UploadMatchReplay(const std::string&) override {}
  StepClock clock;
};

// A core with its object module only: the board plays without a panel.
struct BenchScene {
  // The app keeps to a platform that must already exist, so platform has to stay declared before
  // app. The board in turn receives pointers to app and replay, which must outlive it.
  BenchScene() : app(platform) {
    core = std::make_unique<GameCore>(std::make_unique<ManualEngineClock>());
    objects = new ObjectModule();
    core->LoadModule(objects, 1, 0);
    board = new CReplayRecorder(&app, &replay);
    objects->AddObject(board, nullptr);
  }
  // The core is torn down first, while the app and the replay platform that the board points to
  // are still alive.
  ~BenchScene() { core.reset(); }
  NullPlatform platform;
  BenchApp app;
  BenchReplayPlatform replay;
  std::unique_ptr<GameCore> core;
  ObjectModule* objects = nullptr;
  CReplayRecorder* board = nullptr;
};

struct Baselines {
  double inflate = 0;
  double scan = 0;
};

// Measured once, on first use, and cached in nanoseconds. Benchmarks call it before making their
// LoopClock so that this slow first call stays out of their loops.
const Baselines& GetBaselines() {
  static const Baselines b = [] {
    Baselines out;
    const auto& f = File();
    int32_t bodySize = 0;
    std::memcpy(&bodySize, f.data() + offsetof(ReplayHeader, bodySize), 4);
    out.inflate = MedianNanos([&] {
      // The size is passed by pointer, so it is set afresh for each run. The returned buffer
      // belongs to the caller and is freed inside the timed code, which makes allocation part of
      // the baseline.
      uint32_t n = static_cast<uint32_t>(bodySize);
      uint8_t* body = UncompressBuffer(&n, f.data() + sizeof(ReplayHeader),
                                       static_cast<uint32_t>(f.size() - sizeof(ReplayHeader)));
      benchmark::DoNotOptimize(body);
      delete[] body;
    });
    ReplayReader r(ReplayVariant::kNormal);
    r.Load(f.data(), static_cast<int64_t>(f.size()), "hwmb");
    const uint8_t* data = r.Stream().GetData();
    const int64_t size = r.Stream().GetSize();
    out.scan = MedianNanos([&] {
      int64_t at = r.RecordsOffset();
      int32_t count = 0;
      // A record is a 12-byte head, with the payload length at offset 8, followed by the payload.
      // A 48-byte record moves the offset by 60 and a snapshot by 8204; the walk stops when no
      // whole head is left.
      while (at + 12 <= size) {
        int32_t len = 0;
        std::memcpy(&len, data + at + 8, 4);
        at += 12 + len;
        ++count;
      }
      benchmark::DoNotOptimize(count);
    });
    return out;
  }();
  return b;
}

// A loop of 6 ms per iteration against a 3 ms inflate reports x_inflate as 2.
void Ratios(benchmark::State& state, const LoopClock& clock) {
  const double each = clock.NanosPerIteration(state);
  state.counters["x_inflate"] = each / GetBaselines().inflate;
  state.counters["x_scan"] = each / GetBaselines().scan;
}

void BM_Load(benchmark::State& state) {
  BenchScene scene;
  GetBaselines();
  const LoopClock clock;
  // The same board loads the file again in each iteration, so from the second on the time includes
  // replacing the replay already loaded.
  for (auto _ : state) benchmark::DoNotOptimize(scene.board->LoadReplay(File().data(), int64_t(File().size())));
  Ratios(state, clock);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_SeekToTimeMiddle(benchmark::State& state) {
  BenchScene scene;
  scene.board->LoadReplay(File().data(), int64_t(File().size()));
  const int32_t middle = scene.board->Reader().LastRecordTime() / 2;
  GetBaselines();
  const LoopClock clock;
  for (auto _ : state) {
    // Without this the second iteration would start at the middle already and have nothing to
    // play. The rewind is part of the measured time.
    scene.board->SeekToIndex(0);  // back to the first record
    scene.board->SeekToTime(middle);
  }
  Ratios(state, clock);
  // The handler's count adds up over the whole run here, hence the division by the iterations.
  state.counters["dispatched"] = double(scene.app.handler.count) / double(state.iterations());
}
BENCHMARK(BM_SeekToTimeMiddle)->Unit(benchmark::kMillisecond);

void BM_PreviousStepFromEnd(benchmark::State& state) {
  BenchScene scene;
  scene.board->LoadReplay(File().data(), int64_t(File().size()));
  GetBaselines();
  const LoopClock clock;
  for (auto _ : state) {
    state.PauseTiming();
    // Each step back moves the position, so the board is returned to the end first, with the
    // library's timer paused.
    scene.board->SeekToIndex(kRecords);  // at the end
    scene.app.handler.count = 0;
    state.ResumeTiming();
    scene.board->PreviousStep();
  }
  Ratios(state, clock);
  // The count is cleared before each step, so this is the last step's number and needs no
  // division.
  state.counters["dispatched"] = double(scene.app.handler.count);
}
BENCHMARK(BM_PreviousStepFromEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
