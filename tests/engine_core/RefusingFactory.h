// An object factory over another that refuses the pictures or canvases a
// test names, to show what the code does when an object cannot be made.
#pragma once

#include <functional>

#include "engine/core/scene/ObjectFactory.h"

class RefusingFactory : public ObjectFactory {
 public:
  explicit RefusingFactory(ObjectFactory* inner) : inner_(inner) {}
  SceneObject* NewPicture(const ImageInfo* image) override {
    if (refusePicture && refusePicture(image)) return nullptr;
    return inner_->NewPicture(image);
  }
  SceneObject* NewCanvas(int32_t width, int32_t height, uint32_t backColor) override {
    if (refuseCanvas && refuseCanvas(width, height)) return nullptr;
    return inner_->NewCanvas(width, height, backColor);
  }

  std::function<bool(const ImageInfo*)> refusePicture;
  std::function<bool(int32_t, int32_t)> refuseCanvas;

 private:
  ObjectFactory* inner_;
};
