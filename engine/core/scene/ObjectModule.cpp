/*
 * Keeps the registered scene objects and turns their changes into frames for the paint module.
 * Register gives an object an id and a record; ObjectChanged compares the object with the record's
 * snapshot, marks the old and new areas dirty and moves the record into or out of the draw list. A
 * tick works through queued messages, then timed actions, then PaintPass, which sends the objects
 * meeting the dirty rectangles as one frame. Dirty rectangles are in scene coordinates until
 * PaintPass shifts them to the view's corner. Init must succeed before events can be queued,
 * because their records come from its pools.
 */
#include "engine/core/scene/ObjectModule.h"

#include <cstring>
#include <new>

#include "engine/core/util/EngineDesktop.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/scene/ObjectFactory.h"
#include "engine/imaging/TransformGeometry.h"

void FreeFrameRecord(FrameRecord* frame) {
  if (!frame) return;
  // The next pointer is read before the block goes back to the pool, since a freed block may no
  // longer be read.
  for (DrawRecord* d = frame->first; d;) {
    DrawRecord* next = d->next;
    if (frame->pool) frame->pool->Free(d);
    d = next;
  }
  delete[] frame->dirtyRects;
  delete frame;
}

ObjectModule::ObjectModule() { SetInterval(kModuleDefaultInterval); }

ObjectModule::~ObjectModule() { Shutdown(); }

int32_t ObjectModule::Init() {
  // The chain stops at the first pool that fails, and poolsReady_ then stays false, which makes
  // QueueEvent refuse events.
  poolsReady_ = eventPool_.Init(sizeof(EventRecord), kPoolBlocksPerChunk) &&
                drawPool_.Init(sizeof(DrawRecord), kPoolBlocksPerChunk) &&
                groupPool_.Init(sizeof(ActionGroup), kPoolBlocksPerChunk) &&
                actionPool_.Init(sizeof(ActionRecord), kPoolBlocksPerChunk);
  return poolsReady_ ? 1 : 0;
}

// The action and group pointers are cleared first because their blocks lie in the pools destroyed
// at the end. The loop takes the first record afresh each time, so it holds no iterator that a
// removal could invalidate.
int32_t ObjectModule::Shutdown() {
  // The actions are dropped without being ended.
  firstAction_ = lastAction_ = nullptr;
  openGroup_ = nullptr;
  liveGroups_.clear();
  for (auto& entry : records_) entry.second->object->RemoveAllChildren();
  while (!records_.empty()) RemoveObject(records_.begin()->first);
  drawList_.clear();
  dirty_.clear();
  poolsReady_ = false;
  for (MemoryPool* pool : {&eventPool_, &drawPool_, &groupPool_, &actionPool_}) {
    pool->Reset();
    pool->Destroy();
  }
  return 1;
}

// Painting comes last so that changes made by this tick's messages and actions are in the frame it
// sends.
int32_t ObjectModule::OnTick() {
  ProcessQueue();
  RunActions();
  PaintPass();
  return 1;
}

// The meaning of wparam depends on the message; the event cast is used only by the event cases.
// They differ in who owns the record: a pooled one goes back to eventPool_, a heap one is released
// here, a queued one is copied, and one sent for direct delivery stays the caller's.
int32_t ObjectModule::OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) {
  EventRecord* record = reinterpret_cast<EventRecord*>(wparam);
  switch (msg) {
    case kMsgRemoveObject: {
      // Looked up by address: a second remove of the same object finds
      // nothing instead of reading a deleted object.
      auto it = liveObjects_.find(reinterpret_cast<SceneObject*>(wparam));
      if (it != liveObjects_.end()) RemoveObject(it->second.id);
      return 0;
    }
    case kMsgDeliverPooledEvent:
      if (record) {
        DeliverEvent(record);
        eventPool_.Free(record);
      }
      return 1;
    case kMsgDeliverEvent:
      return record ? DeliverEvent(record) : 0;
    case kMsgQueueEvent:
      if (record) QueueEvent(record);
      return 1;
    case kMsgDeliverHeapEvent:
      if (record) {
        DeliverEvent(record);
        // lparam may carry the sender's own release function; without one the record must have
        // come from plain new.
        if (lparam) {
          reinterpret_cast<EventReleaseFn>(lparam)(0, wparam, 0);
        } else {
          delete record;
        }
      }
      return 0;
    case kMsgDeliverInputEvent:
      if (record) {
        DeliverEvent(record);
        // Input records belong to the input module, so the record is posted back there once the
        // handler is done with it.
        PostMessage(kInputModuleId, kMsgFreeInputData, wparam, 0);
      }
      return 0;
    case kMsgObjectChanged:
      ObjectChanged(reinterpret_cast<SceneObject*>(wparam));
      return 0;
    case kMsgAddAction:
      if (wparam) AddAction(reinterpret_cast<ActionRecord*>(wparam));
      return 0;
    case kMsgBeginGroup:
      BeginGroup(reinterpret_cast<ActionGroup*>(wparam));
      return 0;
    case kMsgNextGroup:
      NextGroup(reinterpret_cast<ActionGroup*>(wparam));
      return 0;
    case kMsgEndGroup:
      EndGroup();
      return 0;
    case kMsgStopAction:
      StopAction(static_cast<uint64_t>(static_cast<int64_t>(wparam)));
      return 0;
    case kMsgStopGroup:
      StopGroup(reinterpret_cast<ActionGroup*>(wparam));
      return 0;
    case kMsgStopTargetActions:
      StopTargetActions(static_cast<uint32_t>(wparam));
      return 0;
    case kMsgRepaintAll:
      RepaintAll();
      return 0;
    default:
      return 0;
  }
}

