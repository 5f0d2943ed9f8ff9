// The action executor of the object module: the action list, groups that
// run together, chains of groups that run one after another, inner groups,
// and the stop operations.
#include <cstring>

#include "engine/core/util/GameCore.h"
#include "engine/core/scene/ObjectModule.h"

namespace {
const char kNextWithoutBegin[] = "can't NextGroup without BeginGroup!";
const char kEndWithoutBegin[] = "can't EndGroup without BeginGroup!";
}  // namespace

ActionRecord* ObjectModule::NewAction() {
  if (!poolsReady_) return nullptr;
  void* block = actionPool_.Alloc(sizeof(ActionRecord));
  if (!block) return nullptr;
  std::memset(block, 0, sizeof(ActionRecord));
  ActionRecord* a = static_cast<ActionRecord*>(block);
  a->serial = ++serial_;
  return a;
}

ActionGroup* ObjectModule::NewGroup() {
  if (!poolsReady_) return nullptr;
  void* block = groupPool_.Alloc(sizeof(ActionGroup));
  if (!block) return nullptr;
  std::memset(block, 0, sizeof(ActionGroup));
  ActionGroup* g = static_cast<ActionGroup*>(block);
  g->serial = ++serial_;
  liveGroups_[g] = false;
  return g;
}

uint32_t ObjectModule::GetActionCount() const {
  uint32_t n = 0;
  for (const ActionRecord* a = firstAction_; a; a = a->next) {
    if (!a->stopped) ++n;
  }
  return n;
}

void ObjectModule::ReportMisuse(const char* text) {
  PostMessage(kNotificationAddress, kMsgModuleFault, reinterpret_cast<MessageWord>(text), 0);
}

bool ObjectModule::IsGroupActive(const ActionGroup* g) const {
  for (; g; g = g->parent) {
    if (g->previous) return false;
  }
  return true;
}

void ObjectModule::AddAction(ActionRecord* action) {
  action->next = nullptr;
  if (lastAction_) {
    lastAction_->next = action;
  } else {
    firstAction_ = action;
  }
  lastAction_ = action;
  action->group = openGroup_;
  // The target may have been removed while the action waited in the queue:
  // such an action never steps and ends unfinished on the next pass.
  if (action->target && !liveObjects_.count(action->target)) {
    action->target = nullptr;
    action->stopped = 1;
  }
  if (openGroup_) {
    ++openGroup_->count;
    if (!IsGroupActive(openGroup_)) action->waiting = 1;
  }
}

// Claims a fresh group for Begin or Next: false for a pointer that is not a
// live group or a group already in the tree.
bool ObjectModule::ClaimGroup(ActionGroup* g) {
  auto it = g ? liveGroups_.find(g) : liveGroups_.end();
  if (it == liveGroups_.end() || it->second) return false;
  it->second = true;
  return true;
}

void ObjectModule::BeginGroup(ActionGroup* g) {
  if (!ClaimGroup(g)) return;
  g->parent = nullptr;
  g->nextSibling = nullptr;
  if (openGroup_) {
    g->parent = openGroup_;
    ++openGroup_->count;
    ActionGroup** link = &openGroup_->firstChild;
    while (*link) link = &(*link)->nextSibling;
    *link = g;
  }
  openGroup_ = g;
  g->previous = nullptr;
  g->count = 0;
}

// Replaces g in its parent's list of inner groups by replacement (null:
// takes it out).
void ObjectModule::UnlinkFromParent(ActionGroup* g, ActionGroup* replacement) {
  if (!g->parent) return;
  for (ActionGroup** link = &g->parent->firstChild; *link; link = &(*link)->nextSibling) {
    if (*link == g) {
      if (replacement) {
        replacement->nextSibling = g->nextSibling;
        *link = replacement;
      } else {
        *link = g->nextSibling;
      }
      return;
    }
  }
}

void ObjectModule::ReleaseGroup(ActionGroup* g) {
  liveGroups_.erase(g);
  groupPool_.Free(g);
}

void ObjectModule::NextGroup(ActionGroup* g) {
  ActionGroup* o = openGroup_;
  if (g && !o) {
    ReportMisuse(kNextWithoutBegin);
    return;
  }
  if (!ClaimGroup(g)) return;
  if (o->count != 0) {
    o->next = g;
    g->previous = o;
    g->parent = o->parent;
    g->firstChild = nullptr;
    g->nextSibling = nullptr;
    g->next = nullptr;
  } else {
    // An empty (or drained) group gives its place in the chain to g.
    const uint64_t serial = o->serial;
    UnlinkFromParent(o, g);
    *g = *o;
    g->serial = serial;
    if (g->previous) g->previous->next = g;
    for (ActionGroup* c = g->firstChild; c; c = c->nextSibling) c->parent = g;
    ReleaseGroup(o);
  }
  openGroup_ = g;
  g->count = 0;
}

