// The chat's constant tables: the input bar's quick phrases, the table
// view's dialect phrases, the 77 face codes and the base panel's ten
// built-in phrases. The texts are GBK bytes (two of them use characters of
// the GBK extension) and are compared as bytes; the phrase texts are also
// the names of their voice files, so they must stay byte for byte as they
// are.
//
// Portable.
#pragma once

#include <cstddef>

constexpr size_t kQuickChatPhraseCount = 9;
constexpr size_t kDialectChatPhraseCount = 8;
constexpr size_t kChatFaceCodeCount = 77;
constexpr size_t kBuiltInChatPhraseCount = 10;

extern const char* const kQuickChatPhrases[kQuickChatPhraseCount];
extern const char* const kDialectChatPhrases[kDialectChatPhraseCount];
// "#" and a two-character name (four GBK bytes) each.
extern const char* const kChatFaceCodes[kChatFaceCodeCount];
extern const char* const kBuiltInChatPhrases[kBuiltInChatPhraseCount];

// The index of the first entry of `table` whose whole text equals `text`,
// byte for byte; -1 for none or a null text.
int FindChatPhrase(const char* const* table, size_t count, const char* text);

// The index of the first face code (in table order) found anywhere in
// `text`; -1 for none or a null text.
int FindChatFaceCode(const char* text);
