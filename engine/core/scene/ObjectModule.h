// Engine module 1002: registers every scene object under a running id and
// owns it, keeps the draw list (shown objects back to front), collects dirty
// rectangles and runs the paint pass, answers hit tests, delivers events at
// once or on a later tick, and runs the timed actions and their groups.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene/ActionRecord.h"
#include "engine/core/util/EngineLock.h"
#include "engine/core/util/EngineRect.h"
#include "engine/core/util/EventRecord.h"
#include "engine/core/scene/FrameRecord.h"
#include "engine/core/util/MemoryPool.h"
#include "engine/core/util/Module.h"
#include "engine/core/scene/SceneObject.h"

class ObjectFactory;
struct ImageInfo;

constexpr double kDefaultHitFloorZ = -9999999.99999;
constexpr uint32_t kObjectModuleMaxQueue = 0x100000;
constexpr uint32_t kPoolBlocksPerChunk = 64;
constexpr size_t kMaxDirtyRects = 128;

// A rectangle outside which TransformIntersectsRect never finds the object:
// its bounds when unturned; for a turned object the square of its enclosing
// circle turned with it (corners within r * sqrt 2 of the centre, plus the
// rounding). The paint pass tests this first and the exact test only within.
EngineRect TransformReach(const ObjectTransform& t);

class ObjectModule : public Module {
 public:
  struct ObjectRecord;
  // Back-to-front order of the draw list: layer (unsigned), then z (a z
  // that is not a number after every number of its layer), then id.
  struct DrawOrderCompare {
    bool operator()(const ObjectRecord* a, const ObjectRecord* b) const;
  };
  using DrawList = std::set<ObjectRecord*, DrawOrderCompare>;
  struct ObjectRecord {
    SceneObject* object;
    SceneState snapshot;
    uint32_t inDrawList;
    // The draw-order key the record was placed in the draw list with.
    uint32_t drawLayer;
    double drawZ;
    uint32_t drawId;
    // The record's place in the draw list while inDrawList is set.
    DrawList::iterator drawPlace;
  };

  ObjectModule();
  ~ObjectModule() override;

