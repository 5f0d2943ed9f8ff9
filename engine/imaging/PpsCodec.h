// The pps image writer and reader.
#pragma once

#include <cstdint>

#include "engine/imaging/ImageRecord.h"
#include "engine/imaging/PpsFormat.h"
#include "engine/imaging/PpsPlanes.h"

// The whole file image of the record in the given mode (1, 3, 4, 5 or 6);
// `block` is the 32-byte palette block written for
// LUMENVAR_IMAGE_PALETTE_BLOCK images (zeros when null). Frames after the
// first are stored as differences from the frame before when the record has
// LUMENVAR_IMAGE_XOR_FRAMES and that codes strictly smaller. The header
// counts exactly the frames written: frameCount, or fewer when the pixel
// buffer holds fewer. Empty for mode 2 or another unknown mode, for an image
// without pixels or size, and for a palette image without its palette.
PpsBytes EncodePps(const ImageRecord& record, const uint8_t* block, uint8_t mode);

// Reads a pps file of `size` bytes into the record and answers the total
// decoded size (the record's dataSize). The record's serial and
// framesPerRow are left as the caller set them. Answers 0 and leaves the
// record untouched when the magic is not "pps", for mode 2 or an unknown
// mode, when the header's frame count, width and height disagree with its
// decoded size or any frame's, when a part runs past the file, or when a
// plane does not decode to exactly its size. The new buffers are
// std::malloc'ed and owned by the caller.
uint32_t DecodePps(const uint8_t* data, uint32_t size, ImageRecord* record);

// Writes a file image made by EncodePps; 0 when it does not start with
// "pps", is shorter than its header says, or the file cannot be written,
// else 1.
int32_t SavePpsFile(const PpsBytes& image, const char* path);