// A second registration of the same object returns it unchanged, with no new id and no second
// OnCreate. OnCreate runs last, when the object can already be found by id and, if shown in the
// view, is in the draw list.
SceneObject* ObjectModule::Register(SceneObject* object, SceneObject* context) {
  if (!object) return nullptr;
  if (object->IsRegistered() && FindById(object->GetId()) == object) {
    WriteGameLog("ObjectModule::AddObject: object %u is registered already", object->GetId());
    return object;
  }
  ObjectRecord* record = new ObjectRecord();
  const uint32_t id = ++lastId_;
  object->Init(GetCore(), id);
  // The starting z grows with the id, so within a layer newer objects lie over older ones: id 1
  // gets -9999, id 2 gets -9998.
  object->SetZ(id - 10000.0);
  // Taken after Init and SetZ so that the snapshot holds the starting z.
  object->GetState(&record->snapshot);
  record->object = object;
  record->inDrawList = 0;
  records_[id] = record;
  liveObjects_[object] = LiveObject{id, record};
  ForgetNames();
  const EngineRect bounds = ObjectBounds(record->snapshot);
  EngineRect inView;
  if (IsShown(record->snapshot) && IntersectRects(&inView, bounds, view_)) {
    EngineLockGuard guard(lock_);
    MergeDirtyRect(inView);
    InsertDrawOrder(record);
  }
  if (context && context->GetLinkedObject()) object->SetLinkedObject(context->GetLinkedObject());
  object->OnCreate();
  return object;
}

void ObjectModule::AddObject(SceneObject* object, SceneObject* context) { Register(object, context); }

SceneObject* ObjectModule::CreateSceneObject(SceneObject* context) {
  return Register(new SceneObject(), context);
}

SceneObject* ObjectModule::CreatePicture(const ImageInfo* image, SceneObject* context) {
  if (!factory_) return nullptr;
  return Register(factory_->NewPicture(image), context);
}

SceneObject* ObjectModule::CreateCanvas(int32_t width, int32_t height, uint32_t backColor,
                                        SceneObject* context) {
  if (!factory_) return nullptr;
  return Register(factory_->NewCanvas(width, height, backColor), context);
}

// The screen area used for dirty marking and for the test against the view. A clip can only shrink
// it, and is applied after the widening for turned objects.
EngineRect ObjectModule::ObjectBounds(const SceneState& state) const {
  EngineRect r = GetTransformBounds(state);
  if (state.angle != 0.0) {
    // The blitter draws a turned picture in a square of 2r + 1 pixels about
    // its centre, one column and one row past the transform's bounds: the
    // dirty rectangle covers them, or they would stay on screen after a move.
    ++r.right;
    ++r.bottom;
  }
  if (state.flags & kSceneClip) IntersectRects(&r, r, state.clip);
  return r;
}

bool ObjectModule::IsShown(const SceneState& state) const {
  return state.active != 0 && !(state.flags & kSceneHidden);
}

