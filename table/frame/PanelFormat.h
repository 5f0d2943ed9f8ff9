// printf-style formatting into a string sized for the result, for the side
// panel's lines (whose texts are players' names and chat, escaped and so of
// any length up to the record's field) and the frame's texts.
//
// Portable.
#pragma once

#include <cstdarg>
#include <string>

std::string PanelFormat(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// The same over an argument list (which it leaves as it found it).
std::string PanelFormatV(const char* format, va_list args);
