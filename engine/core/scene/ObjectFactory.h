// How the object module makes the two built-in kinds that live above the
// core (pictures and canvases). The factory owns the glyph renderer that
// every canvas it makes draws text with. Until one is installed the module
// makes neither (CreatePicture and CreateCanvas answer null).
#pragma once

#include <cstdint>

struct ImageInfo;
class SceneObject;

class ObjectFactory {
 public:
  virtual ~ObjectFactory() = default;
  // A new, unregistered picture showing the image at the image's size.
  virtual SceneObject* NewPicture(const ImageInfo* image) = 0;
  // A new, unregistered canvas of that pixel size and back colour.
  virtual SceneObject* NewCanvas(int32_t width, int32_t height, uint32_t backColor) = 0;
};
