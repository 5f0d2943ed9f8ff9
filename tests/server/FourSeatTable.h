// Four test clients seated at one table, their hand dealt and play begun,
// so that no seat moves unless a test makes it move.
#pragma once

#include <gtest/gtest.h>

#include "client/GameProtocol.h"
#include "tests/server/HandPlayer.h"
#include "tests/server/TestClient.h"

// Start takes four clients through entering, readying, dealing and the showing of bombs, finishing
// each stage for all seats before the next, and its failure text names the stage and mostly the
// seat. Messages read from c[s] are fed to p[s], which tracks that seat's cards and turn. After
// Start, the test must feed later notifications itself, and turn keeps the first seat to move.
struct FourSeatTable {
  TestClient c[4];
  HandPlayer p[4] = {{c[0], 0}, {c[1], 1}, {c[2], 2}, {c[3], 3}};
  int turn = -1;

  // Users firstUser .. firstUser + 3 sit at `table` in seats 0..3.
  ::testing::AssertionResult Start(uint16_t port, int32_t firstUser,
                                   int32_t table) {
    for (int s = 0; s < 4; ++s) {
      if (!c[s].Connect(port))
        return ::testing::AssertionFailure() << "connect " << s;
      auto login = TestClient::LoginBody(firstUser + s, table, s);
      TestMessage reply;
      if (!c[s].Request(kReqEnterTable, login.data(), login.size(), true,
                        &reply) ||
          reply.id != kResultEnterWaiting)
        return ::testing::AssertionFailure() << "enter " << s;
    }
    for (int s = 0; s < 4; ++s) {
      SeatBody b{};
      // No reply is asked for; a refused ready shows only as a missing hand header below.
      c[s].Request(kReqReady, &b, sizeof b, false);
    }
    for (int s = 0; s < 4; ++s) {
      TestMessage header;
      if (!c[s].WaitNotify(kNtfGameStarted, &header))
        return ::testing::AssertionFailure() << "no hand header " << s;
      p[s].Take(header);
      p[s].SendDealDone();
    }
    for (int s = 0; s < 4; ++s) {
      TestMessage shown;
      if (!c[s].WaitNotify(kMsgBombsShown, &shown))
        return ::testing::AssertionFailure() << "play does not begin " << s;
      // Sets the player's playing state, without which its MyTurn stays false.
      p[s].Take(shown);
    }
    turn = p[0].Turn();
    if (turn < 0 || turn > 3)
      return ::testing::AssertionFailure() << "turn seat " << turn;
    return ::testing::AssertionSuccess();
  }

  // Picks the lowest card that is no joker: 105 % 54 is 51 and passes, 106 % 54 is 52 and does
  // not. The hand must not be empty, since the fallback dereferences its first card.
  int32_t AnyPlainCard(int seat) const {
    for (int32_t card : p[seat].Hand())
      if (card % 54 < 52) return card;
    return *p[seat].Hand().begin();
  }
};