  int32_t Init() override;
  int32_t Shutdown() override;
  int32_t OnTick() override;
  int32_t GetID() const override { return kObjectModuleId; }
  const char* GetName() const override { return "ObjectModule"; }
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) override;
  uint32_t GetMaxQueue() const override { return kObjectModuleMaxQueue; }

  // Registers the object (the module owns it from then on); the context is
  // the registering parent, whose linked object is passed on.
  virtual void AddObject(SceneObject* object, SceneObject* context);
  virtual SceneObject* CreateSceneObject(SceneObject* context);
  virtual SceneObject* CreatePicture(const ImageInfo* image, SceneObject* context);
  virtual SceneObject* CreateCanvas(int32_t width, int32_t height, uint32_t backColor,
                                    SceneObject* context);
  virtual void RemoveObject(uint32_t id);
  // The topmost interactive, hit object under the point (window client
  // coordinates), or null.
  virtual SceneObject* HitTest(int32_t x, int32_t y);
  virtual uint32_t FindFocusable(uint32_t id);
  virtual SceneObject* FindByName(const char* name);
  virtual SceneObject* FindById(uint32_t id);
  virtual void SetViewSize(int32_t width, int32_t height);
  virtual void SetViewCentre(int32_t x, int32_t y);
  virtual void RepaintAll();
  virtual double GetTopZ(uint32_t layer);
  virtual int32_t GetDrawIndex(uint32_t id);
  virtual int32_t CheckDrawOrder();
  virtual void SetHitFloorZ(double z) { hitFloorZ_ = z; }
  virtual void SetFullRepaint(uint32_t flag) { fullRepaint_ = flag; }
  virtual ActionRecord* NewAction();
  virtual ActionGroup* NewGroup();
  virtual void ObjectChanged(SceneObject* object);
  virtual int32_t DeliverEvent(EventRecord* record);
  virtual int32_t QueueEvent(const EventRecord* record);
  virtual int32_t NotifyActionEnded(EventRecord* record);

  // Adds the part of the rectangle inside the view to the dirty list: it is
  // dropped when a dirty rectangle contains it, and becomes the union with
  // the first one it overlaps or touches so that the union covers no more
  // than the two apart (the union then takes in every further one it so
  // meets). A list of kMaxDirtyRects joins the new rectangle to the one
  // whose union grows least.
  void MergeDirtyRect(const EngineRect& rect);
  EngineRect* GetViewRect(EngineRect* out) const;
  // Called by a registered object that is being destroyed: when the module
  // still holds it (it was deleted directly rather than removed), its record
  // leaves the registry and the draw list so that nothing points at it.
  void ForgetObject(SceneObject* object);
  // A registered object's name changed: the names looked up so far are
  // looked up again.
  void ForgetNames() {
    if (!names_.empty()) names_.clear();
  }
  uint32_t GetObjectCount() const { return static_cast<uint32_t>(records_.size()); }
  // The id the object registered last was given (ids only grow).
  uint32_t GetLastId() const { return lastId_; }
  uint32_t GetActionCount() const;
  // Installs the maker of pictures and canvases (not owned; null: none).
  void SetFactory(ObjectFactory* factory) { factory_ = factory; }
  // The dirty rectangles collected since the last paint pass.
  const std::vector<EngineRect>& GetDirtyRects() const { return dirty_; }
  uint32_t GetDrawListSize() const { return static_cast<uint32_t>(drawList_.size()); }
  // Visits the draw list back to front: each shown object in the view with
  // the state it is drawn with.
  void ForEachDrawn(const std::function<void(SceneObject*, const SceneState&)>& visit) const {
    for (const ObjectRecord* r : drawList_) visit(r->object, r->snapshot);
  }
  EngineLock& GetModuleLock() { return lock_; }

  // Action executor (see ObjectModuleActions.cpp).
  void AddAction(ActionRecord* action);
  void BeginGroup(ActionGroup* group);
  void NextGroup(ActionGroup* group);
  void EndGroup();
  void StopAction(uint64_t serial);
  void StopGroup(ActionGroup* group);
  void StopTargetActions(uint32_t id);
  void RunActions();
  ActionGroup* GetOpenGroup() const { return openGroup_; }

 private:
  void DestroyRecord(ObjectRecord* record);
  EngineRect ObjectBounds(const SceneState& state) const;
  bool IsShown(const SceneState& state) const;
  void InsertDrawOrder(ObjectRecord* record);
  void RemoveFromDrawList(ObjectRecord* record);
  void Reevaluate();
  void PaintPass();
  SceneObject* Register(SceneObject* object, SceneObject* context);

  bool IsGroupActive(const ActionGroup* g) const;
  void FinishAction(ActionRecord* a, bool finished);
  void FinishGroup(ActionGroup* g);
  void ActivateGroup(ActionGroup* g);
  void ReleaseGroup(ActionGroup* g);
  bool ClaimGroup(ActionGroup* g);
  void UnlinkFromParent(ActionGroup* g, ActionGroup* replacement);
  void UnlinkAction(ActionRecord* prev, ActionRecord* a);
  void ReportMisuse(const char* text);

  uint32_t lastId_ = 0;
  std::map<uint32_t, ObjectRecord*> records_;  // id order = registration order
  struct LiveObject {
    uint32_t id;
    ObjectRecord* record;
  };
  std::unordered_map<const SceneObject*, LiveObject> liveObjects_;  // registered objects by address
  // Names looked up since the objects or their names last changed, with
  // the first object (registration order) of that name, or null: a widget
  // looks for the cursor object on every pointer move.
  std::unordered_map<std::string, SceneObject*> names_;
  DrawList drawList_;                           // back to front
  EngineLock lock_;
  MemoryPool eventPool_;
  MemoryPool drawPool_;
  MemoryPool groupPool_;
  MemoryPool actionPool_;
  bool poolsReady_ = false;
  int32_t viewCentreX_ = 0;
  int32_t viewCentreY_ = 0;
  EngineRect view_;
  std::vector<EngineRect> dirty_;
  uint32_t fullRepaint_ = 0;
  uint64_t serial_ = 0;
  ActionGroup* openGroup_ = nullptr;
  ActionRecord* firstAction_ = nullptr;
  ActionRecord* lastAction_ = nullptr;
  // Groups handed out by NewGroup and not yet back in the pool, and whether
  // each has been begun (a group takes its place in the tree only once).
  std::unordered_map<ActionGroup*, bool> liveGroups_;
  double hitFloorZ_ = kDefaultHitFloorZ;
  ObjectFactory* factory_ = nullptr;
};
