// The development keys for test and benchmark programs: the key file the
// build places beside the programs they talk to (the client, the server,
// the hall). Every test program loads it as it starts; a test that changes
// the process-wide keys loads it again when it is done.
#pragma once

#include <string>

// Loads the key file; answers whether every key was taken.
bool LoadTestKeys();
// The key file's text with the value of one setting replaced (name as the
// file writes it, e.g. "HallKey").
std::string TestKeyTextWith(const std::string& name, const std::string& value);
// Loads that text; answers whether every key was taken.
bool LoadTestKeysWith(const std::string& name, const std::string& value);
