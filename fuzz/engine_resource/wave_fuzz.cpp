// The audio library stand-in's WAV reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/audio/AudioDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedSound s;
  if (DecodeWave(data, size, &s) && s.pcm.size() % s.BlockAlign() != 0) __builtin_trap();
  return 0;
}
