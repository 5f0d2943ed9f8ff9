// AES rounds on the processor's AES instructions (x86 AES-NI), for the
// cipher core. The round keys are the core's expanded key words in the
// standard big-endian word order, for both directions: deciphering makes
// the inverse keys itself. Where the compiler or the processor lacks the
// instructions, QefAesNiAvailable answers false and the other functions
// must not be called.
#pragma once

#include <cstddef>
#include <cstdint>

// True when this processor runs the AES instructions (asked once).
bool QefAesNiAvailable();

// `blocks` 16-byte blocks from in to out, each on its own (ECB). in and
// out may be the same; otherwise they must not overlap. rounds is 10, 12
// or 14; roundKeys holds 4 * (rounds + 1) words.
void QefAesNiEncryptBlocks(const uint32_t* roundKeys, int rounds,
                           const uint8_t* in, uint8_t* out, size_t blocks);
void QefAesNiDecryptBlocks(const uint32_t* roundKeys, int rounds,
                           const uint8_t* in, uint8_t* out, size_t blocks);
