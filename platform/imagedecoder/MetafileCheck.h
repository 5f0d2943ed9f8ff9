// Reading a Windows metafile (wmf) before the system plays it: the picture's
// size, where the metafile proper starts, and a walk over every record that
// makes sure each one lies inside the file and holds what the system will
// read of it (the counts of points, characters and palette entries, the
// bitmaps some records carry, the object slots named). A record that fails,
// or a record of a kind not listed here, refuses the whole file, so the
// system's player is only ever handed records it can play without reading
// outside them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/imagedecoder/ImageClaim.h"

// Resolution at which a metafile measured in inches becomes pixels.
constexpr int32_t kMetafilePixelsPerInch = 96;

struct MetafilePicture {
  // The metafile proper (its header and records, up to and with the end
  // record), inside the file's bytes.
  const uint8_t* records = nullptr;
  size_t size = 0;
  // The logical rectangle the picture covers: the placeable header's
  // bounding box, or else the origin and extent its own records set.
  int32_t left = 0;
  int32_t top = 0;
  int32_t extentX = 0;
  int32_t extentY = 0;
  // The picture in pixels.
  int64_t width = 0;
  int64_t height = 0;
};

// Where a metafile check failed, for the log line.
enum class MetafileFault : int32_t {
  kNone = 0,
  kHeader,          // neither header can be read
  kNoSize,          // no bounding box and no window extent
  kRecordOutside,   // a record's length runs past the file, or is below 3 words
  kNoEnd,           // the records end without the end record (of three words)
  kUnknownRecord,   // a kind of record not played here
  kRecordTooShort,  // a record holds less than its kind reads
  kBadBitmap,       // a carried bitmap is of no supported form, or not all there
  kBadObject,       // an object slot beyond the header's number of objects
};

const char* MetafileFaultName(MetafileFault fault);

// Reads the headers and walks the records. On success the picture is filled
// and the claim holds its pixel size (one frame); the record kind of a
// failure is put in *function when asked.
MetafileFault ReadMetafilePicture(const uint8_t* d, size_t n, MetafilePicture* picture, ImageClaim* claim,
                                  uint16_t* function = nullptr);
