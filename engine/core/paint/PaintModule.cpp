/*
 * Runs the life of the module around the image cache: Init finds the resource module and makes the
 * record pool, OnTick works off the queue and keeps the tick rate, and Shutdown empties the cache
 * before it destroys the pool. Messages bring in frames to draw and image records to free, and
 * both change owner on arrival. MakeBlitTransform turns a draw record into the blitter's command.
 */
#include "engine/core/paint/PaintModule.h"

#include <cmath>

#include "engine/core/util/GameCore.h"
#include "engine/core/resource/ResourceModule.h"

PaintModule::~PaintModule() { ClearCache(); }

int32_t PaintModule::Init() {
  depth_ = ReadScreenDepth();
  resources_ = dynamic_cast<ResourceModule*>(GetModule(kResourceModuleId));
  if (!resources_) return 0;
  if (!poolReady_) poolReady_ = recordPool_.Init(sizeof(ImageRecord), kImageRecordsPerChunk);
  return poolReady_ ? 1 : 0;
}

int32_t PaintModule::Shutdown() {
  ClearCache();
  recordPool_.Reset();
  recordPool_.Destroy();
  poolReady_ = false;
  return 1;
}

void PaintModule::ClearCache() {
  for (auto& entry : images_) {
    // The buffers are freed first, while the record still points to them; then the record itself
    // goes back to the pool.
    FreeImage(entry.second);
    recordPool_.Free(entry.second);
  }
  images_.clear();
}

int32_t PaintModule::OnTick() {
  ProcessQueue();
  const uint32_t now = GetLastTick();
  const uint32_t dt = now - lastTickTime_;
  ++tickCount_;
  // Two ticks in the same millisecond would divide by zero, so they count as 999.99.
  const double rate = dt == 0 ? 999.99 : 1000.0 / double(dt);
  // From tick 100 on the sum loses a hundredth before each new rate is added, which makes it a
  // fading average: a steady 60 holds the sum at 6000.
  if (tickCount_ >= 100) rateSum_ -= rateSum_ / 100.0;
  rateSum_ += rate;
  lastTickTime_ = now;
  return 1;
}

double PaintModule::GetFps() const {
  if (tickCount_ == 0) return 0.0;
  return tickCount_ < 100 ? rateSum_ / double(tickCount_) : rateSum_ / 100.0;
}

int32_t PaintModule::OnMessage(uint32_t msg, MessageWord wparam, MessageWord) {
  switch (msg) {
    case kMsgPaintFrame:
      if (wparam) DrawFrame(reinterpret_cast<FrameRecord*>(wparam));
      break;
    case kMsgFreeImageRecord:
      if (ImageRecord* record = reinterpret_cast<ImageRecord*>(wparam)) {
        FreeImage(record);
        delete record;
      }
      // Handled: the sender must not free the record a second time.
      return kMessageHandled;
    default:
      break;
  }
  return 0;
}

DrawCommand* MakeBlitTransform(const PaintModule& module, DrawCommand* out,
                               const DrawRecord& record) {
  const SceneState& s = record.state;
  *out = DrawCommand();
  out->angle = s.angle;
  out->centerX = int32_t(s.x);
  out->centerY = int32_t(s.y);
  // The view's top-left corner as the object module places it.
  const int32_t viewLeft = module.GetViewX() - (module.GetWidth() + 1) / 2;
  // Half the view is rounded up: with height 601 and view centre 1000 the top is 1000 - 301 = 699,
  // so a record at y 100 has reference row 799.
  const int32_t viewTop = module.GetViewY() - (module.GetHeight() + 1) / 2;
  out->referenceX = int32_t(s.x + viewLeft);
  out->referenceY = int32_t(s.y + viewTop);
  out->width = int32_t(s.width);
  out->height = int32_t(s.height);
  if (s.width > 0 && s.height > 0) {
    const double hw = s.width / 2, hh = s.height / 2;
    // Half the diagonal, the farthest a turned picture reaches from its centre: 60 by 80 gives 50.
    out->radius = int32_t(std::sqrt(hw * hw + hh * hh));
  }
  out->flags = s.flags;
  out->clip = s.clip;
  return out;
}
