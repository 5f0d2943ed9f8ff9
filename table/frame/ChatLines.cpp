/*
 * Builds the rich text markup for the lines shown in the chat, and the name of a screenshot file.
 * The functions share no state and can be called in any order: each formats its arguments and
 * returns a new string. Text typed by players passes through Name or Chat, which escape it before
 * it is joined to tags, while text from the server is inserted with its markup intact. Several
 * functions return an empty string for a kind or result that has no line.
 */
#include "table/frame/ChatLines.h"

#include "engine/widgets/richtext/EscapeMarkup.h"
#include "table/frame/PanelFormat.h"

namespace {

// One tag sets colour, bold and size, so it fully replaces the style before it. The view reads s=
// as twips: 240 * 96 / 1440 = 16 pixels, before its own step for bold text and its font limit.
const char kBoldStyle[] = "<c=255,e=b,s=240>";
const char kMemberIcon[] = "<m=zq蓝钻>";
// Has a space at both ends, so callers append their text directly after it.
const char kNotice[] = " <z=zq系统通知> ";

// For names: a face code in a nickname is not kept as a picture, whereas Chat keeps the codes of a
// message.
std::string Name(const char* text) {
  return EscapeMarkup(text, KeepFaceCodes::kNo);
}

std::string Chat(const char* text) {
  return EscapeMarkup(text, KeepFaceCodes::kYes);
}

// A null pointer may neither be formatted with %s nor turned into a std::string, so null becomes
// an empty text here. Nothing is escaped.
const char* Or(const char* text) { return text ? text : ""; }

}  // namespace

// The brackets join two parts that are already escaped. The result is finished markup, and
// RosterLine inserts it as it stands, so it must not be escaped a second time.
std::string ChatDisplayName(const char* nickname, const char* secondName) {
  if (secondName && *secondName)
    return Name(nickname) + "[" + Name(secondName) + "]";
  return Name(nickname);
}

std::string PlayerChatLine(const ChatColours& colours,
                           const ChatSpeaker& speaker, const char* text) {
  const std::string prefix =
      PanelFormat("%s<c=%d>", speaker.member ? " <m=zq蓝钻>" : " ",
                  colours.otherName);
  // The name's colour tag is still open at this point, so both branches must set a colour for the
  // message: 255 inside kBoldStyle, or otherText.
  const std::string style = speaker.bold
                                ? std::string(kBoldStyle)
                                : PanelFormat("<c=%d>", colours.otherText);
  return PanelFormat("%s%s说: %s%s\n", prefix.c_str(),
                     Name(speaker.name).c_str(), style.c_str(),
                     Chat(text).c_str());
}

std::string ChatRecordLine(const ChatColours& colours,
                           const ChatSpeaker& speaker, bool own, int32_t kind,
                           const char* text) {
  // Tested before the speaker is looked at, so a server text needs no sender name.
  if (kind == 2) return Or(text);
  // The name is required even for the own user's line, which does not print it.
  if (kind != 8 || !speaker.name || !*speaker.name) return std::string();
  const char* prefix = speaker.member ? " <m=zq蓝钻>" : " ";
  // An empty style leaves the message in the colour opened for the name, unlike PlayerChatLine,
  // which changes to otherText. No line end is added to the result either.
  const char* style = speaker.bold ? kBoldStyle : "";
  if (own)
    return PanelFormat("%s<c=%d>我说: %s%s", prefix, colours.own, style,
                       Chat(text).c_str());
  return PanelFormat("%s<c=%d>%s说: %s%s", prefix, colours.otherName,
                     Name(speaker.name).c_str(), style, Chat(text).c_str());
}

std::string OwnChatEcho(const ChatColours& colours, bool member, bool bold,
                        const char* text) {
  const std::string style =
      bold ? std::string(kBoldStyle) : PanelFormat("<c=%d>", colours.own);
  // The two "<>" pair with the two style tags opened before them, the name's colour and the
  // message's style.
  return PanelFormat("%s<c=%d>我说: %s%s<><>\r\n", member ? kMemberIcon : " ",
                     colours.own, style.c_str(), Chat(text).c_str());
}

