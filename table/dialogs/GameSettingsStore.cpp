/*
 * Routes setting reads and writes to one registered store, whose pointer is held but not owned;
 * without a store, reads give defaults and writes are logged and dropped.
 */
#include "table/dialogs/GameSettingsStore.h"

#include "net/QefLog.h"

namespace {
GameSettingsStore* g_store = nullptr;
}  // namespace

// kFangYan and kSortType start at 1, other settings at 0.
int32_t DefaultGameSetting(GameSetting setting) {
  return setting == GameSetting::kFangYan || setting == GameSetting::kSortType ? 1 : 0;
}

void SetGameSettingsStore(GameSettingsStore* store) { g_store = store; }

GameSettingsStore* GetGameSettingsStore() { return g_store; }

int32_t ReadGameSetting(GameSetting setting) {
  return g_store != nullptr ? g_store->GetGameSetting(setting) : DefaultGameSetting(setting);
}

void WriteGameSetting(GameSetting setting, int32_t value) {
  if (g_store == nullptr) {
    QefLogWrite("game setting %d not kept: no settings store", static_cast<int>(setting));
    return;
  }
  g_store->SetGameSetting(setting, value);
}
