// The image and background services of the facade, over the paint module.
#include <cstring>

#include "engine/core/util/GameCore.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/paint/PaintModule.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/imaging/PpsCodec.h"

namespace {
// The pps writer's path buffer.
constexpr size_t kPpsPathBytes = 256;
}  // namespace

// Yields null without a core, without the module, or when the module has another type, so each
// caller here tests the result before using it.
PaintModule* GameObject::GetPaintModule() const {
  return GetCore() ? dynamic_cast<PaintModule*>(GetCore()->GetModule(kPaintModuleId)) : nullptr;
}

int32_t GameObject::GetViewWidth() const {
  PaintModule* paint = GetPaintModule();
  return paint ? paint->GetWidth() : 0;
}

int32_t GameObject::GetViewHeight() const {
  PaintModule* paint = GetPaintModule();
  return paint ? paint->GetHeight() : 0;
}

// The struct is reset first, so an unknown name, a null name or a missing paint module all leave
// `record` null. Callers must test `record`, not the returned pointer, which is simply `out`.
ImageInfo* GameObject::GetResource(ImageInfo* out, const char* name, int32_t frame) {
  *out = ImageInfo();
  PaintModule* paint = GetPaintModule();
  if (paint && name) paint->GetImageInfo(out, name, static_cast<uint32_t>(frame));
  if (!out->record) WriteRunLog("res \"%s\" does not exists!", name ? name : "");
  return out;
}

void GameObject::ReleaseImage(const char* name, bool alsoResource) {
  PaintModule* paint = GetPaintModule();
  if (!paint || !name) return;
  if (alsoResource) {
    // The name key is read out of the image info before RemoveImage below drops the image, because
    // this method has no other source for it.
    ImageInfo info;
    paint->GetImageInfo(&info, name, 0);
    ResourceModule* resources = GetResourceModule();
    if (info.record && resources) {
      // The image cache keeps the resource's name key in the caller words.
      NameKey key;
      key.rs = info.userWords[0];
      key.js = info.userWords[1];
      key.times31 = info.userWords[2];
      resources->Remove(key);
    }
  }
  paint->RemoveImage(name);
}

bool GameObject::SaveImageAsPps(const char* name, const char* path) {
  // A path the writer's buffer cannot hold is refused, not cut to another
  // file's name.
  if (!path || std::strlen(path) >= kPpsPathBytes) return false;
  ImageInfo info;
  GetResource(&info, name, 0);
  if (!info.record) return false;
  const uint8_t block[32] = {};
  char buffer[kPpsPathBytes];
  std::strcpy(buffer, path);
  PpsBytes encoded = EncodePps(*info.record, block, 6);
  return SavePpsFile(encoded, buffer) != 0;
}

void GameObject::DrawToBackground(const ImageInfo* image, int32_t left, int32_t top, int32_t width,
                                  int32_t height, double angle) {
  PaintModule* paint = GetPaintModule();
  if (!paint || !image) return;
  // A width or height of zero or less stands for the whole view. It is settled before drawing so
  // that the ink rectangle below gets the same size as the picture.
  if (width <= 0) width = GetViewWidth();
  if (height <= 0) height = GetViewHeight();
  paint->DrawToBackground(image, left, top, width, height, angle);
  // The rectangle is axis-aligned and describes the drawn area only for an unrotated picture, so a
  // turned one records no ink.
  if (angle == 0.0) paint->KeepBackgroundInk(ImageInk(*image, MakeRect(left, top, left + width, top + height)));
}

void GameObject::FillBackground(uint32_t color) {
  if (PaintModule* paint = GetPaintModule()) {
    paint->FillBackground(color);
    // Ink kept from earlier draws no longer matches the background once it is one plain colour.
    paint->DropBackgroundInk();
  }
}
