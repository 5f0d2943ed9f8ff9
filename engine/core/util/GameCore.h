// The heart of the engine: the loaded modules in load order, one engine tick
// over them, synchronous and posted messages between them, the integer and
// string property stores, the millisecond clock, the run lock and the host
// window.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/util/EngineClock.h"
#include "engine/core/util/EngineLock.h"
#include "engine/core/util/Module.h"
#include "engine/core/util/ModuleMessage.h"

// Indexes of the default properties.
enum CoreProperty : int32_t {
  kPropTextFontSize = 5,
  kPropPopupTextColor = 8,
  kPropPopupSecondColor = 9,
  kPropPopupThirdValue = 10,
  kPropReportObjectId = 16,
  kPropReportEventCode = 17,
  kPropPaintStarted = 18,
  kPropScrollBarVertBack = 22,  // first of the ten scroll bar skin names (22..31)
};

constexpr double kLumenvarVersion = 1.0;
// Messages waiting for a target that no loaded module has are kept up to
// this many per target; older ones are dropped with a day-log line.
constexpr uint32_t kMaxUnclaimedPosts = 1024;

class GameCore {
 public:
  // The core owns the clock; null gives the system's clock started now.
  explicit GameCore(std::unique_ptr<EngineClock> clock = nullptr);
  virtual ~GameCore();
  GameCore(const GameCore&) = delete;
  GameCore& operator=(const GameCore&) = delete;

  // Takes ownership of a heap module (also when loading fails, when it is
  // deleted). LUMENVAR_RETURN_OK, LUMENVAR_RETURN_MODULE_CRASH (id already
  // loaded) or LUMENVAR_RETURN_MODULE_INITIAL_FAILD.
  int32_t LoadModule(Module* module, int32_t enable, int32_t guarded);
  // LUMENVAR_RETURN_OK, or LUMENVAR_RETURN_MODULE_NOT_FOUND.
  int32_t UnloadModule(int32_t id);
  // Unloads in load order.
  void UnloadAll();
  Module* GetModule(int32_t id) const;
  // Ids of the loaded modules in load (tick) order.
  std::vector<int32_t> GetLoadOrder() const;

  uint32_t GetTime();
  // One engine tick, under the run lock.
  void Run();
  void TickModule(Module* module, uint32_t now);

  bool SendMessage(int32_t target, uint32_t msg, MessageWord wparam, MessageWord lparam);
  // Returns the number of posted messages afterwards. Takes no lock.
  uint32_t PostMessage(int32_t target, uint32_t msg, MessageWord wparam, MessageWord lparam);
  uint32_t GetPostedCount() const { return static_cast<uint32_t>(posted_.size()); }
  void ExecuteCoreCommand(uint32_t msg, MessageWord wparam, MessageWord lparam);

  void SetIntProperty(int32_t index, int32_t value) { intProps_[index] = value; }
  // -1 when unset.
  int32_t GetIntProperty(int32_t index) const;
  void SetStringProperty(int32_t index, const char* text);
  // Valid until the property is set again; null when unset.
  const char* GetStringProperty(int32_t index) const;

  // Sets the defaults, stores the window and starts the run log.
  void SetWindow(void* hwnd);
  void* GetWindow() const { return window_; }

  void Lock() { runLock_.Lock(); }
  void Unlock() { runLock_.Unlock(); }
  EngineLock& GetRunLock() { return runLock_; }

  virtual void SetDefaultProperties();

 private:
  void ReportFault(Module* module);
  void DropOldestUnclaimed(int32_t target);

  std::unique_ptr<EngineClock> clock_;
  // Load order; an entry is null while a module unloaded during a tick waits
  // for the end of that tick to be deleted.
  std::vector<Module*> modules_;
  std::vector<Module*> doomed_;
  int running_ = 0;
  std::list<ModuleMessageEntry> posted_;
  std::map<int32_t, uint32_t> unclaimed_;
  EngineLock runLock_;
  std::map<int32_t, int32_t> intProps_;
  std::map<int32_t, std::string> stringProps_;
  void* window_ = nullptr;
};
