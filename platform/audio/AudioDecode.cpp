/*
 * Recognises a sound by its leading bytes and passes it to the matching decoder; a wave file is
 * walked chunk by chunk until its data chunk. Numbers are assembled byte by byte, so alignment and
 * host byte order do not matter. The output may be partly written when decoding fails, so callers
 * must go by the result.
 */
#include "platform/audio/AudioDecode.h"

#include <cstring>

namespace {
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveExtensible = 0xFFFE;
constexpr uint32_t kMaxRate = 384000;
}  // namespace

AudioFormat SniffAudioFormat(const uint8_t* data, size_t size) {
  if (!data) return AudioFormat::kUnknown;
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
    return AudioFormat::kWave;
  }
  if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return AudioFormat::kVorbis;
  return AudioFormat::kUnknown;
}

bool DecodeWave(const uint8_t* data, size_t size, DecodedSound* out) {
  // Passing this guarantees at least 12 bytes, so the first size - pos cannot wrap.
  if (SniffAudioFormat(data, size) != AudioFormat::kWave) return false;
  bool haveFormat = false;
  size_t pos = 12;
  while (size - pos >= 8) {
    const uint8_t* chunk = data + pos;
    const uint32_t length = Le32(chunk + 4);
    const size_t body = pos + 8;
    const size_t available = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || length > available) return false;
      const uint16_t tag = Le16(data + body);
      out->channels = Le16(data + body + 2);
      out->rate = Le32(data + body + 4);
      out->bits = Le16(data + body + 14);
      if (tag != kWavePcm && tag != kWaveExtensible) return false;
      if (out->channels < 1 || out->channels > 2) return false;
      if (out->bits != 8 && out->bits != 16) return false;
      if (out->rate == 0 || out->rate > kMaxRate) return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The frame size used below comes from the format chunk, which therefore has to come first.
      if (!haveFormat) return false;
      // A data chunk that claims more than the file holds is cut to the
      // whole frames that are there.
      size_t n = length < available ? length : available;
      // With 4-byte frames, 1003 available bytes are cut to 1000.
      n -= n % out->BlockAlign();
      out->pcm.assign(data + body, data + body + n);
      return !out->pcm.empty();
    }
    if (length > available) return false;
    // Chunks are padded to even length: a length of 5 moves on by 6 after the 8-byte header.
    pos = body + length + (length & 1);
    // A missing pad byte at the end of the file puts pos one past size, which would wrap the
    // loop's subtraction.
    if (pos > size) return false;
  }
  return false;
}

bool DecodeSound(const uint8_t* data, size_t size, DecodedSound* out) {
  switch (SniffAudioFormat(data, size)) {
    case AudioFormat::kWave: return DecodeWave(data, size, out);
    case AudioFormat::kVorbis: return DecodeVorbis(data, size, out);
    default: return false;
  }
}
