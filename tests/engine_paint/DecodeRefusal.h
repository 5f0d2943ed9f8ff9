// The check the decoder tests make of a file it must refuse: the reason it
// gives, and nothing of a picture left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/imagedecoder/ImageDecoder.h"

struct RefusalCase {
  const char* name;
  int32_t format;
  std::vector<uint8_t> bytes;
  ImageDecodeResult result;
};

inline void ExpectDecodeRefused(const RefusalCase& c) {
  SCOPED_TRACE(c.name);
  DecodedImage image;
  EXPECT_EQ(c.result, DecodeImageBytes(c.bytes.data(), uint32_t(c.bytes.size()), c.format, &image));
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_TRUE(image.palette.empty());
}
