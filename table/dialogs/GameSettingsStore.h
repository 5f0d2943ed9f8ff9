// The application's seven game settings (GAMESET of the program's ini: read
// at start-up, written at exit by the application) as the table's boards
// read and change them. The application sets its store once at start-up;
// without one every setting reads its default and changes are dropped.
//
// Portable.
#pragma once

#include <cstdint>

enum class GameSetting {
  kMusic,            // Music, default 0
  kSoundEffect,      // SoundEffect, default 0
  kFangYan,          // FangYan (dialect voices), default 1
  kCardSelect,       // CardSelect (smart selection), default 0
  kRejectKanPaiAsk,  // RejectKanPaiAsk (refuse watch requests), default 0
  kSortType,         // SortType, default 1
  kGuideRemind,      // GuideRemind (do not open the guide again), default 0
};

// The default of a setting, as the ini's missing key reads.
int32_t DefaultGameSetting(GameSetting setting);

class GameSettingsStore {
 public:
  virtual ~GameSettingsStore() = default;
  virtual int32_t GetGameSetting(GameSetting setting) const = 0;
  virtual void SetGameSetting(GameSetting setting, int32_t value) = 0;
};

void SetGameSettingsStore(GameSettingsStore* store);
GameSettingsStore* GetGameSettingsStore();
// The store's value, or the default without a store.
int32_t ReadGameSetting(GameSetting setting);
// Into the store; without one a log line.
void WriteGameSetting(GameSetting setting, int32_t value);
