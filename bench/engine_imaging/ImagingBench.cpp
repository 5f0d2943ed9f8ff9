// Speed of the blitter and the pps reader against their physical baselines:
// a plain memcpy of the picture's bytes, and zlib's uncompress of the same
// planes that a mode 5 file holds.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BaselineTiming.h"
#include "engine/imaging/PpsCodec.h"
#include "engine/imaging/SoftwareBlitter.h"

namespace {

constexpr int kW = 640, kH = 480;

// A 640 x 480 picture with alpha: gradients, flat areas and a soft edge.
struct Picture {
  std::vector<uint8_t> pixels;
  ImageRecord record;
  Picture() : pixels(size_t(kW) * kH * 4) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint8_t* p = &pixels[(size_t(y) * kW + x) * 4];
        const bool flat = (x / 80 + y / 60) % 3 == 0;
        p[0] = flat ? 40 : uint8_t(x);
        p[1] = flat ? 80 : uint8_t(y);
        p[2] = flat ? 120 : uint8_t(x ^ y);
        p[3] = x < 16 ? uint8_t(x * 16) : 255;
      }
    record.frameWidth = kW;
    record.frameHeight = kH;
    record.flags = LUMENVAR_IMAGE_ALPHA;
    record.pixels = pixels.data();
    record.dataSize = uint32_t(pixels.size());
  }
};

const Picture& ThePicture() {
  static const Picture picture;
  return picture;
}

void BM_MemcpyBaseline(benchmark::State& state) {
  const Picture& pic = ThePicture();
  std::vector<uint8_t> dst(pic.pixels.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), pic.pixels.data(), pic.pixels.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
  state.SetBytesProcessed(state.iterations() * int64_t(pic.pixels.size()));
}
BENCHMARK(BM_MemcpyBaseline);

double MemcpyNanos() {
  static const double nanos = [] {
    const Picture& pic = ThePicture();
    std::vector<uint8_t> dst(pic.pixels.size());
    return MedianNanos([&] {
      std::memcpy(dst.data(), pic.pixels.data(), pic.pixels.size());
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }, 101);
  }();
  return nanos;
}

// One DrawImage of the whole picture at the centre of an opaque 1024 x 1024
// surface.
void DrawOnce(std::vector<uint32_t>& surface, BlitLoops loops, double angle, uint32_t flags) {
  const Picture& pic = ThePicture();
  PixelSurface s{surface.data(), 1024, 1024, 4, 0xFF00FF};
  DrawCommand c;
  c.angle = angle;
  c.centerX = c.referenceX = 512;
  c.centerY = c.referenceY = 512;
  c.width = kW;
  c.height = kH;
  c.flags = flags;
  DrawImageWithLoops(loops, s, c, pic.record, 0, 0, kW, kH, 1.0, kImageNoTint);
  benchmark::DoNotOptimize(surface.data());
  benchmark::ClobberMemory();
}

// DrawImage with the loops DrawImage runs; state.range(0) is the angle,
// range(1) the object flags. Printed beside: the speed as a share of the
// memcpy of the picture's bytes (memcpy time over draw time), and the speed
// over the scalar loops' speed for the same draw.
void BM_DrawImage(benchmark::State& state) {
  std::vector<uint32_t> surface(1024 * 1024, 0xFF204060);
  const double angle = double(state.range(0));
  const uint32_t flags = uint32_t(state.range(1));
  const double scalar =
      MedianNanos([&] { DrawOnce(surface, BlitLoops::kScalar, angle, flags); }, 9);
  const LoopClock clock;
  for (auto _ : state) DrawOnce(surface, BestBlitLoops(), angle, flags);
  const double each = clock.NanosPerIteration(state);
  state.SetItemsProcessed(state.iterations() * kW * kH);
  state.SetBytesProcessed(state.iterations() * int64_t(kW) * kH * 4);
  state.counters["of_memcpy"] = MemcpyNanos() / each;
  state.counters["x_scalar"] = scalar / each;
}
BENCHMARK(BM_DrawImage)
    ->ArgNames({"angle", "flags"})
    ->Args({0, 0})
    ->Args({30, 0})
    ->Args({30, LUMENVAR_DRAW_SMOOTH_ROTATE});

std::vector<uint8_t> PpsFile(uint8_t mode) {
  const PpsBytes file = EncodePps(ThePicture().record, nullptr, mode);
  return std::vector<uint8_t>(file.begin(), file.end());
}

void BM_DecodePps(benchmark::State& state) {
  const std::vector<uint8_t> file = PpsFile(uint8_t(state.range(0)));
  for (auto _ : state) {
    ImageRecord r;
    const uint32_t n = DecodePps(file.data(), uint32_t(file.size()), &r);
    benchmark::DoNotOptimize(n);
    std::free(r.pixels);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kW) * kH * 4);
  state.counters["file_bytes"] = double(file.size());
}
BENCHMARK(BM_DecodePps)->ArgName("mode")->Arg(PPS_MODE_RLE)->Arg(PPS_MODE_ZLIB)->Arg(PPS_MODE_SMALLER);

// zlib alone on the colour and alpha planes of the picture.
void BM_UncompressBaseline(benchmark::State& state) {
  const Picture& pic = ThePicture();
  const uint32_t n = kW * kH;
  std::vector<uint8_t> colour(size_t(n) * 3), alpha(n);
  SplitPlanes(pic.pixels.data(), n, 4, colour.data(), alpha.data());
  const PpsBytes zc = CompressPlane(colour.data(), uint32_t(colour.size()));
  const PpsBytes za = CompressPlane(alpha.data(), n);
  for (auto _ : state) {
    uLongf lc = uLongf(colour.size()), la = n;
    uncompress(colour.data(), &lc, zc.data(), uLong(zc.size()));
    uncompress(alpha.data(), &la, za.data(), uLong(za.size()));
    benchmark::DoNotOptimize(colour.data());
    benchmark::DoNotOptimize(alpha.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kW) * kH * 4);
}
BENCHMARK(BM_UncompressBaseline);

}  // namespace

BENCHMARK_MAIN();
