// The inline tags of the glyph renderer: parsing a tag body into items and
// applying each item to the current font and layout.
#include <algorithm>
#include <cstring>

#include "engine/core/util/EngineText.h"
#include "engine/imaging/GlyphRenderer.h"

namespace {

constexpr size_t kTagBuffer = 256;

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// A tag's size, weight, margin, pitch or row space: its number, kept within
// 2^24 either way (wider than any box, so no layout changes), so that the
// layout's sums of them stay within 32 bits.
int32_t TagNumber(const char* value) {
  constexpr int32_t kLimit = 1 << 24;
  return std::clamp(ParseInt(value), -kLimit, kLimit);
}

// Copies from text[*pos] up to (not including) any of the stop bytes or the
// end into out, advancing *pos.
void ReadUntil(const char* text, size_t* pos, const char* stops, char (&out)[kTagBuffer]) {
  size_t n = 0;
  while (text[*pos] != 0 && std::strchr(stops, text[*pos]) == nullptr) {
    if (n + 1 < kTagBuffer) out[n++] = text[*pos];
    ++*pos;
  }
  out[n] = 0;
}

// The text before the first ":" or ">" after leading spaces.
void ReadTagPrefix(const char* text, char (&out)[kTagBuffer]) {
  size_t pos = 0;
  while (text[pos] == ' ') ++pos;
  ReadUntil(text, &pos, ":>", out);
}

void ReadTagName(const char* text, size_t* pos, char (&out)[kTagBuffer]) {
  while (text[*pos] == ' ' || text[*pos] == ';') ++*pos;
  ReadUntil(text, pos, "=;>", out);
}

void ReadTagValue(const char* text, size_t* pos, char (&out)[kTagBuffer]) {
  while (text[*pos] == ' ' || text[*pos] == '=') ++*pos;
  ReadUntil(text, pos, ";>", out);
}

}  // namespace

bool GlyphRenderer::ParseTag(const char* body, size_t length) {
  if (!body || length == 0 || length >= kTagBuffer) return false;
  char text[kTagBuffer] = {};
  std::memcpy(text, body, length);
  LowerCaseAscii(text);

  char prefix[kTagBuffer];
  ReadTagPrefix(text, prefix);
  if (Is(prefix, "script")) {
    // A drawn line meets its tags in both passes; keep each script once.
    if (!(inLayout_ && renderPass_)) scripts_.emplace_back(text);
    scriptPosition_ = 0;
    return true;
  }
  if (std::strncmp(prefix, "//", 2) == 0) return true;

  bool applied = false;
  size_t pos = 0;
  char name[kTagBuffer];
  char value[kTagBuffer];
  for (;;) {
    ReadTagName(text, &pos, name);
    if (name[0] == 0 && (text[pos] == 0 || text[pos] == '>')) break;
    value[0] = 0;
    if (text[pos] == '=') ReadTagValue(text, &pos, value);
    if (!ApplyTag(name, value)) return applied;
    applied = true;
    if (text[pos] == 0 || text[pos] == '>') break;
  }
  return applied;
}

int GlyphRenderer::ApplyTag(const char* name, const char* value) {
  if (!name || !value) return 0;
  if (Is(name, "color") || Is(name, "c")) {
    saved_.color = font_.color;
    SetTextColor(uint32_t(ParseInt(value)));
  } else if (Is(name, "rgb")) {
    const char* green = std::strchr(value, ',');
    const char* blue = green ? std::strchr(green + 1, ',') : nullptr;
    if (!blue || std::strchr(blue + 1, ',')) return 0;
    saved_.color = font_.color;
    const uint32_t r = uint32_t(ParseInt(value));
    const uint32_t g = uint32_t(ParseInt(green + 1));
    const uint32_t b = uint32_t(ParseInt(blue + 1));
    SetTextColor(r + 256u * g + 65536u * b);
  } else if (Is(name, "/color")) {
    SetTextColor(saved_.color);
  } else if (Is(name, "size")) {
    SetFontSize(TagNumber(value));
  } else if (Is(name, "/size")) {
    SetFontSize(saved_.size);
  } else if (Is(name, "fontname")) {
    char face[kFontFaceBytes];
    SetFontFace(face, GetQuotedText(value).c_str());
    CreateFontIfChanged(font_.size, font_.weight, face, 0, 0);
  } else if (Is(name, "/fontname")) {
    CreateFontIfChanged(font_.size, font_.weight, saved_.face, 0, 0);
  } else if (Is(name, "bold")) {
    CreateFontIfChanged(font_.size, value[0] ? TagNumber(value) : 700, font_.face, 0, 0);
  } else if (Is(name, "/bold")) {
    CreateFontIfChanged(font_.size, saved_.weight, font_.face, 0, 0);
  } else if (Is(name, "underline") || Is(name, "/underline")) {
    CreateFontIfChanged(font_.size, font_.weight, font_.face, font_.italic, name[0] != '/');
  } else if (Is(name, "italic") || Is(name, "/italic")) {
    CreateFontIfChanged(font_.size, font_.weight, font_.face, name[0] != '/', font_.underline);
  } else if (Is(name, "rowspace")) {
    font_.rowSpace = TagNumber(value);
  } else if (Is(name, "/rowspace")) {
    font_.rowSpace = saved_.rowSpace;
  } else if (Is(name, "pitch")) {
    font_.pitch = TagNumber(value);
  } else if (Is(name, "/pitch")) {
    font_.pitch = saved_.pitch;
  } else if (Is(name, "rightmargin")) {
    font_.rightMargin = TagNumber(value);
  } else if (Is(name, "/rightmargin")) {
    font_.rightMargin = saved_.rightMargin;
  } else if (Is(name, "leftmargin")) {
    font_.leftMargin = TagNumber(value);
    if (font_.leftMargin > lineStartPenX_) {
      lineStartPenX_ = font_.leftMargin;
      // Before the line's first character the pen moves along, so that the
      // measuring and the render pass place the line alike.
      if (!lineHasChar_ && penX_ < font_.leftMargin) penX_ = font_.leftMargin;
    }
  } else if (Is(name, "/leftmargin")) {
    font_.leftMargin = saved_.leftMargin;
  } else if (Is(name, "break")) {
    penX_ = boxWidth_ - font_.rightMargin;
  } else {
    return 0;
  }
  return 1;
}
