// The lines the side panel writes into the chat, as rich text markup.
//
// Every text a player wrote (chat, nicknames, second names, a lottery
// broadcast's sender and message) goes through EscapeMarkup before it joins
// the markup, so tags, colour letters and links show as typed; chat texts
// keep their face codes, so a face sent is a face shown. Texts the server
// composes (chat kind 2, server and lottery texts) keep their markup.
//
// Portable.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The chat colours (engine properties 50013..50015, set by the table view).
struct ChatColours {
  int own = 0x408000;
  int otherName = 0xF67130;
  int otherText = 0x404040;
};

// Who a chat line is from, as the roster knows the sender.
struct ChatSpeaker {
  const char* name = nullptr;  // nickname as received (not yet escaped)
  bool member = false;         // status bit 0x1: the member icon
  bool bold = false;           // status bit 0x1000: the red bold style
};

// "nickname" or "nickname[second name]", both escaped.
std::string ChatDisplayName(const char* nickname, const char* secondName);

// A player's chat notification (201210): "<prefix><name>说: <style><text>\n".
std::string PlayerChatLine(const ChatColours& colours,
                           const ChatSpeaker& speaker, const char* text);

// A chat record (211200). Kind 2 is the server's own text, unchanged; kind
// 8 a player's line, "我说:" for the own user; kind 8 from a sender without
// a name and every other kind give an empty result (nothing is shown).
std::string ChatRecordLine(const ChatColours& colours,
                           const ChatSpeaker& speaker, bool own, int32_t kind,
                           const char* text);

// The own line written locally when playing offline.
std::string OwnChatEcho(const ChatColours& colours, bool member, bool bold,
                        const char* text);

enum class RosterChange { kPlayerEntered, kPlayerLeft, kLookerOnEntered,
                          kLookerOnLeft };

// A roster line; `displayName` as ChatDisplayName gives it; `table` is the
// table number counted from 0 (shown from 1) outside the hidden-table mode.
std::string RosterLine(RosterChange change, const std::string& displayName,
                       bool hiddenTable, int32_t table);
std::string RandomSeatLine(bool hiddenTable, int32_t tableId);
std::string TableChangedLine(int32_t tableId);

// Silver notice (kind 1 taken out, 2 saved, 3 relief, 4 reward), then the
// base-silver line when `baseSilver` is above 0 and differs from the table's
// `currentBase`. Other kinds give only the base-silver line.
std::string SilverNoticeLines(int32_t kind, const char* nickname, bool own,
                              int32_t amount, int32_t silverNow,
                              int32_t baseSilver, int32_t currentBase);

struct RewardNotice {
  int32_t user = 0;
  int32_t destination = 0;  // 0 safe box, 1 spare box, 2 game
  int32_t currency = 0;     // 0 silver, 1 score, 2 tongbao
  int32_t gameId = 0;
  int32_t total = 0;
  int32_t amount = 0;
  int32_t flags = 0;        // 0x1 recharge, 0x2 recharge-activity reward
};

// Empty for a currency or destination out of range.
std::string RewardNoticeLine(const RewardNotice& notice, int32_t ownUser,
                             int32_t ownGameId, const char* nickname);

std::string MemberAmuletLine(int nameColour, const char* nickname,
                             int32_t points);

// Lottery state, both forms: the six counts in the order of the first form
// (notification id, remaining, played, games per draw, maximum, used).
std::string LotteryStateLine(int32_t ownUser, const int32_t counts[6],
                             const char* serverText);

struct LotteryResult {
  int32_t result = 0, amount = 0, remaining = 0, used = 0, played = 0,
          perDraw = 0, maximum = 0;
};
std::string LotteryResultLine(const LotteryResult& r, const char* prize,
                              const char* code);
// Empty unless kind is 1.
std::string LotteryBroadcastLine(int32_t kind, const char* sender,
                                 const char* message);
std::string ServerTextLine(const char* text);
// Empty unless result is 0.
std::string TaskFailureLine(int32_t result, const char* text);

// "<product>_<user>_<year><month*100+day>_<hour*10000+min*100+sec>.jpg",
// plain decimal numbers: 5 January 2026, 09:03:07 gives "_2026105_90307".
std::string ScreenshotFileName(const char* product, int32_t user,
                               const std::tm& local);
std::string ScreenshotLine(const char* folder);
