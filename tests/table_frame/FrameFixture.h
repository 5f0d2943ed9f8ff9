// The table window's scene on the shared skin scene (object, resource,
// input and memory paint modules on a manual clock, the generated skin
// packs of the program folder), CGameScene as the root, and fakes for the
// desktop (work area, window, cursor, clock, posted closes) and for the
// application (requests recorded, answers set by the test). Input goes
// through the input module and the shared input steps, so routes and hit
// tests run for real.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "client/PlayerRecord.h"
#include "engine/core/picture/CanvasObject.h"
#include "table/frame/CGameScene.h"
#include "table/frame/FrameDesktop.h"
#include "table/frame/GameFrameHost.h"
#include "client/MatchRecords.h"
#include "tests/engine_core/SkinScene.h"
#include "tests/table_dialogs/FakeSettingsStore.h"

#undef DrawText

// The blitter rounds an opaque pixel by at most a unit per channel.
inline ::testing::AssertionResult Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d < -2 || d > 2) return ::testing::AssertionFailure() << std::hex << a << " vs " << b;
  }
  return ::testing::AssertionSuccess();
}

// A canvas colour (0x00BBGGRR) as the screen shows it (0xRRGGBB).
inline uint32_t OnScreen(uint32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A pixel (0xRRGGBB) of a picture's frame, from its resource record.
inline uint32_t FramePixel(const ImageInfo& art, int32_t x, int32_t y) {
  const auto* pixels = reinterpret_cast<const uint32_t*>(art.record->pixels);
  const size_t row = size_t(art.frame) * art.record->frameHeight + size_t(art.offsetY + y);
  return pixels[row * art.record->frameWidth + size_t(art.offsetX + x)] & 0xFFFFFFu;
}

// A canvas's pixels, to compare two drawings of it.
inline std::vector<uint32_t> CanvasPixels(const CanvasObject* c) {
  const uint32_t* p = c->GetPixels();
  return std::vector<uint32_t>(p, p + size_t(c->GetPixelWidth()) * size_t(c->GetPixelHeight()));
}

// How many columns of rows [top, bottom) differ between two drawings of a
// canvas of that width, from the first such column to the last (0 when
// none does): the width a text took that one drawing has and the other
// lacks.
inline int32_t DifferingSpan(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t width,
                             int32_t top, int32_t bottom) {
  int32_t first = -1, last = -1;
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t i = size_t(y) * size_t(width) + size_t(x);
      if (i >= a.size() || i >= b.size() || a[i] == b[i]) continue;
      if (first < 0 || x < first) first = x;
      if (x > last) last = x;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

// The desktop: a work area, the main window's rectangle (moved by the
// frame), the cursor and the clock the test sets, and what was posted.
class TestFrameDesktop : public FrameDesktop {
 public:
  EngineRect GetWorkArea() const override { return work; }
  EngineRect GetWindowRect() const override { return window; }
  void PlaceWindow(int32_t x, int32_t y, int32_t w, int32_t h) override {
    window = MakeRect(x, y, x + w, y + h);
    calls.push_back("place " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                    std::to_string(h));
  }
  void MoveWindow(int32_t x, int32_t y, int32_t w, int32_t h) override {
    window = MakeRect(x, y, x + w, y + h);
    calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void Minimize() override { calls.push_back("minimize"); }
  void BringToFront() override { calls.push_back("front"); }
  void FlashWindow() override { ++flashes; }
  void GetCursorPos(int32_t* x, int32_t* y) const override {
    *x = cursorX;
    *y = cursorY;
  }
  bool SetClipboardText(const std::string& text) override {
    clipboard = text;
    return true;
  }
  uint32_t GetTickCount() const override { return tick; }
  void PostClose() override { ++closes; }
  void AskHallForPlayerInfo(int32_t userId) override { calls.push_back("info " + std::to_string(userId)); }
  // The advert bar's web window: the test's fake when it gave one.
  std::unique_ptr<AdvertWebView> MakeAdvertWebView() override {
    return makeAdvertWeb ? makeAdvertWeb() : nullptr;
  }

  EngineRect work = MakeRect(0, 0, 1280, 1000);
  EngineRect window = MakeRect(0, 0, 1280, 1000);
  std::function<std::unique_ptr<AdvertWebView>()> makeAdvertWeb;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  uint32_t tick = 100000;
  int closes = 0;
  int flashes = 0;
  std::string clipboard;
  std::vector<std::string> calls;
};

// The application: state set by the test, every request recorded.
class TestFrameHost : public GameFrameHost {
 public:
  void EnterGame() override { requests.push_back("enter"); }
  bool InMatch() const override { return match; }
  int32_t MatchStage() const override { return stage; }
  bool IsLookerOn() const override { return lookerOn; }
  int32_t OwnUserId() const override { return 500; }
  int32_t OwnSeat() const override { return 2; }
  const PlayerRecord* FindPlayerRecord(int32_t userId) const override {
    for (const PlayerRecord& p : players) {
      if (p.userId == userId) return &p;
    }
    return nullptr;
  }
  // The room's two option words as the application has them: word 4 and
  // word 73 (the extra options).
  int32_t RoomOptions() const override { return roomOptions; }
  int32_t RoomOptionsEx() const override { return roomOptionsEx; }
  // The seat word of the user's record; -1 when the user is not at the
  // table.
  int32_t PlayerSeatOf(int32_t userId) const override {
    const PlayerRecord* p = FindPlayerRecord(userId);
    return p != nullptr ? p->seat : -1;
  }
  bool HandRunning() const override { return handRunning; }
  bool AskGameRunning() override {
    requests.push_back("201130");
    return serverSaysRunning;
  }
  bool AskLeave(std::string* refusal) override {
    requests.push_back("201125");
    *refusal = leaveRefusal;
    return leaveRefusal.empty();
  }
  uint32_t ForcedExitCount() const override { return forcedCount; }
  uint32_t ForcedExitTime() const override { return forcedTime; }
  void SendForcedExitRequest(const char* reason, uint32_t tick) override {
    requests.push_back(std::string("201212 ") + reason);
    ++forcedCount;
    forcedTime = tick;
  }
  void AnswerExitRequest(int32_t userId, int32_t agree) override {
    requests.push_back("201213 " + std::to_string(userId) + " " + std::to_string(agree));
  }
  void RequestMatchState() override { requests.push_back("201220"); }
  void RequestMatchTables() override { requests.push_back("201221"); }
  void RequestSignUp() override { requests.push_back("201231"); }
  void RequestGiveUp() override { requests.push_back("201232"); }
  void RequestNextRound() override { requests.push_back("201161"); }
  void RequestMatchPlayerDetails(int32_t userId) override { requests.push_back("201230 " + std::to_string(userId)); }
  void ApplyMatchResult(int32_t state, int32_t rank, int32_t userId, int32_t, int32_t, int32_t) override {
    ownState = state;
    ownRank = rank;
    resultUser = userId;
  }
  bool OwnMatchStanding(int32_t* needed, int32_t* level) const override {
    if (!hasStanding) return false;
    *needed = standingNeeded;
    *level = standingLevel;
    return true;
  }
  MatchRanking GetMatchRanking() const override {
    MatchRanking r;
    r.rows = ranking.empty() ? nullptr : ranking.data();
    r.count = rankingCount != kRowsCount ? rankingCount : static_cast<int32_t>(ranking.size());
    r.advancing = advancing;
    r.promotion = promotion;
    return r;
  }
  std::string MatchName() const override { return matchName; }
  bool MatchHandIndex(int32_t userId, int32_t* index) const override {
    if (userId != 500 || handIndex < 0) return false;
    *index = handIndex;
    return true;
  }
  void CallPlayer(int32_t userId) override { requests.push_back("201200 " + std::to_string(userId)); }
  void ReportLeaveToHall() override { requests.push_back("report"); }
  void StopCommunication() override { requests.push_back("stop"); }
  void AddSystemLine(const char* text) override { lines.push_back(text); }
  void OpenPage(const std::string& address) override { pages.push_back(address); }
  bool OfflineMode() const override { return offline; }
  void OpenPageInBrowser(const std::string& address) override { pages.push_back("browser " + address); }
  std::string ShopHost() const override { return "shop.test"; }
  std::string MatchUrl() const override { return matchUrl; }
  std::string GameTitle() const override { return "Table"; }
  std::string CharacterFolder(int32_t id) const override {
    return characterRoot.empty() ? std::string() : characterRoot + std::to_string(id) + "/";
  }

  void AddPlayer(int32_t userId, const char* nickname, int32_t character) {
    PlayerRecord p;
    std::memset(&p, 0, sizeof(p));
    p.userId = userId;
    std::strncpy(p.nickname, nickname, sizeof(p.nickname) - 1);
    p.word19 = character;
    p.seat = static_cast<int32_t>(players.size());
    players.push_back(p);
  }

  // The match ranking; kRowsCount gives the rows' own number.
  std::vector<MatchRankEntry> ranking;
  int32_t rankingCount = kRowsCount;
  static constexpr int32_t kRowsCount = INT32_MIN;
  int32_t advancing = 0;
  bool promotion = false;
  std::string matchName;
  int32_t handIndex = -1;
  bool hasStanding = false;
  int32_t standingNeeded = 0;
  int32_t standingLevel = 0;
  int32_t ownState = 0;
  int32_t ownRank = 0;
  int32_t resultUser = 0;
  bool match = false;
  int32_t stage = 0;
  bool lookerOn = false;
  int32_t roomOptions = 0;
  int32_t roomOptionsEx = 0;
  bool handRunning = false;
  bool serverSaysRunning = false;
  std::string leaveRefusal;
  uint32_t forcedCount = 0;
  uint32_t forcedTime = 0;
  bool offline = false;
  std::string matchUrl = "http://match.test/m.aspx?id=7";
  std::string characterRoot;
  std::vector<PlayerRecord> players;
  std::vector<std::string> requests;
  std::vector<std::string> lines;
  std::vector<std::string> pages;
};

class FrameTest : public SkinSceneTest {
 protected:
  // The scene is made by each test (after it set the work area) with Start.
  void SetUp() override {
    SceneTest::SetUp();
    LoadSkinScene(FRAME_PROGRAM_DIR);
    // The player has ticked the guide's "do not open again": the guide
    // stays closed over the table unless a test opens it.
    settings.values[GameSetting::kGuideRemind] = 1;
    SetGameSettingsStore(&settings);
  }
  void TearDown() override {
    if (GetGameSettingsStore() == &settings) SetGameSettingsStore(nullptr);
    SkinSceneTest::TearDown();
  }
  // The root scene over a window that fills the work area.
  void Start(int32_t workWidth = 1280, int32_t workHeight = 1000) {
    auto d = std::make_unique<TestFrameDesktop>();
    desk = d.get();
    desk->work = MakeRect(0, 0, workWidth, workHeight);
    desk->window = desk->work;
    desk->makeAdvertWeb = advertWeb;
    ResizeView(workWidth, workHeight, false);
    frame = NewScene();
    frame->SetHost(SceneHost());
    frame->SetDesktop(std::move(d));
    objects->AddObject(frame, nullptr);
    frame->SetArea(MakeRect(0, 0, workWidth, workHeight));
    Settle();
  }
  // The application the scene is given; tests with more to answer give
  // their own.
  virtual GameFrameHost* SceneHost() { return &host; }
  // The root scene; tests of other table views give their own.
  virtual CGameScene* NewScene() { return new CGameScene(); }
  // The client area changed (WM_SIZE): surfaces, view, then the layout.
  void ResizeView(int32_t w, int32_t h, bool layout = true) {
    memory->Resize(w, h);
    objects->SetViewSize(w, h);
    objects->SetViewCentre(w / 2.0, h / 2.0);
    if (layout && frame != nullptr) frame->OnLayout();
  }
  // The window follows what the frame asked of the desktop.
  void FollowWindow() {
    ResizeView(desk->window.right - desk->window.left, desk->window.bottom - desk->window.top);
    Settle();
  }
  void RunFor(uint64_t ms) { Run(ms); }
  ImageInfo Image(const char* name, int32_t frameIndex = 0) {
    ImageInfo info;
    frame->GetResource(&info, name, frameIndex);
    return info;
  }
  // A pixel of the last presented frame (0xRRGGBB).
  uint32_t Screen(int32_t x, int32_t y) const {
    return memory->GetPresent()[size_t(y) * size_t(memory->GetWidth()) + size_t(x)] & 0xFFFFFFu;
  }
  EngineRect ViewArea() const { return frame->GetMainGameRect(); }
  EngineRect PanelArea() const { return frame->GetSubSystemRect(); }
  // Every registered object of that class, in id order.
  template <typename T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (uint32_t id = 1; id < 100000; ++id) {
      if (auto* o = dynamic_cast<T*>(frame->FindById(id))) out.push_back(o);
    }
    return out;
  }
  // Those whose class is T itself (the notice boxes without the request
  // boxes that derive from them).
  template <typename T>
  std::vector<T*> Exactly() const {
    std::vector<T*> out;
    for (T* o : All<T>()) {
      if (typeid(*o) == typeid(T)) out.push_back(o);
    }
    return out;
  }

  FakeSettingsStore settings;
  TestFrameDesktop* desk = nullptr;
  // Makes the advert bar's web window when the panel creates the bar; set
  // before Start.
  std::function<std::unique_ptr<AdvertWebView>()> advertWeb;
  TestFrameHost host;
  CGameScene* frame = nullptr;
};
