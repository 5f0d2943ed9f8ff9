/*
 * Keeps an object's drawable state and passes changes down a tree of child links. A setter changes
 * state_ first in most cases, then repeats the operation on the children whose link carries the
 * matching flag, and each child does the same for its own children. Absolute moves, turns and z
 * changes are reduced to differences, so children keep their offsets. Events arrive in
 * HandleEvent, while subscriptions hold the routes that say which record a source event becomes.
 * Init must supply the module and a nonzero id before sending, queueing or change notices have an
 * effect.
 */
#include "engine/core/scene/SceneObject.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/util/EngineDesktop.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/imaging/ImageFrameHandle.h"

SceneObject::SceneObject() = default;

SceneObject::~SceneObject() {
  if (IsRegistered()) objectModule_->ForgetObject(this);
  subscriptions_.clear();
  name_.clear();
  SetParent(nullptr);
  // The list is emptied before the loop, and each child loses its parent pointer before
  // RemoveObject can be reached. A child destroyed there therefore finds no parent_ and does not
  // call DetachChild on this object while it is being torn down.
  std::vector<ChildLink> links;
  links.swap(children_);
  for (const ChildLink& link : links) {
    link.child->ClearParent();
    if ((link.flags & kChildDestroy) && IsRegistered()) objectModule_->RemoveObject(link.child->GetId());
  }
}

void SceneObject::Init(GameCore* core, uint32_t id) {
  core_ = core;
  // The cast yields null when the module is absent or of another type. IsRegistered then stays
  // false whatever the id is.
  objectModule_ = core ? dynamic_cast<ObjectModule*>(core->GetModule(kObjectModuleId)) : nullptr;
  id_ = id;
}

void SceneObject::Attach(SceneObject* object) {
  if (objectModule_ && object) objectModule_->AddObject(object, this);
}

std::vector<SceneObject*> SceneObject::ChildrenWith(uint32_t flag) const {
  std::vector<SceneObject*> out;
  for (const ChildLink& link : children_) {
    // One shared bit is enough to match, so a mask of several bits selects links that carry at
    // least one of them.
    if (link.flags & flag) out.push_back(link.child);
  }
  return out;
}

// Going through MoveBy gives children the same shift, not the same position. From x = -100000 to
// 50 the shift is 100050, so a linked child still at its own start position also lands at 50.
void SceneObject::MoveTo(double x, double y) { MoveBy(x - state_.x, y - state_.y); }

void SceneObject::MoveBy(double dx, double dy) {
  state_.x += dx;
  state_.y += dy;
  // The clip follows only when both flags are set. Each edge is cut to a whole pixel toward zero:
  // 10 moved by 2.7 becomes 12.
  if ((state_.flags & kSceneClipMoves) && (state_.flags & kSceneClip)) {
    EngineRect& c = state_.clip;
    c.left = static_cast<int32_t>(c.left + dx);
    c.right = static_cast<int32_t>(c.right + dx);
    c.top = static_cast<int32_t>(c.top + dy);
    c.bottom = static_cast<int32_t>(c.bottom + dy);
  }
  for (SceneObject* c : ChildrenWith(kChildMove)) c->MoveBy(dx, dy);
}

void SceneObject::SetSize(double width, double height) {
  state_.width = width;
  state_.height = height;
  for (SceneObject* c : ChildrenWith(kChildSize)) c->SetSize(width, height);
}

void SceneObject::SetZ(double z) { MoveZ(z - state_.z); }

void SceneObject::MoveZ(double dz) {
  state_.z += dz;
  if (state_.z > kMaxZ) state_.z = kMaxZ;
  // Children get the full dz even when this object was capped. At z = 999980 a dz of 20 stops at
  // 999989 here, while a child at 5 goes to 25.
  for (SceneObject* c : ChildrenWith(kChildMoveZ)) c->MoveZ(dz);
}

void SceneObject::BringToFront() {
  if (!IsRegistered()) return;
  // SetZ ends in MoveZ, so children linked with kChildMoveZ rise by the same amount and keep their
  // order relative to this object.
  SetZ(objectModule_->GetTopZ(state_.layer) + 1.0);
}

