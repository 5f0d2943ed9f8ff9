// Builds without the system's codecs decode neither tif nor wmf.
#include "platform/imagedecoder/SystemImageCodecs.h"

ImageDecodeResult DecodeTifWithSystemCodec(const uint8_t*, uint32_t, const ImageLimits&, DecodedImage*) {
  return ImageDecodeResult::kNotDecodable;
}

ImageDecodeResult DecodeWmfWithSystemCodec(const uint8_t*, uint32_t, const ImageLimits&, DecodedImage*) {
  return ImageDecodeResult::kNotDecodable;
}