// Actions are stopped before the lookup, while the object can still be found by id, and the
// iterator is taken afterwards so that nothing done while stopping can invalidate it. The record
// leaves both maps before the object is deleted, so a ForgetObject call from its destructor finds
// nothing and returns.
void ObjectModule::RemoveObject(uint32_t id) {
  StopTargetActions(id);
  auto it = records_.find(id);
  if (it == records_.end()) return;
  ObjectRecord* record = it->second;
  records_.erase(it);
  liveObjects_.erase(record->object);
  ForgetNames();
  DestroyRecord(record);
}

// Here the object's destruction is already under way, so the record leaves the maps before the
// actions are stopped: a lookup by id can then no longer reach the dying object. The dirty area
// comes from the snapshot, and only the record is deleted.
void ObjectModule::ForgetObject(SceneObject* object) {
  auto it = records_.find(object->GetId());
  if (it == records_.end() || it->second->object != object) return;
  ObjectRecord* record = it->second;
  records_.erase(it);
  liveObjects_.erase(object);
  ForgetNames();
  StopTargetActions(object->GetId());
  {
    EngineLockGuard guard(lock_);
    if (IsShown(record->snapshot)) MergeDirtyRect(ObjectBounds(record->snapshot));
    RemoveFromDrawList(record);
  }
  WriteGameLog("ObjectModule: object %u was deleted without being removed", object->GetId());
  delete record;
}

// Expects a record already taken out of the maps. The lock ends before the object is deleted, so
// its destructor does not run under it.
void ObjectModule::DestroyRecord(ObjectRecord* record) {
  {
    EngineLockGuard guard(lock_);
    // Both the area last recorded and the area of the current state may be
    // on screen: the object may have moved since its last refresh.
    if (IsShown(record->snapshot)) MergeDirtyRect(ObjectBounds(record->snapshot));
    const SceneState& now = record->object->State();
    if (IsShown(now) && record->object->IsVisible()) MergeDirtyRect(ObjectBounds(now));
    RemoveFromDrawList(record);
  }
  delete record->object;
  delete record;
}

void ObjectModule::ObjectChanged(SceneObject* object) {
  // The pointer is looked up as an address before it is used, so a late message about a deleted
  // object does not read freed memory.
  auto live = liveObjects_.find(object);
  if (live == liveObjects_.end()) return;  // null, unregistered or gone
  ObjectRecord* record = live->second.record;
  EngineLockGuard guard(lock_);
  SceneState now;
  object->GetState(&now);
  const EngineRect bounds = ObjectBounds(now);
  // A moved object leaves its old area to be repainted. The new area is marked even if the
  // transform is the same, because the picture or the visibility may have changed; a hidden
  // object's area is thus repainted without it.
  if (!TransformEquals(record->snapshot, now)) MergeDirtyRect(ObjectBounds(record->snapshot));
  MergeDirtyRect(bounds);
  record->snapshot = now;
  EngineRect inView;
  if (IsShown(now) && IntersectRects(&inView, bounds, view_))
    InsertDrawOrder(record);
  else
    RemoveFromDrawList(record);
}

// For a turned object with bounds 100 wide, half is 51 and reach is 72 + 2 = 74, giving a square
// of 149 pixels about the centre. Only the width is used, as the bounds of a turned object are
// taken to be square.
EngineRect TransformReach(const ObjectTransform& s) {
  const EngineRect b = GetTransformBounds(s);
  if (s.angle == 0.0) return b;
  const int32_t cx = static_cast<int32_t>(s.x), cy = static_cast<int32_t>(s.y);
  const int32_t half = (b.right - b.left) / 2 + 1;
  const int32_t reach = static_cast<int32_t>(half * 1.4143) + 2;
  return MakeRect(cx - reach, cy - reach, cx + reach + 1, cy + reach + 1);
}

