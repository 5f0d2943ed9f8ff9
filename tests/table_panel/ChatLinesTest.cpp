/*
 * Checks the text lines made for chat, roster changes, silver, rewards, the lottery and
 * screenshots, markup and line ends included. The builders are plain functions called directly
 * with values, so no scene or window is needed. Where cases sit in a table, the builders run while
 * the table is being initialised and the loop after it only compares. The colours are the one
 * object the tests share, and they are const, so the order of the tests does not matter. Colours
 * appear in the expected texts as decimal numbers, and a # before <, > or # marks an escaped
 * character.
 */
#include <gtest/gtest.h>

#include <string>

#include "table/frame/ChatLines.h"

namespace {

// Left at its defaults, so the expected texts pin the default colours too: changing one breaks
// each line that carries its decimal value.
const ChatColours kColours;  // 0x408000 = 4227072, 0xF67130 = 16150832,
                             // 0x404040 = 4210752

ChatSpeaker Speaker(const char* name, bool member = false, bool bold = false) {
  ChatSpeaker s;
  s.name = name;
  s.member = member;
  s.bold = bold;
  return s;
}

// A member gets the <m=...> mark before the name, and bold swaps the colour of the text for
// <c=255,e=b,s=240>. In a record the own line says 我 whatever name is passed, and bold counts
// there as well. The line ends differ: "\n" for player chat, none for a record, "<><>\r\n" for the
// own echo.
TEST(ChatLines, PlayerChatAndChatRecords) {
  struct Case {
    std::string line, expected;
  } const cases[] = {
      {PlayerChatLine(kColours, Speaker("Ann"), "hi"),
       " <c=16150832>Ann说: <c=4210752>hi\n"},
      {PlayerChatLine(kColours, Speaker("Ann", true, true), "hi"),
       " <m=zq蓝钻><c=16150832>Ann说: <c=255,e=b,s=240>hi\n"},
      {ChatRecordLine(kColours, Speaker("Me"), true, 8, "yo"),
       " <c=4227072>我说: yo"},
      {ChatRecordLine(kColours, Speaker("Me", true, true), true, 8, "yo"),
       " <m=zq蓝钻><c=4227072>我说: <c=255,e=b,s=240>yo"},
      {ChatRecordLine(kColours, Speaker("Bo", true), false, 8, "yo"),
       " <m=zq蓝钻><c=16150832>Bo说: yo"},
      // Kind 2 is the server's text: its markup stays.
      {ChatRecordLine(kColours, Speaker(""), false, 2, "<c=255>note"), "<c=255>note"},
      // Kind 8 from nobody in the roster and other kinds show nothing.
      {ChatRecordLine(kColours, Speaker(""), false, 8, "x"), ""},
      {ChatRecordLine(kColours, Speaker(nullptr), false, 8, "x"), ""},
      {ChatRecordLine(kColours, Speaker("Bo"), false, 0, "x"), ""},
      {OwnChatEcho(kColours, false, false, "hey"),
       " <c=4227072>我说: <c=4227072>hey<><>\r\n"},
      {OwnChatEcho(kColours, true, true, "hey"),
       "<m=zq蓝钻><c=4227072>我说: <c=255,e=b,s=240>hey<><>\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.line);
}

// Each <, > and # that a player types gets a # in front, so that it shows instead of acting as
// markup. "a#<b>" becomes a, ##, #<, b, #>, which is "a###<b#>". A # that starts a known face name
// is left alone.
TEST(ChatLines, PlayersTextsShowAsTyped) {
  struct Case {
    const char* typed;
    const char* escaped;
  } const cases[] = {
      {"<url=C:\\>x<>", "#<url=C:\\#>x#<#>"},
      {"<url_btn=a,b>", "#<url_btn=a,b#>"},
      {"a#<b>", "a###<b#>"},
      {"##", "####"},
      {"#r", "##r"},
      {"#微笑", "#微笑"},  // a face sent is a face shown
  };
  // Each text goes through both the live line and the record, so the two cannot drift apart in
  // their escaping.
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(" <c=16150832>Ann说: <c=4210752>") + c.escaped + "\n",
              PlayerChatLine(kColours, Speaker("Ann"), c.typed))
        << c.typed;
    EXPECT_EQ(std::string(" <c=4227072>我说: ") + c.escaped,
              ChatRecordLine(kColours, Speaker("Me"), true, 8, c.typed))
        << c.typed;
  }
  // Names never make markup, not even a face.
  EXPECT_EQ(" <c=16150832>#<b#>##微笑说: <c=4210752>x\n",
            PlayerChatLine(kColours, Speaker("<b>#微笑"), "x"));
  // The second name follows in square brackets and is escaped on its own; an empty or null one
  // leaves the brackets out.
  EXPECT_EQ("#<a#>[##r]", ChatDisplayName("<a>", "#r"));
  EXPECT_EQ("Ann", ChatDisplayName("Ann", ""));
  EXPECT_EQ("Ann", ChatDisplayName("Ann", nullptr));
}

// Table numbers are passed from 0 and shown from 1, so 4 reads 第5桌. The flag drops the table from
// the player lines, while the looker-on lines name none even without it.
TEST(ChatLines, RosterLines) {
  struct Case {
    std::string line, expected;
  } const cases[] = {
      {RosterLine(RosterChange::kPlayerEntered, "Ann[Q]", false, 4),
       " <c=255>Ann[Q]进入第5桌 \r\n"},
      {RosterLine(RosterChange::kPlayerEntered, "Ann", true, 4), " <c=255>Ann进入 \r\n"},
      {RosterLine(RosterChange::kPlayerLeft, "Ann", false, 0), " <c=255>Ann离开第1桌 \r\n"},
      {RosterLine(RosterChange::kPlayerLeft, "Ann", true, 0), " <c=255>Ann离开 \r\n"},
      {RosterLine(RosterChange::kLookerOnEntered, "Lo", false, 0),
       " <c=2906200>Lo进入旁观 \r\n"},
      {RosterLine(RosterChange::kLookerOnLeft, "Lo", false, 0),
       " <c=2906200>Lo退出旁观 \r\n"},
      {RandomSeatLine(true, 3), " <c=255>随机分桌成功，游戏开始\r\n"},
      {RandomSeatLine(false, 3), " <c=255>您已经被随机分配到第4桌\r\n"},
      {TableChangedLine(9), " <c=255>您已经被换到第10桌\r\n"},
      // The table number shown never overflows.
      {TableChangedLine(INT32_MAX), " <c=255>您已经被换到第2147483648桌\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.line);
}

// The last two arguments decide the base silver line: it appears only when the first of them is
// not 0 and differs from the second. So 200 with 100 shows it, while 200 with 200 and 0 with 100
// do not.
TEST(ChatLines, SilverAndRewardNotices) {
  const std::string n = " <z=zq系统通知> ";
  struct Case {
    std::string line, expected;
  } const cases[] = {
      {SilverNoticeLines(1, "A<", false, 200, 1000, 0, 0),
       n + "<c=255>A#<<>从保险箱中取出<c=255>200<>两银子, 现有<c=255>1000<>两银子 \r\n"},
      {SilverNoticeLines(2, "A", false, 300, 500, 0, 0),
       n + "<c=255>A<>存入<c=255>300<>两银子到保险箱, 现有<c=255>500<>两银子 \r\n"},
      {SilverNoticeLines(3, "A", false, 1000, 0, 0, 0),
       n + "<c=255>A<>领取了低保到游戏, 共<c=255>1000<>两银子 \r\n"},
      {SilverNoticeLines(4, "A", true, 50, 850, 0, 0),
       n + "您领取了<c=255>50<>两银子奖励到游戏, 现有<c=255>850<>两银子 \r\n"},
      {SilverNoticeLines(4, "A", false, 50, 850, 0, 0),
       n + "<c=255>A<>领取了<c=255>50<>两银子奖励到游戏, 现有<c=255>850<>两银子 \r\n"},
      // Kind 5 shows nothing but the base silver still counts.
      {SilverNoticeLines(5, "A", false, 1, 1, 200, 100),
       n + "当前基础银为<c=255>200<>两 \r\n"},
      {SilverNoticeLines(5, "A", false, 1, 1, 200, 200), ""},
      {SilverNoticeLines(5, "A", false, 1, 1, 0, 100), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.line);

  // One record is changed step by step below, so each expectation depends on the assignments
  // before it. Currency and flags are not set at first, and the first three lines rest on their
  // defaults.
  RewardNotice r;
  r.user = 7;
  r.gameId = 30;
  r.amount = 100;
  r.total = 900;
  r.destination = 2;
  // The second and third arguments are the own user and the current game. User 7 is addressed as
  // 您, user 8 sees the escaped name, and game 31 against the record's 30 adds 在其他游戏.
  EXPECT_EQ(n + "您得到了<c=255>100<>两银子, 现有<c=255>900<>两银子 \r\n",
            RewardNoticeLine(r, 7, 30, "A"));
  EXPECT_EQ(n + "玩家【#<A#>】得到了<c=255>100<>两银子, 现有<c=255>900<>两银子 \r\n",
            RewardNoticeLine(r, 8, 30, "<A>"));
  EXPECT_EQ(n + "您在其他游戏得到了<c=255>100<>两银子, 现有<c=255>900<>两银子 \r\n",
            RewardNoticeLine(r, 7, 31, "A"));
  // Here flags picks the opening words, currency the unit and destination the place to collect
  // from; the total is no longer shown.
  r.destination = 0;
  r.currency = 1;
  r.flags = 1;
  EXPECT_EQ(n + "您充值成功 得到了积分<c=255>100<>, 请到保险箱领取 \r\n",
            RewardNoticeLine(r, 7, 30, "A"));
  r.destination = 1;
  r.currency = 2;
  r.flags = 2;
  EXPECT_EQ(n + "您充值活动奖励成功 得到了通宝<c=255>100<>, 请到后备箱领取 \r\n",
            RewardNoticeLine(r, 7, 30, "A"));
  r.currency = 3;
  EXPECT_EQ("", RewardNoticeLine(r, 7, 30, "A"));
  // Currency goes back to a valid value, so that destination 3 alone accounts for the empty line.
  r.currency = 0;
  r.destination = 3;
  EXPECT_EQ("", RewardNoticeLine(r, 7, 30, "A"));
}

TEST(ChatLines, AmuletLotteryServerAndScreenshotLines) {
  const std::string n = " <z=zq系统通知> ";
  EXPECT_EQ(" <m=zq蓝钻><c=16150832>#<x<>发动<c=16150832>会员积分护身符<>技能，补回"
            "<c=255>12<>分\r\n",
            MemberAmuletLine(kColours.otherName, "<x", 12));

  // Six different values, so that two swapped fields would show up in the text.
  const int32_t counts[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ("myID=9, ntfID=1, \r\n剩余：2, 已玩：3, 4局一抽, 最大：5, 已用：6\r\n",
            LotteryStateLine(9, counts, ""));
  // Text from the server replaces the built line entirely, and its markup stays.
  EXPECT_EQ("<c=255>srv", LotteryStateLine(9, counts, "<c=255>srv"));

  LotteryResult lr;
  lr.remaining = 1;
  lr.played = 2;
  lr.perDraw = 3;
  lr.maximum = 4;
  lr.used = 5;
  // Only a positive result is a win; the unset one here and the -1 below give the bare text, even
  // with an amount of 10.
  EXPECT_EQ(n + "谢谢\r\n", LotteryResultLine(lr, "谢谢", "C1"));
  lr.result = -1;
  lr.amount = 10;
  EXPECT_EQ(n + "谢谢\r\n", LotteryResultLine(lr, "谢谢", "C1"));
  lr.result = 1;
  EXPECT_EQ("抽中银子, 代号C1\r\n剩余：1, 已玩：2, 3局一抽, 最大：4, 已用：5\r\n",
            LotteryResultLine(lr, "银子", "C1"));
  // The amount is shown only when there is no code; above, C1 took its place.
  EXPECT_EQ("抽中银子10\r\n剩余：1, 已玩：2, 3局一抽, 最大：4, 已用：5\r\n",
            LotteryResultLine(lr, "银子", ""));

  EXPECT_EQ(n + "收到广播[抽奖]\r\n来自:#<b#>, 信息:##r#微笑\r\n",
            LotteryBroadcastLine(1, "<b>", "#r#微笑"));
  EXPECT_EQ("", LotteryBroadcastLine(2, "a", "b"));
  EXPECT_EQ(n + "<c=255>x\r\n", ServerTextLine("<c=255>x"));
  EXPECT_EQ(n + "任务领奖失败：<c=255>no<>\r\n", TaskFailureLine(0, "no"));
  EXPECT_EQ("", TaskFailureLine(1, "no"));

  // tm counts years from 1900 and months from 0, so this is 5 January 2026, 09:03:07. In the file
  // name the day, minute and second take two digits but the month and hour are not padded: 2026,
  // 1, 05 and 9, 03, 07.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 3;
  t.tm_sec = 7;
  EXPECT_EQ("hwmb_42_2026105_90307.jpg", ScreenshotFileName("hwmb", 42, t));
  EXPECT_EQ(" <z=zq系统通知><c=255> 游戏截图已保存到<url_text=C:\\hwmb\\temp\\,临时目录>"
            "<c=255>\r\n",
            ScreenshotLine("C:\\hwmb\\temp\\"));
}

}  // namespace
