/* The stb_vorbis decoder, compiled once as C for the audio library. */
#include <stb/stb_vorbis.h>
