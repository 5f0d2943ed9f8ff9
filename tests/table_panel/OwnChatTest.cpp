#include <gtest/gtest.h>

#include <string>

#include "table/frame/OwnChat.h"

namespace {

TEST(OwnChatCut, CutsByBytesWithoutSplittingACharacter) {
  const std::string seventy(70, 'a');
  struct Case {
    std::string text;
    bool member;
    std::string cut;
  } const cases[] = {
      {seventy, false, std::string(60, 'a')},
      {seventy, true, seventy},
      {std::string(300, 'b'), true, std::string(250, 'b')},
      // 59 single bytes and a double-byte character: the character would
      // end at byte 61, so it is left out whole.
      {std::string(59, 'a') + "微笑", false, std::string(59, 'a')},
      {std::string(58, 'a') + "微笑", false, std::string(58, 'a') + "微"},
      {"", false, ""},
      // A lone lead byte at the end is no whole character.
      {"ab\xB0", false, "ab"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.cut, CutOwnChat(c.text.c_str(), c.member))
        << c.text.size() << (c.member ? " member" : "");
  EXPECT_EQ("", CutOwnChat(nullptr, false));
}

TEST(OwnChatGate, OneLinePerTwoSeconds) {
  OwnChatGate gate;
  EXPECT_TRUE(gate.Admit(5000, false));
  EXPECT_FALSE(gate.Admit(6999, false));  // 1999 ms after
  EXPECT_TRUE(gate.Admit(7000, false));   // 2000 ms after the last accepted
  EXPECT_FALSE(gate.Admit(7001, false));
  // Exempt lines pass at once and do not move the last time.
  EXPECT_TRUE(gate.Admit(7002, true));
  EXPECT_TRUE(gate.Admit(7003, true));
  EXPECT_TRUE(gate.Admit(9000, false));
}

TEST(OwnChatGate, TheFirstLinePassesAndTheTickWrapIsHarmless) {
  OwnChatGate early;
  EXPECT_TRUE(early.Admit(10, false));  // a tick count just after start-up
  OwnChatGate wrap;
  EXPECT_TRUE(wrap.Admit(0xFFFFFF00u, false));
  EXPECT_FALSE(wrap.Admit(0x00000100u, false));  // 512 ms later, wrapped
  EXPECT_TRUE(wrap.Admit(0x00000800u, false));   // 2304 ms later
}

}  // namespace
