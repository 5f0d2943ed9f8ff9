// The share picture's cost: a 1024 x 768 RGB frame as JPEG at quality 75
// with the client's writer (stb_image_write) and, for comparison, with
// libjpeg-turbo (benchmark only), and the conversion of a 32-bit DIB of
// that frame to RGB.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "table/dialogs/share/DibToRgb.h"
#include "table/dialogs/share/JpegFile.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A table-like frame: smooth felt, card-sized blocks and text-like edges.
std::vector<uint8_t> Frame() {
  // Three bytes per pixel with no row padding: 1024 * 768 * 3 = 2,359,296 bytes.
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      // Cards are 70 wide in every third column and 100 high in every second row: x = 215, y = 250
      // gives 3 % 3 and 2 % 2, so it lies on a card.
      const bool card = (x / 70) % 3 == 0 && (y / 100) % 2 == 0;
      const bool edge = ((x * 7 + y * 13) % 97) < 3;
      // The gradients stay within a byte: red ends at 20 + 95 = 115 and green at 110 + 63 = 173.
      p[0] = card ? 250 : static_cast<uint8_t>(20 + y / 8);
      p[1] = card ? 250 : static_cast<uint8_t>(110 + x / 16);
      p[2] = edge ? 0 : (card ? 245 : 60);
    }
  }
  return rgb;
}

void BM_JpegStb(benchmark::State& state) {
  const std::vector<uint8_t> rgb = Frame();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // The output vector is reused, so later rounds can profit from its capacity.
    JpegToMemory(rgb.data(), kWidth, kHeight, 75, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_JpegStb)->Unit(benchmark::kMillisecond);

void BM_JpegLibjpegTurbo(benchmark::State& state) {
  const std::vector<uint8_t> rgb = Frame();
  unsigned long size = 0;
  for (auto _ : state) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager must be set before the compressor is created, because creation may already
    // report errors through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    // A null buffer and zero size make libjpeg allocate the output itself; the previous round's
    // buffer has been freed, so both are reset.
    size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality follows
    // because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Bottom-up rows, as the client's writer takes them.
    std::vector<JSAMPROW> rows(kHeight);
    for (int r = 0; r < kHeight; ++r) {
      // Row 0 points at image row 767, byte offset 2,356,224. The cast only satisfies the
      // library's non-const row type.
      rows[r] = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(kHeight - 1 - r) * kWidth * 3]);
    }
    jpeg_write_scanlines(&cinfo, rows.data(), kHeight);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    benchmark::DoNotOptimize(buffer);
    // Destroying the compressor does not release the memory destination's buffer; the caller frees
    // it.
    std::free(buffer);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_JpegLibjpegTurbo)->Unit(benchmark::kMillisecond);

void BM_DibToRgb32(benchmark::State& state) {
  std::vector<uint8_t> dib(DibStride(kWidth, 32) * kHeight);
  for (size_t i = 0; i < dib.size(); ++i) dib[i] = static_cast<uint8_t>(i * 31);
  std::vector<uint8_t> rgb;
  for (auto _ : state) {
    ConvertDibToRgb(dib.data(), dib.size(), kWidth, kHeight, 32, &rgb);
    benchmark::DoNotOptimize(rgb.data());
  }
  // Throughput counts the DIB bytes read, four per pixel, not the three written.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dib.size()));
}
BENCHMARK(BM_DibToRgb32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
