// The replay board on a real core over the generated skin: object,
// resource, input and memory paint modules on a manual clock, an
// application over a fake platform whose hall folder is a temporary
// folder, a notification handler that records what the player hands it,
// and a replay platform with a settable tick count and local time.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CGameClient.h"
#include "app/CGameTableEvents.h"
#include "engine/core/object/AreaObject.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameLog.h"
#include "table/dialogs/replay/CMatchReplayRecorder.h"
#include "table/dialogs/replay/CReplayRecorder.h"
#include "table/dialogs/replay/ReplayPlatform.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/engine_core/SkinScene.h"
#include "tests/engine_core/TempDir.h"

// One notification as the handler got it, with the engine time it came.
struct Dispatched {
  int32_t id;
  std::vector<uint8_t> bytes;
  uint64_t at;
};

class RecordingHandler : public CGameTableEvents {
 public:
  RecordingHandler(CGameClient* app, const uint64_t* now) : CGameTableEvents(app), now_(now) {}
  void Dispatch(int32_t id, const uint8_t* data, size_t length) override {
    got.push_back(Dispatched{id, std::vector<uint8_t>(data, data + length), *now_});
  }
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const Dispatched& d : got) ids.push_back(d.id);
    return ids;
  }
  std::vector<Dispatched> got;

 private:
  const uint64_t* now_;
};

class ReplayTestApp : public CGameClient {
 public:
  ReplayTestApp(IClientPlatform& platform, const uint64_t* now) : CGameClient(platform), handler(this, now) {
    SetProductName("hwmb");
  }
  CGameTableEvents* GetNotifyHandler() override { return &handler; }
  int GetSeatCount() const override { return 4; }
  void ShowNotice(const char* text, const int32_t*, int, int, int, const char*) override {
    notices.push_back(text);
  }
  void ShowSystemText(const char* text) override { lines.push_back(text); }
  RecordingHandler handler;
  std::vector<std::string> notices;
  std::vector<std::string> lines;
};

class FakeReplayPlatform : public ReplayPlatform, public IReplayClock {
 public:
  IReplayClock& Clock() override { return *this; }
  uint32_t TickMs() override { return tick; }
  ReplayLocalTime LocalNow() override { return local; }
  bool ChooseReplayFile(const std::string& folder, std::string* path) override {
    folders.push_back(folder);
    if (chosen.empty()) return false;
    *path = chosen;
    return true;
  }
  void UploadMatchReplay(const std::string& path) override { uploads.push_back(path); }

  uint32_t tick = 50000;
  ReplayLocalTime local{20240305, 90703};
  std::string chosen;
  std::vector<std::string> folders;
  std::vector<std::string> uploads;
};

class ReplayBoardTest : public SkinSceneTest {
 protected:
  TestFolderGuard hallFolder_;

  void SetUp() override {
    SkinSceneTest::SetUp();
    LoadSkinScene(REPLAY_PROGRAM_DIR);
    hall = hallFolder_.Hold(MakeTestDir("replay-hall"));
    // The hall's folder comes from the system ini's ExePath.
    platform.Set("C:\\WINDOWS\\system32\\mwrn.ini", "SYSTEM", "ExePath", hall + "hall.exe");
    app = std::make_unique<ReplayTestApp>(platform, &now);
    root = new AreaObject();
    objects->AddObject(root, nullptr);
    root->LoadResourcePack(NormalizePath(AppPath("skins\\common.kjr").c_str()).c_str());
    Settle();
  }
  template <typename Board>
  Board* MakeBoard(SceneObject* parent = nullptr) {
    auto* board = new Board(app.get(), &replay);
    (parent != nullptr ? parent : root)->Attach(board);
    board->SetMaxStepDelay(5000);
    board->MoveTo(500, 600);
    board->Activate();
    board->Refresh();
    Settle();
    return board;
  }
  // Writes bytes as a file under the temporary folder; answers its path.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = hall + name;
    WriteWholeFile(path.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()));
    return path;
  }

  FakePlatform platform;
  FakeReplayPlatform replay;
  std::unique_ptr<ReplayTestApp> app;
  AreaObject* root = nullptr;
  std::string hall;
};
