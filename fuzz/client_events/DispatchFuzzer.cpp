// The game's notification handler chain on arbitrary notifications: the
// first byte picks an id (known ones most of the time), the rest is the
// payload. Runs on a real scene: a core with its object module and the
// game's root scene with its panel and view. The scene (its view makes the
// 164 cards) is built once and used by many inputs: each input has a client
// of its own, and after it the view's table is cleared and reset as between
// two tables; every kInputsPerScene inputs the scene is built anew, so that
// what the resets leave (posted messages, chat lines) stays bounded. The
// notice boxes an input opens wait for a player's answer; they go after the
// input, so that an input frees what it allocated and libFuzzer's leak check
// (run after any input that does not) stays rare.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CGameClient.h"
#include "app/CGameTableEvents.h"
#include "client/CTableState.h"
#include "client/ClientPlatform.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/util/GameCore.h"
#include "table/dialogs/CSysInfoBox.h"
#include "table/frame/CGameScene.h"
#include "table/view/CardTableView.h"

namespace {

class NullPlatform : public IClientPlatform {
 public:
  uint32_t TickCount() override { return 1000; }
  std::string ReadIniString(const std::string&, const char*, const char*,
                            const char* fallback, size_t) override {
    return fallback;
  }
  int32_t ReadIniInt(const std::string&, const char*, const char*, int32_t fallback) override {
    return fallback;
  }
  bool WriteIniString(const std::string&, const char*, const char*, const char*) override {
    return true;
  }
  bool EthernetAddresses(std::vector<std::vector<uint8_t>>*) override { return false; }
  std::string SystemDirectory() override { return "C:\\WINDOWS\\system32"; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
};

class FuzzClient : public CGameClient {
 public:
  explicit FuzzClient(IClientPlatform& p) : CGameClient(p) {}
  CTableState* GetTableState() override { return &table; }
  int GetSeatCount() const override { return 4; }
  CTableState table;
};

const int32_t kIds[] = {
    201160, 201200, 201210, 201212, 201213, 210530, 211000, 211010, 211011, 211020, 211025,
    211028, 211030, 211040, 211080, 211090, 211110, 211120, 211130, 211132, 211134, 211136,
    211137, 211138, 211150, 211160, 211170, 211190, 211191, 211199, 211200, 211201, 211202,
    211203, 211204, 211205, 211206, 211210, 211220, 211230, 211240, 211241, 211242, 211243,
    211300, 211400, 211410, 211430, 211440, 211510, 211600, 211700, 211800, 211900, 211910,
    211920, 211930, 214100, 214101, 214102, 214103, 214110, 221165, 221168, 221170, 223100,
    229500, 229550, 229570, 229580, 60031,  19840341, 19840342, 19840343, 19840344, 19840345,
};

constexpr int kInputsPerScene = 1000;

struct Scene {
  Scene() {
    objects = new ObjectModule();
    core.LoadModule(objects, 1, 0);
    root = new CGameScene();
    objects->AddObject(root, nullptr);
  }
  GameCore core;
  ObjectModule* objects = nullptr;
  CGameScene* root = nullptr;
  int inputs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static NullPlatform platform;
  static std::unique_ptr<Scene> scene;
  if (!scene || scene->inputs >= kInputsPerScene) {
    scene.reset();
    scene = std::make_unique<Scene>();
  }
  ++scene->inputs;
  CGameScene* root = scene->root;
  ObjectModule* objects = scene->objects;
  const uint32_t lastBefore = objects->GetLastId();
  FuzzClient app(platform);
  app.SetRootScene(root);
  app.Start().userId = 500;
  app.Start().mySeat = 1;
  CGameNotifyHandler handler(&app);
  size_t count = sizeof(kIds) / sizeof(kIds[0]);
  int32_t id;
  const uint8_t* payload = data + 1;
  size_t length = size - 1;
  if (data[0] < 250 || length < 4) {
    id = kIds[data[0] % count];
  } else {
    std::memcpy(&id, payload, 4);
    payload += 4;
    length -= 4;
  }
  // A copy of exactly the payload's size, so reads past it are caught.
  std::vector<uint8_t> copy(payload, payload + length);
  int32_t failed[4];
  DeliverNotification(&handler, root, id, copy.empty() ? nullptr : copy.data(), copy.size(),
                      failed);
  // A second notification over the state the first one left.
  DeliverNotification(&handler, root, kIds[(data[0] / 3) % count],
                      copy.empty() ? nullptr : copy.data(), copy.size(), failed);
  if (CardTableView* view = root->GetMainGame()) {
    view->ClearTable();
    view->ResetTable();
  }
  // What the input posted is handled now, with its client still there.
  scene->core.Run();
  for (uint32_t id = lastBefore + 1; id <= objects->GetLastId(); ++id) {
    if (dynamic_cast<CSysInfoBox*>(objects->FindById(id))) objects->RemoveObject(id);
  }
  app.SetRootScene(nullptr);
  return 0;
}
