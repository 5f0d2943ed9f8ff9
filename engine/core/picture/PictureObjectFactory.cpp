/*
 * Makes heap-allocated pictures and canvases, lending canvases one renderer that is initialised in
 * the constructor and released in the destructor.
 */
#include "engine/core/picture/PictureObjectFactory.h"

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"

PictureObjectFactory::PictureObjectFactory(std::unique_ptr<GlyphRenderer> renderer)
    : renderer_(renderer ? std::move(renderer) : std::make_unique<GlyphRenderer>()) {
  // renderer_ is non-null from here on, so neither Init nor Release checks it.
  renderer_->Init();
}

PictureObjectFactory::~PictureObjectFactory() { renderer_->Release(); }

SceneObject* PictureObjectFactory::NewPicture(const ImageInfo* image) {
  PictureObject* picture = new PictureObject();
  picture->SetImage(image, true);
  return picture;
}

SceneObject* PictureObjectFactory::NewCanvas(int32_t width, int32_t height, uint32_t backColor) {
  CanvasObject* canvas = new CanvasObject();
  canvas->Create(width, height, backColor, renderer_.get());
  return canvas;
}
