// The maker of pictures and canvases that the object module is given; it
// owns the glyph renderer every canvas it makes draws its text with.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/scene/ObjectFactory.h"
#include "engine/imaging/GlyphRenderer.h"

class PictureObjectFactory : public ObjectFactory {
 public:
  // Null: a renderer over the platform's rasteriser.
  explicit PictureObjectFactory(std::unique_ptr<GlyphRenderer> renderer = nullptr);
  ~PictureObjectFactory() override;

  SceneObject* NewPicture(const ImageInfo* image) override;
  SceneObject* NewCanvas(int32_t width, int32_t height, uint32_t backColor) override;
  GlyphRenderer& Renderer() { return *renderer_; }

 private:
  std::unique_ptr<GlyphRenderer> renderer_;
};
