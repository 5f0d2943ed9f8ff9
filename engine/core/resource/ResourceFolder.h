// The plain files of one folder (not its subfolders), for registering and
// packing every resource file of a folder.
#pragma once

#include <string>
#include <vector>

// Full paths of the regular files directly inside dir, sorted by name; empty
// when the folder cannot be read. A separator is added after dir when it has
// none.
std::vector<std::string> ListFolderFiles(const char* dir);
