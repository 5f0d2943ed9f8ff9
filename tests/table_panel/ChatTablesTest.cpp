/*
 * Checks the fixed face codes and phrases and the two searches that return an index into them, or
 * -1. Texts are compared byte for byte, so the Chinese literals here must compile to GBK: in UTF-8
 * "#嗯哈" would take 7 bytes, not 5.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "table/view/ChatTables.h"

namespace {

TEST(ChatTables, EveryFaceCodeIsAHashAndTwoDoubleByteCharacters) {
  std::set<std::string> seen;
  for (const char* code : kChatFaceCodes) {
    // A code of another length ends the test here, before code[1] and code[3] are read.
    ASSERT_EQ(5u, std::strlen(code)) << code;
    EXPECT_EQ('#', code[0]);
    // Only lead bytes are checked, since a GBK trail byte can be below 0x80, like the 0x51 of
    // 0xDB51. Without the cast, a signed char would compare as negative.
    EXPECT_GE(static_cast<unsigned char>(code[1]), 0x81);
    EXPECT_GE(static_cast<unsigned char>(code[3]), 0x81);
    EXPECT_TRUE(seen.insert(code).second) << "twice: " << code;
  }
}

TEST(ChatTables, ExtensionCharactersAreStoredAsTheirGbkBytes) {
  // Entry 4 of the quick phrases holds 0xDB51, face 11 is 0x87E5 twice.
  EXPECT_NE(nullptr, std::strstr(kQuickChatPhrases[4], "\xDB\x51"));
  EXPECT_STREQ("#\x87\xE5\x87\xE5", kChatFaceCodes[11]);
  EXPECT_STREQ("#嗯哈", kChatFaceCodes[0]);
  EXPECT_STREQ("#猪头", kChatFaceCodes[76]);
}

TEST(ChatTables, PhraseLookupComparesWholeTexts) {
  EXPECT_EQ(0, FindChatPhrase(kQuickChatPhrases, kQuickChatPhraseCount, "你走天就亮"));
  // One character more, then one less: a match on a prefix is refused both ways.
  EXPECT_EQ(-1, FindChatPhrase(kQuickChatPhrases, kQuickChatPhraseCount, "你走天就亮了"));
  EXPECT_EQ(-1, FindChatPhrase(kQuickChatPhrases, kQuickChatPhraseCount, "你走天就"));
  EXPECT_EQ(8, FindChatPhrase(kQuickChatPhrases, kQuickChatPhraseCount,
                              kQuickChatPhrases[8]));
  EXPECT_EQ(7, FindChatPhrase(kDialectChatPhrases, kDialectChatPhraseCount,
                              "晓得在打洗个注意哟"));
  EXPECT_EQ(9, FindChatPhrase(kBuiltInChatPhrases, kBuiltInChatPhraseCount,
                              "下次再玩，我要走了。"));
  EXPECT_EQ(-1, FindChatPhrase(kQuickChatPhrases, kQuickChatPhraseCount, nullptr));
}

TEST(ChatTables, FaceSearchFindsACodeAnywhere) {
  EXPECT_EQ(20, FindChatFaceCode("hi #微笑 there"));
  EXPECT_EQ(11, FindChatFaceCode("#\x87\xE5\x87\xE5"));
  EXPECT_EQ(-1, FindChatFaceCode("# 微笑"));
  EXPECT_EQ(-1, FindChatFaceCode("微笑"));
  EXPECT_EQ(-1, FindChatFaceCode(nullptr));
}

}  // namespace
