// The table view on a real core: the table window's scene over the
// generated skin (memory paint, input module, manual clock) with its game
// view, and an application whose server connection runs over a scripted
// link, with a real table state. Notices, wait texts and chat lines are
// recorded.
#pragma once

#include <string>
#include <vector>

#include "client/CGameClient.h"
#include "client/CCardGameConnection.h"
#include "client/CTableState.h"
#include "table/view/CMainGameView.h"
#include "table/view/CardHandView.h"
#include "table/view/PlayerBoardSmall.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/FakeServerLink.h"
#include "tests/table_frame/FrameFixture.h"

class ViewClient : public CGameClient {
 public:
  explicit ViewClient(IClientPlatform& platform)
      : CGameClient(platform), link(static_cast<FakePlatform*>(&platform)),
        conn(link, platform, &table, this) {
    link.connected = true;
  }
  CTableState* GetTableState() override { return &table; }
  CGameServerConn* GetServerConnection() override { return withConnection ? &conn : nullptr; }
  int GetSeatCount() const override { return 4; }
  void ShowSystemText(const char* text) override { lines.push_back(text); }
  void ShowNotice(const char* text, const int32_t*, int, int seconds, int flags,
                  const char* icon) override {
    notices.push_back(std::string(text) + "|" + std::to_string(seconds) + "|" +
                      std::to_string(flags) + "|" + (icon ? icon : "-"));
  }
  void ShowNoticeEx(const char* text, int seconds, int flags, const char* icon) override {
    notices.push_back(std::string(text) + "|" + std::to_string(seconds) + "|" +
                      std::to_string(flags) + "|" + (icon ? icon : "-"));
  }
  int GetSoundEffectFlag() const override { return soundEffect; }
  void ShowInformationBox(const char* text) override { boxes.push_back(text); }
  void RequestMainWindowClose() override { ++closeRequests; }
  void ShowWaitText(const char* text, int show) override {
    waits.push_back(std::string(show ? "show " : "hide ") + text);
  }

  FakeServerLink link;
  CTableState table;
  CGameConnection conn;
  bool withConnection = true;
  int soundEffect = 0;
  int closeRequests = 0;
  std::vector<std::string> boxes;
  std::vector<std::string> lines;
  std::vector<std::string> notices;
  std::vector<std::string> waits;
};

class ViewTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    app = std::make_unique<ViewClient>(platform);
    app->Start().userId = 500;
    app->Start().mySeat = 2;
  }
  void TearDown() override {
    FrameTest::TearDown();
    app.reset();
  }
  // The scene with the game view; the view's area as the frame lays it out.
  void StartTable(int32_t w = 1280, int32_t h = 1000) {
    host.characterRoot = VIEW_CHARACTER_DIR;
    Start(w, h);
    app->SetRootScene(frame);
    view = dynamic_cast<CMainGameView*>(frame->GetMainGame());
    ASSERT_NE(view, nullptr);
  }
  void SetViewArea(int32_t left, int32_t top, int32_t w, int32_t h) {
    view->SetArea(MakeRect(left, top, left + w, top + h));
    Settle();
  }
  void Seat(int seat, int32_t user, const char* name, int32_t character = 0) {
    PlayerRecord* r = app->SeatRecord(seat);
    *r = MakePlayer(user, seat, name);
    r->word19 = character;
  }

  FakePlatform platform;
  std::unique_ptr<ViewClient> app;
  CMainGameView* view = nullptr;
};
