// The table view on a real core: the table window's scene over the
// generated skin (memory paint, input module, manual clock) with its game
// view, and an application whose server connection runs over a scripted
// link, with a real table state. Notices, wait texts and chat lines are
// recorded.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CGameClient.h"
#include "client/CCardGameConnection.h"
#include "app/CGameTableEvents.h"
#include "client/CTableState.h"
#include "engine/core/music/MusicModule.h"
#include "table/frame/AdvertBar.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/CardHandView.h"
#include "table/view/PlayerBoardSmall.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/FakeServerLink.h"
#include "tests/table_frame/FrameFixture.h"

// A notification handler that lists what it is handed.
class RecordingNotifyHandler : public CGameTableEvents {
 public:
  using CGameTableEvents::CGameTableEvents;
  void Dispatch(int32_t id, const uint8_t* data, size_t length) override {
    got.push_back(std::to_string(id) + ":" + std::string(reinterpret_cast<const char*>(data), length));
  }
  std::vector<std::string> got;
};

class ViewClient : public CGameClient {
 public:
  explicit ViewClient(IClientPlatform& platform)
      : CGameClient(platform), link(static_cast<FakePlatform*>(&platform)),
        conn(link, platform, &table, this) {
    link.connected = true;
  }
  CTableState* GetTableState() override { return &table; }
  CGameTableEvents* GetNotifyHandler() override { return notifyHandler; }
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
  int GetMusicSetting() const override { return musicSetting; }
  int GetCardSelectSetting() const override { return cardSelect; }
  int GetTableClientGlobal() const override { return dialect; }
  int GetSortTypeSetting() const override { return sortType; }
  void SetSortTypeSetting(int mode) override { sortType = mode; }
  void ShowInformationBox(const char* text) override { boxes.push_back(text); }
  void RequestMainWindowClose() override { ++closeRequests; }
  void ShowReliefConfigFailure(int ok, const char* text, int32_t value, const ReliefConfigReply* config) override {
    reliefReports.push_back("config " + std::to_string(ok) + " " + std::to_string(value) + (config ? " block" : " none"));
    CGameClient::ShowReliefConfigFailure(ok, text, value, config);
  }
  void ShowReliefResult(int ok, const char* text, int32_t value, int32_t kind, int32_t amount) override {
    reliefReports.push_back("claim " + std::to_string(ok) + " " + std::to_string(value) + " " +
                            std::to_string(kind) + " " + std::to_string(amount));
    CGameClient::ShowReliefResult(ok, text, value, kind, amount);
  }
  void ShowWaitText(const char* text, int show) override {
    waits.push_back(std::string(show ? "show " : "hide ") + text);
  }

  FakeServerLink link;
  CTableState table;
  CGameConnection conn;
  bool withConnection = true;
  // The notification handler the application answers (none unless set).
  CGameTableEvents* notifyHandler = nullptr;
  int soundEffect = 0;
  int musicSetting = 0;
  int cardSelect = 0;
  int dialect = 1;
  int sortType = 1;
  int closeRequests = 0;
  std::vector<std::string> boxes;
  std::vector<std::string> lines;
  std::vector<std::string> notices;
  std::vector<std::string> waits;
  std::vector<std::string> reliefReports;
};

// The advert bar's web window: only the page commands matter here.
class CommandWeb : public AdvertWebView {
 public:
  explicit CommandWeb(std::vector<std::string>* clicks) : clicks_(clicks) {}
  bool Create(const std::string&) override { return true; }
  bool Exists() const override { return true; }
  void Navigate(const std::string&) override {}
  void Show(bool) override {}
  void Move(int32_t, int32_t, int32_t, int32_t) override {}
  void ClickLinkWithText(const std::string& text) override { clicks_->push_back(text); }
  void Reload() override {}

 private:
  std::vector<std::string>* clicks_;
};

// The music module that lists what the view plays and stops.
class RecordingMusic : public MusicModule {
 public:
  uint32_t PlaySound(const char* name, int32_t, const EventRecord*) override {
    if (IsSilent()) return 0;
    played.push_back(name);
    return ++channel;
  }
  void Stop(uint32_t channel) override { played.push_back("stop " + std::to_string(channel)); }
  uint32_t IsActive(uint32_t) override { return 0; }
  // The sounds played, without the stops.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (const std::string& s : played) {
      if (s.rfind("stop ", 0) != 0) out.push_back(s);
    }
    return out;
  }
  std::vector<std::string> played;
  uint32_t channel = 100;
};

