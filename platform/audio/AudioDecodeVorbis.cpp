// Ogg Vorbis through stb_vorbis (compiled once in AudioStbVorbis.c).
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/audio/AudioDecode.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

// Decodes the whole stream in one call and writes *out only on success. The size cap is there
// because stb_vorbis takes the length as an int.
bool DecodeVorbis(const uint8_t* data, size_t size, DecodedSound* out) {
  if (SniffAudioFormat(data, size) != AudioFormat::kVorbis || size > size_t(INT_MAX)) return false;
  int channels = 0, rate = 0;
  short* samples = nullptr;
  const int frames = stb_vorbis_decode_memory(data, static_cast<int>(size), &channels, &rate, &samples);
  bool ok = frames > 0 && samples && channels >= 1 && channels <= 2 && rate > 0;
  if (ok) {
    out->channels = static_cast<uint16_t>(channels);
    out->rate = static_cast<uint32_t>(rate);
    out->bits = 16;
    // frames counts samples per channel: 1000 stereo frames give 1000 * 2 * 2 = 4000 bytes.
    const size_t bytes = size_t(frames) * size_t(channels) * 2;
    out->pcm.resize(bytes);
    std::memcpy(out->pcm.data(), samples, bytes);
  }
  // Freed on refusal too, for instance when the file has six channels.
  std::free(samples);
  return ok;
}
