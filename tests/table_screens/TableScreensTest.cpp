// Every board and box of the table window at 1280 x 1024 and at the
// window's smallest size, over the generated skin, read back from the scene
// (ReviewScreen): no text runs out of its picture, no text lies over
// another text or under a picture, every text reads against what is under
// it. Each screen is also written as a PNG beside the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/GameProtocol.h"
#include "client/MatchRecords.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageText.h"
#include "engine/core/review/PresentedReview.h"
#include "table/dialogs/CGuideBoard.h"
#include "table/dialogs/SignInBoard.h"
#include "table/view/CCardHand.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/CScoreArea.h"
#include "tests/table_screens/ScreenTable.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

std::string Lines(const std::vector<std::string>& faults) {
  std::string s;
  for (const std::string& f : faults) s += f + "\n";
  return s;
}

class TableScreensTest : public ScreenTableTest {
 protected:
  // The presented frame as a PNG beside the test, and its faults.
  std::vector<std::string> Review(const std::string& shot, const ScreenRules& rules = ScreenRules()) {
    Settle();
    const int32_t w = memory->GetWidth(), h = memory->GetHeight();
    const std::vector<uint32_t> screen = PresentedScreen(*memory);
    std::vector<uint8_t> rgb(screen.size() * 3);
    for (size_t i = 0; i < screen.size(); ++i) {
      const uint32_t p = screen[i];
      rgb[3 * i] = uint8_t(p >> 16), rgb[3 * i + 1] = uint8_t(p >> 8), rgb[3 * i + 2] = uint8_t(p);
    }
    stbi_write_png((std::string(SCREENS_SHOT_DIR) + shot + ".png").c_str(), w, h, 3, rgb.data(), w * 3);
    return ReviewPresented(*objects, *memory, rules);
  }
};

// The sizes every screen is looked at: the test's screen; the restored
// window (1050 x 600 on a work area of 1280 or more); and the smallest the
// frame makes, 800 x 600 (the window on a work area of 800, or restored on
// one below 1280), which starts with the side panel folded: with the panel
// opened by the splitter's arrow the table view is narrowest (536 wide).
struct WindowSize {
  const char* name;
  int32_t w, h;
  bool openPanel;
};
constexpr WindowSize kSizes[] = {
    {"1280x1024", 1280, 1024, false}, {"restored", 1050, 600, false}, {"800x600", 800, 600, false},
    {"800x600_panel", 800, 600, true}};

