/*
 * Ticks the loaded modules in load order under the run lock and carries messages between them. In
 * a tick a module first takes its posted messages and is then updated; commands posted to the core
 * itself run after the last module. The core owns its modules, and while running_ is above zero an
 * unload only clears the list slot and puts off the delete, so a module may unload itself or
 * others from inside its own tick.
 */
#include "engine/core/util/GameCore.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/util/EngineDesktop.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/util/GuardedCall.h"

GameCore::GameCore(std::unique_ptr<EngineClock> clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = std::make_unique<EngineClock>();
}

// doomed_ is emptied too, because modules unloaded during a tick are otherwise deleted only when
// that tick ends.
GameCore::~GameCore() {
  UnloadAll();
  for (Module* m : doomed_) delete m;
}

Module* GameCore::GetModule(int32_t id) const {
  for (Module* m : modules_) {
    if (m && m->GetID() == id) return m;
  }
  return nullptr;
}

std::vector<int32_t> GameCore::GetLoadOrder() const {
  std::vector<int32_t> ids;
  for (Module* m : modules_) {
    if (m) ids.push_back(m->GetID());
  }
  return ids;
}

// Attach comes before Init so that Init can already reach the core, but the module joins modules_
// only after Init succeeds, so GetModule does not find it until then. The messages carry the
// address of the local id, which a receiver may read only during the call.
int32_t GameCore::LoadModule(Module* module, int32_t enable, int32_t guarded) {
  if (!module) return LUMENVAR_RETURN_MODULE_INITIAL_FAILD;
  int32_t id = module->GetID();
  if (GetModule(id)) {
    if (!SendMessage(kNotificationAddress, kMsgModuleIdClash, reinterpret_cast<MessageWord>(&id), 0)) {
      WriteGameLog("GameCore::LoadModule---->LUMENVAR_RETURN_MODULE_CRASH");
    }
    delete module;
    return LUMENVAR_RETURN_MODULE_CRASH;
  }
  module->Attach(this);
  if (!(module->GetFlags() & kModuleSkipInit) && module->Init() == 0) {
    if (!SendMessage(kNotificationAddress, kMsgModuleInitFailed, reinterpret_cast<MessageWord>(&id), 0)) {
      WriteGameLog("GameCore::LoadModule---->LUMENVAR_RETURN_MODULE_INITIAL_FAILD");
      WriteGameLog("ErrorModule%s", module->GetName());
    }
    delete module;
    return LUMENVAR_RETURN_MODULE_INITIAL_FAILD;
  }
  if (enable) module->Enable();
  module->SetGuarded(guarded != 0);
  modules_.push_back(module);
  return LUMENVAR_RETURN_OK;
}

// Release gives back the count taken by Attach. If other counts remain, the module only leaves the
// list and is neither shut down nor deleted here.
int32_t GameCore::UnloadModule(int32_t id) {
  for (size_t i = 0; i < modules_.size(); ++i) {
    Module* m = modules_[i];
    if (!m || m->GetID() != id) continue;
    // Erasing during a tick would shift the slots under the index loop in Run and make it skip a
    // module.
    if (running_) {
      modules_[i] = nullptr;  // compacted after the tick
    } else {
      modules_.erase(modules_.begin() + long(i));
    }
    if (m->Release() == 0) {
      m->Shutdown();
      if (running_) {
        doomed_.push_back(m);  // it may be the module whose tick is running
      } else {
        delete m;
      }
    }
    return LUMENVAR_RETURN_OK;
  }
  return LUMENVAR_RETURN_MODULE_NOT_FOUND;
}

void GameCore::UnloadAll() {
  for (;;) {
    auto it = std::find_if(modules_.begin(), modules_.end(), [](Module* m) { return m != nullptr; });
    if (it == modules_.end()) break;
    UnloadModule((*it)->GetID());
  }
  if (!running_) modules_.clear();
}

uint32_t GameCore::GetTime() { return clock_ ? static_cast<uint32_t>(clock_->GetTime()) : 0; }

// Disabling comes first so that it happens whether or not a module handles the notice; the box and
// the log line are only the fallback.
void GameCore::ReportFault(Module* module) {
  module->Disable();
  int32_t id = module->GetID();
  if (SendMessage(kNotificationAddress, kMsgModuleFault, reinterpret_cast<MessageWord>(&id), 0)) return;
  char text[256];
  std::snprintf(text, sizeof text, "模块:<%s>因故障关闭!", module->GetName());
  GetEngineDesktop().ShowMessageBox(text, nullptr, EngineBoxIcon::kNone);
  WriteGameLog("%s", text);
}

void GameCore::Run() {
  EngineLockGuard lock(runLock_);
  ++running_;
  const uint32_t now = GetTime();
  // An index and a freshly read size are used because a tick may load modules and reallocate the
  // vector; a module added that way is ticked in this same pass.
  for (size_t i = 0; i < modules_.size(); ++i) {
    Module* m = modules_[i];
    if (!m) continue;
    if (m->IsGuarded()) {
      struct Tick {
        GameCore* core;
        Module* module;
        uint32_t now;
      } tick = {this, m, now};
      const bool finished = RunGuarded(
          [](void* p) {
            auto* t = static_cast<Tick*>(p);
            t->core->TickModule(t->module, t->now);
          },
          &tick);
      if (!finished) ReportFault(m);
    } else {
      TickModule(m, now);
    }
  }
  for (auto it = posted_.begin(); it != posted_.end();) {
    if (it->target == kCoreAddress) {
      // The entry is copied and erased before the command runs. A core command posted meanwhile
      // lands at the end of the list and is still run by this loop.
      const ModuleMessageEntry e = *it;
      it = posted_.erase(it);
      ExecuteCoreCommand(e.msg, e.wparam, e.lparam);
    } else {
      ++it;
    }
  }
  // Only the outermost Run compacts and deletes, since an outer one may still hold indexes and
  // module pointers.
  if (--running_ == 0) {
    modules_.erase(std::remove(modules_.begin(), modules_.end(), nullptr), modules_.end());
    std::vector<Module*> doomed;
    doomed.swap(doomed_);
    for (Module* m : doomed) delete m;
  }
}

