// The directory of the running program, asked of the operating system.
#pragma once

#include <string>

// With its trailing separator; empty when it cannot be found.
std::string QueryProgramDirectory();
