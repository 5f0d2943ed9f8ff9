/*
 * Answers for a scene object through one linked child and falls back to the base class when there
 * is none. Geometry, alpha and activity getters go through Forwarding, which checks the link's
 * flags, while the other redirected calls mostly depend only on whether a body exists. SetBody
 * sets `body_` and OnChildDetached clears it, which keeps the pointer in step with the base
 * class's child list. Code that means the proxy's own list or flags has to name SceneObject::
 * explicitly, since the plain names lead to the body.
 */
#include "engine/core/object/ProxyObject.h"

#include "engine/core/scene/EngineEvent.h"

void ProxyObject::SetBody(SceneObject* body, uint32_t childFlags) {
  if (body_) {
    // Unlinked by address: bodies not yet registered all have id 0.
    SceneObject* old = body_;
    // Cleared before unlinking, so any call that comes back to the proxy meanwhile finds no body
    // and acts on the proxy itself.
    body_ = nullptr;
    old->SetParent(nullptr);
  }
  if (body) SceneObject::AddChild(body, childFlags | kChildSubscribe);
  // Qualified so that the flag lands on the proxy; the overridden AddFlags is the route to a body.
  SceneObject::AddFlags(kSceneHitTransparent);
  // Linking may have taken the body from another parent; it is ours now.
  body_ = body && body->GetParent() == this ? body : nullptr;
  Refresh();
}

void ProxyObject::SetEnabled(bool enabled) {
  SetInteractive(enabled);
  Refresh();
  EventRecord e = MakeEventRecord(GetId(), enabled ? kEventObjectEnabled : kEventObjectDisabled);
  HandleEvent(&e);
}

SceneObject* ProxyObject::GetBody() const {
  // The cast is needed because a const method hands out a mutable pointer to the proxy itself.
  return body_ ? body_ : const_cast<ProxyObject*>(this);
}

void ProxyObject::OnChildDetached(SceneObject* child) {
  // Other children may come and go without touching the pointer.
  if (child == body_) body_ = nullptr;
}

uint32_t ProxyObject::BodyFlags() const {
  // The link belongs to the proxy's own child list, so the base version is asked directly and the
  // body's children are not searched.
  return body_ ? SceneObject::GetChildFlags(body_->GetId()) : 0;
}

const SceneObject* ProxyObject::Forwarding(uint32_t bits) const {
  if (!body_) return nullptr;
  // Every requested bit must be set. A link with kChildSize but without kChildMove lets GetWidth
  // ask the body, while GetX stays with the proxy.
  return (BodyFlags() & bits) == bits ? body_ : nullptr;
}

bool ProxyObject::HitTest(int32_t x, int32_t y) const {
  const SceneObject* b = Forwarding(kChildSize | kChildMove);
  return b ? b->HitTest(x, y) : SceneObject::HitTest(x, y);
}

uint32_t ProxyObject::IsActive() const {
  // Both bits are required because a link passing on only one of the two changes would let the
  // body's state drift from the proxy's.
  const SceneObject* b = Forwarding(kChildActivate | kChildDeactivate);
  return b ? b->IsActive() : SceneObject::IsActive();
}

double ProxyObject::GetX() const {
  const SceneObject* b = Forwarding(kChildMove);
  return b ? b->GetX() : SceneObject::GetX();
}

double ProxyObject::GetY() const {
  const SceneObject* b = Forwarding(kChildMove);
  return b ? b->GetY() : SceneObject::GetY();
}

double ProxyObject::GetZ() const {
  const SceneObject* b = Forwarding(kChildMoveZ);
  return b ? b->GetZ() : SceneObject::GetZ();
}

double ProxyObject::GetZAbove() const {
  const SceneObject* b = Forwarding(kChildMoveZ);
  return b ? b->GetZAbove() : SceneObject::GetZAbove();
}

double ProxyObject::GetWidth() const {
  const SceneObject* b = Forwarding(kChildSize);
  return b ? b->GetWidth() : SceneObject::GetWidth();
}

double ProxyObject::GetHeight() const {
  const SceneObject* b = Forwarding(kChildSize);
  return b ? b->GetHeight() : SceneObject::GetHeight();
}

double ProxyObject::GetAlpha() const {
  const SceneObject* b = Forwarding(kChildAlpha);
  return b ? b->GetAlpha() : SceneObject::GetAlpha();
}

double ProxyObject::GetAngle() const {
  const SceneObject* b = Forwarding(kChildRotate);
  return b ? b->GetAngle() : SceneObject::GetAngle();
}

