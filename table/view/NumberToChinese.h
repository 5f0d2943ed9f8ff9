// Chinese numerals for the small counts the table names (match rounds):
// "零" to "二十" for 0 to 20, "N" for any other value.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

std::string NumberToChinese(int32_t value);