void ObjectModule::EndGroup() {
  ActionGroup* o = openGroup_;
  if (!o) {
    ReportMisuse(kEndWithoutBegin);
    return;
  }
  openGroup_ = o->parent;
  if (o->count != 0) return;
  if (o->previous) {
    o->previous->next = nullptr;
  } else if (o->parent) {
    --o->parent->count;
    UnlinkFromParent(o, nullptr);
  }
  ReleaseGroup(o);
}

void ObjectModule::StopAction(uint64_t serial) {
  for (ActionRecord* a = firstAction_; a; a = a->next) {
    if (a->serial == serial) {
      a->stopped = 1;
      return;
    }
  }
}

void ObjectModule::StopGroup(ActionGroup* g) {
  if (!g || !liveGroups_.count(g)) return;
  for (ActionGroup* c = g->firstChild; c; c = c->nextSibling) StopGroup(c);
  StopGroup(g->next);
  for (ActionRecord* a = firstAction_; a; a = a->next) {
    if (a->group == g) a->stopped = 1;
  }
}

void ObjectModule::StopTargetActions(uint32_t id) {
  for (ActionRecord* a = firstAction_; a; a = a->next) {
    if (!a->stopped && a->target && a->target->GetId() == id) a->stopped = 1;
  }
}

void ObjectModule::UnlinkAction(ActionRecord* prev, ActionRecord* a) {
  if (prev) {
    prev->next = a->next;
  } else {
    firstAction_ = a->next;
  }
  if (lastAction_ == a) lastAction_ = prev;
  a->next = nullptr;
}

void ObjectModule::RunActions() {
  const uint32_t now = GetLastTick();
  ActionRecord* prev = nullptr;
  ActionRecord* a = firstAction_;
  while (a) {
    if (a->waiting) {
      prev = a;
      a = a->next;
      continue;
    }
    bool end = false, finished = false;
    if (a->stopped) {
      end = true;
    } else {
      bool step = true;
      if (a->startTime == 0) {
        a->startTime = a->lastStep = now;
      } else if (now < a->lastStep + a->interval) {
        step = false;
      } else {
        a->lastStep = now;
      }
      if (step && a->step && a->step(a->target, a->params, GetCore(), a->lastStep - a->startTime)) {
        end = finished = true;
      }
    }
    if (!end) {
      prev = a;
      a = a->next;
      continue;
    }
    UnlinkAction(prev, a);
    FinishAction(a, finished);
    // Ending may have added actions at the end of the list.
    a = prev ? prev->next : firstAction_;
  }
}

void ObjectModule::FinishAction(ActionRecord* a, bool finished) {
  if (a->endEvent.code != 0) {
    EventRecord end = a->endEvent;
    if (finished) DeliverEvent(&end);
    end = a->endEvent;
    NotifyActionEnded(&end);
  }
  ActionGroup* g = a->group;
  actionPool_.Free(a);
  if (g && g->count > 0 && --g->count == 0) FinishGroup(g);
}

void ObjectModule::FinishGroup(ActionGroup* g) {
  if (!g) return;
  // A group still being built stays open: the caller may add more to it,
  // and it ends through EndGroup or NextGroup.
  if (g == openGroup_) return;
  ActionGroup* next = g->next;
  if (next) next->previous = nullptr;  // the successor no longer waits for g
  ActivateGroup(next);
  ActionGroup* parent = g->parent;
  const bool endsChain = next == nullptr;
  if (next) {
    next->parent = parent;
    if (parent) UnlinkFromParent(g, next);  // the chain stays an inner group of the parent
  } else {
    UnlinkFromParent(g, nullptr);
  }
  ReleaseGroup(g);
  if (parent && endsChain && parent->count > 0 && --parent->count == 0) FinishGroup(parent);
}

void ObjectModule::ActivateGroup(ActionGroup* g) {
  if (!g) return;
  for (ActionGroup* c = g->firstChild; c; c = c->nextSibling) ActivateGroup(c);
  for (ActionRecord* a = firstAction_; a; a = a->next) {
    if (a->group == g) a->waiting = 0;
  }
}