void GameCore::TickModule(Module* module, uint32_t now) {
  module->FetchPosted(posted_);
  // Posts waiting for this id have just moved to its own queue, so their count starts again from
  // zero.
  unclaimed_.erase(module->GetID());
  module->Update(now);
}

// False means that no such module is loaded or that it did not handle the message; the core's own
// address gives true whatever the command did.
bool GameCore::SendMessage(int32_t target, uint32_t msg, MessageWord wparam, MessageWord lparam) {
  if (target == kCoreAddress) {
    ExecuteCoreCommand(msg, wparam, lparam);
    return true;
  }
  Module* m = GetModule(target);
  if (!m) return false;
  return m->OnMessage(msg, wparam, lparam) == kMessageHandled;
}

void GameCore::DropOldestUnclaimed(int32_t target) {
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (it->target == target) {
      WriteGameLog("GameCore::PostMessage: nobody takes messages for %d; dropped message %u",
                   target, it->msg);
      posted_.erase(it);
      return;
    }
  }
}

uint32_t GameCore::PostMessage(int32_t target, uint32_t msg, MessageWord wparam, MessageWord lparam) {
  // Only posts to an id that is not loaded are counted. With 1024 waiting, the next one drops the
  // oldest and is added itself, so the count stays at 1024.
  if (target != kCoreAddress && !GetModule(target)) {
    uint32_t& waiting = unclaimed_[target];
    if (waiting >= kMaxUnclaimedPosts) {
      DropOldestUnclaimed(target);
    } else {
      ++waiting;
    }
  }
  ModuleMessageEntry e;
  e.target = target;
  e.msg = msg;
  e.wparam = wparam;
  e.lparam = lparam;
  posted_.push_back(e);
  return static_cast<uint32_t>(posted_.size());
}

// To enable, disable or unload, wparam points to an id that is read only here, so for a posted
// command it must stay valid until the core runs it. To load, wparam is the module itself, which
// LoadModule then owns.
void GameCore::ExecuteCoreCommand(uint32_t msg, MessageWord wparam, MessageWord lparam) {
  (void)lparam;
  const int32_t* id = reinterpret_cast<const int32_t*>(wparam);
  switch (msg) {
    case kMsgEnableModule:
      if (id) {
        if (Module* m = GetModule(*id)) m->Enable();
      }
      break;
    case kMsgDisableModule:
      if (id) {
        if (Module* m = GetModule(*id)) m->Disable();
      }
      break;
    case kMsgLoadModule:
      LoadModule(reinterpret_cast<Module*>(wparam), 0, 1);
      break;
    case kMsgUnloadModule:
      if (id) UnloadModule(*id);
      break;
    default:
      break;
  }
}

int32_t GameCore::GetIntProperty(int32_t index) const {
  auto it = intProps_.find(index);
  return it == intProps_.end() ? -1 : it->second;
}

void GameCore::SetStringProperty(int32_t index, const char* text) {
  stringProps_[index] = text ? text : "";
}

const char* GameCore::GetStringProperty(int32_t index) const {
  auto it = stringProps_.find(index);
  return it == stringProps_.end() ? nullptr : it->second.c_str();
}

void GameCore::SetDefaultProperties() {
  static const struct {
    int32_t index;
    int32_t value;
  } kInts[] = {{3, 22}, {4, 16}, {5, 14}, {6, 12}, {7, 40}, {8, 0xFFFFFF}, {9, 0x8000},
               {10, 0}, {11, 0xFF0080}, {16, 0}, {17, 19840388}};
  for (const auto& p : kInts) SetIntProperty(p.index, p.value);
  static const char* const kScrollBarSkins[] = {
      "ScrollBar_VertBack",  "ScrollBar_VertBtn",    "ScrollBar_VertPattern",
      "ScrollBar_VertUpBtn", "ScrollBar_VertDownBtn", "ScrollBar_HorzBack",
      "ScrollBar_HorzBtn",   "ScrollBar_HorzPattern", "ScrollBar_HorzLeftBtn",
      "ScrollBar_HorzRightBtn"};
  // The array order is the index order: i = 0 sets 22 (ScrollBar_VertBack) and i = 9 sets 31
  // (ScrollBar_HorzRightBtn).
  for (int i = 0; i < 10; ++i) SetStringProperty(kPropScrollBarVertBack + i, kScrollBarSkins[i]);
}

// The defaults overwrite earlier values at the same indexes, so a host's own values must be set
// after this call.
void GameCore::SetWindow(void* hwnd) {
  SetDefaultProperties();
  window_ = hwnd;
  StartRunLog();
  WriteRunLog("LumenvarVesion:%f", kLumenvarVersion);
  WriteRunLog("LumenvarLastBulid:<%s>,<%s>", __DATE__, __TIME__);
}
