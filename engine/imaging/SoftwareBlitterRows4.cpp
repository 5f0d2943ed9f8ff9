// The 4-lane row loops: SSE2, part of every x86-64.
#include <emmintrin.h>

#define BLIT_ALL(m) (_mm_movemask_epi8((__m128i)(m)) == 0xFFFF)
#define BLIT_LANES 4
#include "engine/imaging/SoftwareBlitterRowsImpl.h"

const BlitRowLoops* BlitRowLoops4() { return &kLoops; }
