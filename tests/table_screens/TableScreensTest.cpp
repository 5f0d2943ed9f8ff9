// Every board and box of the table window at 1280 x 1024 and at the
// window's smallest size, over the generated skin, read back from the scene
// (ReviewScreen): no text runs out of its picture, no text lies over
// another text or under a picture, every text reads against what is under
// it. Each screen is also written as a PNG beside the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/GameProtocol.h"
#include "engine/core/review/ScreenReview.h"
#include "table/dialogs/CGuideBoard.h"
#include "table/dialogs/SignInBoard.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/CScoreArea.h"
#include "tests/table_dialogs/SignInStatusFixture.h"
#include "tests/table_view/ViewFixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

std::string Lines(const std::vector<std::string>& faults) {
  std::string s;
  for (const std::string& f : faults) s += f + "\n";
  return s;
}

class TableScreensTest : public ViewTest {
 protected:
  // The presented frame as a PNG beside the test, and its faults.
  std::vector<std::string> Review(const std::string& shot, const ScreenRules& rules = ScreenRules()) {
    objects->RepaintAll();
    Settle();
    const int32_t w = memory->GetWidth(), h = memory->GetHeight();
    std::vector<uint32_t> screen(memory->GetPresent(), memory->GetPresent() + size_t(w) * size_t(h));
    std::vector<uint8_t> rgb(screen.size() * 3);
    for (size_t i = 0; i < screen.size(); ++i) {
      const uint32_t p = screen[i] &= 0xFFFFFFu;
      rgb[3 * i] = uint8_t(p >> 16), rgb[3 * i + 1] = uint8_t(p >> 8), rgb[3 * i + 2] = uint8_t(p);
    }
    stbi_write_png((std::string(SCREENS_SHOT_DIR) + shot + ".png").c_str(), w, h, 3, rgb.data(), w * 3);
    return ReviewScreen(ReadScreen(*objects, w, h), screen.data(), rules);
  }
  CPlayerBoard* NewBoard(int32_t position, int32_t seat) {
    CPlayerBoard* b = new CPlayerBoard();
    view->Attach(b);
    b->Create(position);
    b->SetSeat(seat);
    b->Layout();
    return b;
  }
};

// The sizes every screen is looked at: the test's screen and a small
// window.
struct WindowSize {
  const char* name;
  int32_t w, h;
};
constexpr WindowSize kSizes[] = {{"1280x1024", 1280, 1024}, {"small", 1024, 700}};

class TableScreenTest : public TableScreensTest {
 protected:
  // The screen that make builds on a four-seat table, at each size; its
  // faults are the test's failures.
  void EachSize(const char* shot, const std::function<void()>& make) {
    for (const WindowSize& size : kSizes) {
      StartTable(size.w, size.h);
      const char* names[] = {"玩家500", "一二三四五六", "Player501", "玩家503"};
      for (int s = 0; s < 4; ++s) Seat(s, 500 + s, names[s], 3);
      app->Table().playerCount = 4;
      make();
      Settle();
      EXPECT_EQ("", Lines(Review(std::string(shot) + "_" + size.name))) << shot << " " << size.name;
      TearDown();
      SetUp();
    }
  }
  void Command(uint32_t code) {
    EventRecord r = MakeEventRecord(view->GetId(), code);
    view->HandleEvent(&r);
    Settle();
  }
};

TEST_F(TableScreenTest, PlayerBoardsWithNamesAndScores) {
  EachSize("boards", [&] {
    // Names of the longest width a plate shows (ShortenName keeps 8 bytes
    // and ".."), and points won in the hand.
    for (int s = 0; s < 4; ++s) app->table.GetCardBlock()->seats[s].trickPoints = s == 0 ? 90 : 120;
    for (int p = 0; p < 4; ++p) NewBoard(p, p);
  });
}

TEST_F(TableScreenTest, StartButtonAndSlogan) {
  EachSize("start", [&] { view->ShowStartButton(); });
}

TEST_F(TableScreenTest, GuideFirstPage) {
  settings.values[GameSetting::kGuideRemind] = 0;
  EachSize("guide", [&] {});
}

TEST_F(TableScreenTest, SignInBoard) {
  EachSize("signin", [&] {
    app->Room().signInValue = 69;
    GameRecord record{};
    record.signInKey = 69;
    view->SetGameRecord(&record, sizeof record);
    const SignInStatus status = CampaignStatus(2, 20100302, 20100303);
    view->OnSignInStatus(&status, sizeof status);
    Settle();
    Command(kEvSignInToggleBoard);
  });
}

TEST_F(TableScreenTest, ResultBox) {
  EachSize("result", [&] {
    view->GetScoreArea()->ShowResultBox();
    RunFor(3000);
  });
}

TEST_F(TableScreenTest, OwnHandOfFortyOneCards) {
  EachSize("hand41", [&] {
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < 41; ++k) ids.push_back(k);
    GiveOwnHand(ids);
  });
}

}  // namespace