std::string RosterLine(RosterChange change, const std::string& displayName,
                       bool hiddenTable, int32_t table) {
  const char* name = displayName.c_str();
  // Widened before adding 1, so the largest int32_t cannot overflow: table 0 is shown as 1, and
  // 2147483647 as 2147483648. The formats need %lld for this reason.
  const long long shown = static_cast<long long>(table) + 1;
  switch (change) {
    case RosterChange::kPlayerEntered:
      return hiddenTable ? PanelFormat(" <c=%d>%s进入 \r\n", 255, name)
                         : PanelFormat(" <c=%d>%s进入第%lld桌 \r\n", 255, name,
                                       shown);
    case RosterChange::kPlayerLeft:
      return hiddenTable ? PanelFormat(" <c=%d>%s离开 \r\n", 255, name)
                         : PanelFormat(" <c=%d>%s离开第%lld桌 \r\n", 255, name,
                                       shown);
    // The two looker-on lines name no table, so hiddenTable and table have no effect on them.
    case RosterChange::kLookerOnEntered:
      return PanelFormat(" <c=%d>%s进入旁观 \r\n", 2906200, name);
    case RosterChange::kLookerOnLeft:
      return PanelFormat(" <c=%d>%s退出旁观 \r\n", 2906200, name);
  }
  // Reached only by a value that is none of the enumerators, since each case returns.
  return std::string();
}

std::string RandomSeatLine(bool hiddenTable, int32_t tableId) {
  if (hiddenTable) return " <c=255>随机分桌成功，游戏开始\r\n";
  return PanelFormat(" <c=255>您已经被随机分配到第%lld桌\r\n",
                     static_cast<long long>(tableId) + 1);
}

std::string TableChangedLine(int32_t tableId) {
  return PanelFormat(" <c=255>您已经被换到第%lld桌\r\n",
                     static_cast<long long>(tableId) + 1);
}

std::string SilverNoticeLines(int32_t kind, const char* nickname, bool own,
                              int32_t amount, int32_t silverNow,
                              int32_t baseSilver, int32_t currentBase) {
  const std::string name = Name(nickname);
  std::string out;
  switch (kind) {
    case 1:
      out = PanelFormat(
          " <z=zq系统通知> <c=255>%s<>从保险箱中取出<c=255>%d<>两银子, "
          "现有<c=255>%d<>两银子 \r\n",
          name.c_str(), amount, silverNow);
      break;
    case 2:
      out = PanelFormat(
          " <z=zq系统通知> <c=255>%s<>存入<c=255>%d<>两银子到保险箱, "
          "现有<c=255>%d<>两银子 \r\n",
          name.c_str(), amount, silverNow);
      break;
    case 3:
      out = PanelFormat(
          " <z=zq系统通知> <c=255>%s<>领取了低保到%s, 共<c=255>%d<>两银子 \r\n",
          name.c_str(), "游戏", amount);
      break;
    case 4:
      out = own ? PanelFormat(
                      " <z=zq系统通知> 您领取了<c=255>%d<>两银子奖励到游戏, "
                      "现有<c=255>%d<>两银子 \r\n",
                      amount, silverNow)
                : PanelFormat(
                      " <z=zq系统通知> <c=255>%s<>领取了<c=255>%d<>两银子奖励到"
                      "游戏, 现有<c=255>%d<>两银子 \r\n",
                      name.c_str(), amount, silverNow);
      break;
    // An unknown kind does not return early, because the base-silver line below must still be
    // produced.
    default:
      break;
  }
  // Appended to whatever the switch produced. With baseSilver 100 and currentBase 50, kind 1 gives
  // two lines and kind 9 only this one; with both at 100 nothing is added.
  if (baseSilver > 0 && baseSilver != currentBase)
    out += PanelFormat(" <z=zq系统通知> 当前基础银为<c=255>%d<>两 \r\n",
                       baseSilver);
  return out;
}

