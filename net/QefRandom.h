// Random numbers from the operating system's generator, for what must not
// be guessed from the clock: the key pad's digit layout, the server's
// protection challenges. std::random_device reads the system's source
// (getrandom or /dev/urandom on Linux, rand_s on Windows).
//
// Portable.
#pragma once

#include <cstdint>
#include <functional>

// A source of uniform 32-bit words; false when it has none to give.
using QefWordSource = std::function<bool(uint32_t* word)>;

// One word from the system's generator; false when it cannot be read.
bool QefSystemRandomWord(uint32_t* word);
// The system's generator as a word source.
QefWordSource QefSystemWordSource();

// A uniform number in 0..bound-1 from `source` (bound 1 or more): words in
// the incomplete top range are drawn again, so no value is favoured. False
// for a bound of 0 or a failing source (*out untouched).
bool QefUniformBelow(uint32_t bound, const QefWordSource& source, uint32_t* out);
