// The audio library stand-in's decoder: WAV images made here, damaged and
// unknown formats refused.
#include <gtest/gtest.h>

#include "platform/audio/AudioDecode.h"
#include "tests/engine_music/WaveFixture.h"

// Checks the sound decoder on WAV images built in memory. Intact waves must give back their rate,
// channels, sample size and PCM length, and an overlong data chunk must be trimmed. The refusal
// cases each damage one part of a good image or supply another kind of data, and DecodeSound has
// to return false for them.
TEST(AudioDecode, WaveFormats) {
  struct Case {
    uint32_t rate;
    uint16_t channels, bits;
  } cases[] = {{44100, 2, 16}, {22050, 1, 16}, {8000, 1, 8}, {11025, 2, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << "/" << c.channels << "/" << c.bits);
    const auto w = MakeWave(c.rate, c.channels, c.bits, 100);
    DecodedSound s;
    ASSERT_TRUE(DecodeSound(w.data(), w.size(), &s));
    EXPECT_EQ(c.rate, s.rate);
    EXPECT_EQ(c.channels, s.channels);
    EXPECT_EQ(c.bits, s.bits);
    // 100 frames of channels * bits / 8 bytes: 16-bit stereo gives 100 * 2 * 16 / 8 = 400.
    EXPECT_EQ(100u * c.channels * c.bits / 8, s.pcm.size());
  }
}

TEST(AudioDecode, DataChunkClaimingTooMuchIsCutToWholeFrames) {
  auto w = MakeWave(8000, 2, 16, 10, 0x7FFFFFFF);
  w.pop_back();  // half a sample short at the end
  DecodedSound s;
  ASSERT_TRUE(DecodeWave(w.data(), w.size(), &s));
  // Ten frames of 4 bytes make 40; with one byte removed, 39 / 4 leaves 9 whole frames, or 36
  // bytes.
  EXPECT_EQ(9u * 4, s.pcm.size());
}

TEST(AudioDecode, DamagedAndUnknownSoundsFail) {
  const auto good = MakeWave(8000, 1, 16, 10);
  auto bits12 = good;
  // The edits below use the fixed offsets of a plain WAV header: format tag at 20, channels at 22,
  // rate at 24 to 27, bits per sample at 34, little-endian.
  bits12[34] = 12;
  auto noChannels = good;
  noChannels[22] = 0;
  auto zeroRate = good;
  zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
  auto compressed = good;
  compressed[20] = 0x55;  // an MP3-in-WAV tag
  // The format chunk's 16-byte body starts at offset 20, so 30 bytes end inside it, while 36 bytes
  // end right after it, before any data chunk.
  auto fmtPastEnd = std::vector<uint8_t>(good.begin(), good.begin() + 30);
  auto noData = std::vector<uint8_t>(good.begin(), good.begin() + 36);
  auto hugeChunk = good;
  // A chunk length of 0xFFFFFFFF would wrap a 32-bit offset: 20 + 0xFFFFFFFF gives 19, which looks
  // as if it were within the file.
  hugeChunk[16] = 0xFF, hugeChunk[17] = 0xFF, hugeChunk[18] = 0xFF, hugeChunk[19] = 0xFF;
  const std::string oggJunk = "OggS\0\x02 not really a vorbis stream at all........";
  const std::string mp3 = "ID3\x03\0\0\0\0\0\0 mpeg audio";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"12-bit samples", bits12},
      {"no channels", noChannels},
      {"rate 0", zeroRate},
      {"compressed wave", compressed},
      {"format chunk cut short", fmtPastEnd},
      {"no data chunk", noData},
      {"chunk length past the end", hugeChunk},
      {"Ogg that is not Vorbis", std::vector<uint8_t>(oggJunk.begin(), oggJunk.end())},
      {"MP3 (not decoded here)", std::vector<uint8_t>(mp3.begin(), mp3.end())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedSound s;
    EXPECT_FALSE(DecodeSound(c.bytes.data(), c.bytes.size(), &s));
  }
  DecodedSound s;
  // A null pointer is refused even though the length claims 10 bytes.
  EXPECT_FALSE(DecodeSound(nullptr, 10, &s));
}
