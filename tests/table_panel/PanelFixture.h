// The side panel in the real table scene: the frame's fixture (real core,
// generated skin packs, CGameScene root, input through the input module)
// with an application that also answers the panel's questions and records
// its requests, and a desktop that also answers the panel's (folders, the
// per-user file, the local time, screenshots).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/GameProtocol.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/richtext/EditBox.h"
#include "engine/widgets/richtext/RichObject.h"
#include "engine/widgets/richtext/RichSegment.h"
#include "table/frame/ChatBox.h"
#include "table/frame/ChatRichView.h"
#include "table/frame/InputBar.h"
#include "table/frame/PanelHost.h"
#include "table/frame/SubSystem.h"
#include "tests/table_frame/FrameFixture.h"

class PanelTestDesktop : public TestFrameDesktop {
 public:
  bool IsFolder(const char* path) const override { return folders.count(path) != 0; }
  bool OpenFolder(const char* path) override {
    opened.push_back(path);
    return failingFolders.count(path) == 0;
  }
  std::tm LocalTime() const override { return time; }
  void CreateFolderTree(const std::string& folder) override { created.push_back(folder); }
  bool CaptureDesktopToFile(const std::string& file) override {
    captures.push_back(file);
    return true;
  }

  std::map<std::string, bool> folders;
  std::set<std::string> failingFolders;  // the shell call fails
  std::vector<std::string> opened;
  std::tm time = {};
  std::vector<std::string> created;
  std::vector<std::string> captures;
};

class PanelTestHost : public TestFrameHost, public PanelHost {
 public:
  // The application's system text comes back to the panel as 80000057.
  void AddSystemLine(const char* text) override {
    TestFrameHost::AddSystemLine(text);
    if (panel != nullptr) {
      EventRecord record = MakeEventRecord(0, kPanelSystemText, reinterpret_cast<intptr_t>(text));
      panel->HandleEvent(&record);
    }
  }
  int32_t SeatCount() const override { return seats; }
  int32_t TableId() const override { return tableId; }
  int32_t GameId() const override { return 77; }
  std::string RoomName() const override { return "Room"; }
  std::string RoomPlace() const override { return "Hall"; }
  bool RoomOption4() const override { return option4; }
  // The frame's and the panel's faces read the one word 73.
  int32_t RoomOptionsEx() const override { return TestFrameHost::RoomOptionsEx(); }
  bool SafeBoxRoom() const override { return safeBox; }
  std::string ProgramDir() const override { return "C:\\game\\"; }
  int32_t BaseSilver() const override { return baseSilver; }
  std::string ServiceHost() const override { return "service.test"; }
  void SendChat(const char* text) override { chats.push_back(text); }
  bool IsUrlAllowed(const char* address) const override {
    return std::string(address).find("allowed.test") != std::string::npos;
  }
  void OpenUrlInThread(const char* address, bool sign) override {
    urls.push_back(std::string(sign ? "signed " : "plain ") + address);
  }
  void ClearScoreHistory() override { requests.push_back("clear scores"); }
  void StartNoticeDownload() override { requests.push_back("notice"); }
  SafeBoxHost* SafeBox() override { return safeBoxHost; }

  SubSystem* panel = nullptr;
  int32_t seats = 4;
  int32_t tableId = 6;
  bool option4 = true;
  bool safeBox = false;
  int32_t baseSilver = 0;
  SafeBoxHost* safeBoxHost = nullptr;
  std::vector<std::string> chats;
  std::vector<std::string> urls;
};

class PanelTest : public FrameTest {
 protected:
  // The scene over a window filling the work area, with the panel's host
  // and desktop.
  void StartPanel(int32_t workWidth = 1280, int32_t workHeight = 1000) {
    auto d = std::make_unique<PanelTestDesktop>();
    pdesk = d.get();
    desk = d.get();
    desk->work = MakeRect(0, 0, workWidth, workHeight);
    desk->window = desk->work;
    desk->makeAdvertWeb = advertWeb;
    ResizeView(workWidth, workHeight, false);
    frame = new CGameScene();
    frame->SetHost(static_cast<TestFrameHost*>(&phost));
    frame->SetDesktop(std::move(d));
    objects->AddObject(frame, nullptr);
    phost.panel = frame->GetSubSystem();
    frame->SetArea(MakeRect(0, 0, workWidth, workHeight));
    Settle();
  }
  SubSystem* Panel() const { return frame->GetSubSystem(); }
  ChatBox* Chat() const { return Panel()->FindChatBox(); }
  ChatRichView* View() const { return Chat() != nullptr ? Chat()->GetView() : nullptr; }
  InputBar* Input() const { return Panel()->FindInputBar(); }
  void Send(uint32_t code, intptr_t param = 0, intptr_t data = 0) {
    EventRecord record = MakeEventRecord(0, code, param, data);
    Panel()->HandleEvent(&record);
  }
  // The view's text as copying gives it: characters, faces as their codes.
  std::string ViewText() const {
    std::string out;
    for (RichSegment* s = View()->GetFirstSegment(); s != nullptr; s = s->next) {
      if (s->IsObject()) {
        if (auto* o = dynamic_cast<RichObject*>(frame->FindById(s->data))) out += o->GetDescription();
      } else if (s->IsChar()) {
        out.append(s->Text(), (s->flags & kRichDoubleByte) ? 2 : 1);
      } else if (s->flags & kRichLineBreak) {
        out += "\n";
      }
    }
    return out;
  }
  void AddPlayer(int32_t userId, const char* nickname, int32_t status = 0, int32_t silver = 0) {
    phost.AddPlayer(userId, nickname, 0);
    phost.players.back().status = status;
    phost.players.back().silver = silver;
  }

  PanelTestHost phost;
  PanelTestDesktop* pdesk = nullptr;
};
