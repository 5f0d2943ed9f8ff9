// The user list's row texts, its row menu's rules and placement, and the
// set of lookers-on allowed to watch the own cards.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "client/PlayerRecord.h"

// The watched seat's player of a looker-on's row (word 36), or null for a
// seat outside 0..seatCount−1 (at most 8) or without records.
const PlayerRecord* WatchedSeatPlayer(const PlayerRecord& row,
                                      const PlayerRecord* seats,
                                      size_t seatCount);

// The text of column kind `column` in a row (the nickname for kind 0; its
// picture is drawn apart); empty for a blank row, for kinds without text
// and for kind 5 of a player or of a looker-on without a watched player.
std::string UserListCellText(int32_t column, const PlayerRecord& row,
                             const PlayerRecord* watched);

// "呼叫玩家": enabled when the own user plays, the row's user has a seat and
// that seat is not the own one or the user looks on.
bool CanCallPlayer(bool ownLooksOn, int32_t userSeat, int32_t ownSeat,
                   bool userLooksOn);

// The card-watch item of the row menu.
enum class CardWatchItem { kDisabled, kAllow, kForbid };
CardWatchItem CardWatchItemFor(bool gameRunning, bool userLooksOn,
                               bool ownLooksOn, bool watchesOwnSeat,
                               bool allowed);

// The system line of a card-watch change: " <c=2906200>{own}允许|禁止{user}看牌 \r\n",
// both names escaped.
std::string CardWatchLine(const std::string& ownName, bool allow, const std::string& userName);

struct MenuPoint {
  int32_t x, y;
};
// The row menu's centre for a press at (x, y): just below and right of the
// point, pulled back inside the panel's right and bottom edges (when they
// are above 0); a negative coordinate puts it 10 pixels left of the
// block's right edge with its top on the block's top.
MenuPoint UserListMenuCentre(double x, double y, double menuWidth,
                             double menuHeight, double panelRight,
                             double panelBottom, double blockRight,
                             double blockTop);

// Lookers-on the own player allowed to watch his cards.
class CardWatchers {
 public:
  bool Has(int32_t user) const { return users_.count(user) != 0; }
  void Allow(int32_t user) { users_.insert(user); }
  void Forbid(int32_t user) { users_.erase(user); }
  // A null id (no record) does nothing.
  void Forget(const int32_t* user) {
    if (user) users_.erase(*user);
  }
  void ForgetAll() { std::unordered_set<int32_t>().swap(users_); }
  size_t Size() const { return users_.size(); }

 private:
  std::unordered_set<int32_t> users_;
};
