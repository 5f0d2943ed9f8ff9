/*
 * Checks the rules behind a user list without any window: cell texts, the player a looker-on
 * watches, which menu entries are open, where the menu is placed, and who may watch the cards.
 * Person builds the records that the first two groups feed in. The other groups pass plain numbers
 * and flags, or drive a small set of user ids.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "table/frame/UserListRules.h"

namespace {

// The record is zeroed first, so copying at most size - 1 bytes leaves the nickname terminated and
// every field not set here is 0.
PlayerRecord Person(int32_t id, const char* nick, int32_t seat, bool looksOn = false) {
  PlayerRecord r;
  std::memset(&r, 0, sizeof(r));
  r.userId = id;
  std::strncpy(r.nickname, nick, sizeof(r.nickname) - 1);
  r.seat = seat;
  r.tableNumber = looksOn ? 1 : 0;  // word 37: the looker-on flag
  return r;
}

TEST(UserListRules, CellTexts) {
  PlayerRecord p = Person(5, "Ann", 1);
  p.score = -12;
  p.silver = 3000;
  std::strcpy(p.levelTitle, "一二三四五六七");  // 14 bytes
  std::strcpy(p.secondName, "abcdefghijklmno");
  p.word17 = 1;
  EXPECT_EQ("Ann", UserListCellText(0, p, nullptr));
  EXPECT_EQ("-12", UserListCellText(1, p, nullptr));
  EXPECT_EQ("3000", UserListCellText(2, p, nullptr));
  // Columns 3 and 7 are held to an upper limit of 10 and 12 bytes only, so the exact place of the
  // cut is left open.
  EXPECT_LE(UserListCellText(3, p, nullptr).size(), 10u);
  EXPECT_FALSE(UserListCellText(4, p, nullptr).empty());
  EXPECT_EQ("", UserListCellText(5, p, nullptr));  // a player watches nobody
  EXPECT_LE(UserListCellText(7, p, nullptr).size(), 12u);
  EXPECT_EQ("美女", UserListCellText(8, p, nullptr));
  p.word17 = 0;
  EXPECT_EQ("帅哥", UserListCellText(8, p, nullptr));
  p.word17 = 2;
  EXPECT_EQ("", UserListCellText(8, p, nullptr));
  EXPECT_EQ("", UserListCellText(6, p, nullptr));
  EXPECT_EQ("", UserListCellText(99, p, nullptr));

  // A blank row shows nothing; an unterminated nickname stays in its field.
  PlayerRecord blank = Person(0, "x", 0);
  EXPECT_EQ("", UserListCellText(0, blank, nullptr));
  PlayerRecord wide = Person(6, "", 0);
  std::memset(wide.nickname, 'n', sizeof(wide.nickname));
  EXPECT_EQ(std::string(32, 'n'), UserListCellText(0, wide, nullptr));
}

TEST(UserListRules, AWatchedSeatOutsideTheTableShowsNothing) {
  PlayerRecord seats[4] = {Person(1, "S0", 0), Person(2, "S1", 1), Person(3, "S2", 2),
                           Person(4, "S3", 3)};
  struct Case {
    int32_t seat;
    const char* shown;
  } const cases[] = {{0, "S0"}, {3, "S3"}, {4, ""}, {-1, ""}, {8, ""}, {INT32_MAX, ""}};
  for (const Case& c : cases) {
    PlayerRecord lo = Person(9, "Lo", c.seat, true);
    EXPECT_EQ(c.shown, UserListCellText(5, lo, WatchedSeatPlayer(lo, seats, 4))) << c.seat;
  }
  PlayerRecord lo = Person(9, "Lo", 9, true);
  // Seat 9 lies below the count of 12, so comparing with the count alone would let it through; the
  // limit of 8 has to apply as well.
  PlayerRecord many[12] = {};
  EXPECT_EQ(nullptr, WatchedSeatPlayer(lo, many, 12));  // at most 8 seats
  EXPECT_EQ(nullptr, WatchedSeatPlayer(lo, nullptr, 4));
}

TEST(UserListRules, MenuEnableRules) {
  // own looks on, user seat, own seat, user looks on
  EXPECT_FALSE(CanCallPlayer(false, 2, 2, false));  // the own row
  EXPECT_TRUE(CanCallPlayer(false, 1, 2, false));
  EXPECT_FALSE(CanCallPlayer(true, 1, 2, false));   // while looking on
  EXPECT_TRUE(CanCallPlayer(false, 2, 2, true));    // a looker-on of the own seat
  EXPECT_FALSE(CanCallPlayer(false, -1, 2, false)); // no seat

  // running, user looks on, own looks on, watches own seat, allowed
  EXPECT_EQ(CardWatchItem::kAllow, CardWatchItemFor(true, true, false, true, false));
  // The first four flags must be true, true, false, true for the item to be enabled; each of the
  // rows below breaks one of them. The last flag then picks the action: already allowed offers
  // kForbid, otherwise kAllow.
  EXPECT_EQ(CardWatchItem::kForbid, CardWatchItemFor(true, true, false, true, true));
  EXPECT_EQ(CardWatchItem::kDisabled, CardWatchItemFor(false, true, false, true, false));
  EXPECT_EQ(CardWatchItem::kDisabled, CardWatchItemFor(true, false, false, true, false));
  EXPECT_EQ(CardWatchItem::kDisabled, CardWatchItemFor(true, true, true, true, false));
  EXPECT_EQ(CardWatchItem::kDisabled, CardWatchItemFor(true, true, false, false, false));
}

TEST(UserListRules, MenuIsPulledInsideThePanel) {
  // The 166 x 244 row menu.
  MenuPoint m = UserListMenuCentre(10, 20, 166, 244, 300, 900, 280, 50);
  EXPECT_EQ(10 + 1 + 83, m.x);  // trunc(11 + 83.5)
  EXPECT_EQ(20 + 1 + 122, m.y);  // trunc(21 + 122.5)
  // Unclamped, the centre would be 250 + 1 + 83 = 334, and the menu would pass the right edge at
  // 300. It is pulled back to 217, and likewise to 778 in y.
  m = UserListMenuCentre(250, 800, 166, 244, 300, 900, 280, 50);
  EXPECT_EQ(300 - 83, m.x);
  EXPECT_EQ(900 - 122, m.y);
  // An x of -1 switches to the fallback position: y becomes 50 + 122 = 172, and x is 270, which
  // the pull to 217 does not touch.
  m = UserListMenuCentre(-1, 20, 166, 244, 300, 900, 280, 50);
  EXPECT_EQ(270, m.x);
  EXPECT_EQ(50 + 122, m.y);
  m = UserListMenuCentre(250, 800, 166, 244, 0, 0, 280, 50);  // no panel area
  EXPECT_EQ(250 + 1 + 83, m.x);
}

TEST(UserListRules, CardWatchers) {
  CardWatchers w;
  w.Allow(7);
  w.Allow(8);
  EXPECT_TRUE(w.Has(7));
  w.Forbid(7);
  EXPECT_FALSE(w.Has(7));
  const int32_t eight = 8;
  // A null id forgets nobody, so 8 must still be there; emptying the whole set takes ForgetAll.
  w.Forget(nullptr);
  EXPECT_TRUE(w.Has(8));
  w.Forget(&eight);
  EXPECT_FALSE(w.Has(8));
  w.Allow(9);
  w.ForgetAll();
  EXPECT_EQ(0u, w.Size());
}

}  // namespace
