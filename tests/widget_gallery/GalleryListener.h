// An object that counts the events a gallery page's widgets send it, by
// code, and keeps the last value a slider sent.
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/object/ProxyObject.h"

class GalleryListener : public ProxyObject {
 public:
  int32_t HandleEvent(EventRecord* e) override {
    ++counts[e->code];
    if (e->code == 19840374 && e->param) lastValue = *reinterpret_cast<const double*>(e->param);
    return ProxyObject::HandleEvent(e);
  }
  int32_t Count(uint32_t code) const {
    auto it = counts.find(code);
    return it == counts.end() ? 0 : it->second;
  }
  std::map<uint32_t, int32_t> counts;
  double lastValue = 0.0;
};
