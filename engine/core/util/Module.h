// The abstract base of every engine module: flags, tick interval, the ring
// of messages posted to it, and the core that loaded it.
#pragma once

#include <cstdint>
#include <list>

#include "engine/core/util/ModuleMessage.h"
#include "engine/core/util/ModuleMessageQueue.h"

class GameCore;

enum ModuleFlag : uint32_t {
  kModuleEnabled = 1,
  kModuleSkipInit = 2,  // Init is not called on load
  kModuleGuarded = 64,  // faults in the tick are caught
};

constexpr uint32_t kModuleDefaultInterval = 10;
constexpr uint32_t kModuleDefaultMaxQueue = 8192;

class Module {
 public:
  Module() = default;
  virtual ~Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // 0 means failure.
  virtual int32_t Init() = 0;
  // Called before the module is deleted on unload.
  virtual int32_t Shutdown() = 0;
  virtual int32_t OnTick() = 0;
  virtual int32_t GetID() const = 0;
  virtual const char* GetName() const = 0;
  // kMessageHandled (10000) means handled.
  virtual int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) = 0;
  virtual uint32_t GetMaxQueue() const { return kModuleDefaultMaxQueue; }
  // Tick gate: 0 when disabled; 1 otherwise, running OnTick when more than
  // the interval has passed since the last tick.
  virtual int32_t Update(uint32_t now);
  // Called for each message that an overflowing ring drops, so that the
  // module can release what the message carries.
  virtual void OnMessageDropped(const ModuleMessageEntry&) {}

  void Enable() { flags_ |= kModuleEnabled; }
  void Disable() { flags_ &= ~uint32_t(kModuleEnabled); }
  bool IsEnabled() const { return (flags_ & kModuleEnabled) != 0; }
  void SetGuarded(bool guarded);
  bool IsGuarded() const { return (flags_ & kModuleGuarded) != 0; }
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  void SetInterval(uint32_t ms) { interval_ = ms; }
  uint32_t GetInterval() const { return interval_; }
  // Clock value at which the module last entered OnTick (its "now").
  uint32_t GetLastTick() const { return lastTick_; }
  void Attach(GameCore* core);
  int32_t Release();
  int32_t GetReferenceCount() const { return refCount_; }

  // Clears the ring with report 1005 when it holds more than GetMaxQueue,
  // then moves this module's messages of the posted list into it, in order.
  void FetchPosted(std::list<ModuleMessageEntry>& posted);
  // Pops every message into OnMessage, then clears the ring.
  void ProcessQueue();
  uint32_t GetQueuedCount() const { return queue_.GetCount(); }

  GameCore* GetCore() const { return core_; }
  Module* GetModule(int32_t id) const;
  bool SendMessage(int32_t target, uint32_t msg, MessageWord wparam, MessageWord lparam) const;
  uint32_t PostMessage(int32_t target, uint32_t msg, MessageWord wparam, MessageWord lparam) const;

 private:
  friend class GameCore;
  int32_t refCount_ = 0;
  uint32_t interval_ = kModuleDefaultInterval;
  uint32_t lastTick_ = 0;
  uint32_t flags_ = 0;
  ModuleMessageQueue queue_;
  GameCore* core_ = nullptr;
};
