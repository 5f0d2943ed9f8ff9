// Painting a frame of 200 half-transparent pictures into a 1024 x 768 back
// buffer through the memory back end (restore, draw, copy forward), against
// a memcpy of the same buffer as the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <vector>

#include "bench/BaselineTiming.h"
#include "engine/core/paint/MemoryPaintModule.h"

namespace {

// Builds each frame by hand and passes it straight to the paint module, with no core, clock or
// object module running. Scene owns what the frames point to, from the pixels through the record
// and handles to the pool of draw records, so it must outlive each DrawFrame call. The baseline
// copies a buffer of the same 1024 x 768 x 4 = 3,145,728 bytes.
constexpr int32_t kWidth = 1024, kHeight = 768;
constexpr int kPictures = 200;
constexpr int32_t kSide = 64;

struct Scene {
  Scene() {
    // The top byte 0x80 is an alpha of 128 out of 255, so the pictures need blending and not a
    // plain copy.
    pixels.assign(size_t(kSide) * kSide, 0x80336699u);
    record.serial = 2;
    record.frameWidth = record.frameHeight = kSide;
    record.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    record.dataSize = uint32_t(pixels.size() * 4);
    record.flags = LUMENVAR_IMAGE_ALPHA;
    ImageInfo info;
    info.serial = 2;
    info.record = &record;
    info.width = info.height = kSide;
    info.tint = kImageNoTint;
    // Sized once, here: MakeFrame stores the addresses of these elements, which a later resize
    // could leave dangling.
    handles.resize(kPictures);
    for (auto& h : handles) h.SetAttributes(info);
    pool.Init(sizeof(DrawRecord), kPictures);
    paint.Resize(kWidth, kHeight);
    paint.FillBackground(0x404040);
  }
  // A frame that redraws the whole buffer with every picture.
  FrameRecord* MakeFrame() {
    FrameRecord* f = new FrameRecord();
    f->viewX = kWidth / 2;
    f->viewY = kHeight / 2;
    f->pool = &pool;
    f->dirtyRects = new EngineRect[1];
    f->dirtyRects[0] = MakeRect(0, 0, kWidth, kHeight);
    f->dirtyCount = 1;
    // Holds the address of the link to fill next, so records join in index order with no special
    // case for the first.
    DrawRecord** tail = &f->first;
    for (int i = 0; i < kPictures; ++i) {
      DrawRecord* d = new (pool.Alloc(sizeof(DrawRecord))) DrawRecord();
      // 97 shares no factor with 1024, nor 53 with 768, so no two pictures share an x or a y;
      // picture 11 wraps to x = 1067 - 1024 = 43, with y = 583.
      d->state.x = double((i * 97) % kWidth);
      d->state.y = double((i * 53) % kHeight);
      d->state.width = d->state.height = kSide;
      d->state.alpha = 1.0;
      d->image = &handles[size_t(i)];
      d->next = nullptr;
      *tail = d;
      tail = &d->next;
    }
    return f;
  }

  std::vector<uint32_t> pixels;
  ImageRecord record;
  std::vector<CImageFrameHandle> handles;
  MemoryPool pool;
  MemoryPaintModule paint;
};

double BackBufferMemcpyNanos() {
  std::vector<uint32_t> from(size_t(kWidth) * kHeight, 0x404040u), to(from.size());
  return MedianNanos([&] {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }, 101);
}

// Printed beside: the frame's time over a memcpy of the back buffer.
void BM_PaintFrame200AlphaPictures(benchmark::State& state) {
  const double baseline = BackBufferMemcpyNanos();
  Scene scene;
  // Started after the baseline and the scene set-up, so neither counts; building the frame inside
  // the loop does.
  const LoopClock clock;
  for (auto _ : state) {
    scene.paint.DrawFrame(scene.MakeFrame());
    benchmark::DoNotOptimize(scene.paint.GetPresent()[1000]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPictures);
  state.counters["x_memcpy"] = clock.NanosPerIteration(state) / baseline;
}
BENCHMARK(BM_PaintFrame200AlphaPictures)->Unit(benchmark::kMillisecond);

void BM_BaselineMemcpyBackBuffer(benchmark::State& state) {
  std::vector<uint32_t> from(size_t(kWidth) * kHeight, 0x404040u), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * 4));
}
BENCHMARK(BM_BaselineMemcpyBackBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
