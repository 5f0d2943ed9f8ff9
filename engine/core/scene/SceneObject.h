// The base node of the engine's scene: drawable state, name, id, children
// with per-child propagation flags, event routes (subscriptions), default
// event handling and hit tests. Every picture, canvas, widget and view
// derives from it; the order of the virtual operations is part of the
// contract that derived classes extend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/util/EngineRect.h"
#include "engine/core/util/EventRecord.h"
#include "engine/imaging/TransformGeometry.h"

class GameCore;
class ObjectModule;
class CImageFrameHandle;

// The drawable state: the leading doubles are the object transform of the
// imaging geometry; then flags, layer, active mark and the clip rectangle.
struct SceneState : ObjectTransform {
  uint32_t flags = 0;
  uint32_t layer = 0;
  uint32_t active = 0;
  EngineRect clip;
  SceneState() {
    x = -100000.0;
    y = -100000.0;
  }
};

enum SceneFlag : uint32_t {
  kSceneInteractive = 0x1,
  kSceneClip = 0x2,
  kScenePixelHit = 0x4,
  kSceneDrawOnOpaque = 0x8,
  kSceneSmoothRotate = 0x20,
  kSceneTopLayer = 0x40,
  kSceneHitTransparent = 0x80,
  kSceneFocusable = 0x100,
  kSceneHasFocus = 0x200,
  kSceneClipMoves = 0x400,
  kSceneInvert = 0x800,
  kSceneHidden = 0x1000,
  kSceneSmoothScale = 0x4000,
  kSceneConfineCursor = 0x8000,
};

// Which operations of a parent are repeated on a child.
enum ChildFlag : uint32_t {
  kChildDestroy = 0x1,
  kChildRotate = 0x2,
  kChildAlpha = 0x8,
  kChildInteractive = 0x10,
  kChildRefresh = 0x20,
  kChildScale = 0x40,
  kChildSize = 0x80,
  kChildReactivate = 0x1000,
  kChildReactivateMark = 0x2000,
  kChildRect = 0x4000,
  kChildMoveZ = 0x8000,
  kChildMove = 0x10000,
  kChildForwardEvent = 0x20000,
  kChildSubscribe = 0x40000,
  kChildActivate = 0x80000,
  kChildDeactivate = 0x100000,
};

constexpr uint32_t kMaxLayer = 1000000;
constexpr uint32_t kTopLayer = 1000100;
constexpr double kMaxZ = 999989.0;
constexpr double kSceneStartPosition = -100000.0;

class SceneObject {
 public:
  struct ChildLink {
    SceneObject* child;
    uint32_t flags;
  };
  struct Subscription {
    uint32_t source;
    EventRecord route;
  };

