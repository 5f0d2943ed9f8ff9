// The vector row loops of the software blitter: one table of loops for the
// unturned rows of 32-bit pictures, built twice from SoftwareBlitterRowsImpl.h
// (4 lanes with the SSE2 that every x86-64 has, 8 lanes with AVX2). Each
// loop draws the longest prefix of the row that fills whole vectors and
// answers its length; the blitter's scalar rules draw the rest. The results
// are those of the scalar rules, byte for byte.
#pragma once

#include <cstdint>

struct BlitRowLoops {
  // Copies the pixels whose alpha byte is not 0.
  int32_t (*copyVisible)(uint32_t* d, const uint8_t* s, int32_t n);
  // Fades visible pixels over the surface by the opacity byte a.
  int32_t (*fade)(uint32_t* d, const uint8_t* s, int32_t n, uint32_t a);
  // Fades pixels whose alpha is above the threshold towards the tint colour.
  int32_t (*fadeTint)(uint32_t* d, const uint8_t* s, int32_t n, uint32_t a, uint32_t tint,
                      uint32_t threshold);
  // Merges visible pixels by their alpha (times a unless full); with
  // onOpaque only over fully opaque surface pixels.
  int32_t (*alpha)(uint32_t* d, const uint8_t* s, int32_t n, bool full, uint32_t a,
                   bool onOpaque);
  // Mixes pixels whose alpha is above the threshold with the tint colour by
  // their alpha (times a unless full); with onOpaque as above.
  int32_t (*alphaTint)(uint32_t* d, const uint8_t* s, int32_t n, bool full, uint32_t a,
                       uint32_t tint, uint32_t threshold, bool onOpaque);
  // Writes each pixel as it is (clear: false) or mixed at full weight over an
  // opaque surface pixel (each colour byte c becomes (c * 255) >> 8, the
  // alpha 255), without reading the surface, and ANDs the alpha bytes of the
  // pixels drawn into *alphaAnd. As it reads no surface pixel its last vector
  // may overlap the one before: it draws the whole row when the row holds a
  // vector, else nothing.
  int32_t (*overKnown)(uint32_t* d, const uint8_t* s, int32_t n, bool clear, uint32_t* alphaAnd);
  // The alpha bytes of the pixels of h rows of n, stride pixels apart,
  // ANDed together (255: all opaque).
  uint32_t (*alphaAnd)(const uint8_t* s, int32_t n, int32_t h, int32_t stride);
};

// The 4-lane loops (always there on x86-64) and the 8-lane loops (null
// when the processor has no AVX2).
const BlitRowLoops* BlitRowLoops4();
const BlitRowLoops* BlitRowLoops8();
// The 8-lane table itself, to be called only once AVX2 is known to be there.
const BlitRowLoops* BlitRowLoops8Unchecked();
