// printf-style formatting into a string sized for the result, for the side
// panel's lines (whose texts are players' names and chat, escaped and so of
// any length up to the record's field).
//
// Portable.
#pragma once

#include <string>

std::string PanelFormat(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
