// Engine module 1003: owns the decoded images of the engine (the image
// cache) and turns each frame of the scene into pixels. Everything that
// touches a device or a pixel buffer is left to a back end (the memory back
// end composes frames in memory; the GDI back end shows them in a window).
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/scene/FrameRecord.h"
#include "engine/core/util/MemoryPool.h"
#include "engine/core/util/Module.h"
#include "engine/core/util/NameKey.h"
#include "engine/imaging/DrawCommand.h"
#include "engine/imaging/DrawnInk.h"
#include "engine/imaging/ImageFrameHandle.h"
#include "engine/imaging/ImageRecord.h"

class ResourceModule;

// windows.h names a function LoadImage through a macro; the member keeps
// its own name wherever windows.h came first.
#pragma push_macro("LoadImage")
#undef LoadImage

constexpr uint32_t kPaintModuleMaxQueue = 999999;
// Bytes of a full image name with its ".imge" suffix and terminator.
constexpr size_t kImageNameBytes = 260;
constexpr const char* kImageNameSuffix = ".imge";
// Cached records per chunk of the record pool.
constexpr uint32_t kImageRecordsPerChunk = 64;
// A stale handle is rebound at most this often (milliseconds).
constexpr uint32_t kImageRefreshInterval = 1000;

class PaintModule : public Module {
 public:
  using ImageMap = std::map<NameKey, ImageRecord*, NameKeyCompare>;

  PaintModule() = default;
  ~PaintModule() override;

  // Reads the screen depth, finds the resource module (fails without it)
  // and makes the record pool.
  int32_t Init() override;
  // Frees every cached image and the record pool.
  int32_t Shutdown() override;
  // Runs the queued messages, then counts the tick into the rate average.
  int32_t OnTick() override;
  int32_t GetID() const override { return kPaintModuleId; }
  const char* GetName() const override { return "PaintModule"; }
  // 1033 draws the frame record in wparam (and frees it); 1035 frees the
  // image record in wparam, a record made with new, buffers and all.
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) override;
  uint32_t GetMaxQueue() const override { return kPaintModuleMaxQueue; }

  // Average ticks a second over the last 100 ticks.
  virtual double GetFps() const;

  // Back end: a new back buffer of this size.
  virtual void Resize(int32_t width, int32_t height) = 0;
  // Back end: draws one frame and frees the frame record.
  virtual void DrawFrame(FrameRecord* frame) = 0;
  // Back end: draws one object when its handle is usable.
  virtual void DrawObject(const DrawRecord* record, CImageFrameHandle* handle) = 0;

  // The image state of the image called name (the ".imge" suffix is added)
  // at frame modulo its frame count; all zeros when there is no such image
  // or the name is too long.
  virtual ImageInfo* GetImageInfo(ImageInfo* out, const char* name, uint32_t frame);
  // The cached record of a name that carries its kind suffix, loaded on a
  // miss; null when it cannot be loaded.
  virtual ImageRecord* GetImage(const char* fullName);
  // Decodes the resource of the key into the cache; 1 when it is cached.
  virtual uint32_t LoadImage(const NameKey& key);
  virtual uint32_t LoadImageByName(const char* fullName);
  // Caches a full copy (pixels included) of info's record under name +
  // ".imge"; 1 when the copy is now the cached image of that name.
  virtual uint32_t RegisterImageCopy(const ImageInfo* info, const char* name);

  // Back end: draws an image into the background.
  virtual void DrawToBackground(const ImageInfo* info, int32_t left, int32_t top, int32_t width,
                                int32_t height, double angle) = 0;
  // Back end: fills the background with a 0x00BBGGRR colour.
  virtual void FillBackground(uint32_t color) = 0;
  virtual PixelSurface* GetBackgroundSurface(PixelSurface* out) = 0;
  // What the scene drew into the background since it was last filled, in
  // drawing order (the objects' GameObject calls keep it).
  const std::vector<DrawnInk>& BackgroundInk() const { return backgroundInk_; }
  void KeepBackgroundInk(DrawnInk ink) { KeepDrawnInk(&backgroundInk_, std::move(ink)); }
  void DropBackgroundInk() { backgroundInk_.clear(); }
  virtual int32_t GetWidth() const { return width_; }
  virtual int32_t GetHeight() const { return height_; }

  // Decodes the bytes of a file by its extension hash into record; 1 on
  // success, 0 for an unknown extension or bytes that do not decode.
  virtual uint32_t DecodeImage(const uint8_t* data, uint32_t size, uint32_t extHash,
                               ImageRecord* record);
  // Decodes pps bytes; 0 for null data, for a damaged file and for images
  // that carry a palette block.
  virtual uint32_t DecodePpsImage(const uint8_t* data, uint32_t size, ImageRecord* record);
  virtual void CopyImage(ImageRecord* destination, const ImageRecord* source);
  virtual uint32_t GetLastSerial() const { return lastSerial_; }
  // Caches the record under key with the next serial; the cache owns the
  // record's buffers from then on. When an image is already cached under
  // key, that one stays and the new record's buffers are freed: inserted
  // is then false. Answers the entry under key.
  virtual ImageMap::iterator AddImage(NameKey key, ImageRecord* record, bool* inserted);
  // Drops the image of name + ".imge" from the cache.
  virtual void RemoveImage(const char* name);
  // Rebinds a handle whose record was replaced to the record now cached
  // under its name (at most once a second a handle); 1 when the handle is
  // current afterwards.
  virtual uint32_t RefreshHandle(CImageFrameHandle* handle);
  virtual void FreeImage(ImageRecord* record);

  uint32_t GetDepth() const { return depth_; }
  int32_t GetViewX() const { return viewX_; }
  int32_t GetViewY() const { return viewY_; }
  size_t GetImageCount() const { return images_.size(); }
  ResourceModule* GetResources() const { return resources_; }

 protected:
  // The screen's bits per pixel (the back end asks the device); the base
  // keeps the depth it has.
  virtual uint32_t ReadScreenDepth() { return depth_; }
  // Builds name + ".imge" into out; false (logged) when it does not fit.
  static bool MakeImageName(char (&out)[kImageNameBytes], const char* name);

  uint32_t depth_ = 32;
  int32_t width_ = 0;
  int32_t height_ = 0;
  ResourceModule* resources_ = nullptr;
  int32_t viewX_ = 0;
  int32_t viewY_ = 0;

 private:
  std::vector<DrawnInk> backgroundInk_;
  void ClearCache();

  uint32_t lastTickTime_ = 0;
  double rateSum_ = 0.0;
  uint32_t tickCount_ = 0;
  uint32_t lastSerial_ = 1;
  ImageMap images_;
  MemoryPool recordPool_;
  bool poolReady_ = false;
};

// The blitter's command for a draw record. The record's position is
// already relative to the view's top-left corner (the object module's paint
// pass moved it there), so it is the picture's centre on the back buffer;
// the reference point is the object's scene position, found again from the
// view centre of the frame being drawn.
DrawCommand* MakeBlitTransform(const PaintModule& module, DrawCommand* out,
                               const DrawRecord& record);

#pragma pop_macro("LoadImage")
