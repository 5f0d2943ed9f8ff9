// The application's game settings in a map: a missing key reads its
// default; every write is counted.
#pragma once

#include <map>

#include "table/dialogs/GameSettingsStore.h"

class FakeSettingsStore : public GameSettingsStore {
 public:
  int32_t GetGameSetting(GameSetting s) const override {
    auto it = values.find(s);
    return it == values.end() ? DefaultGameSetting(s) : it->second;
  }
  void SetGameSetting(GameSetting s, int32_t v) override {
    values[s] = v;
    ++writes;
  }
  std::map<GameSetting, int32_t> values;
  int writes = 0;
};
