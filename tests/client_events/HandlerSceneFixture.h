// The notification handlers on a real scene: a core with its object
// module, a root frame that records the frame calls, a side panel and a
// table view that record what they are handed, the game's handler chain
// over an application with a fake platform and a real table state.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "app/CGameClient.h"
#include "app/CGameTableEvents.h"
#include "client/CTableState.h"
#include "engine/core/util/EventRecord.h"
#include "table/frame/GameFrame.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/engine_core/SceneFixture.h"

using Calls = std::vector<std::string>;

// Records each event as code and data, then lets SubSystem handle it. The list belongs to the
// fixture and has to outlive the panel.
class RecordingPanel : public SubSystem {
 public:
  explicit RecordingPanel(Calls* calls) : calls_(calls) {}
  int32_t HandleEvent(EventRecord* r) override {
    calls_->push_back("panel " + std::to_string(r->code) + " " + std::to_string(r->data));
    return SubSystem::HandleEvent(r);
  }
  void RefreshMatchList() override { calls_->push_back("panel RefreshMatchList"); }

 private:
  Calls* calls_;
};

// Stands in for the table view and writes each call to the shared list. Events end here with
// result 1 and do not reach CMainGameView, unlike those of RecordingPanel.
class RecordingView : public CMainGameView {
 public:
  explicit RecordingView(Calls* calls) : calls_(calls) {}
  int32_t HandleEvent(EventRecord* r) override {
    calls_->push_back("view " + std::to_string(r->code) + " " + std::to_string(r->data));
    return 1;
  }
  void OnSeatStarted(int32_t seat) override { Add("OnSeatStarted " + std::to_string(seat)); }
  void OnHandStart() override { Add("OnHandStart"); }
  void OnHandEnded() override { Add("OnHandEnded"); }
  void OnSeatOffline(int32_t user) override { Add("OnSeatOffline " + std::to_string(user)); }
  void OnGameMessage(const void*, size_t n) override { Add("OnGameMessage " + std::to_string(n)); }
  void OnPlayNotify(const void* d, size_t n) override {
    // Copied so that a test can read the bytes after the handler has returned, whatever became of
    // its buffer.
    last.assign(static_cast<const uint8_t*>(d), static_cast<const uint8_t*>(d) + n);
    Add("OnPlayNotify " + std::to_string(n));
  }
  void OnPassNotify(const void*, size_t n) override { Add("OnPassNotify " + std::to_string(n)); }
  void ResetTable() override { Add("ResetTable"); }
  void OnTableStateChanged() override { Add("OnTableStateChanged"); }
  void OnWatchRequest(const void*, size_t) override { Add("OnWatchRequest"); }
  void RefreshBoards() override { Add("RefreshBoards"); }
  void OnChatPhrase(const void*, size_t) override { Add("OnChatPhrase"); }
  void OnTurnRefresh(const void*, size_t) override { Add("OnTurnRefresh"); }

  // Filled by OnPlayNotify alone and not emptied when a test clears the call list.
  std::vector<uint8_t> last;

 private:
  // The prefix tells the three recorders apart in the one list; tests search for it.
  void Add(const std::string& s) { calls_->push_back("view " + s); }
  Calls* calls_;
};

class RecordingFrame : public GameFrame {
 public:
  explicit RecordingFrame(Calls* calls) : calls_(calls) {}
  // Both children get the frame's own list, which is what keeps calls to frame, view and panel in
  // one order.
  void CreateChildren() override {
    SetSubSystem(new RecordingPanel(calls_));
    SetMainGame(new RecordingView(calls_));
  }
  // A null icon is written as "-", but text must not be null, as std::string cannot be built from
  // it.
  void ShowNoticeEx(const char* text, int a, int b, const char* icon) override {
    Add("ShowNoticeEx " + std::string(text) + "|" + std::to_string(a) + "|" +
        std::to_string(b) + "|" + (icon ? icon : "-"));
  }
  // Only picture may be null. For 211410 with "T|B|C", text is "T" and link is "B|C", giving
  // "T|B|C|1|60|1|-|查看成绩|退出".
  void ShowNoticeBox(const char* text, const char* link, int linkWord, int seconds, int style,
                      const char* picture, const char* w1, const char* w2) override {
    Add("ShowNoticeBox " + std::string(text) + "|" + link + "|" + std::to_string(linkWord) +
        "|" + std::to_string(seconds) + "|" + std::to_string(style) + "|" +
        (picture ? picture : "-") + "|" + w1 + "|" + w2);
  }
  // The colour is written in decimal: 0xFFFFFF appears as 16777215.
  void ShowSystemBoard(const char* text, uint32_t colour, int size) override {
    Add("ShowSystemBoard " + std::string(text) + "|" + std::to_string(colour) + "|" +
        std::to_string(size));
  }
  void NotifyPlayerLeft(const void*) override { Add("NotifyPlayerLeft"); }
  // The pointer must lead to a PlayerRecord; only its user id is recorded.
  void NotifyPlayerEntered(const void* r) override {
    Add("NotifyPlayerEntered " + std::to_string(static_cast<const PlayerRecord*>(r)->userId));
  }
  void NotifyRandomSeat() override { Add("NotifyRandomSeat"); }