void SceneObject::Activate() {
  state_.active = 1;
  // The loop goes by index and reads the size again on each pass because a child's Activate may
  // change children_. The link reference must not be used after that call.
  for (size_t i = 0; i < children_.size(); ++i) {
    ChildLink& link = children_[i];
    SceneObject* child = link.child;
    if (link.flags & kChildActivate) {
      child->Activate();
    } else if ((link.flags & kChildReactivate) && (link.flags & kChildReactivateMark)) {
      // The mark is used up here, so a later Activate does not wake the child again unless another
      // Deactivate has set it.
      link.flags &= ~uint32_t(kChildReactivateMark);
      child->Activate();
    }
  }
}

void SceneObject::Deactivate() {
  state_.active = 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    ChildLink& link = children_[i];
    SceneObject* child = link.child;
    if (link.flags & kChildDeactivate) {
      child->Deactivate();
    } else if ((link.flags & kChildReactivate) && child->IsActive()) {
      // Remembers that the child was active, so Activate brings back only children that this
      // object put to sleep. The mark is written before the call, since the child may change the
      // list and leave the reference dangling.
      link.flags |= kChildReactivateMark;
      child->Deactivate();
    }
  }
}

void SceneObject::SetAlpha(double alpha) {
  state_.alpha = alpha;
  for (SceneObject* c : ChildrenWith(kChildAlpha)) c->SetAlpha(alpha);
}

void SceneObject::SetAngle(double angle) { RotateBy(angle - state_.angle); }

void SceneObject::RotateBy(double da) {
  state_.angle += da;
  // Children circle this object's centre by the change in angle, which also turns them by that
  // amount.
  for (SceneObject* c : ChildrenWith(kChildRotate)) c->RotateAround(state_.x, state_.y, da);
}

void SceneObject::RotateAround(double cx, double cy, double da) {
  double nx = state_.x, ny = state_.y;
  if (da != 0.0) {
    // Screen y grows downward, so v is flipped for the usual rotation formula and flipped back in
    // ny. An object at (10, 0) turned 90 degrees around (0, 0) has u = 10, v = 0, giving rx = 0,
    // ry = 10 and the new position (0, -10), which is counter-clockwise on screen.
    const double u = state_.x - cx, v = cy - state_.y;
    const double a = da * kEnginePi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double rx = u * c - v * s, ry = v * c + u * s;
    nx = cx + rx;
    ny = cy - ry;
  }
  // The move comes first because RotateBy turns the children around state_.x and state_.y, which
  // must already be the new centre.
  MoveTo(nx, ny);
  RotateBy(da);
}

void SceneObject::ScaleBy(double fx, double fy) {
  state_.width *= fx;
  state_.height *= fy;
  for (SceneObject* c : ChildrenWith(kChildScale)) c->ScaleBy(fx, fy);
}

void SceneObject::SetSizeClamped(double w, double h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  // Children are scaled before the new size is stored, because the factors need the old one: 100 x
  // 50 set to 200 x 25 scales them by 2 and 0.5. With a zero width or height there is no factor,
  // so children take the absolute size instead.
  const bool ratio = state_.width != 0.0 && state_.height != 0.0;
  for (SceneObject* c : ChildrenWith(kChildScale)) {
    if (ratio) {
      c->ScaleBy(w / state_.width, h / state_.height);
    } else {
      c->SetSizeClamped(w, h);
    }
  }
  state_.width = w;
  state_.height = h;
}

void SceneObject::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  state_.clip = MakeRect(left, top, right, bottom);
  AddFlags(kSceneClip);
  for (SceneObject* c : ChildrenWith(kChildRect)) c->SetRect(left, top, right, bottom);
}

void SceneObject::SetVisible(bool visible) {
  if (visible) {
    state_.flags &= ~uint32_t(kSceneHidden);
  } else {
    state_.flags |= kSceneHidden;
  }
  // The hidden flag is not copied to children; only the refresh travels on.
  Refresh();
}

void SceneObject::SetLinkedObject(SceneObject* object) {
  linked_ = object;
  if (object && object != this) object->OnObjectLinked(this);
}

