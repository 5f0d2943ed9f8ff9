/*
 * Lists a folder's regular files in a fixed order.
 */
#include "engine/core/resource/ResourceFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "engine/core/util/FileUtil.h"

std::vector<std::string> ListFolderFiles(const char* dir) {
  std::vector<std::string> files;
  std::string base = NormalizePath(dir);
  if (base.empty()) return files;
  if (base.back() != kEnginePathSeparator) base += kEnginePathSeparator;
  DIR* d = opendir(base.c_str());
  if (!d) return files;
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const std::string full = base + e->d_name;
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is listed; an entry that cannot be
    // examined is skipped.
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back(full);
  }
  closedir(d);
  // readdir promises no order; sorting makes the result repeatable for callers where a later file
  // replaces an earlier one.
  std::sort(files.begin(), files.end());
  return files;
}
