/*
 * Turns player records, seats and press points into the texts, menu states and menu position of
 * the user list. The functions work from their arguments alone and keep no state. A looker-on's
 * row takes two steps: WatchedSeatPlayer finds the record at the row's seat, and UserListCellText
 * reads it as watched for kind 5.
 */
#include "table/frame/UserListRules.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/ClientUtil.h"
#include "engine/widgets/richtext/EscapeMarkup.h"
#include "table/frame/PanelFormat.h"

namespace {

constexpr size_t kMostWatchedSeats = 8;

// A record field cut to n bytes as the list shows it.
std::string Cut(const char* field, size_t fieldSize, size_t n) {
  // The buffer starts zeroed and takes at most 63 bytes, so the source ends in a zero even when
  // the field has none. n + 1 must not exceed the 64 bytes of out.
  char source[64] = {};
  std::memcpy(source, field, fieldSize < sizeof(source) - 1 ? fieldSize
                                                            : sizeof(source) - 1);
  char out[64] = {};
  CopyTextTruncated(source, out, n + 1);
  return out;
}

std::string Field(const char* field, size_t fieldSize) {
  size_t n = 0;
  while (n < fieldSize && field[n]) ++n;
  return std::string(field, n);
}

}  // namespace

const PlayerRecord* WatchedSeatPlayer(const PlayerRecord& row,
                                      const PlayerRecord* seats,
                                      size_t seatCount) {
  if (!seats) return nullptr;
  // The count is cut before the seat is compared: with a seatCount of 10, seat 8 still gets null.
  if (seatCount > kMostWatchedSeats) seatCount = kMostWatchedSeats;
  if (row.seat < 0 || static_cast<size_t>(row.seat) >= seatCount)
    return nullptr;
  return &seats[row.seat];
}

std::string UserListCellText(int32_t column, const PlayerRecord& row,
                             const PlayerRecord* watched) {
  // Leaving here keeps a blank, all-zero row from showing "0" as score and silver, or a text for
  // kind 8.
  if (row.userId <= 0) return std::string();
  char number[16];
  switch (column) {
    case 0:
      return Field(row.nickname, sizeof(row.nickname));
    case 1:
      std::snprintf(number, sizeof(number), "%d", row.score);
      return number;
    case 2:
      std::snprintf(number, sizeof(number), "%d", row.silver);
      return number;
    case 3:
      return Cut(row.levelTitle, sizeof(row.levelTitle), 10);
    case 4: {
      const char* title = WealthTitle(row.silver);
      return title ? Cut(title, std::strlen(title), 10) : std::string();
    }
    case 5:
      if (row.tableNumber == 0 || !watched) return std::string();
      return Cut(watched->nickname, sizeof(watched->nickname), 10);
    case 7:
      return Cut(row.secondName, sizeof(row.secondName), 12);
    case 8:
      return row.word17 == 1 ? "美女" : row.word17 == 0 ? "帅哥" : "";
    default:
      return std::string();
  }
}

bool CanCallPlayer(bool ownLooksOn, int32_t userSeat, int32_t ownSeat,
                   bool userLooksOn) {
  // A looker-on can carry the own player's seat number: with own seat 2, a looker-on at 2 can be
  // called, but a player at 2 cannot.
  return !ownLooksOn && userSeat != -1 && (userSeat != ownSeat || userLooksOn);
}

CardWatchItem CardWatchItemFor(bool gameRunning, bool userLooksOn,
                               bool ownLooksOn, bool watchesOwnSeat,
                               bool allowed) {
  if (!gameRunning || !userLooksOn || ownLooksOn || !watchesOwnSeat)
    return CardWatchItem::kDisabled;
  return allowed ? CardWatchItem::kForbid : CardWatchItem::kAllow;
}

MenuPoint UserListMenuCentre(double x, double y, double menuWidth,
                             double menuHeight, double panelRight,
                             double panelBottom, double blockRight,
                             double blockTop) {
  if (x < 0 || y < 0)
    return {static_cast<int32_t>(blockRight - 10),
            static_cast<int32_t>(blockTop + menuHeight / 2)};
  // A 100 x 60 menu pressed at (200, 100) gets the centre (251, 131), so its left edge is at 201.
  // With panelRight 280 the limit is 280 - 50 = 230, and cx becomes 230.
  double cx = std::trunc(x + 1 + (menuWidth + 1) * 0.5);
  double cy = std::trunc(y + 1 + (menuHeight + 1) * 0.5);
  if (panelRight > 0 && panelRight - menuWidth / 2 < cx)
    cx = std::trunc(panelRight - menuWidth / 2);
  if (panelBottom > 0 && panelBottom - menuHeight / 2 < cy)
    cy = std::trunc(panelBottom - menuHeight / 2);
  return {static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
}

// The escaped names are temporaries that live until the return statement ends, so their c_str
// pointers hold during PanelFormat.
std::string CardWatchLine(const std::string& ownName, bool allow, const std::string& userName) {
  // The colour 0x2C5858 as the markup's decimal.
  return PanelFormat(" <c=%d>%s%s%s看牌 \r\n", 2906200, EscapeMarkup(ownName.c_str(), KeepFaceCodes::kNo).c_str(),
                     allow ? "允许" : "禁止", EscapeMarkup(userName.c_str(), KeepFaceCodes::kNo).c_str());
}
