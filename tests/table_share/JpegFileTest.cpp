/*
 * Encodes a small four-coloured bitmap with JpegFile and JpegToMemory and checks what comes out.
 * One test decodes the written file with stb_image, a separate decoder, and looks at size,
 * orientation and colours. Another passes bad arguments and looks at the result codes, and the
 * last compares the bytes of the two forms. Files go into the working directory, and the test that
 * writes one removes it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "table/dialogs/share/JpegFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// A 40 x 30 fixture painted in four quarters, rows bottom-up as a DIB
// gives them: buffer row 0 is the picture's bottom row.
struct Fixture {
  static constexpr int kWidth = 40, kHeight = 30;
  std::vector<uint8_t> rgb = std::vector<uint8_t>(kWidth * kHeight * 3);
  Fixture() {
    for (int r = 0; r < kHeight; ++r) {
      // Buffer row 0 gives y = 29, the bottom of the upright picture, and row 29 gives y = 0.
      const int y = kHeight - 1 - r;  // upright row
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = &rgb[(static_cast<size_t>(r) * kWidth + x) * 3];
        const bool top = y < kHeight / 2, left = x < kWidth / 2;
        const uint8_t colour[4][3] = {{220, 30, 30}, {30, 200, 40}, {20, 40, 210}, {240, 240, 240}};
        // Top left is entry 0, top right 1, bottom left 2 and bottom right 3.
        const uint8_t* c = colour[(top ? 0 : 2) + (left ? 0 : 1)];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
      }
    }
  }
};

// JPEG is lossy, so each channel may be off by 12. The sampled points lie well inside their
// quarters, away from the blurred borders.
void ExpectNear(const uint8_t* pixel, int r, int g, int b) {
  EXPECT_NEAR(r, pixel[0], 12);
  EXPECT_NEAR(g, pixel[1], 12);
  EXPECT_NEAR(b, pixel[2], 12);
}

TEST(JpegFile, WritesAnUprightPictureOfTheSizeAndColours) {
  Fixture f;
  const char* path = "jpeg_file_test.jpg";
  ASSERT_EQ(JpegResult::kWritten, JpegFile(path, f.rgb.data(), f.kWidth, f.kHeight, 75));
  int w = 0, h = 0, n = 0;
  uint8_t* pixels = stbi_load(path, &w, &h, &n, 3);
  ASSERT_NE(nullptr, pixels);
  EXPECT_EQ(f.kWidth, w);
  EXPECT_EQ(f.kHeight, h);
  // stb_image returns rows top-down, and the last argument of stbi_load forces 3 bytes per pixel,
  // so (5, 4) is at byte (4 * 40 + 5) * 3 = 495.
  auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * w + x) * 3; };
  ExpectNear(at(5, 4), 220, 30, 30);      // top left
  ExpectNear(at(34, 4), 30, 200, 40);     // top right
  ExpectNear(at(5, 25), 20, 40, 210);     // bottom left
  ExpectNear(at(34, 25), 240, 240, 240);  // bottom right
  stbi_image_free(pixels);
  std::remove(path);
}

TEST(JpegFile, RefusalsWriteNothing) {
  Fixture f;
  EXPECT_EQ(JpegResult::kNoPixels, JpegFile("never.jpg", nullptr, 4, 4, 75));
  EXPECT_EQ(JpegResult::kNoPixels, JpegFile("never.jpg", f.rgb.data(), 0, 4, 75));
  FILE* probe = std::fopen("never.jpg", "rb");
  EXPECT_EQ(nullptr, probe);
  if (probe) std::fclose(probe);
  EXPECT_EQ(JpegResult::kCannotOpen,
            JpegFile("no-such-folder/x.jpg", f.rgb.data(), f.kWidth, f.kHeight, 75));
}

TEST(JpegFile, MemoryFormMatchesTheFile) {
  Fixture f;
  std::vector<uint8_t> memory;
  ASSERT_TRUE(JpegToMemory(f.rgb.data(), f.kWidth, f.kHeight, 75, &memory));
  const char* path = "jpeg_memory_test.jpg";
  ASSERT_EQ(JpegResult::kWritten, JpegFile(path, f.rgb.data(), f.kWidth, f.kHeight, 75));
  FILE* file = std::fopen(path, "rb");
  ASSERT_NE(nullptr, file);
  // The 16 spare bytes let a file longer than the memory form show up as a size difference instead
  // of being cut to match.
  std::vector<uint8_t> bytes(memory.size() + 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  std::remove(path);
  EXPECT_EQ(memory, bytes);
}

}  // namespace
