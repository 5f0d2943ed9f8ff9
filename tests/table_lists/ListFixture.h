// The side panel's lists on the table window's real scene (CGameScene on a
// real core with the generated skin, input through the input module): an
// application that answers the roster (eight seats, 64 looker-on slots),
// records the call and card-watch requests and the system lines, and an
// object that records what a scroll bar or a menu item sends it.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "client/HandScoreRing.h"
#include "client/PlayerRecord.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ScrollBar.h"
#include "engine/widgets/WidgetEvents.h"
#include "tests/table_frame/FrameFixture.h"

class ListHost : public TestFrameHost {
 public:
  ListHost() {
    std::memset(seats, 0, sizeof(seats));
    std::memset(lookers, 0, sizeof(lookers));
  }
  int32_t TableSeatCount() const override { return 4; }
  const PlayerRecord* SeatedPlayer(int32_t seat) const override {
    if (seat < 0 || seat >= 8 || seats[seat].userId == 0) return nullptr;
    return &seats[seat];
  }
  const PlayerRecord* LookerOnAt(int32_t slot) const override {
    if (slot < 0 || slot >= 64 || lookers[slot].userId == 0) return nullptr;
    return &lookers[slot];
  }
  const PlayerRecord* FindPlayerRecord(int32_t userId) const override {
    for (const PlayerRecord& p : seats)
      if (p.userId != 0 && p.userId == userId) return &p;
    for (const PlayerRecord& p : lookers)
      if (p.userId != 0 && p.userId == userId) return &p;
    return nullptr;
  }
  bool UserLooksOn(int32_t userId) const override {
    const PlayerRecord* p = FindPlayerRecord(userId);
    return p != nullptr && p->tableNumber != 0;
  }
  void CallPlayer(int32_t userId) override { requests.push_back("201200 " + std::to_string(userId)); }
  bool AnswerCardView(int32_t userId, int32_t allow) override {
    requests.push_back("229560 " + std::to_string(userId) + " " + std::to_string(allow));
    return cardViewSent;
  }
  ListColours GetListColours() const override { return colours; }
  const HandScoreRing* ScoreHistory() const override { return &scores; }
  std::string AdvertUrl() const override { return advertUrl; }
  std::string AdvertDomainFile() const override { return "C:\\hwmb\\domains.txt"; }
  int32_t ProgramIniInt(const char* section, const char* key, int32_t fallback) const override {
    auto it = ini.find(std::string(section) + "/" + key);
    return it != ini.end() ? it->second : fallback;
  }

  PlayerRecord& Seat(int32_t seat, int32_t userId, const char* name) {
    PlayerRecord& p = seats[seat];
    std::memset(&p, 0, sizeof(p));
    p.userId = userId;
    std::strncpy(p.nickname, name, sizeof(p.nickname) - 1);
    p.seat = seat;
    p.word19 = 3;
    return p;
  }
  PlayerRecord& Look(int32_t slot, int32_t userId, const char* name, int32_t watched) {
    PlayerRecord& p = lookers[slot];
    std::memset(&p, 0, sizeof(p));
    p.userId = userId;
    std::strncpy(p.nickname, name, sizeof(p.nickname) - 1);
    p.seat = watched;
    p.tableNumber = 1;
    return p;
  }

  PlayerRecord seats[8];
  PlayerRecord lookers[64];
  bool cardViewSent = true;
  ListColours colours;
  HandScoreRing scores;
  std::string advertUrl = "http://ads.test/advert/window/1/kj.htm";
  std::map<std::string, int32_t> ini;
};

// What an object was sent: codes, the scroll values of 19840362 and its
// data word.
class EventRecorder : public GameObject {
 public:
  int32_t HandleEvent(EventRecord* record) override {
    codes.push_back(record->code);
    if (record->code == kEventScrollChanged && record->param != 0) {
      values.push_back(*reinterpret_cast<const ScrollValues*>(record->param));
      data.push_back(record->data);
    }
    return 1;
  }
  std::vector<uint32_t> codes;
  std::vector<ScrollValues> values;
  std::vector<intptr_t> data;
};

class ListTest : public FrameTest {
 protected:
  GameFrameHost* SceneHost() override { return &lists; }
  EventRecorder* MakeRecorder() {
    auto* r = new EventRecorder();
    frame->Attach(r);
    return r;
  }

  ListHost lists;
};
