// The check the decoder tests make of a file it must refuse: the reason it
// gives, and nothing of a picture left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/imagedecoder/ImageDecoder.h"

inline void ExpectDecodeRefused(int32_t format, const std::vector<uint8_t>& bytes, ImageDecodeResult result) {
  DecodedImage image;
  EXPECT_EQ(result, DecodeImageBytes(bytes.data(), uint32_t(bytes.size()), format, &image));
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_TRUE(image.palette.empty());
}