// The table window's scene with a table view the test makes in place of
// the game's (the framework's own, or a recording one).
class TestViewScene : public CGameScene {
 public:
  explicit TestViewScene(std::function<CardTableView*()> make) : make_(std::move(make)) {}
  void CreateChildren() override {
    SetSubSystem(new CGameSubSystem());
    SetPanelWidth(GetPanelWidth());
    SetCurrentPanelWidth(GetPanelWidth());
    SetMainGame(make_());
  }

 private:
  std::function<CardTableView*()> make_;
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
  // With a recording music module, loaded before the scene is made.
  void LoadMusic() {
    music = new RecordingMusic();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(music, 1, 1));
  }
  void StartTable(int32_t w = 1280, int32_t h = 1000) {
    host.characterRoot = VIEW_CHARACTER_DIR;
    Start(w, h);
    app->SetRootScene(frame);
    table = frame->GetMainGame();
    ASSERT_NE(table, nullptr);
    view = dynamic_cast<CMainGameView*>(table);
    if (!makeView) {
      ASSERT_NE(view, nullptr);
    }
  }
  CGameScene* NewScene() override {
    if (makeView) return new TestViewScene(makeView);
    return new CGameScene();
  }
  void SetViewArea(int32_t left, int32_t top, int32_t w, int32_t h) {
    table->SetArea(MakeRect(left, top, left + w, top + h));
    Settle();
  }
  // A table of four seated players at table 12 of room 7, own seat 2, the
  // view's area 1000 x 700 on a 1000 x 760 window, turns of 20 s.
  void StartFourSeatTable() {
    StartTable(1000, 760);
    for (int s = 0; s < 4; ++s) Seat(s, 500 + (s + 2) % 4, "P");
    app->Table().tableId = 12;
    app->Room().roomId = 7;
    app->Table().playerCount = 4;
    SetViewArea(0, 0, 1000, 700);
    app->table.GetCardBlock()->header.turnSeconds = 20;
  }
  // The own seat (2) holds these cards face up in the slots from 0 (their
  // index is their slot); the other seats hold nothing.
  void GiveOwnHand(const std::vector<int32_t>& ids) {
    table->ResetTable();
    for (size_t k = 0; k < ids.size(); ++k) {
      CardHandView* c = table->GetCard(int32_t(k));
      c->kind = kWidgetHand;
      c->ownerSeat = 2;
      c->screenPos = 0;
      c->cardId = ids[k];
      c->faceUp = 1;
      c->raised = 0;
      c->SetMouseRoutes(true);
    }
    table->LayoutSeatCards(2);
  }
  // The game messages sent (request 229510), by their message id.
  std::vector<int32_t> SentGameMessages() const {
    std::vector<int32_t> ids;
    for (const SentRequest& s : app->link.sent) {
      if (s.id != 229510 || s.body.size() < 20) continue;
      int32_t id = 0;
      std::memcpy(&id, s.body.data() + 8, 4);
      ids.push_back(id);
    }
    return ids;
  }
  // The card widgets of a seat of one kind (in a hand, played, ...).
  std::vector<CardHandView*> Cards(int32_t seat, int32_t kind) {
    std::vector<CardHandView*> out;
    for (int i = 0; i < table->GetCardIdSpace(); ++i) {
      CardHandView* c = table->GetCard(i);
      if (c->kind == kind && c->ownerSeat == seat) out.push_back(c);
    }
    return out;
  }
  // The side panel's advert bar lists its page commands in *clicks.
  void WatchPageCommands(std::vector<std::string>* clicks) {
    SubSystem* panel = frame->GetSubSystem();
    auto* bar = dynamic_cast<AdvertBar*>(panel->FindByName("AdvertBar"));
    if (bar == nullptr) {
      bar = new AdvertBar();
      panel->Attach(bar);
    }
    bar->SetWebView(std::make_unique<CommandWeb>(clicks));
  }
  // A board of the game at a view position, bound to a seat and laid out.
  CPlayerBoard* NewBoard(int32_t position, int32_t seat) {
    CPlayerBoard* b = new CPlayerBoard();
    view->Attach(b);
    b->Create(position);
    b->SetSeat(seat);
    b->Layout();
    return b;
  }
  void Seat(int seat, int32_t user, const char* name, int32_t character = 0) {
    PlayerRecord* r = app->SeatRecord(seat);
    *r = MakePlayer(user, seat, name);
    r->word19 = character;
  }

  FakePlatform platform;
  std::unique_ptr<ViewClient> app;
  // Set before StartTable: the scene makes this view instead of the game's.
  std::function<CardTableView*()> makeView;
  // The table view the scene made; the game's view, when it is one.
  CardTableView* table = nullptr;
  CMainGameView* view = nullptr;
  RecordingMusic* music = nullptr;
};