std::string RewardNoticeLine(const RewardNotice& n, int32_t ownUser,
                             int32_t ownGameId, const char* nickname) {
  // Bit 0x1 wins when both are set, so flags 3 gives the first label.
  const char* label = (n.flags & 0x1)   ? "充值成功 "
                      : (n.flags & 0x2) ? "充值活动奖励成功 "
                                        : "";
  // Both wordings are prepared before the destination is known: item is a fragment for the two
  // boxes, while gain is the rest of a line for the game, with label, new total and line end
  // included.
  std::string item, gain;
  switch (n.currency) {
    case 0:
      item = PanelFormat("银子<c=255>%d<>两", n.amount);
      gain = PanelFormat("%s得到了<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n",
                         label, n.amount, n.total);
      break;
    case 1:
      item = PanelFormat("积分<c=255>%d<>", n.amount);
      gain = PanelFormat("%s得到了<c=255>%d<>积分, 现有<c=255>%d<>积分 \r\n",
                         label, n.amount, n.total);
      break;
    case 2:
      item = PanelFormat("通宝<c=255>%d<>", n.amount);
      gain = PanelFormat("%s得到了<c=255>%d<>通宝, 现有<c=255>%d<>通宝 \r\n",
                         label, n.amount, n.total);
      break;
    default:
      return std::string();
  }
  switch (n.destination) {
    case 2:
      // The game is compared first, so the user id matters only for a reward in the own game.
      if (n.gameId != ownGameId)
        return PanelFormat("%s您在其他游戏%s", kNotice, gain.c_str());
      if (n.user == ownUser)
        return PanelFormat("%s您%s", kNotice, gain.c_str());
      return PanelFormat("%s玩家【%s】%s", kNotice, Name(nickname).c_str(),
                         gain.c_str());
    case 0:
      return PanelFormat("%s您%s得到了%s, 请到保险箱领取 \r\n", kNotice, label,
                         item.c_str());
    case 1:
      return PanelFormat("%s您%s得到了%s, 请到后备箱领取 \r\n", kNotice, label,
                         item.c_str());
    default:
      return std::string();
  }
}

std::string MemberAmuletLine(int nameColour, const char* nickname,
                             int32_t points) {
  return PanelFormat(
      " <m=zq蓝钻><c=%d>%s<>发动<c=%d>会员积分护身符<>技能，补回<c=%d>%d<>分\r\n",
      nameColour, Name(nickname).c_str(), nameColour, 255, points);
}

namespace {
// The arguments must come in the order remaining, played, games per draw, maximum, used. The
// fields of LotteryResult are declared in a different order, so they cannot simply be passed from
// top to bottom.
const char kLotteryCounts[] =
    "剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n";
}

std::string LotteryStateLine(int32_t ownUser, const int32_t c[6],
                             const char* serverText) {
  // A server text replaces the whole line, and the counts are then not read.
  if (serverText && *serverText) return serverText;
  return PanelFormat("myID=%d, ntfID=%d, \r\n", ownUser, c[0]) +
         PanelFormat(kLotteryCounts, c[1], c[2], c[3], c[4], c[5]);
}

std::string LotteryResultLine(const LotteryResult& r, const char* prize,
                              const char* code) {
  // A negative result, or 0 with no amount, shows just the prize text as a notice, without the
  // counts and even if a code was given. Result 0 with amount 5 goes on to the lines below.
  if (r.result < 0 || (r.result == 0 && r.amount == 0))
    return PanelFormat("%s%s\r\n", kNotice, Or(prize));
  const std::string counts = PanelFormat(kLotteryCounts, r.remaining, r.played,
                                         r.perDraw, r.maximum, r.used);
  // A code takes precedence over the amount, which is then not shown.
  if (code && *code)
    return PanelFormat("抽中%s, 代号%s\r\n", Or(prize), code) + counts;
  return PanelFormat("抽中%s%d\r\n", Or(prize), r.amount) + counts;
}

std::string LotteryBroadcastLine(int32_t kind, const char* sender,
                                 const char* message) {
  if (kind != 1) return std::string();
  return PanelFormat("%s收到广播[抽奖]\r\n来自:%s, 信息:%s\r\n", kNotice,
                     Name(sender).c_str(), Chat(message).c_str());
}

std::string ServerTextLine(const char* text) {
  return PanelFormat("%s%s\r\n", kNotice, Or(text));
}

std::string TaskFailureLine(int32_t result, const char* text) {
  if (result != 0) return std::string();
  return PanelFormat("%s任务领奖失败：<c=255>%s<>\r\n", kNotice, Or(text));
}

std::string ScreenshotFileName(const char* product, int32_t user,
                               const std::tm& t) {
  // std::tm counts years from 1900 and months from 0, hence the corrections. tm_year 126, tm_mon
  // 10 and tm_mday 20 give 2026 and 11 * 100 + 20 = 1120, written together as 20261120.
  return PanelFormat("%s_%d_%d%d_%d.jpg", Or(product), user, t.tm_year + 1900,
                     (t.tm_mon + 1) * 100 + t.tm_mday,
                     t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec);
}

std::string ScreenshotLine(const char* folder) {
  // A null folder leaves the url_text attribute empty.
  return PanelFormat(
      " <z=zq系统通知><c=255> 游戏截图已保存到<url_text=%s,临时目录><c=255>\r\n",
      Or(folder));
}
