// Drives an object module with a byte-chosen mix of scene and action
// operations (registration, moves, hiding, children, direct deletion, hit
// tests, queued events, groups begun, chained, ended and stopped, actions
// added and stopped, ticks), so that the sanitizers see every interleaving
// of the registry, the draw list and the group tree.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/util/GameCore.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/scene/SceneObject.h"

namespace {

// Parameters of the test action, copied as bytes into the action record, so they must stay plain
// data.
struct Steps {
  int32_t left;
};

// Counts down and returns 1 when finished: with left at 3 the calls return 0, 0 and 1. The read
// from the target makes a call on a deleted object visible to the sanitizer.
int32_t Step(SceneObject* target, void* params, GameCore*, uint32_t) {
  if (target) target->GetX();  // a stopped target is never stepped
  return --static_cast<Steps*>(params)->left <= 0 ? 1 : 0;
}

class Reader {
 public:
  Reader(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  bool More() const { return i_ < n_; }
  // Gives zeros past the end, so a last operation without its two arguments still runs.
  uint8_t Next() { return i_ < n_ ? d_[i_++] : 0; }

 private:
  const uint8_t* d_;
  size_t n_;
  size_t i_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto c = std::make_unique<ManualEngineClock>();
  // The core takes ownership of the clock; this plain pointer is kept to advance it and is good
  // only while the core lives.
  ManualEngineClock* clock = c.get();
  GameCore core(std::move(c));
  auto* objects = new ObjectModule();
  if (core.LoadModule(objects, 1, 0) != LUMENVAR_RETURN_OK) return 0;
  objects->SetViewCentre(200, 150);
  objects->SetViewSize(400, 300);
  std::vector<uint32_t> ids;
  std::vector<ActionGroup*> groups;  // every group handed out, live or not
  std::vector<uint64_t> serials;
  Reader in(data, size);
  // Objects are remembered by id and looked up at each use, because other operations delete them.
  // An id whose object is gone gives null and the operation is skipped.
  auto pick = [&](uint8_t b) -> SceneObject* {
    return ids.empty() ? nullptr : objects->FindById(ids[b % ids.size()]);
  };
  while (in.More()) {
    const uint8_t op = in.Next();
    const uint8_t a = in.Next(), b = in.Next();
    // Values 14 and 15 share the default case, which runs the core. Messages posted by the other
    // cases wait in the queue until then, so a target may be deleted between posting and handling.
    switch (op % 16) {
      case 0: {
        SceneObject* o = objects->CreateSceneObject(nullptr);
        o->SetSize(a % 50, b % 50);
        o->MoveTo(a * 2, b);
        // Only when a is a multiple of 4 is the object turned: a = 4 and b = 30 give an angle of
        // 90.
        o->SetAngle((a & 3) ? 0.0 : b * 3.0);
        o->SetInteractive(true);
        o->Activate();
        o->Refresh();
        ids.push_back(o->GetId());
        break;
      }
      case 1:
        if (SceneObject* o = pick(a)) {
          // The casts make half of the byte values negative, so 255 moves by -1.
          o->MoveBy(int8_t(b), int8_t(a));
          o->Refresh();
        }
        break;
      case 2:
        if (SceneObject* o = pick(a)) objects->RemoveObject(o->GetId());
        break;
      case 3:
        if (SceneObject* o = pick(a)) o->SetVisible(b & 1);
        break;
      case 4:
        if (SceneObject* o = pick(a)) {
          // Both picks may be the same object, or the new parent may already be below the child,
          // so AddChild also meets requests that would form a loop.
          if (SceneObject* p = pick(b)) p->AddChild(o, uint32_t(a) << 12 | (b & 0x3F) | kChildDestroy * (a & 1));
        }
        break;
      case 5:
        if (SceneObject* o = pick(a)) delete o;  // without RemoveObject
        break;
      case 6:
        objects->HitTest(a * 2, b);
        break;
      case 7:
        if (SceneObject* o = pick(a)) {
          EventRecord e = MakeEventRecord(o->GetId(), 19840375u + (b & 1));
          o->PostEvent(&e);
        }
        break;
      case 8: {
        ActionGroup* g = objects->NewGroup();
        if (g) groups.push_back(g);
        core.PostMessage(kObjectModuleId, (b & 1) ? kMsgNextGroup : kMsgBeginGroup,
                         reinterpret_cast<MessageWord>(g), 0);
        break;
      }
      case 9:
        core.PostMessage(kObjectModuleId, kMsgEndGroup, 0, 0);
        break;
      case 10: {
        ActionRecord* r = objects->NewAction();
        if (!r) break;
        // The action runs for 1 to 5 steps; a = 7 gives 3.
        Steps s{1 + a % 5};
        std::memcpy(r->params, &s, sizeof s);
        r->step = Step;
        r->interval = b % 40;
        r->target = (b & 1) ? pick(a) : nullptr;
        // An end event needs an object to go to: b = 3 sets both target and event, while b = 2 has
        // no target and so no event.
        if (b & 2 && r->target) r->endEvent = MakeEventRecord(r->target->GetId(), 19840376u);
        // The serial is noted before the record is handed over. Stopping by serial later needs no
        // pointer to a record that may be gone.
        serials.push_back(r->serial);
        core.PostMessage(kObjectModuleId, kMsgAddAction, reinterpret_cast<MessageWord>(r), 0);
        break;
      }
      case 11:
        if (!groups.empty()) {
          // The group may have ended long ago; its pointer is only passed on here, not followed.
          core.PostMessage(kObjectModuleId, kMsgStopGroup,
                           reinterpret_cast<MessageWord>(groups[a % groups.size()]), 0);
        }
        break;
      case 12:
        if (!serials.empty()) {
          core.PostMessage(kObjectModuleId, kMsgStopAction,
                           static_cast<MessageWord>(serials[a % serials.size()]), 0);
        }
        break;
      case 13:
        if (SceneObject* o = pick(a)) {
          core.PostMessage(kObjectModuleId, kMsgStopTargetActions, static_cast<MessageWord>(o->GetId()), 0);
        }
        break;
      default:
        // Time moves by 1 to 40, about the range of the action intervals (0 to 39), so some ticks
        // find an action due and others do not.
        clock->Advance(1 + a % 40);
        core.Run();
        break;
    }
  }
  // Lets the remaining work run on before the core is destroyed. Each round advances 50, more than
  // the longest interval, and the first one also handles messages still queued.
  for (int i = 0; i < 20; ++i) {
    clock->Advance(50);
    core.Run();
  }
  return 0;
}
