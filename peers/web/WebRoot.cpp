/*
 * Rebuilds a request path from its checked segments without touching the file system, so a
 * returned path need not exist.
 */
#include "peers/web/WebRoot.h"

#include <vector>

std::string WebRootFile(const std::string& root, const std::string& path) {
  if (root.empty() || path.empty() || path[0] != '/') return {};
  std::vector<std::string> segments;
  std::string segment;
  for (size_t i = 0; i <= path.size(); ++i) {
    // The extra slash past the end closes the last segment, so "/a/b" yields both a and b.
    char c = i < path.size() ? path[i] : '/';
    if (c == '\\' || c == ':' || c == '\0') return {};
    if (c != '/') {
      segment += c;
      continue;
    }
    if (segment == "." || segment == "..") return {};
    if (!segment.empty()) segments.push_back(segment);
    segment.clear();
  }
  if (segments.empty()) return {};
  std::string file = root;
  if (file.back() == '/') file.pop_back();
  for (const std::string& s : segments) file += "/" + s;
  return file;
}
