// The safe-box dialogs on a real core over the generated skin: object,
// resource, input and memory paint modules on a manual clock, a stand-in
// "InputBar" that owns the dialogs as the side panel's bar does, and a fake
// application that answers the four requests from a script, records every
// request, notice and wait text, and keeps the two settings files in
// memory.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object/AreaObject.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameLog.h"
#include "table/dialogs/safebox/KeyPadOwner.h"
#include "table/dialogs/safebox/SafeBoxDialogs.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"
#include "tests/engine_core/SkinScene.h"

// One scripted answer of the server.
struct Answer {
  bool ok = true;
  int32_t code = 10;
  int32_t word = 0;  // the balance, the challenge or the allowed amount
  std::string text;
};

class FakeSafeBoxHost : public SafeBoxHost {
 public:
  bool QuerySafeBox(std::string* text, int32_t* balance) override {
    const Answer a = Next("200040");
    *text = a.text;
    if (a.ok) *balance = a.word;
    return a.ok;
  }
  bool SaveToSafeBox(std::string* text, int32_t* amount, int32_t* resultCode) override {
    const Answer a = Next("200042 " + std::to_string(*amount));
    *text = a.text;
    *resultCode = a.code;
    if (!a.ok && a.code == 60092) *amount = a.word;
    return a.ok;
  }
  bool TakeFromSafeBox(std::string* text, int32_t amount, int32_t keyPadValue) override {
    const Answer a = Next("200041 " + std::to_string(amount) + " " + std::to_string(keyPadValue));
    *text = a.text;
    return a.ok;
  }
  bool QueryProtectPassword(std::string* text, int32_t* challenge, int32_t* resultCode) override {
    const Answer a = Next("200043");
    *text = a.text;
    *resultCode = a.code;
    if (a.ok) *challenge = a.word;
    return a.ok;
  }
  void ShowNotice(const char* text, const EventRecord* ok, int seconds, int flags,
                  const char* picture) override {
    notices.push_back(text);
    noticeOk.push_back(ok != nullptr ? *ok : EventRecord{});
    noticeFlags.push_back(flags);
    (void)seconds, (void)picture;
  }
  void ShowWaitText(const char* text, bool show) override {
    waits.push_back(std::string(show ? "+" : "-") + text);
  }
  bool TransfersAllowed() const override { return transfers; }
  std::string GameTitle() const override { return "升级"; }
  std::string ReadSetting(SettingsFile file, const char* section, const char* key) override {
    auto it = settings.find(Key(file, section, key));
    return it == settings.end() ? std::string() : it->second;
  }
  bool WriteSetting(SettingsFile file, const char* section, const char* key,
                    const std::string& value) override {
    writes.push_back(Key(file, section, key) + "=" + value);
    if (failWrites) return false;
    settings[Key(file, section, key)] = value;
    return true;
  }
  std::string PayUrl() override { return payUrl; }
  void OpenPage(const std::string& address) override { pages.push_back(address); }

  static std::string Key(SettingsFile file, const char* section, const char* key) {
    return std::string(file == SettingsFile::kUser ? "user:" : "ini:") + section + "/" + key;
  }
  // The next answer (a plain success when none is scripted).
  Answer Next(const std::string& request) {
    requests.push_back(request);
    if (answers.empty()) return Answer{};
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string LastNotice() const { return notices.empty() ? std::string() : notices.back(); }

  bool transfers = true;
  bool failWrites = false;
  std::string payUrl;
  std::deque<Answer> answers;
  std::map<std::string, std::string> settings;
  std::vector<std::string> requests;
  std::vector<std::string> notices;
  std::vector<EventRecord> noticeOk;
  std::vector<int> noticeFlags;
  std::vector<std::string> waits;
  std::vector<std::string> writes;
  std::vector<std::string> pages;
};

// The side panel's input bar as far as the dialogs see it.
class TestInputBar : public AreaObject, public KeyPadOwner {
 public:
  explicit TestInputBar(SafeBoxHost* host) : dialogs(this, host) {}
  void OnCreate() override {
    SetName(kInputBarName);
    for (const char* pack : {"skins\\common.kjr", "skins\\聊天框资源包.kjr", "skins\\hw_sound.kjr"}) {
      LoadResourcePack(NormalizePath(AppPath(pack).c_str()).c_str());
    }
  }
  void ShowKeyPad(int show, int32_t challenge, int mode) override { dialogs.ShowKeyPad(show, challenge, mode); }
  int32_t GetKeyPadValue() const override { return dialogs.GetKeyPadValue(); }
  int32_t HandleEvent(EventRecord* record) override {
    if (record->code == kInputBarKeyPadDone) keyPadDone.push_back(GetKeyPadValue());
    return AreaObject::HandleEvent(record);
  }
  SafeBoxDialogs dialogs;
  std::vector<int32_t> keyPadDone;
};

class SafeBoxTest : public SkinSceneTest {
 protected:
  void SetUp() override {
    SkinSceneTest::SetUp();
    LoadSkinScene(SAFEBOX_PROGRAM_DIR);
    bar = new TestInputBar(BarHost());
    objects->AddObject(bar, nullptr);
    bar->SetArea(MakeRect(0, 0, 1000, 700));
    Settle();
  }
  // The application the bar's dialogs talk to.
  virtual SafeBoxHost* BarHost() { return &host; }
  // Hands the object {its id, code, param} at once, as a button would.
  static void Send(SceneObject* target, uint32_t code, intptr_t param = 0) {
    EventRecord r = MakeEventRecord(target->GetId(), code, param);
    target->HandleEvent(&r);
  }

  FakeSafeBoxHost host;
  TestInputBar* bar = nullptr;
};
