#include "engine/widgets/richtext/EscapeMarkup.h"

namespace {

bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x81; }

// A "#" at p followed by two whole double-byte characters.
bool IsFaceCode(const char* p) {
  return p[0] == '#' && IsLead(p[1]) && p[2] && IsLead(p[3]) && p[4];
}

}  // namespace

std::string EscapeMarkup(const char* text, KeepFaceCodes keepFaces) {
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p;) {
    if (IsLead(*p)) {
      if (!p[1]) break;  // a lone lead byte would take the terminator with it
      out.append(p, 2);
      p += 2;
      continue;
    }
    switch (*p) {
      case '<':
        out += "#<";
        break;
      case '>':
        out += "#>";
        break;
      case '#':
        if (keepFaces == KeepFaceCodes::kYes && IsFaceCode(p)) {
          out.append(p, 5);
          p += 5;
          continue;
        }
        out += "##";
        break;
      default:
        out += *p;
    }
    ++p;
  }
  return out;
}