class TableScreenTest : public TableScreensTest {
 protected:
  // The screen that make builds on a four-seat table, at each size; its
  // faults are the test's failures.
  // watch names more pictures that nothing may cut into.
  void EachSize(const char* shot, const std::function<void()>& make,
                const std::function<bool(const ScreenItem&)>& watch = nullptr) {
    for (const WindowSize& size : kSizes) {
      StartTable(size.w, size.h);
      if (size.openPanel) {
        const EngineRect area = ViewArea();
        Click(area.right + 3, area.top + (area.bottom - area.top + 1) / 2);
        Settle();
        ASSERT_EQ(536, ViewArea().right - ViewArea().left) << "the panel did not open";
      }
      SeatFourPlayers();
      // The window's first paint; then only what the screen's changes mark.
      objects->RepaintAll();
      make();
      Settle();
      // The logo, drawn into the table's background, stands clear of
      // everything on the table.
      const ImageInfo logo = Image("logo");
      ScreenRules rules;
      rules.watch = [&](const ScreenItem& i) {
        if (watch && watch(i)) return true;
        return !i.wholeObject && !i.text && i.full.right - i.full.left == logo.width &&
               i.full.bottom - i.full.top == logo.height;
      };
      // The top seat's character figure (135 x 270 by its fixed size and
      // place) reaches down over the logo's top.
      rules.allowOverlap = [&](const ScreenItem& a, const ScreenItem& b) {
        auto rightButton = [&](const ScreenItem& i) {
          if (i.object == nullptr) return false;
          const SceneObject* button = i.object->GetParent();
          if (button == view->GetVoiceButton() || button == view->GetArrangeButton()) return true;
          // On the narrowest table (536 wide) the 41 cards at the fixed
          // 13-pixel step of the smallest cards (591 wide) run past both
          // edges of the view: under the sort buttons and over the side
          // panel's buttons.
          if (!size.openPanel) return false;
          for (int k = 0; k < 6; ++k) {
            if (button == view->GetSortButton(k)) return true;
          }
          return i.box.left >= ViewArea().right;
        };
        auto handCard = [](const ScreenItem& i) {
          return i.object != nullptr && dynamic_cast<const CCardHand*>(i.object->GetParent()) != nullptr;
        };
        if (allowOverHand && ((rightButton(a) && handCard(b)) || (rightButton(b) && handCard(a)))) return true;
        auto figure = [](const ScreenItem& i) {
          return i.object != nullptr && i.object->GetWidth() == 135 && i.object->GetHeight() == 270;
        };
        return (figure(a) && rules.watch(b)) || (figure(b) && rules.watch(a));
      };
      std::vector<std::string> faults = Review(std::string(shot) + "_" + size.name, rules);
      if (allowFault) faults.erase(std::remove_if(faults.begin(), faults.end(), allowFault), faults.end());
      EXPECT_EQ("", Lines(faults)) << shot << " " << size.name;
      TearDown();
      SetUp();
    }
  }
  bool allowOverHand = false;
  // Faults the screen shows by its fixed sizes and texts.
  std::function<bool(const std::string&)> allowFault;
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

// The side seats' boards are turned by a quarter: their texts are read
// turned with them (standing upright on the screen, inside their board),
// so the review above covers what is drawn on them, not the boards only.
TEST_F(TableScreensTest, TurnedBoardsAreReadWithTheirTexts) {
  StartTable(1280, 1024);
  for (int s = 0; s < 4; ++s) Seat(s, 500 + s, "Player5", 3);
  app->Table().playerCount = 4;
  for (int s = 0; s < 4; ++s) app->table.GetCardBlock()->seats[s].trickPoints = 120;
  for (int p = 0; p < 4; ++p) NewBoard(p, p);
  Settle();
  const ScreenSheet sheet = ReadScreen(*objects, memory->GetWidth(), memory->GetHeight(), &memory->BackgroundInk());
  int turnedTexts = 0;
  for (const ScreenItem& i : sheet.items) {
    if (!i.text || i.object == nullptr) continue;
    const double angle = std::fabs(std::fmod(i.object->GetAngle(), 180.0));
    if (angle != 90.0) continue;
    ++turnedTexts;
    EXPECT_GT(i.box.bottom - i.box.top, i.box.right - i.box.left) << i.words << " stands upright";
    EXPECT_TRUE(i.box.left >= i.home.left && i.box.right <= i.home.right && i.box.top >= i.home.top &&
                i.box.bottom <= i.home.bottom)
        << i.words << " lies inside its board";
  }
  // Each side board's name (its points are digit pictures).
  EXPECT_EQ(turnedTexts, 2);
}

TEST_F(TableScreenTest, StartButtonAndSlogan) {
  EachSize("start", [&] {
    view->ShowStartButton();
    view->OnTableInfo();
  });
}

TEST_F(TableScreenTest, GuideFirstPage) {
  settings.values[GameSetting::kGuideRemind] = 0;
  // The page's animation and its text (a picture of words) stand apart.
  EachSize("guide", [&] {}, [&](const ScreenItem& i) {
    const CGuideBoard* guide = view->GetGuideBoard();
    return i.wholeObject && (i.object == guide->GetMoviePicture() || i.object == guide->GetWordPicture());
  });
}

TEST_F(TableScreenTest, SignInBoard) {
  EachSize("signin", [&] {
    StartSignInCampaign();
    Command(kEvSignInToggleBoard);
  }, [&](const ScreenItem& i) {
    // The pictures drawn on the board smaller than a day's cell (labels,
    // digits) stand clear of each other and inside their cells; the
    // claimed stamp is laid over its cell on purpose.
    const ImageInfo cell = Image("Sign_底框"), stamp = Image("已领取");
    const int32_t w = i.full.right - i.full.left, h = i.full.bottom - i.full.top;
    return !i.wholeObject && !i.text && i.object == view->GetSignInBoard()->GetCanvas() &&
           w * h < cell.width * cell.height && !(w == stamp.width && h == stamp.height);
  });
}

TEST_F(TableScreenTest, ResultBox) {
  // What the box draws (marks, labels, digits) stands clear of its buttons
  // and of each other.
  EachSize("result", [&] {
    view->ShowResultBox();
    RunFor(3000);
  }, [&](const ScreenItem& i) {
    const SceneObject* box = view->GetScoreArea()->PlainBox().GetCanvas();
    return !i.wholeObject && !i.text && i.object == box && !(i.full.left == box->GetLeft() && i.full.top == box->GetTop());
  });
}

TEST_F(TableScreenTest, MatchSignUpAndItsNotice) {
  EachSize("match_signup", [&] {
    host.match = true;
    frame->ShowSignUpBoard();
    Settle();
    frame->OnSignUpConfirmed();
  });
}

TEST_F(TableScreenTest, MatchCountdownOverThePiles) {
  // The countdown before the match stands at the table's middle, where the
  // view's two piles of undealt cards lie: the piles must not cut into it.
  auto inside = [](const SceneObject* o, const SceneObject* holder) {
    for (; o != nullptr && holder != nullptr; o = o->GetParent()) {
      if (o == holder) return true;
    }
    return false;
  };
  EachSize("match_countdown", [&] {
    host.match = true;
    frame->ShowSignUpBoard();
    Settle();
    frame->Match().countdown = 18;
    frame->ShowMatchWaiting();
  }, [&](const ScreenItem& i) { return inside(i.object, frame->GetCountdownText()); });
}

TEST_F(TableScreenTest, MatchResultBoardWithEveryLine) {
  // The board at the match's end with all that its text can hold: an
  // award, silver, tickets and rank points, over the dimmed table.
  EachSize("match_result", [&] {
    host.match = true;
    MatchResultRecord result;
    std::memset(&result, 0, sizeof result);
    result.userId = 500;
    result.rank = 1;
    result.awardId = 3;
    std::snprintf(result.awardText, sizeof result.awardText, "%s", "冠军奖杯一座");
    result.silver = 300;
    result.tickets = 5;
    result.rankPoints = 40;
    frame->ShowMatchResult(&result, sizeof result);
  });
}

TEST_F(TableScreenTest, PhraseMenu) {
  // The phrases are drawn see-through over the menu's ground: they must
  // read as the screen shows them. One phrase ("...坐月子啊，快点出牌哈",
  // 18 characters after two spaces, 228 pixels) is wider than the 173
  // pixels every entry has: its end is cut, as the entry's size and the
  // phrase are fixed.
  allowFault = [](const std::string& f) {
    return f.rfind("cut: \"  \xC4\xE3\xCA\xC7", 0) == 0 && f.find("in CVoiceBox#") != std::string::npos;
  };
  EachSize("phrases", [&] {
    view->ShowHandButtons(1);
    Command(kEvVoiceButton);
  });
}

TEST_F(TableScreenTest, OwnHandOfFortyOneCards) {
  // On a table view narrower than 1.75 of its height the hand cards are
  // 98 x 132 at 21 apart: 41 of them reach past the centre line of the
  // phrase and arrange buttons (37 from the right edge), which the layout
  // lays over the hand's end; every other button stays clear.
  allowOverHand = true;
  EachSize("hand41", [&] {
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < 41; ++k) ids.push_back(k);
    GiveOwnHand(ids);
    // The buttons a hand in play shows at the bottom right.
    view->ShowHandButtons(1);
  });
}

}  // namespace
