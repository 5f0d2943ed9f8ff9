// skinpps: turns the skin generator's PNG frame strips into pps images with
// the project's pps writer. One run converts a whole list, so the Windows
// build starts the program under Wine once for the skin.
//
//   skinpps <list>
//
// Each line of the list: <strip.png> <out.pps> <frames> <trailerHigh>
// <trailerLow> <delay>... (whitespace separated; one delay for every frame
// or one per frame, in milliseconds). The strip holds the frames one under
// the other, so its height is a multiple of the frame count. A trailer word
// is written when either half is not 0 or when the line ends in "trailer".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/imaging/PpsCodec.h"
#include "platform/imagedecoder/ImageDecoder.h"

namespace {

struct Job {
  std::string strip, out;
  int frames = 1;
  int trailerHigh = 0, trailerLow = 0;
  bool trailer = false;
  std::vector<uint32_t> delays;
};

bool ParseLine(const std::string& line, Job* job, std::string* error) {
  std::istringstream in(line);
  in >> job->strip >> job->out >> job->frames >> job->trailerHigh >> job->trailerLow;
  if (!in || job->frames < 1 || job->frames > 65535) {
    *error = "expected <strip> <out> <frames> <trailerHigh> <trailerLow> <delay>...";
    return false;
  }
  std::string word;
  while (in >> word) {
    if (word == "trailer") {
      job->trailer = true;
      continue;
    }
    char* end = nullptr;
    const unsigned long delay = std::strtoul(word.c_str(), &end, 10);
    if (*end || delay == 0 || delay > 60000) {
      *error = "bad frame delay " + word;
      return false;
    }
    job->delays.push_back(uint32_t(delay));
  }
  if (job->frames > 1 && job->delays.size() != 1 && job->delays.size() != size_t(job->frames)) {
    *error = "give one delay or one per frame";
    return false;
  }
  if (job->trailerHigh || job->trailerLow) job->trailer = true;
  return true;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool Convert(const Job& job, std::string* error) {
  const std::vector<uint8_t> png = ReadFile(job.strip);
  DecodedImage image;
  // A strip holds every frame one under the other, so it may be taller than
  // any picture the client takes; the pps header bounds each side.
  constexpr ImageLimits kStripLimits{65535, uint64_t(1) << 26};
  if (png.empty() ||
      DecodeImageBytes(png.data(), uint32_t(png.size()), kImageFormatPng, &image, kStripLimits) !=
          ImageDecodeResult::kDecoded) {
    *error = "cannot read " + job.strip;
    return false;
  }
  if (image.height % job.frames != 0 || image.width > 65535 || image.height / job.frames > 65535) {
    *error = "strip height is not a multiple of the frame count";
    return false;
  }
  const size_t pixels = size_t(image.width) * size_t(image.height);
  std::vector<uint8_t> bgra(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    bgra[i * 4 + 0] = image.pixels[i * 4 + 2];
    bgra[i * 4 + 1] = image.pixels[i * 4 + 1];
    bgra[i * 4 + 2] = image.pixels[i * 4 + 0];
    bgra[i * 4 + 3] = image.pixels[i * 4 + 3];
  }
  std::vector<uint32_t> values;
  if (job.frames > 1) {
    for (int f = 0; f < job.frames; ++f) {
      values.push_back(job.delays.size() == 1 ? job.delays[0] : job.delays[size_t(f)]);
    }
  }
  ImageRecord record;
  record.frameWidth = uint16_t(image.width);
  record.frameHeight = uint16_t(image.height / job.frames);
  record.frameCount = uint16_t(job.frames);
  record.pixels = bgra.data();
  record.dataSize = uint32_t(bgra.size());
  record.colorKey = kImageDefaultColorKey;
  record.flags = LUMENVAR_IMAGE_ALPHA;
  if (!values.empty()) {
    record.flags |= LUMENVAR_IMAGE_FRAME_VALUES;
    record.frameValues = values.data();
  }
  if (job.trailer) {
    record.flags |= LUMENVAR_IMAGE_TRAILER;
    record.trailerHigh = int16_t(job.trailerHigh);
    record.trailerLow = int16_t(job.trailerLow);
  }
  const PpsBytes file = EncodePps(record, nullptr, PPS_MODE_SMALLER);
  if (file.empty() || !SavePpsFile(file, job.out.c_str())) {
    *error = "cannot write " + job.out;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skinpps <list>\n");
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::fprintf(stderr, "skinpps: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string line;
  int lineNumber = 0, converted = 0;
  while (std::getline(list, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    Job job;
    std::string error;
    if (!ParseLine(line, &job, &error) || !Convert(job, &error)) {
      std::fprintf(stderr, "skinpps: %s line %d: %s\n", argv[1], lineNumber, error.c_str());
      return 1;
    }
    ++converted;
  }
  std::printf("skinpps: %d pictures\n", converted);
  return 0;
}
