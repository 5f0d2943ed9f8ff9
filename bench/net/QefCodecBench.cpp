// Encode and decode throughput of the message codec (zlib layer, cipher
// layer, parts) for 1 KiB and 64 KiB records, next to a baseline of raw
// zlib (one-shot compress/uncompress) plus a single AES pass over the same
// bytes. After the runs the codec/baseline time ratios are printed.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <map>
#include <random>
#include <string>
#include <vector>

#include "net/QefAesCore.h"
#include "net/QefCipherBuffer.h"
#include "net/QefRecord.h"
#include "net/QefZlibCoder.h"

namespace {

const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                          0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
constexpr uint32_t kCipher = kQefCipherAes;
constexpr uint32_t kZlib = kQefZlib;
constexpr uint32_t kLimit = 4000;

// Record data shaped like the game's: little-endian words and short texts,
// compressible but not trivially.
std::vector<uint8_t> RecordData(size_t n) {
  std::mt19937 g(static_cast<unsigned>(n));
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    v[i] = (i % 8 < 4) ? static_cast<uint8_t>(g() % 16)
                       : static_cast<uint8_t>('a' + g() % 20);
  }
  return v;
}

QefRecordBody Body(std::vector<uint8_t>& data) {
  QefRecordBody body;
  body.words[1] = 1001;
  body.length = static_cast<int32_t>(data.size());
  body.data = data.data();
  return body;
}

std::vector<uint8_t> Message(const QefRecordBody& body) {
  QefByteBuffer parts;
  QefEncodeRecord(body, kKey, 128, kCipher, kZlib, kLimit, &parts);
  std::vector<uint8_t> m(24, 0);
  m.insert(m.end(), parts.Data(), parts.Data() + parts.Size());
  return m;
}

void CodecEncode(benchmark::State& state) {
  std::vector<uint8_t> data = RecordData(static_cast<size_t>(state.range(0)));
  const QefRecordBody body = Body(data);
  QefByteBuffer parts;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        QefEncodeRecord(body, kKey, 128, kCipher, kZlib, kLimit, &parts));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void CodecDecode(benchmark::State& state) {
  std::vector<uint8_t> data = RecordData(static_cast<size_t>(state.range(0)));
  const std::vector<uint8_t> message = Message(Body(data));
  for (auto _ : state) {
    QefRecordHead* head = nullptr;
    QefRecordBody* body = nullptr;
    if (!QefDecodeRecord(message.data(), message.size(), &head, &body, kKey, 128,
                         kCipher, kZlib, kLimit)) {
      state.SkipWithError("decode failed");
      break;
    }
    QefFreeRecord(head, body);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BaselineEncode(benchmark::State& state) {
  const std::vector<uint8_t> data = RecordData(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> z(compressBound(static_cast<uLong>(data.size())));
  std::vector<uint8_t> c(z.size() + 16);
  for (auto _ : state) {
    uLongf zn = static_cast<uLongf>(z.size());
    compress(z.data(), &zn, data.data(), static_cast<uLong>(data.size()));
    size_t cn = c.size();
    QefCipherBuffer(kKey, 128, z.data(), zn, c.data(), &cn, kQefCipherEncryptFlags);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BaselineDecode(benchmark::State& state) {
  const std::vector<uint8_t> data = RecordData(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> z(compressBound(static_cast<uLong>(data.size())));
  uLongf zn = static_cast<uLongf>(z.size());
  compress(z.data(), &zn, data.data(), static_cast<uLong>(data.size()));
  std::vector<uint8_t> c(zn + 16);
  size_t cn = c.size();
  QefCipherBuffer(kKey, 128, z.data(), zn, c.data(), &cn, kQefCipherEncryptFlags);
  std::vector<uint8_t> p(cn + 16), out(data.size());
  for (auto _ : state) {
    size_t pn = p.size();
    QefCipherBuffer(kKey, 128, c.data(), cn, p.data(), &pn, kQefCipherDecryptFlags);
    uLongf on = static_cast<uLongf>(out.size());
    uncompress(out.data(), &on, p.data(), zn);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// The baseline's two parts on their own.
void AesPass(benchmark::State& state) {
  const std::vector<uint8_t> data = RecordData(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> c(data.size() + 16);
  for (auto _ : state) {
    size_t cn = c.size();
    QefCipherBuffer(kKey, 128, data.data(), data.size(), c.data(), &cn,
                    kQefCipherEncryptFlags);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// One engine of the cipher core over a buffer with the key already set:
// argument 0 the round tables, 1 the processor's AES instructions.
void AesEngine(benchmark::State& state) {
  const auto engine = static_cast<QefAesCore::Engine>(state.range(0));
  QefAesCore aes;
  if (!aes.SelectEngine(engine)) {
    state.SkipWithError("engine not on this processor");
    return;
  }
  aes.SetKey(kKey, 128);
  const std::vector<uint8_t> data = RecordData(static_cast<size_t>(state.range(1)));
  std::vector<uint8_t> c(QefAesCore::EcbLength(data.size()));
  for (auto _ : state) {
    size_t cn = 0;
    aes.EncryptEcb(data.data(), data.size(), c.data(), &cn);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(1));
}

void RawDeflate(benchmark::State& state) {
  const std::vector<uint8_t> data = RecordData(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> z(compressBound(static_cast<uLong>(data.size())));
  for (auto _ : state) {
    uLongf zn = static_cast<uLongf>(z.size());
    compress(z.data(), &zn, data.data(), static_cast<uLong>(data.size()));
    benchmark::DoNotOptimize(z.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(AesPass)->Arg(1024)->Arg(65536);
BENCHMARK(AesEngine)->Args({0, 65536})->Args({1, 65536});
BENCHMARK(RawDeflate)->Arg(1024)->Arg(65536);
BENCHMARK(CodecEncode)->Arg(1024)->Arg(65536);
BENCHMARK(BaselineEncode)->Arg(1024)->Arg(65536);
BENCHMARK(CodecDecode)->Arg(1024)->Arg(65536);
BENCHMARK(BaselineDecode)->Arg(1024)->Arg(65536);

// Keeps each run's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark; without, the
    // single run.
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Iteration) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() {
    for (const auto& m : medians_) times_[m.first] = m.second;
    std::printf("\ncodec time / baseline time (raw zlib + one AES pass)\n");
    for (const char* op : {"Encode", "Decode"}) {
      for (const char* size : {"1024", "65536"}) {
        const auto codec = times_.find(std::string("Codec") + op + "/" + size);
        const auto base = times_.find(std::string("Baseline") + op + "/" + size);
        if (codec == times_.end() || base == times_.end() || base->second <= 0) {
          continue;
        }
        std::printf("  %s %6s bytes: %.2f\n", op, size, codec->second / base->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // zlib allocates a few hundred KiB of state per stream. Left to itself,
  // glibc serves such blocks by mmap or trims them off the heap again, so
  // every call pays fresh page faults or not depending on what ran before;
  // keeping them on the heap makes codec and baseline runs comparable.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
