// Small helpers the table view's files share: the area a widget stands in,
// a word of a record, outside text made safe for a chat line, and the
// game's connection.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "client/CCardGameConnection.h"
#include "client/CTableClient.h"
#include "engine/core/object/AreaObject.h"
#include "engine/widgets/richtext/EscapeMarkup.h"
#include "rules/PlayRecord.h"
#include "table/view/TableViewHost.h"

// The area of the view the object stands in (its parent); the root frame's
// view area when it is not under one.
inline EngineRect ViewAreaOf(const SceneObject* object) {
  EngineRect r;
  if (const AreaObject* view = dynamic_cast<const AreaObject*>(object->GetParent())) {
    view->GetArea(&r);
  } else {
    GetMainGameArea(&r);
  }
  return r;
}

// Word i of a record the caller has checked to hold it.
inline int32_t RecordWord(const void* data, size_t i) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(data) + 4 * i, 4);
  return v;
}

// A name from the server as it may stand in a chat line.
inline std::string ChatSafe(const std::string& text) {
  return EscapeMarkup(text.c_str(), KeepFaceCodes::kNo);
}

// The host of the application's root scene (null without an application or
// a root scene).
inline TableViewHost* ViewHostOf(CTableClient* app) {
  return app != nullptr ? TableViewHost::Of(app->GetRootScene()) : nullptr;
}

inline CCardGameConnection* GameConnectionOf(CTableClient* app) {
  return app != nullptr ? dynamic_cast<CCardGameConnection*>(app->GetServerConnection()) : nullptr;
}

// The play of a trick record (word 0 the seat of its last play, the play
// from word 1); null without a record.
inline const PlayRecord* TrickPlayOf(const int32_t* trick) {
  return trick != nullptr ? reinterpret_cast<const PlayRecord*>(trick + 1) : nullptr;
}

// The own seat leads: no record, or an empty trick.
inline bool TrickIsEmpty(const int32_t* trick) { return trick == nullptr || trick[0] == -1; }
