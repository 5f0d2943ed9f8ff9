// What the table view and its parts ask of the root frame they stand in:
// the view's area, a character's picture, the event queue, the match
// boards put away, the auto-play animation and the popup in the corner.
// The root frame implements it and registers itself for as long as it
// lives, so the view reaches the frame without being built on it.
//
// Portable. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/EngineRect.h"

class EventQueue;
class SceneObject;

class TableViewHost {
 public:
  TableViewHost(const TableViewHost&) = delete;
  TableViewHost& operator=(const TableViewHost&) = delete;

  virtual EngineRect GetMainGameRect() const = 0;
  // The picture name of a character in a size kind ("" for none).
  virtual std::string GetAvatarPicture(int32_t characterId, int32_t sizeKind) = 0;
  virtual EventQueue* GetEventQueue() const = 0;
  virtual void HideMatchWaitBoard() = 0;
  virtual void HideMatchBoard() = 0;
  virtual void ShowAutoPlayAnimation(int on) = 0;
  virtual void ShowCornerPopup(SceneObject* object) = 0;

  // The host that the root scene at that address registered (the address
  // of the root frame object as the application hands it out); null for
  // none.
  static TableViewHost* Of(const void* root);
  // The host registered last, until it leaves; null for none (also when
  // the last one left while an earlier one still lives).
  static TableViewHost* Current();

 protected:
  TableViewHost() = default;
  ~TableViewHost() { Unregister(); }
  // The root frame registers itself under its own address once it is
  // made, and leaves first thing when it goes (its parts may ask the
  // host nothing while they are torn down).
  void RegisterAs(const void* root);
  void Unregister();
  // A registered host becomes the current one again.
  void MakeCurrent();
};

// The table view's area and a character's picture through the current
// host. Without one, an empty rectangle and an empty name.
EngineRect* GetMainGameArea(EngineRect* out);
std::string GetAvatarPicture(int32_t characterId, int32_t sizeKind);
