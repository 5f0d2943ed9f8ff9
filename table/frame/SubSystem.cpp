#include "table/frame/SubSystem.h"

#include <cstdlib>

#include "engine/core/util/EventRecord.h"
#include "table/frame/MatchListBar.h"

namespace {
// The system notice: the parameter is a heap copy the panel owns.
constexpr uint32_t kSystemNoticeEvent = 80000060;
}  // namespace

void SubSystem::OnCreate() {
  if (InMatch()) CreateMatchListBar();
}

int32_t SubSystem::HandleEvent(EventRecord* record) {
  if (record == nullptr) return AreaObject::HandleEvent(record);
  if (HandleMatchEvent(*record)) return 1;
  if (record->code == kSystemNoticeEvent) {
    std::free(reinterpret_cast<void*>(record->param));
    record->param = 0;
    return 1;
  }
  return AreaObject::HandleEvent(record);
}

void SubSystem::OnTableReady() {
  if (MatchListBar* bar = GetMatchListBar()) {
    bar->DrawAvatar();
    bar->DrawTitle();
  }
}

void CGameSubSystem::OnLayout() { LayoutMatchListBar(); }