int32_t SceneObject::AddChild(SceneObject* child, uint32_t childFlags) {
  if (!child || child == this) return 0;
  // Links are found by the child itself: objects not yet registered all
  // have id 0.
  for (ChildLink& link : children_) {
    if (link.child == child) {
      link.flags = childFlags;
      return 0;
    }
  }
  // An ancestor as child would close a loop that propagation never leaves.
  for (const SceneObject* p = parent_; p; p = p->parent_) {
    if (p == child) return 0;
  }
  // This takes the child out of its former parent's list, and that parent gets OnChildDetached
  // before the new link exists.
  child->SetParent(this);
  // SetLayer can change the layer and leave the flag set, so both are tested before the child is
  // raised.
  if ((state_.flags & kSceneTopLayer) && state_.layer == kTopLayer) child->SetTopLayer();
  children_.push_back({child, childFlags});
  return static_cast<int32_t>(children_.size());
}

uint32_t SceneObject::GetChildFlags(uint32_t id) const {
  for (const ChildLink& link : children_) {
    if (link.child->GetId() == id) return link.flags;
  }
  // A result of 0 can also mean a linked child with no flags; HasChild tells the two apart.
  return 0;
}

void SceneObject::SetChildFlags(uint32_t id, uint32_t childFlags) {
  for (ChildLink& link : children_) {
    if (link.child->GetId() == id) {
      link.flags = childFlags;
      return;
    }
  }
}

void SceneObject::RemoveChild(uint32_t id) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].child->GetId() == id) {
      SceneObject* child = children_[i].child;
      children_.erase(children_.begin() + long(i));
      // Only the back pointer is cleared. Unlike DetachChild, this path does not call
      // OnChildDetached.
      child->ClearParent();
      return;
    }
  }
}

bool SceneObject::HasChild(uint32_t id) const {
  for (const ChildLink& link : children_) {
    if (link.child->GetId() == id) return true;
  }
  return false;
}

bool SceneObject::HasDescendant(uint32_t id) const {
  if (id_ == id) return true;
  for (const ChildLink& link : children_) {
    if (link.child->HasDescendant(id)) return true;
  }
  return false;
}

void SceneObject::RemoveAllChildren() {
  std::vector<ChildLink> links;
  links.swap(children_);
  for (const ChildLink& link : links) link.child->ClearParent();
}

// Sets only the child's side of the link; AddChild also adds the entry to the parent's list.
// DetachChild clears parent_ on the way, so the new value has to be stored after it.
void SceneObject::SetParent(SceneObject* parent) {
  if (parent_) parent_->DetachChild(this);
  parent_ = parent;
}

void SceneObject::DetachChild(SceneObject* child) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].child == child) {
      children_.erase(children_.begin() + long(i));
      child->ClearParent();
      OnChildDetached(child);
      return;
    }
  }
}

void SceneObject::ForwardEventToChildren(EventRecord* record) {
  // The children share one record, so a change made by one handler is seen by the next.
  for (SceneObject* c : ChildrenWith(kChildForwardEvent)) c->HandleEvent(record);
}

void SceneObject::SetName(const char* name) {
  // Null or empty text keeps the old name, so a name can be replaced here but not cleared.
  if (!name || !*name) return;
  name_ = name;
  if (objectModule_) objectModule_->ForgetNames();
}

void SceneObject::SetInteractive(bool interactive) {
  if (interactive) {
    state_.flags |= kSceneInteractive;
  } else {
    state_.flags &= ~uint32_t(kSceneInteractive);
  }
  for (SceneObject* c : ChildrenWith(kChildInteractive)) c->SetInteractive(interactive);
}

void SceneObject::SetDraggable(bool draggable) {
  if (draggable) {
    SubscribeRoute(kEventLeftDown, id_, kEventLeftDown, 0, 0);
    SubscribeRoute(kEventLeftUp, id_, kEventLeftUp, 0, 0);
    // The drag comes back to this object as kEventMoveByDelta, which HandleEvent turns into a
    // move.
    SubscribeRoute(kEventLeftDrag, id_, kEventMoveByDelta, 0, 0);
  } else {
    Unsubscribe(kEventLeftDrag);
  }
}

