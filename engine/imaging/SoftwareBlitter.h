// The engine's software blitter: draws a rectangle of an ImageRecord into a
// 32-bit surface, placed by its centre, scaled to the target size, turned,
// faded, tinted and clipped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/imaging/DrawCommand.h"
#include "engine/imaging/ImageRecord.h"

// Draws the source rectangle (sx, sy, sw, sh) of the record's frame strip
// (frame f of a frame-sized rectangle starts at y = f * frameHeight) into the
// surface. alpha is the opacity 0..1; tint is 0x00BBGGRR with an alpha
// threshold in the top byte, 0xFF00FF for none. The source rectangle is cut
// to the strip (negative corners included); the command's radius is filled
// in when a turned loop needs it and it was 0.
void DrawImage(const PixelSurface& surface, DrawCommand& command, const ImageRecord& image,
               int32_t sx, int32_t sy, int32_t sw, int32_t sh, double alpha, uint32_t tint);

// DrawImage changing only the pixels inside the areas: each pixel there
// gets exactly what DrawImage gives it, and no pixel outside them changes.
// The areas must not overlap (a pixel in two would be drawn twice). A
// scaled picture is scaled only as far as the pixels shown read it.
void DrawImageInAreas(const PixelSurface& surface, DrawCommand& command, const ImageRecord& image,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, double alpha, uint32_t tint,
                      const EngineRect* areas, size_t areaCount);

// The loops DrawImage can run: the scalar loops, which are the reference
// that the others are checked against, and the 4-lane (SSE2) and 8-lane
// (AVX2) vector loops, which give the same bytes.
enum class BlitLoops { kScalar, kVector4, kVector8 };

// Whether this build and processor run the loops.
bool BlitLoopsAvailable(BlitLoops loops);

// The widest loops available; DrawImage runs them.
BlitLoops BestBlitLoops();

// DrawImage with the given loops (the widest available when those are not),
// inside the areas when they are given (DrawImageInAreas).
void DrawImageWithLoops(BlitLoops loops, const PixelSurface& surface, DrawCommand& command,
                        const ImageRecord& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                        double alpha, uint32_t tint, const EngineRect* areas = nullptr,
                        size_t areaCount = 0);

// Every surface pixel DrawImage's drawing may change (empty: none).
EngineRect DrawReachOf(const PixelSurface& surface, DrawCommand& command, const ImageRecord& image,
                       int32_t sx, int32_t sy, int32_t sw, int32_t sh);

// What a drawing does to every pixel of a surface rectangle.
enum class DrawCover {
  kPartly,    // anything else: what the surface held may show through
  kReplaces,  // each pixel becomes the picture's own, whatever the surface held
  // each pixel becomes fully opaque, from an opaque picture pixel at full
  // opacity; the surface shows only through whether its alpha was 0 (the
  // colour is taken as it is) or not (mixed at full weight)
  kOpaque,
};

// The cover of DrawImage's drawing over the rectangle (inside the surface).
// For kReplaces, opaqueAlpha (when given) tells whether the pixels it leaves
// are all opaque. Without scanOpaque, a picture with per-pixel alpha that
// would be kOpaque if all its pixels there were opaque is answered kOpaque
// unchecked: drawn with DrawCommand::under, the drawing itself tells.
DrawCover DrawCoverOf(const PixelSurface& surface, DrawCommand& command, const ImageRecord& image,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, double alpha, uint32_t tint,
                      const EngineRect& rect, bool* opaqueAlpha = nullptr, bool scanOpaque = true);
