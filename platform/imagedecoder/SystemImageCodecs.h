// Tif and wmf pictures through the system's own codecs: a tif through the
// imaging component (every page of the first page's size is a frame; a
// page of palette indices comes out as palette and indices), a wmf played
// into a 32-bit bitmap at its own size (the pixels it leaves untouched are
// transparent). Only the Windows build has them; elsewhere both answer
// kNotDecodable. Each checks the picture's claim against the limits before
// any pixel is decoded; the metafile's records are checked first (see
// MetafileCheck.h).
#pragma once

#include <cstdint>

#include "platform/imagedecoder/ImageDecoder.h"

ImageDecodeResult DecodeTifWithSystemCodec(const uint8_t* data, uint32_t size, const ImageLimits& limits,
                                           DecodedImage* out);
ImageDecodeResult DecodeWmfWithSystemCodec(const uint8_t* data, uint32_t size, const ImageLimits& limits,
                                           DecodedImage* out);
