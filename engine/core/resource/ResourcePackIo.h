// 64-bit file positions for the resource readers (a pack may be larger than
// a long can say on Windows), and checked reads at a position.
#pragma once

#include <cstdint>
#include <cstdio>

// Size of an open stream in bytes; false when it cannot be found.
bool ResourceFileSize(std::FILE* f, uint64_t* size);
// Reads exactly n bytes at offset; false on a seek error or a short read.
bool ResourceReadAt(std::FILE* f, uint64_t offset, void* buffer, size_t n);
