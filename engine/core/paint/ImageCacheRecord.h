// Copying, cutting and freeing of decoded image records (the buffers of an
// ImageRecord are std::malloc'ed and owned by whoever holds the record).
#pragma once

#include <cstdint>

#include "engine/imaging/ImageRecord.h"

// Frees every buffer the record holds (pixels, palette, frame values, each
// when it is set) and zeroes all its fields. Null does nothing.
void FreeImageRecordData(ImageRecord* record);

// Deep copy of source into destination (whose own buffers are freed first):
// fresh frame values and palette; the pixels too when copyPixels, else no
// pixels and dataSize 0. The copy has framesPerRow 1 and its cache time and
// reserved word cleared. False (destination emptied) when a buffer cannot
// be allocated; nothing happens when either record is null.
bool CopyImageRecord(const ImageRecord* source, ImageRecord* destination, bool copyPixels);

// A new single-frame 32-bit record of frame n of a 32-bit source (frames
// stacked, or laid out framesPerRow to a row). The out record's previous
// contents are not freed. False (out zeroed) for a palette source or when
// the frame does not lie inside the source's pixels.
bool ExtractImageFrame(ImageRecord* out, const ImageRecord& source, uint32_t n);
