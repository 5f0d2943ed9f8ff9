/*
 * Holds the one platform pointer that the rich text box's system calls go through, falling back to
 * the build's default while none is installed, and decides which web addresses may be opened.
 */
#include "engine/widgets/richtext/RichTextPlatform.h"

#include <cctype>
#include <cstring>

namespace {

RichTextPlatform* installed = nullptr;

// The address without its scheme when the scheme is the one given (in any
// case), else null.
const char* AfterScheme(const char* address, const char* scheme) {
  const size_t n = std::strlen(scheme);
  for (size_t i = 0; i < n; ++i) {
    // Only the address is lowered, so the scheme must be given in lower case. A short address
    // fails at its terminator, before any read past it.
    if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return nullptr;
  }
  return address + n;
}

}  // namespace

RichTextPlatform& DefaultRichTextPlatform();

RichTextPlatform& GetRichTextPlatform() {
  return installed ? *installed : DefaultRichTextPlatform();
}

void SetRichTextPlatform(RichTextPlatform* platform) { installed = platform; }

bool IsOpenableAddress(const char* address) {
  if (!address) return false;
  const char* rest = AfterScheme(address, "http://");
  if (!rest) rest = AfterScheme(address, "https://");
  if (!rest || !*rest) return false;
  for (const char* p = address; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c == 0x7F || c == '"') return false;
  }
  return true;
}
