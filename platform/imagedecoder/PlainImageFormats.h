// The image formats simple enough to read without a library: pcx (run-length
// coded planes: 1, 2, 4 or 8 bits of palette index, 16 colours in 4 planes,
// or 24 and 32-bit colour in 3 or 4 planes), wbmp (type 0: one bit a
// pixel, black and white), and the first image of an mng animation (a png
// stream inside it, handed back as a png file of its own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/imagedecoder/ImageClaim.h"

struct DecodedImage;

// Each claim reader answers false when the header cannot be read or holds
// values the format does not have.
bool ReadPcxClaim(const uint8_t* d, size_t n, ImageClaim* claim);
bool ReadWbmpClaim(const uint8_t* d, size_t n, ImageClaim* claim);
// Decode after the claim was read and checked; false when the pixel data
// is damaged. Palette pictures come out as palette and indices.
bool DecodePcx(const uint8_t* d, size_t n, DecodedImage* out);
bool DecodeWbmp(const uint8_t* d, size_t n, DecodedImage* out);

// The chunks from the first IHDR to its IEND behind a png signature; false
// when the file is not an mng, holds no png image before its end, or its
// first image is a jpg one (JHDR).
bool ExtractMngFirstPng(const uint8_t* d, size_t n, std::vector<uint8_t>* png);
