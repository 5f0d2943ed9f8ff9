#include "table/frame/SubSystem.h"

#include <cstdlib>

#include "engine/core/util/EventRecord.h"

namespace {
// The system notice: the parameter is a heap copy the panel owns.
constexpr uint32_t kSystemNoticeEvent = 80000060;
}  // namespace

int32_t SubSystem::HandleEvent(EventRecord* record) {
  if (record != nullptr && record->code == kSystemNoticeEvent) {
    std::free(reinterpret_cast<void*>(record->param));
    record->param = 0;
    return 1;
  }
  return AreaObject::HandleEvent(record);
}
