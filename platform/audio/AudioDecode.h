// Decoding of the sampled sound the audio library stand-in plays: RIFF WAVE
// (PCM, 8 or 16 bits, mono or stereo) and Ogg Vorbis (to 16-bit PCM). Every
// length is checked against the bytes given; anything else fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedSound {
  uint32_t rate = 0;      // frames per second
  uint16_t channels = 0;  // 1 or 2
  uint16_t bits = 0;      // 8 or 16
  std::vector<uint8_t> pcm;  // interleaved frames, little-endian samples
  uint32_t BlockAlign() const { return uint32_t(channels) * bits / 8; }
};

enum class AudioFormat { kUnknown, kWave, kVorbis };

AudioFormat SniffAudioFormat(const uint8_t* data, size_t size);
bool DecodeWave(const uint8_t* data, size_t size, DecodedSound* out);
bool DecodeVorbis(const uint8_t* data, size_t size, DecodedSound* out);
// By the leading bytes; false for formats this library cannot decode.
bool DecodeSound(const uint8_t* data, size_t size, DecodedSound* out);
