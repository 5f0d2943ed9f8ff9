// A core for the rich text fuzzer and benchmark (no test framework):
// resource, object, memory paint and input modules on a manual clock,
// canvases drawing through the cell rasteriser, and two generated pictures
// registered as resources ("pic" 8 x 8, "wide" 120 x 12).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/input/InputModule.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/util/NameKey.h"
#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"

// A w x h 24-bit BMP file of a few colours.
inline std::string MakeRichTestBmp(int32_t w, int32_t h) {
  // BMP rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes, and (30 + 3) & ~3 gives
  // 32.
  const int32_t row = (w * 3 + 3) & ~3;
  // 54 is the 14-byte file header plus the 40-byte info header. An 8 x 8 picture has rows of 24
  // bytes and so 54 + 192 = 246 bytes.
  const uint32_t size = 54 + uint32_t(row * h);
  std::string b(size, '\0');
  // Copies bytes because fields such as the size at offset 2 are not aligned for a 32-bit write.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  put16(26, 1);
  put16(28, 24);
  // Fills the row padding too. The values run from 0x40 to 0x46, and as 7 is no multiple of 3,
  // neighbouring pixels differ.
  for (size_t i = 54; i < size; ++i) b[i] = char(0x40 + (i % 7));
  return b;
}

struct RichTextRig {
  // Belongs to core, which takes it over in the constructor; valid only as long as core lives.
  ManualEngineClock* clock = nullptr;
  std::unique_ptr<GameCore> core;
  ObjectModule* objects = nullptr;
  InputModule* input = nullptr;
  std::unique_ptr<PictureObjectFactory> factory;
  uint64_t now = 1000;

  RichTextRig(int32_t width, int32_t height) {
    auto c = std::make_unique<ManualEngineClock>();
    // Must be read before the move below, which leaves c empty.
    clock = c.get();
    core = std::make_unique<GameCore>(std::move(c));
    core->SetDefaultProperties();
    core->SetIntProperty(5, 12);
    auto* resources = new ResourceModule();
    core->LoadModule(resources, 1, 0);
    objects = new ObjectModule();
    core->LoadModule(objects, 1, 0);
    auto* paint = new MemoryPaintModule();
    core->LoadModule(paint, 1, 0);
    input = new InputModule();
    core->LoadModule(input, 1, 0);
    // With the centre at half the size, scene point (0, 0) is the view's top left corner.
    objects->SetViewCentre(width / 2, height / 2);
    objects->SetViewSize(width, height);
    paint->Resize(width, height);
    auto cells = std::make_unique<GlyphRendererCells>();
    cells->KeepCalls(false);
    factory = std::make_unique<PictureObjectFactory>(std::make_unique<GlyphRenderer>(std::move(cells)));
    // The object module gets a bare pointer; the rig keeps the ownership.
    objects->SetFactory(factory.get());
    AddImage(resources, "pic.bmp", 8, 8);
    AddImage(resources, "wide.bmp", 120, 12);
  }
  void Tick() {
    now += 10;
    // The clock moves before the core runs, so this run already sees the new time; the first tick
    // runs at 1010.
    clock->Set(now);
    core->Run();
  }

 private:
  static void AddImage(ResourceModule* resources, const char* name, int32_t w, int32_t h) {
    const std::string bmp = MakeRichTestBmp(w, h);
    // Not freed here: the block is handed to the resource module.
    uint8_t* data = new uint8_t[bmp.size()];
    std::memcpy(data, bmp.data(), bmp.size());
    NameKey key;
    resources->AddMemory(&key, name, data, uint32_t(bmp.size()));
  }
};
