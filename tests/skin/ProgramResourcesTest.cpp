// The resources compiled into the program from the generated .rc fragment:
// the main window's icon 128 and the wave resources 29010-29015 of type
// "sound", found and decoded the way the program finds them.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/audio/AudioDecode.h"

TEST(ProgramResources, IconLoadsAtTheWindowIconSizes) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  for (int side : {16, 32, 48}) {
    SCOPED_TRACE(side);
    HICON icon = static_cast<HICON>(
        LoadImageA(self, MAKEINTRESOURCEA(128), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
    ASSERT_NE(nullptr, icon);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm = {};
    ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof bm, &bm));
    EXPECT_EQ(side, bm.bmWidth);
    EXPECT_EQ(side, bm.bmHeight);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST(ProgramResources, EveryWaveResourceIsPlayableWaveData) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  for (int id = 29010; id <= 29015; ++id) {
    SCOPED_TRACE(id);
    HRSRC found = FindResourceA(self, MAKEINTRESOURCEA(id), "sound");
    ASSERT_NE(nullptr, found);
    HGLOBAL loaded = LoadResource(self, found);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
    const DWORD size = SizeofResource(self, found);
    ASSERT_NE(nullptr, bytes);
    DecodedSound sound;
    ASSERT_TRUE(DecodeWave(bytes, size, &sound));
    EXPECT_EQ(1u, sound.channels);
    EXPECT_EQ(16u, sound.bits);
    // A prompt is heard: at least 20 ms and not silence.
    EXPECT_GE(sound.pcm.size() / sound.BlockAlign(), sound.rate / 50);
    int peak = 0;
    for (size_t i = 0; i + 1 < sound.pcm.size(); i += 2) {
      const int v = int16_t(sound.pcm[i] | (sound.pcm[i + 1] << 8));
      peak = std::max(peak, v < 0 ? -v : v);
    }
    EXPECT_GT(peak, 3000);
  }
  EXPECT_EQ(nullptr, FindResourceA(self, MAKEINTRESOURCEA(29016), "sound"));
}
