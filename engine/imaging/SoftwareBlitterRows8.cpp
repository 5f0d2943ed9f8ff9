// The 8-lane row loops: this file is compiled for AVX2 (see CMakeLists.txt)
// and its table is handed out only when the processor has AVX2
// (BlitRowLoops8 checks, in a file compiled for every x86-64).
#include <immintrin.h>

#define BLIT_ALL(m) (_mm256_movemask_epi8((__m256i)(m)) == -1)
#define BLIT_LANES 8
#include "engine/imaging/SoftwareBlitterRowsImpl.h"

const BlitRowLoops* BlitRowLoops8Unchecked() { return &kLoops; }
