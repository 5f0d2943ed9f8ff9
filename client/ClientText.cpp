/*
 * Cuts, splits and converts the client's zero-terminated GBK texts, in the caller's buffers or as
 * new strings. Cuts advance by whole characters, one byte or two as IsLeadByte decides. The
 * fixed-field functions share WholeCharPrefix and zero what lies behind the kept bytes; colour
 * parsing chains ParseLeadingInt with in-place trimming on a private copy.
 */
#include <cstdio>
#include <cstring>

#include "client/ClientUtil.h"

namespace {

// The cast matters where char is signed: 0xB0 would compare as a negative number and never count
// as a lead byte.
bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81; }

struct WealthStep {
  int32_t atLeast;
  const char* title;
};

// Rows must stay in falling order, because WealthTitle takes the first threshold reached: 5000
// passes over 6400 and stops at 3200.
constexpr WealthStep kWealthSteps[] = {
    {26214400, "世界首富"}, {13107200, "超级大富豪"}, {6553600, "超级富豪"},
    {3276800, "大富豪"},    {1638400, "富豪"},        {819200, "董事长"},
    {409600, "副董事长"},   {204800, "董事"},         {102400, "总裁"},
    {51200, "副总裁"},      {25600, "总经理"},        {12800, "副总经理"},
    {6400, "经理"},         {3200, "副经理"},         {1600, "主管"},
    {800, "副主管"},        {400, "正式工"},          {200, "合同工"},
    {100, "临时工"},        {0, "待业"},
};

// The text after the first space, trimmed; the text itself without one.
char* AfterFirstSpace(char* text) {
  char* space = strchr(text, ' ');
  return space ? TrimSpaces(space + 1) : text;
}

}  // namespace

char* TrimSpaces(char* text) {
  if (!text) return text;
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
  size_t start = 0;
  while (start < n && text[start] == ' ') ++start;
  // The tail is already cut, so n - start + 1 moves the remaining text with its terminator; a text
  // of spaces alone has n at 0 and moves nothing.
  if (start > 0) memmove(text, text + start, n - start + 1);
  return text;
}

int SplitFields(char* text, char** fields, int n, char** rest) {
  if (rest) *rest = nullptr;
  if (!text || n <= 0) return 0;
  int count = 0;
  char* p = text;
  while (true) {
    fields[count++] = p;
    char* bar = strchr(p, '|');
    if (!bar) break;
    *bar = '\0';
    p = bar + 1;
    // With n = 2, "a|b|c" gives "a" and "b" with rest at "c", while "a|b|" leaves rest null.
    if (count == n) {
      if (rest && *p) *rest = p;
      break;
    }
  }
  return count;
}

std::string IntToString(int32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return text;
}

int32_t ParseLeadingInt(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' ||
         *text == '\v' || *text == '\f')
    ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // Unsigned arithmetic wraps where signed overflow would be undefined, so "4294967297" yields 1.
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    value = value * 10u + uint32_t(*text - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

const char* WealthTitle(int32_t silver) {
  for (const WealthStep& step : kWealthSteps)
    if (silver >= step.atLeast) return step.title;
  return "负债";
}

char* GetWealthTitle(int32_t silver, char* out, size_t outSize) {
  const char* title = WealthTitle(silver);
  if (out && outSize) CopyTextField(out, outSize, title, strlen(title));
  return out;
}

uint32_t ParseColorText(const char* text, uint32_t fallback) {
  if (!text || !*text) return fallback;
  std::string copy(text);
  char* p = &copy[0];
  const uint32_t red = uint32_t(ParseLeadingInt(p)) & 0xFF;
  // Without another space p stays put, so "10 20" reads 20 for both green and blue and gives
  // 0x0014140A.
  p = AfterFirstSpace(p);
  const uint32_t green = uint32_t(ParseLeadingInt(p)) & 0xFF;
  p = AfterFirstSpace(p);
  const uint32_t blue = uint32_t(ParseLeadingInt(p)) & 0xFF;
  return red | green << 8 | blue << 16;
}

size_t WholeCharPrefix(const char* text, size_t length, size_t maxBytes) {
  size_t p = 0;
  while (p < length) {
    const size_t step = IsLeadByte(text[p]) ? 2 : 1;
    if (p + step > length || p + step > maxBytes) break;
    p += step;
  }
  return p;
}

std::string FirstChars(const char* text, size_t maxChars) {
  if (!text) return {};
  const size_t length = strlen(text);
  size_t p = 0;
  for (size_t chars = 0; chars < maxChars && p < length; ++chars) {
    const size_t step = IsLeadByte(text[p]) ? 2 : 1;
    if (p + step > length) break;
    p += step;
  }
  return std::string(text, p);
}

void CopyTextTruncated(const char* source, char* destination, size_t n) {
  if (!source || !destination || n == 0) return;
  const size_t length = strlen(source);
  if (length <= n - 1) {
    memmove(destination, source, length + 1);
    return;
  }
  if (length > 4 && n >= 4) {
    // With n = 10 the walk stops at 6 or 7. At 6, a single byte there is kept and followed by two
    // dots, a two-byte character by one; at 7 two dots follow directly. Each case fills bytes 0 to
    // 9, the zero included.
    size_t p = 0;
    while (p < n - 4) p += IsLeadByte(source[p]) ? 2 : 1;
    if (p == n - 4) {
      if (!IsLeadByte(source[n - 4])) {
        memmove(destination, source, n - 3);
        memcpy(destination + n - 3, "..", 3);
      } else {
        memmove(destination, source, n - 2);
        memcpy(destination + n - 2, ".", 2);
      }
    } else {  // a two-byte character ended at n - 3
      memmove(destination, source, n - 3);
      memcpy(destination + n - 3, "..", 3);
    }
    return;
  }
  const size_t keep = WholeCharPrefix(source, length, n - 1);
  memmove(destination, source, keep);
  destination[keep] = '\0';
}

bool CopyTextField(char* field, size_t fieldSize, const char* source,
                   size_t sourceMax) {
  if (!field || fieldSize == 0) return false;
  // The source may lack a terminator within sourceMax; null counts as empty and clears the whole
  // field.
  const size_t length = source ? strnlen(source, sourceMax) : 0;
  const size_t keep = WholeCharPrefix(source, length, fieldSize - 1);
  if (keep > 0) memmove(field, source, keep);
  memset(field + keep, 0, fieldSize - keep);
  return keep < length;
}

bool SanitizeTextField(char* field, size_t fieldSize) {
  if (!field || fieldSize == 0) return false;
  const size_t length = strnlen(field, fieldSize);
  // A field without a zero has length fieldSize, so at least its last byte gives way to the
  // terminator and the answer is true.
  const size_t keep = WholeCharPrefix(field, length, fieldSize - 1);
  memset(field + keep, 0, fieldSize - keep);
  return keep < length;
}
