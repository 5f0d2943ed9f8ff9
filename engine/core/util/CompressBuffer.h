// Whole-buffer zlib compression. Both answer a new buffer that the caller
// releases with delete[].
#pragma once

#include <cstdint>

// The zlib stream of n bytes, its length through outSize; null when memory
// runs out. Zero bytes give a valid stream of an empty input.
uint8_t* CompressBuffer(uint32_t* outSize, const void* bytes, uint32_t n);

// Decodes n bytes of zlib stream into a new zero-filled buffer of the stated
// size (*size on entry); *size becomes the decoded length. A damaged or
// truncated stream, or one longer than the stated size, answers null with
// *size 0.
uint8_t* UncompressBuffer(uint32_t* size, const void* bytes, uint32_t n);
