/*
 * Keeps a module's tick timing, reference count and message queue, and passes lookups and messages
 * on to the core it is attached to. Posts go to the core's list first and reach queue_ only when
 * FetchPosted runs in a tick.
 */
#include "engine/core/util/Module.h"

#include "engine/core/util/GameCore.h"

int32_t Module::Update(uint32_t now) {
  if (!IsEnabled()) return 0;
  // The interval must be exceeded: with 20 and a last tick at 100, 120 is still skipped and 121
  // runs. The result is 1 either way; 0 means disabled.
  if (now - lastTick_ <= interval_) return 1;
  lastTick_ = now;
  OnTick();
  return 1;
}

void Module::SetGuarded(bool guarded) {
  if (guarded) {
    flags_ |= kModuleGuarded;
  } else {
    flags_ &= ~uint32_t(kModuleGuarded);
  }
}

void Module::Attach(GameCore* core) {
  core_ = core;
  ++refCount_;
}

int32_t Module::Release() {
  if (refCount_ > 0) --refCount_;
  return refCount_;
}

void Module::FetchPosted(std::list<ModuleMessageEntry>& posted) {
  // Tested before the new posts are taken, so the queue may pass its limit until the next tick,
  // when all the old messages are dropped. Here wparam is the id itself, not its address.
  if (queue_.GetCount() > GetMaxQueue()) {
    if (core_) core_->SendMessage(kNotificationAddress, kMsgQueueOverflow, GetID(), 0);
    ModuleMessageEntry dropped;
    while (queue_.Pop(&dropped)) OnMessageDropped(dropped);
    queue_.Clear();
  }
  const int32_t id = GetID();
  for (auto it = posted.begin(); it != posted.end();) {
    if (it->target == id) {
      queue_.Push(*it);
      it = posted.erase(it);
    } else {
      ++it;
    }
  }
}

void Module::ProcessQueue() {
  ModuleMessageEntry e;
  while (queue_.Pop(&e)) OnMessage(e.msg, e.wparam, e.lparam);
  queue_.Clear();
}

Module* Module::GetModule(int32_t id) const { return core_ ? core_->GetModule(id) : nullptr; }

bool Module::SendMessage(int32_t target, uint32_t msg, MessageWord wparam,
                         MessageWord lparam) const {
  return core_ ? core_->SendMessage(target, msg, wparam, lparam) : false;
}

uint32_t Module::PostMessage(int32_t target, uint32_t msg, MessageWord wparam,
                             MessageWord lparam) const {
  return core_ ? core_->PostMessage(target, msg, wparam, lparam) : 0;
}
