// printf-style formatting into a bounded buffer for the frame's texts.
//
// Portable.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// The longest frame text.
constexpr size_t kFrameTextMax = 511;

// The formatted text, cut at 511 bytes.
std::string FrameFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
