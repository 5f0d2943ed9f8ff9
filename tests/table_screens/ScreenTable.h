// The table the screen tests look at: the game's view in the table
// window's scene over the generated skin, four players seated under names
// of the longest width a plate shows, and the sign-in campaign's button.
#pragma once

#include "client/GameProtocol.h"
#include "tests/table_dialogs/SignInStatusFixture.h"
#include "tests/table_view/ViewFixture.h"

class ScreenTableTest : public ViewTest {
 protected:
  void SeatFourPlayers() {
    const char* names[] = {"玩家500", "一二三四五六", "Player501", "玩家503"};
    for (int s = 0; s < 4; ++s) Seat(s, 500 + s, names[s], 3);
    app->Table().playerCount = 4;
  }
  // The room's and the record's campaign key agree; two days of the
  // campaign are claimed: the view shows its sign-in button.
  void StartSignInCampaign() {
    app->Room().signInValue = 69;
    GameRecord record{};
    record.signInKey = 69;
    view->SetGameRecord(&record, sizeof record);
    const SignInStatus status = CampaignStatus(2, 20100302, 20100303);
    view->OnSignInStatus(&status, sizeof status);
    Settle();
  }
};
