// The base of the widgets and of the game's boards and boxes: an object
// that presents one drawable child, its body, to the rest of the scene.
// Geometry getters answer from the body where the link's child flags carry
// that property; child, flag and layer operations go to the body; moves,
// sizes, activation, events and names work on the proxy and reach the body
// through its child flags like any child's.
#pragma once

#include <cstdint>

#include "engine/core/object/GameObject.h"

class ProxyObject : public GameObject {
 public:
  ProxyObject() = default;
  // Neither destroys nor unregisters the body: it goes with the proxy only
  // through child flag 0x1 of its link.
  ~ProxyObject() override = default;

  int32_t GetType() const override { return 4; }

  // Unlinks the previous body (which stays registered), links the new one
  // with the flags plus input-route copying, and makes the proxy itself
  // hit-transparent for good.
  virtual void SetBody(SceneObject* body, uint32_t childFlags);
  // Interactivity (reaching the body), then the proxy's own handler gets
  // 19840355 (enabled) or 19840356 (disabled) at once.
  virtual void SetEnabled(bool enabled);
  // The body, or the proxy itself when it has none; never null.
  virtual SceneObject* GetBody() const;
  virtual void Hook1(uint32_t) {}
  virtual void Hook2() {}

  // Getters answered by the body when its link carries the bits.
  bool HitTest(int32_t x, int32_t y) const override;
  uint32_t IsActive() const override;
  double GetX() const override;
  double GetY() const override;
  double GetZ() const override;
  double GetZAbove() const override;
  double GetWidth() const override;
  double GetHeight() const override;
  double GetAlpha() const override;
  double GetAngle() const override;
  EngineRect* GetRect(EngineRect* out) const override;
  double GetLeft() const override;
  double GetTop() const override;
  double GetRight() const override;
  double GetBottom() const override;
  bool IsInteractive() const override;
  bool HasFocusWithin() const override;
  uint32_t GetFlags() const override;
  uint32_t GetLayer() const override;

  // Operations redirected to the body.
  int32_t AddChild(SceneObject* child, uint32_t childFlags) override;
  uint32_t GetChildFlags(uint32_t id) const override;
  void SetChildFlags(uint32_t id, uint32_t childFlags) override;
  void RemoveChild(uint32_t id) override;
  void RemoveAllChildren() override;
  void SetInteractive(bool interactive) override;
  void SetDraggable(bool draggable) override;
  void SetFlags(uint32_t flags) override;
  void AddFlags(uint32_t flags) override;
  void ClearFlags(uint32_t flags) override;
  void SetLayer(uint32_t layer) override;
  void SetTopLayer() override;

  // A body that goes away (destroyed first, or re-parented) is forgotten,
  // so the proxy never reaches a dead body.
  void OnChildDetached(SceneObject* child) override;

 private:
  // The child flags of the body's link in the proxy's own list.
  uint32_t BodyFlags() const;
  // The body when its link carries all the bits, else null.
  const SceneObject* Forwarding(uint32_t bits) const;

  SceneObject* body_ = nullptr;
};