EngineRect* ProxyObject::GetRect(EngineRect* out) const {
  const SceneObject* b = Forwarding(kChildRect);
  return b ? b->GetRect(out) : SceneObject::GetRect(out);
}

double ProxyObject::GetLeft() const {
  // Left and top ask for scale and move, right and bottom for size and move, so a change to a
  // link's flags has to be checked against both pairs.
  const SceneObject* b = Forwarding(kChildScale | kChildMove);
  return b ? b->GetLeft() : SceneObject::GetLeft();
}

double ProxyObject::GetTop() const {
  const SceneObject* b = Forwarding(kChildScale | kChildMove);
  return b ? b->GetTop() : SceneObject::GetTop();
}

double ProxyObject::GetRight() const {
  const SceneObject* b = Forwarding(kChildSize | kChildMove);
  return b ? b->GetRight() : SceneObject::GetRight();
}

double ProxyObject::GetBottom() const {
  const SceneObject* b = Forwarding(kChildSize | kChildMove);
  return b ? b->GetBottom() : SceneObject::GetBottom();
}

bool ProxyObject::IsInteractive() const {
  // No link flag is tested here, which matches SetInteractive: both go to the body as soon as
  // there is one.
  return body_ ? body_->IsInteractive() : SceneObject::IsInteractive();
}

bool ProxyObject::HasFocusWithin() const {
  return body_ ? body_->HasFocusWithin() : SceneObject::HasFocusWithin();
}

// With a body these are the body's flags, so the hit-transparent flag that SetBody puts on the
// proxy is not read from here.
uint32_t ProxyObject::GetFlags() const { return body_ ? body_->GetFlags() : SceneObject::GetFlags(); }

uint32_t ProxyObject::GetLayer() const { return body_ ? body_->GetLayer() : SceneObject::GetLayer(); }

int32_t ProxyObject::AddChild(SceneObject* child, uint32_t childFlags) {
  // Children added while a body is set belong to that body, and SetBody does not carry them over
  // to a new one.
  return body_ ? body_->AddChild(child, childFlags) : SceneObject::AddChild(child, childFlags);
}

uint32_t ProxyObject::GetChildFlags(uint32_t id) const {
  // The check lets ids unknown to the body, such as the body's own, fall through to the proxy's
  // list.
  if (body_ && body_->HasChild(id)) return body_->GetChildFlags(id);
  return SceneObject::GetChildFlags(id);
}

// Unlike the getter, this does not fall back by id: with a body, the call goes to the body's list
// whatever the id is.
void ProxyObject::SetChildFlags(uint32_t id, uint32_t childFlags) {
  if (body_) {
    body_->SetChildFlags(id, childFlags);
  } else {
    SceneObject::SetChildFlags(id, childFlags);
  }
}

void ProxyObject::RemoveChild(uint32_t id) {
  if (body_) {
    body_->RemoveChild(id);
  } else {
    SceneObject::RemoveChild(id);
  }
}

void ProxyObject::RemoveAllChildren() {
  if (body_) {
    // Empties the body but leaves the body itself linked to the proxy.
    body_->RemoveAllChildren();
  } else {
    SceneObject::RemoveAllChildren();
  }
}

void ProxyObject::SetInteractive(bool interactive) {
  if (body_) {
    body_->SetInteractive(interactive);
  } else {
    SceneObject::SetInteractive(interactive);
  }
}

void ProxyObject::SetDraggable(bool draggable) {
  if (body_) {
    body_->SetDraggable(draggable);
  } else {
    SceneObject::SetDraggable(draggable);
  }
}

void ProxyObject::SetFlags(uint32_t flags) {
  if (body_) {
    body_->SetFlags(flags);
  } else {
    SceneObject::SetFlags(flags);
  }
}

void ProxyObject::AddFlags(uint32_t flags) {
  if (body_) {
    body_->AddFlags(flags);
  } else {
    SceneObject::AddFlags(flags);
  }
}

void ProxyObject::ClearFlags(uint32_t flags) {
  if (body_) {
    // Reaches only the body's flags, so the proxy stays hit-transparent.
    body_->ClearFlags(flags);
  } else {
    SceneObject::ClearFlags(flags);
  }
}

void ProxyObject::SetLayer(uint32_t layer) {
  if (body_) {
    body_->SetLayer(layer);
  } else {
    SceneObject::SetLayer(layer);
  }
}

void ProxyObject::SetTopLayer() {
  if (body_) {
    body_->SetTopLayer();
  } else {
    SceneObject::SetTopLayer();
  }
}