  SceneObject();
  virtual ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  virtual void Init(GameCore* core, uint32_t id);
  // Registers another object with the object module, this object being the
  // registering parent; nothing before this object is registered.
  virtual void Attach(SceneObject* object);
  virtual void OnCreate() {}
  virtual int32_t GetType() const { return 1; }
  virtual void MoveTo(double x, double y);
  virtual void MoveBy(double dx, double dy);
  virtual void SetSize(double width, double height);
  virtual void SetZ(double z);
  virtual void MoveZ(double dz);
  virtual void BringToFront();
  virtual void Activate();
  virtual void Deactivate();
  virtual void SetAlpha(double alpha);
  virtual void SetAngle(double angle);
  virtual void RotateBy(double da);
  virtual void RotateAround(double cx, double cy, double da);
  virtual void ScaleBy(double fx, double fy);
  virtual void SetSizeClamped(double width, double height);
  virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void SetVisible(bool visible);
  virtual void SetState(const SceneState& state) { state_ = state; }
  virtual void SetLinkedObject(SceneObject* object);
  // 1-based position of the new link; 0 for null, self, or a child already
  // linked (whose flags are then replaced).
  virtual int32_t AddChild(SceneObject* child, uint32_t childFlags);
  virtual uint32_t GetChildFlags(uint32_t id) const;
  virtual void SetChildFlags(uint32_t id, uint32_t childFlags);
  virtual void RemoveChild(uint32_t id);
  virtual bool HasChild(uint32_t id) const;
  virtual bool HasDescendant(uint32_t id) const;
  virtual void RemoveAllChildren();
  virtual void ClearParent() { parent_ = nullptr; }
  virtual void SetParent(SceneObject* parent);
  virtual void ForwardEventToChildren(EventRecord* record);
  virtual void SetName(const char* name);
  virtual void SetInteractive(bool interactive);
  virtual void SetDraggable(bool draggable);
  virtual void SetFocusable(bool focusable);
  virtual void SetFlags(uint32_t flags) { state_.flags = flags; }
  virtual void AddFlags(uint32_t flags) { state_.flags |= flags; }
  virtual void ClearFlags(uint32_t flags) { state_.flags &= ~flags; }
  virtual void SetLayer(uint32_t layer);
  virtual void SetTopLayer();
  virtual void Refresh();
  virtual int32_t HandleEvent(EventRecord* record);
  virtual int32_t OnActionEnded(EventRecord*) { return 1; }
  virtual SceneObject* GetLinkedObject() const { return linked_; }
  virtual SceneState* GetState(SceneState* out) const;
  virtual uint32_t GetId() const { return id_; }
  virtual SceneObject* GetParent() const { return parent_; }
  virtual uint32_t QueryValue(uint32_t) const { return 0; }
  virtual bool HitTest(int32_t x, int32_t y) const;
  virtual uint32_t IsActive() const { return state_.active; }
  virtual bool IsVisible() const { return !(state_.flags & kSceneHidden); }
  virtual bool IsInteractive() const { return (state_.flags & kSceneInteractive) != 0; }
  virtual bool IsHitTransparent() const { return (state_.flags & kSceneHitTransparent) != 0; }
  virtual bool HasFocusWithin() const;
  virtual bool IsFocusable() const { return (state_.flags & kSceneFocusable) != 0; }
  virtual double GetX() const { return state_.x; }
  virtual double GetY() const { return state_.y; }
  virtual double GetZ() const { return state_.z; }
  virtual double GetZAbove() const { return state_.z + 0.0000001; }
  virtual double GetWidth() const { return state_.width; }
  virtual double GetHeight() const { return state_.height; }
  virtual double GetAlpha() const { return state_.alpha; }
  virtual double GetAngle() const { return state_.angle; }
  virtual EngineRect* GetRect(EngineRect* out) const;
  virtual uint32_t GetFlags() const { return state_.flags; }
  virtual uint32_t GetLayer() const { return state_.layer; }
  virtual double GetLeft() const { return state_.x - state_.width / 2; }
  virtual double GetRight() const { return state_.x + state_.width / 2; }
  virtual double GetTop() const { return state_.y - state_.height / 2; }
  virtual double GetBottom() const { return state_.y + state_.height / 2; }
  // The image drawn for the object; none here.
  virtual CImageFrameHandle* GetImage() const { return nullptr; }
  virtual void OnObjectLinked(SceneObject*) {}
  // Told after a child has left this object's child list because the
  // child went away (it was destroyed or given another parent). The child
  // may be in its destructor: compare the pointer, never call it.
  virtual void OnChildDetached(SceneObject*) {}

  // Delivers at once through the object module; 0 when unregistered, when
  // the record has no target or code, or when no object has the id.
  int32_t SendEvent(EventRecord* record);
  // Queues a copy for a later tick (the data word's block is not copied).
  void PostEvent(const EventRecord* record);
  void Subscribe(uint32_t source, const EventRecord& route);
  void SubscribeSelf(uint32_t code);
  void SubscribeRoute(uint32_t source, uint32_t target, uint32_t code, intptr_t param, intptr_t data);
  void Unsubscribe(uint32_t source);
  const EventRecord* FindSubscription(uint32_t source) const;
  // The first route of that source at position *position or later; writes
  // its position + 1 back.
  const EventRecord* FindNextSubscription(uint32_t source, int32_t* position) const;
  const char* GetName() const { return name_.empty() ? nullptr : name_.c_str(); }
  GameCore* GetCore() const { return core_; }
  ObjectModule* GetObjectModule() const { return objectModule_; }
  bool IsRegistered() const { return objectModule_ != nullptr && id_ != 0; }
  const SceneState& State() const { return state_; }
  size_t GetChildCount() const { return children_.size(); }
  size_t GetSubscriptionCount() const { return subscriptions_.size(); }

 protected:
  SceneState state_;

 private:
  // Unlinks that very child (ids do not tell unregistered objects apart).
  void DetachChild(SceneObject* child);
  bool TurnedLocalPoint(int32_t px, int32_t py, double* lx, double* ly) const;
  // Children whose link carries the flag (a copy: handlers may change links).
  std::vector<SceneObject*> ChildrenWith(uint32_t flag) const;

  GameCore* core_ = nullptr;
  ObjectModule* objectModule_ = nullptr;
  uint32_t id_ = 0;
  SceneObject* parent_ = nullptr;
  SceneObject* linked_ = nullptr;
  std::vector<ChildLink> children_;
  std::vector<Subscription> subscriptions_;
  std::string name_;
  EngineRect savedClip_;
};