 private:
  void Add(const std::string& s) { calls_->push_back("frame " + s); }
  Calls* calls_;
};

// The application under test, with a real table state and four seats. Its public members let tests
// set conditions and read results directly.
class TestClient : public CGameClient {
 public:
  explicit TestClient(IClientPlatform& platform) : CGameClient(platform) {}
  CTableState* GetTableState() override { return &table; }
  int GetSeatCount() const override { return 4; }
  int GetRejectKanPaiAsk() const override { return rejectCardView; }
  // Keeps the text as it was passed in, before the base class handles it.
  void ShowSystemText(const char* text) override {
    systemLines.push_back(text);
    CGameClient::ShowSystemText(text);
  }
  // Only counts the calls; the base class is not called.
  void CloseServerConnection() override { ++closed; }

  CTableState table;
  int rejectCardView = 0;
  int closed = 0;
  std::vector<std::string> systemLines;
};

// Builds the scene anew for each SetUp. Tests change the start values after it and then call
// Deliver.
class HandlerSceneTest : public SceneTest {
 protected:
  void SetUp() override {
    // The base goes first because it provides the object module that the frame is added to.
    SceneTest::SetUp();
    frame = new RecordingFrame(&calls);
    objects->AddObject(frame, nullptr);
    app = std::make_unique<TestClient>(platform);
    app->SetRootScene(frame);
    handler = std::make_unique<CGameNotifyHandler>(app.get());
    // User 500 plays seat 2 of table 3, user 501 sits in seat 1.
    app->Start().userId = 500;
    app->Start().mySeat = 2;
    Seat(2, 500, "Me");
    Seat(1, 501, "Other");
    app->Table().tableId = 3;
    app->Table().playerCount = 2;
    // Drops whatever building the scene has recorded.
    calls.clear();
  }
  void TearDown() override {
    // Taken down in reverse: the handler was given the application, and the application the frame.
    handler.reset();
    app.reset();
    SceneTest::TearDown();
  }
  void Seat(int seat, int32_t user, const char* name) {
    PlayerRecord* r = app->SeatRecord(seat);
    // Clears the previous user's fields and also leaves the last nickname byte zero, which strncpy
    // does not write for a long name. The player count is not touched.
    std::memset(r, 0, sizeof(*r));
    r->userId = user;
    r->seat = seat;
    std::strncpy(r->nickname, name, sizeof(r->nickname) - 1);
  }
  // Runs both steps without DeliverNotification, so an exception from a handler reaches the test.
  // An empty payload is passed as null with length 0.
  void Deliver(int32_t id, const std::vector<uint8_t>& payload) {
    handler->Dispatch(id, payload.empty() ? nullptr : payload.data(), payload.size());
    handler->AfterDispatch(id, payload.empty() ? nullptr : payload.data(), payload.size());
  }

  // Declared before app, which is built on a reference to it, and so destroyed after it.
  FakePlatform platform;
  Calls calls;
  RecordingFrame* frame = nullptr;
  std::unique_ptr<TestClient> app;
  std::unique_ptr<CGameNotifyHandler> handler;
};

// A payload of little-endian words, with texts placed at byte offsets.
class Payload {
 public:
  // Starts zeroed, so words that a test does not set read as 0.
  explicit Payload(size_t bytes) : bytes_(bytes, 0) {}
  // The index counts words of 4 bytes and is not checked: word 3 is bytes 12 to 15, so the payload
  // needs at least 16.
  Payload& Word(size_t i, int32_t v) {
    std::memcpy(bytes_.data() + 4 * i, &v, 4);
    return *this;
  }
  // Copies no terminator. The zero fill ends the text as long as a byte is left after it.
  Payload& Text(size_t offset, const char* text) {
    std::memcpy(bytes_.data() + offset, text, std::strlen(text));
    return *this;
  }
  std::vector<uint8_t> Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};
