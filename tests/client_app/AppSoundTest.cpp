// The application's wave sounds follow the one sound rule of the program:
// the SoundEffect setting non-zero plays them, 0 mutes them.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "app/CGameApp.h"

namespace {

class SoundApp : public CReplayGameApp {
 public:
  SoundApp() : CReplayGameApp("hwmb", 21660, 2, 0) {}
  GameFrame* CreateRootScene() override { return nullptr; }
  CLumenvarWnd* NewMainWindow() override { return nullptr; }
  int LaunchRestart(const std::string&) override { return 1; }
  int GetSoundEffectFlag() const override { return flag; }
  int flag = 0;
  std::vector<int> played;

 protected:
  void PlayWave(int id, UINT) override { played.push_back(id); }
};

TEST(AppSound, SoundEffectNonZeroPlaysTheWave) {
  struct Case {
    int flag;
    bool plays;
  } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
  for (const Case& c : cases) {
    SoundApp app;
    app.flag = c.flag;
    app.PlaySoundResource(29010, 0);
    EXPECT_EQ(app.played, c.plays ? std::vector<int>{29010} : std::vector<int>{}) << c.flag;
  }
}

}  // namespace
