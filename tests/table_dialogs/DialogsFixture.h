// The table's boxes and boards on a real core over the generated skin (the
// boxes' countdowns run on its manual clock), under a stand-in table view
// "MainGame" that owns what the tests make and records every event it is
// sent.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/object/AreaObject.h"
#include "tests/engine_core/SkinScene.h"

class TestTableView : public AreaObject {
 public:
  void OnCreate() override {
    SetName("MainGame");
    for (const char* pack : {"skins\\frame.kjr", "skins\\common.kjr", "skins\\checkin.kjr",
                             "skins\\guide.kjr", "skins\\hw_sound.kjr"}) {
      LoadResourcePack(NormalizePath(AppPath(pack).c_str()).c_str());
    }
  }
  int32_t HandleEvent(EventRecord* record) override {
    if (record->code >= 80000000 && record->code < 90000000) events.push_back(*record);
    return AreaObject::HandleEvent(record);
  }
  std::vector<EventRecord> events;
};

class DialogsTest : public SkinSceneTest {
 protected:
  void SetUp() override {
    SkinSceneTest::SetUp();
    LoadSkinScene(DIALOGS_PROGRAM_DIR);
    view = new TestTableView();
    objects->AddObject(view, nullptr);
    view->SetArea(MakeRect(0, 0, 1000, 700));
    Settle();
  }
  // The codes the view was sent, in order.
  std::vector<uint32_t> ViewCodes() const {
    std::vector<uint32_t> codes;
    for (const EventRecord& r : view->events) codes.push_back(r.code);
    return codes;
  }

  TestTableView* view = nullptr;
};