void SceneObject::SetFocusable(bool focusable) {
  if (focusable) {
    state_.flags |= kSceneFocusable;
  } else {
    state_.flags &= ~uint32_t(kSceneFocusable);
  }
}

// The cap lies below kTopLayer, so a large argument cannot reach the top layer; SetTopLayer writes
// that value directly.
void SceneObject::SetLayer(uint32_t layer) { state_.layer = layer > kMaxLayer ? kMaxLayer : layer; }

void SceneObject::SetTopLayer() {
  state_.layer = kTopLayer;
  state_.flags |= kSceneTopLayer;
  std::vector<SceneObject*> all;
  for (const ChildLink& link : children_) all.push_back(link.child);
  // Goes to the children whatever their link flags are.
  for (SceneObject* c : all) c->SetTopLayer();
}

void SceneObject::Refresh() {
  if (IsRegistered()) objectModule_->ObjectChanged(this);
  for (SceneObject* c : ChildrenWith(kChildRefresh)) c->Refresh();
}

int32_t SceneObject::HandleEvent(EventRecord* record) {
  if (!record) return 1;
  const bool confine = (state_.flags & kSceneClip) && (state_.flags & kSceneConfineCursor);
  switch (record->code) {
    case kEventLeftDown:
      if (confine) {
        EngineDesktop& desktop = GetEngineDesktop();
        // The current cursor clip is saved before it is replaced, so that the button release can
        // put it back. The object's clip is in client coordinates and is shifted by the client
        // origin: left 10 with origin 300 becomes 310 on screen.
        desktop.GetCursorClip(&savedClip_);
        int32_t ox = 0, oy = 0;
        desktop.ClientOriginOnScreen(core_ ? core_->GetWindow() : nullptr, &ox, &oy);
        const EngineRect& c = state_.clip;
        desktop.SetCursorClip(MakeRect(c.left + ox, c.top + oy, c.right + ox, c.bottom + oy));
      }
      break;
    case kEventLeftUp:
      if (confine) GetEngineDesktop().SetCursorClip(savedClip_);
      break;
    case kEventLeftDrag:
    case kEventMoveByDelta:
      // The data word holds the address of an array of 32-bit words; zero means there is no
      // movement to apply.
      if (record->data) {
        const int32_t* words = reinterpret_cast<const int32_t*>(record->data);
        MoveBy(words[kInputStateMoveXWord], words[kInputStateMoveYWord]);
        Refresh();
      }
      break;
    case kEventActivate:
      Activate();
      Refresh();
      break;
    case kEventDeactivate:
      Deactivate();
      Refresh();
      break;
    case kEventFreeParamA:
    case kEventFreeParamB:
      std::free(reinterpret_cast<void*>(record->param));
      // The handler owns the block in param, which must come from malloc or be 0. Clearing it
      // keeps a second pass over the same record from freeing the block twice.
      record->param = 0;
      break;
    default:
      break;
  }
  return 1;
}

SceneState* SceneObject::GetState(SceneState* out) const {
  *out = state_;
  return out;
}

EngineRect* SceneObject::GetRect(EngineRect* out) const {
  *out = state_.clip;
  return out;
}

bool SceneObject::HasFocusWithin() const {
  if (state_.flags & kSceneHasFocus) return true;
  for (const ChildLink& link : children_) {
    if (link.child->HasFocusWithin()) return true;
  }
  return false;
}

// The point turned back into the object's frame, as a position from the
// object's top-left corner.
bool SceneObject::TurnedLocalPoint(int32_t px, int32_t py, double* lx, double* ly) const {
  int32_t tx = px, ty = py;
  // The position is the object's centre, so the point is turned around it, and half the size is
  // then added to measure from the corner. For x = 100 and width 10, px = 100 gives 5.5.
  if (state_.angle != 0.0) {
    const IntPoint p = RotatePoint(px, py, static_cast<int32_t>(state_.x),
                                   static_cast<int32_t>(state_.y), state_.angle, false);
    tx = p.x;
    ty = p.y;
  }
  *lx = tx - state_.x + (state_.width + 1) / 2;
  *ly = ty - state_.y + (state_.height + 1) / 2;
  return true;
}

