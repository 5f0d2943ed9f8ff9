// The file tree the web stand-in serves: maps a request path to a file
// under the root, or refuses it. Repeated slashes count as one (the notice
// address carries two after the host); a path with a ".." or "." segment,
// a backslash, a colon or a NUL byte is refused, so no request reaches a
// file outside the root.
#pragma once

#include <string>

// The file for a request path, or empty when the path is refused.
std::string WebRootFile(const std::string& root, const std::string& path);