namespace {
// Right and bottom edges are exclusive, so rectangles that merely share an edge do not overlap.
bool Overlap(const EngineRect& a, const EngineRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

bool ObjectModule::DrawOrderCompare::operator()(const ObjectRecord* a, const ObjectRecord* b) const {
  if (a->drawLayer != b->drawLayer) return a->drawLayer < b->drawLayer;
  // A value that is not a number differs from itself. Sorting such z values after the numbers, and
  // by id among themselves, keeps the order consistent, which std::set requires; a plain < would
  // not.
  const bool aNumber = a->drawZ == a->drawZ, bNumber = b->drawZ == b->drawZ;
  if (aNumber != bNumber) return aNumber;
  if (aNumber && a->drawZ != b->drawZ) return a->drawZ < b->drawZ;
  return a->drawId < b->drawId;
}

// The key is taken from the object as it is now and kept in the record, so
// that the record is found again by it however the object changes later.
// A record already in the list under the same key keeps its place.
void ObjectModule::InsertDrawOrder(ObjectRecord* record) {
  const SceneObject* o = record->object;
  if (record->inDrawList) {
    // Two z values that are not numbers count as the same here, or such a record would be taken
    // out and put back at every change.
    const bool sameZ = record->drawZ == o->GetZ() ||
                       (record->drawZ != record->drawZ && o->GetZ() != o->GetZ());
    if (record->drawLayer == o->GetLayer() && sameZ && record->drawId == o->GetId()) return;
    // The record must leave the set before its key fields change; altering them in place would
    // break the set's order.
    RemoveFromDrawList(record);
  }
  record->drawLayer = o->GetLayer();
  record->drawZ = o->GetZ();
  record->drawId = o->GetId();
  // The iterator is kept so that removal needs no search by key.
  record->drawPlace = drawList_.insert(record).first;
  record->inDrawList = 1;
}

// May be called for a record that is not listed; drawPlace is used only while inDrawList is set.
void ObjectModule::RemoveFromDrawList(ObjectRecord* record) {
  if (record->inDrawList) drawList_.erase(record->drawPlace);
  record->inDrawList = 0;
}

namespace {

// The product is widened to 64 bits: 50000 x 50000 is 2,500,000,000, too large for int32_t.
int64_t Area(const EngineRect& r) { return int64_t(r.right - r.left) * (r.bottom - r.top); }

// Two dirty rectangles become their union when it covers no more than the
// two do apart: they overlap or touch edge to edge, so the union repaints
// nothing that neither holds beyond their overlap. Rectangles far apart stay
// apart, so that no object between them is drawn for them.
bool MergesWith(const EngineRect& a, const EngineRect& b) {
  // Two 10 x 10 squares shifted 5 sideways have a union of 150 against 200 and merge. Shifted 5
  // both ways, the union is 225 and they stay apart although they overlap.
  return Area(UnionRects(a, b)) <= Area(a) + Area(b);
}

}  // namespace

void ObjectModule::MergeDirtyRect(const EngineRect& rect) {
  EngineRect r;
  if (!IntersectRects(&r, rect, view_)) return;
  // The union equals d exactly when d already contains r.
  for (const EngineRect& d : dirty_)
    if (UnionRects(r, d) == d) return;  // inside one already
  size_t at = dirty_.size();
  for (size_t i = 0; i < dirty_.size() && at == dirty_.size(); ++i)
    if (MergesWith(r, dirty_[i])) at = i;
  if (at == dirty_.size() && dirty_.size() >= kMaxDirtyRects) {
    // A full list: the rectangle joins the one whose union grows least.
    int64_t least = 0;
    for (size_t i = 0; i < dirty_.size(); ++i) {
      const int64_t growth = Area(UnionRects(r, dirty_[i])) - Area(dirty_[i]);
      if (i == 0 || growth < least) least = growth, at = i;
    }
  }
  if (at == dirty_.size()) {
    dirty_.push_back(r);
    return;
  }
  dirty_[at] = UnionRects(dirty_[at], r);
  // The grown rectangle may now take in others.
  for (size_t j = 0; j < dirty_.size();) {
    if (j != at && MergesWith(dirty_[at], dirty_[j])) {
      dirty_[at] = UnionRects(dirty_[at], dirty_[j]);
      dirty_.erase(dirty_.begin() + long(j));
      // Erasing an earlier entry moves the grown rectangle down one place, so its index follows.
      if (j < at) --at;
      // The scan starts over because the larger rectangle may now meet entries it passed before.
      // It ends because each merge shortens the list by one.
      j = 0;
    } else {
      ++j;
    }
  }
}

void ObjectModule::SetViewSize(int32_t width, int32_t height) {
  // With an odd size the extra pixel falls left of and above the centre: width 801 runs from
  // centre - 401 to centre + 400.
  view_.left = viewCentreX_ - (width + 1) / 2;
  view_.right = view_.left + width;
  view_.top = viewCentreY_ - (height + 1) / 2;
  view_.bottom = view_.top + height;
  Reevaluate();
}

void ObjectModule::SetViewCentre(int32_t x, int32_t y) {
  const int32_t dx = x - viewCentreX_, dy = y - viewCentreY_;
  view_.left += dx;
  view_.right += dx;
  view_.top += dy;
  view_.bottom += dy;
  viewCentreX_ = x;
  viewCentreY_ = y;
  Reevaluate();
}

void ObjectModule::Reevaluate() {
  EngineLockGuard guard(lock_);
  // The flags are reset along with the list; otherwise InsertDrawOrder would trust iterators that
  // clear() has made invalid.
  for (ObjectRecord* r : drawList_) r->inDrawList = 0;
  drawList_.clear();
  for (auto& entry : records_) {
    ObjectRecord* record = entry.second;
    record->object->GetState(&record->snapshot);
    EngineRect inView;
    if (IsShown(record->snapshot) && IntersectRects(&inView, ObjectBounds(record->snapshot), view_)) {
      InsertDrawOrder(record);
      MergeDirtyRect(inView);
    }
  }
}

// Paints at once instead of waiting for the next tick, unless the main window is minimised.
void ObjectModule::RepaintAll() {
  {
    EngineLockGuard guard(lock_);
    MergeDirtyRect(view_);
  }
  PaintPass();
}

EngineRect* ObjectModule::GetViewRect(EngineRect* out) const {
  *out = view_;
  return out;
}

// Builds the frame under the lock and sends it after releasing it. The full repaint flag widens a
// frame to the whole view but does not cause one: with no dirty rectangle nothing is sent.
void ObjectModule::PaintPass() {
  if (dirty_.empty()) return;
  if (GetEngineDesktop().IsMainWindowMinimised()) return;  // the rectangles wait
  FrameRecord* frame = new FrameRecord();
  {
    EngineLockGuard guard(lock_);
    frame->viewX = viewCentreX_;
    frame->viewY = viewCentreY_;
    frame->pool = &drawPool_;
    const int32_t w = view_.right - view_.left, h = view_.bottom - view_.top;
    if (fullRepaint_) {
      frame->dirtyRects = new EngineRect[1];
      frame->dirtyRects[0] = MakeRect(0, 0, w, h);
      frame->dirtyCount = 1;
    } else {
      frame->dirtyRects = new EngineRect[dirty_.size()];
      for (size_t i = 0; i < dirty_.size(); ++i) {
        const EngineRect& d = dirty_[i];
        frame->dirtyRects[i] =
            MakeRect(d.left - view_.left, d.top - view_.top, d.right - view_.left, d.bottom - view_.top);
      }
      frame->dirtyCount = static_cast<uint32_t>(dirty_.size());
    }
    // Appending through the tail pointer keeps the records in draw list order, back to front.
    DrawRecord** tail = &frame->first;
    for (ObjectRecord* record : drawList_) {
      if (!record->inDrawList) continue;
      const SceneObject* object = record->object;
      CImageFrameHandle* image = object->GetImage();
      if (!image) continue;
      bool meets = fullRepaint_ != 0;
      // The current state is tested and drawn, not the snapshot, so a move not yet reported
      // already shows if it meets a dirty rectangle.
      const EngineRect reach = TransformReach(object->State());
      for (size_t i = 0; !meets && i < dirty_.size(); ++i) {
        meets = Overlap(reach, dirty_[i]) && TransformIntersectsRect(dirty_[i], object->State());
      }
      if (!meets) continue;
      void* block = drawPool_.Alloc(sizeof(DrawRecord));
      if (!block) break;
      DrawRecord* d = new (block) DrawRecord();
      d->state = object->State();
      // Only the copy is shifted: with the view's left at 100, an object at x 500 is drawn at 400.
      d->state.x -= view_.left;
      d->state.y -= view_.top;
      d->image = image;
      d->next = nullptr;
      *tail = d;
      tail = &d->next;
    }
    dirty_.clear();
  }
  if (GetModule(kPaintModuleId)) {
    // The receiver takes over the frame and releases it with FreeFrameRecord.
    SendMessage(kPaintModuleId, kMsgPaintFrame, reinterpret_cast<MessageWord>(frame), 0);
  } else {
    FreeFrameRecord(frame);  // nobody to draw it
  }
}

SceneObject* ObjectModule::HitTest(int32_t x, int32_t y) {
  EngineLockGuard guard(lock_);
  // The point is moved from client to scene coordinates: with the view's corner at (-400, -300),
  // client (10, 10) becomes (-390, -290).
  const int32_t px = x + view_.left, py = y + view_.top;
  uint32_t bestLayer = 0;
  double bestZ = hitFloorZ_;
  SceneObject* result = nullptr;
  for (ObjectRecord* record : drawList_) {
    SceneObject* o = record->object;
    if (!o->IsInteractive() || o->IsHitTransparent() || !o->HitTest(px, py)) continue;
    const uint32_t layer = o->GetLayer();
    const double z = o->GetZ();
    // Later in the draw list is drawn on top: it wins a tie.
    if (layer > bestLayer || (layer == bestLayer && (z > bestZ || (result && z == bestZ)))) {
      result = o;
      bestLayer = layer;
      bestZ = z;
    }
  }
  return result;
}

// Starts with the object itself and climbs its parents; 0 means none, as ids start at 1. The step
// limit ends the walk even if the parent links form a loop.
uint32_t ObjectModule::FindFocusable(uint32_t id) {
  SceneObject* o = FindById(id);
  for (size_t guard = 0; o && guard < records_.size() + 1; ++guard, o = o->GetParent()) {
    if (o->IsFocusable()) return o->GetId();
  }
  return 0;
}

SceneObject* ObjectModule::FindByName(const char* name) {
  if (!name) return nullptr;
  // Failed lookups are remembered as null too, so every registration, removal or rename must call
  // ForgetNames, or a new object could stay unfound.
  auto known = names_.find(name);
  if (known != names_.end()) return known->second;
  SceneObject* found = nullptr;
  // Records run in id order, so of several objects with one name the earliest registered is found.
  for (auto& entry : records_) {
    const char* n = entry.second->object->GetName();
    if (n && std::strcmp(n, name) == 0) {
      found = entry.second->object;
      break;
    }
  }
  names_.emplace(name, found);
  return found;
}

SceneObject* ObjectModule::FindById(uint32_t id) {
  auto it = records_.find(id);
  return it == records_.end() ? nullptr : it->second->object;
}

// Looks at hidden objects and those outside the view as well. The search starts from 0, so a layer
// that is empty or has only negative z values answers 0, not its true highest z.
double ObjectModule::GetTopZ(uint32_t layer) {
  double top = 0.0;
  for (auto& entry : records_) {
    const SceneObject* o = entry.second->object;
    if (o->GetLayer() == layer && o->GetZ() > top) top = o->GetZ();
  }
  return top;
}

// Counts from 0 at the back; -1 also stands for a registered object that is hidden or outside the
// view.
int32_t ObjectModule::GetDrawIndex(uint32_t id) {
  EngineLockGuard guard(lock_);
  int32_t index = 0;
  for (const ObjectRecord* record : drawList_) {
    if (record->object->GetId() == id) return index;
    ++index;
  }
  return -1;
}

// Answers 1 when the snapshots rise by layer and then z along the list. It checks the snapshots,
// not the stored keys; equal z values pass, and so does a z that is not a number.
int32_t ObjectModule::CheckDrawOrder() {
  EngineLockGuard guard(lock_);
  const ObjectRecord* previous = nullptr;
  for (const ObjectRecord* record : drawList_) {
    if (previous) {
      const SceneState& a = previous->snapshot;
      const SceneState& b = record->snapshot;
      if (a.layer > b.layer || (a.layer == b.layer && a.z > b.z)) return 0;
    }
    previous = record;
  }
  return 1;
}

// The target is looked up by id at the moment of delivery, so an event for an object removed in
// the meantime is dropped and answers 0.
int32_t ObjectModule::DeliverEvent(EventRecord* record) {
  SceneObject* o = FindById(record->target);
  return o ? o->HandleEvent(record) : 0;
}

// Copies the record, so the caller keeps its own and may reuse it at once. The copy goes back to
// the pool when kMsgDeliverPooledEvent has been handled; 0 means that no block was available and
// nothing was queued.
int32_t ObjectModule::QueueEvent(const EventRecord* record) {
  void* block = poolsReady_ ? eventPool_.Alloc(sizeof(EventRecord)) : nullptr;
  if (!block) {
    WriteGameLog("ObjectModule::QueueEvent: no event record for code %u", record->code);
    return 0;
  }
  EventRecord* copy = new (block) EventRecord(*record);
  PostMessage(kObjectModuleId, kMsgDeliverPooledEvent, reinterpret_cast<MessageWord>(copy), 0);
  return 1;
}

// Like DeliverEvent, but calls OnActionEnded; a target that is gone answers 0.
int32_t ObjectModule::NotifyActionEnded(EventRecord* record) {
  SceneObject* o = FindById(record->target);
  return o ? o->OnActionEnded(record) : 0;
}