bool SceneObject::HitTest(int32_t x, int32_t y) const {
  if ((state_.flags & kSceneClip) && !RectContainsPoint(state_.clip, x, y)) return false;
  double lx = 0, ly = 0;
  if (state_.flags & kScenePixelHit) {
    const CImageFrameHandle* image = GetImage();
    if (!image) return false;
    if (state_.angle == 0.0 && !RectContainsPoint(GetTransformBounds(state_), x, y)) return false;
    TurnedLocalPoint(x, y, &lx, &ly);
    const int32_t fw = image->GetWidth(), fh = image->GetHeight();
    if (fw == 0 || fh == 0) return false;
    // Dividing by the drawn scale leads back to image pixels: an image 100 wide drawn 200 wide has
    // sx = 2, so lx = 50 tests column 25.
    const double sx = state_.width / fw, sy = state_.height / fh;
    if (sx == 0.0 || sy == 0.0) return false;
    const double ix = lx / sx, iy = ly / sy;
    // Written as a negated comparison so that NaN fails too. The limit keeps both values within
    // int32_t, where the casts below are defined.
    if (!(std::fabs(ix) < 2e9 && std::fabs(iy) < 2e9)) return false;
    return image->HitTest(static_cast<int32_t>(ix), static_cast<int32_t>(iy));
  }
  if (state_.angle == 0.0) return RectContainsPoint(GetTransformBounds(state_), x, y);
  TurnedLocalPoint(x, y, &lx, &ly);
  return lx >= 0 && lx < state_.width && ly >= 0 && ly <= state_.height;
}

int32_t SceneObject::SendEvent(EventRecord* record) {
  if (!IsRegistered() || !record || record->target == 0 || record->code == 0) return 0;
  return objectModule_->DeliverEvent(record);
}

void SceneObject::PostEvent(const EventRecord* record) {
  if (!IsRegistered() || !record || record->target == 0 || record->code == 0) return;
  objectModule_->QueueEvent(record);
}

void SceneObject::Subscribe(uint32_t source, const EventRecord& route) {
  for (const Subscription& s : subscriptions_) {
    // Param and data are not compared: a repeated source, target and code keeps the first route
    // with its old values.
    if (s.source == source && s.route.target == route.target && s.route.code == route.code) return;
  }
  subscriptions_.push_back({source, route});
  if (IsInputEvent(source)) {
    SetInteractive(true);
    Refresh();
    // Children receive the route unchanged, so input on them goes to the same target as input on
    // this object.
    for (SceneObject* c : ChildrenWith(kChildSubscribe)) c->Subscribe(source, route);
  }
}

void SceneObject::SubscribeSelf(uint32_t code) { Subscribe(code, MakeEventRecord(id_, code)); }

void SceneObject::SubscribeRoute(uint32_t source, uint32_t target, uint32_t code, intptr_t param,
                                 intptr_t data) {
  Subscribe(source, MakeEventRecord(target, code, param, data));
}

void SceneObject::Unsubscribe(uint32_t source) {
  // Runs backwards so that erasing an entry does not shift those still to be checked.
  for (size_t i = subscriptions_.size(); i-- > 0;) {
    if (subscriptions_[i].source == source) subscriptions_.erase(subscriptions_.begin() + long(i));
  }
}

const EventRecord* SceneObject::FindSubscription(uint32_t source) const {
  for (const Subscription& s : subscriptions_) {
    // The pointer leads into the vector, so it must not be kept across Subscribe or Unsubscribe.
    if (s.source == source) return &s.route;
  }
  return nullptr;
}

const EventRecord* SceneObject::FindNextSubscription(uint32_t source, int32_t* position) const {
  // Start with *position at 0 and pass it back in until null is returned. With matches at indexes
  // 0 and 3 it becomes 1, then 4, and stays 4 when nothing more is found. Without a position the
  // first match is returned each time.
  const int32_t from = position ? *position : 0;
  for (size_t i = from > 0 ? size_t(from) : 0; i < subscriptions_.size(); ++i) {
    if (subscriptions_[i].source == source) {
      if (position) *position = static_cast<int32_t>(i) + 1;
      return &subscriptions_[i].route;
    }
  }
  return nullptr;
}
