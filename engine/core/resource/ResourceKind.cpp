/*
 * Turns file paths into resource names and extension hashes into kind hashes. Two separate tables
 * drive this: one is hashed once and searched by KindOf, the other is compared as text when a name
 * gets its suffix. They differ, so notes.txt is named notes.text while its kind hash stays that of
 * .txt.
 */
#include "engine/core/resource/ResourceKind.h"

#include <array>
#include <cstring>

#include "engine/core/util/FileUtil.h"
#include "engine/core/util/NameKey.h"

namespace {
struct KindGroup {
  const char* kind;
  // The 13 image extensions and their closing null fill all 14 places; the loops stop only at a
  // null, so a longer list needs a larger array.
  const char* extensions[14];
};

// Extensions whose kind the registry records (32 pairs in all).
const KindGroup kKindGroups[] = {
    {".imge",
     {".pps", ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".mng", ".ico", ".tga", ".tif", ".pcx",
      ".wbmp", ".wmf", nullptr}},
    {".sound", {".mp3", ".wav", ".ogg", ".mid", nullptr}},
    {".script", {".lua", ".kjs", nullptr}},
    {".flash", {".swf", ".flv", nullptr}},
    {".vedio", {".avi", ".rm", ".rmvb", ".mpeg", nullptr}},
    {".http", {".htm", ".asp", ".html", ".aspx", ".jsp", ".php", ".cgi", nullptr}},
};

// Extensions that give a resource name its suffix.
const KindGroup kSuffixGroups[] = {
    {".imge",
     {".pps", ".bmp", ".png", ".gif", ".jpg", ".jpeg", ".ico", ".tga", ".tif", ".mng", ".pcx",
      ".wbmp", ".wmf", nullptr}},
    {".sound", {".mp3", ".wav", ".mid", ".ogg", ".sound", nullptr}},
    {".text", {".txt", ".doc", nullptr}},
    {".ini", {".ini", ".kji", nullptr}},
    {".vedio", {".avi", ".rm", ".rmvb", ".mpeg", nullptr}},
    {".script", {".kjs", ".lua", nullptr}},
    {".flash", {".swf", ".flv", nullptr}},
    {".http", {".htm", ".html", ".asp", ".aspx", ".jsp", ".php", ".cgi", nullptr}},
};

struct KindPair {
  uint32_t extHash;
  uint32_t kindHash;
};
// 13 + 4 + 2 + 2 + 4 + 7 extensions; raise this when adding one, or the bound in KindTable drops
// the surplus pairs.
constexpr size_t kKindPairs = 32;

const std::array<KindPair, kKindPairs>& KindTable() {
  // Built on the first call and shared by later ones, so the strings are hashed once.
  static const std::array<KindPair, kKindPairs> table = [] {
    std::array<KindPair, kKindPairs> t{};
    size_t n = 0;
    for (const KindGroup& g : kKindGroups) {
      for (const char* const* e = g.extensions; *e && n < kKindPairs; ++e) {
        t[n++] = {NameHash(*e), NameHash(g.kind)};
      }
    }
    return t;
  }();
  return table;
}
}  // namespace

uint32_t KindOf(uint32_t extHash) {
  for (const KindPair& p : KindTable()) {
    if (p.extHash == extHash) return p.kindHash;
  }
  return extHash;
}

// The comparison is case-sensitive, so callers lower-case ext first. Null counts as empty: name
// stays as it is and the answer is 0.
int32_t AppendKindSuffix(std::string& name, const char* ext) {
  const char* e = ext ? ext : "";
  for (const KindGroup& g : kSuffixGroups) {
    for (const char* const* x = g.extensions; *x; ++x) {
      if (std::strcmp(*x, e) == 0) {
        name += g.kind;
        return 1;
      }
    }
  }
  name += e;
  return 0;
}

// Files differing only in an extension of the same kind share a name: logo.png and logo.jpg both
// give logo.imge.
std::string ResourceNameOf(const char* path, const char* name) {
  char ext[kEnginePathMax];
  char title[kEnginePathMax];
  GetFileExtLower(path, ext);
  std::string result = name ? name : GetFileTitle(path, title);
  AppendKindSuffix(result, ext);
  return result;
}

uint32_t ResourceExtHashOf(const char* path) {
  char ext[kEnginePathMax];
  return NameHash(GetFileExtLower(path, ext));
}
