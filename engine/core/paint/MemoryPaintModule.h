// The paint module's memory back end: background and present buffers of
// 0xAARRGGBB words, frames composed with the software blitter inside the
// dirty rectangles only (each restored from the background, then every
// object drawn cut to them), and the present buffer converted to the
// screen's layout. It shows nothing itself; a device back end
// derives from it, and tests read its pixels back.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/paint/AreaCovers.h"
#include "engine/core/paint/PaintModule.h"

class MemoryPaintModule : public PaintModule {
 public:
  MemoryPaintModule() = default;
  ~MemoryPaintModule() override;

  int32_t Shutdown() override;

  void Resize(int32_t width, int32_t height) override;
  void DrawFrame(FrameRecord* frame) override;
  void DrawObject(const DrawRecord* record, CImageFrameHandle* handle) override;
  void DrawToBackground(const ImageInfo* info, int32_t left, int32_t top, int32_t width,
                        int32_t height, double angle) override;
  void FillBackground(uint32_t color) override;
  PixelSurface* GetBackgroundSurface(PixelSurface* out) override;

  // Hands the present buffer to the device after a frame.
  virtual void Present();

  // The depth used until Init asks the screen (tests choose 16, 24 or 32).
  void SetDepth(uint32_t depth) { depth_ = depth; }
  const uint32_t* GetBackground() const { return background_; }
  const uint32_t* GetPresent() const { return present_; }
  // The present buffer in the screen's layout (16 and 24 bits), rows
  // GetConvertStride bytes apart; empty for 32 bits.
  const std::vector<uint8_t>& GetConverted() const { return convert_; }
  uint32_t GetConvertStride() const { return convertStride_; }
  // The rectangles invalidated by the last frame.
  const std::vector<EngineRect>& GetInvalidated() const { return invalidated_; }

 protected:
  // The device's part of a resize: a present buffer of width x height words
  // (null: the module allocates its own). Called after the size is stored.
  virtual uint32_t* CreateDeviceBuffer(int32_t width, int32_t height);
  // Releases what CreateDeviceBuffer made.
  virtual void ReleaseDeviceBuffer();
  // The device's part of a frame: the host window's rectangle is to be
  // shown again.
  virtual void InvalidateRect(const EngineRect& rect);
  // Packs the frame's areas of the present buffer into convert_ for a 16 or
  // 24-bit screen (the rest holds what earlier frames packed); false for any
  // other depth but 32.
  bool ConvertPresent();

  PixelSurface SurfaceOf(uint32_t* pixels) const;
  void CopyRect(EngineRect rect, const uint32_t* from, uint32_t* to) const;
  void ReleaseBuffers();

  uint32_t* background_ = nullptr;
  uint32_t* present_ = nullptr;
  bool ownsPresent_ = false;
  std::vector<uint8_t> convert_;
  uint32_t convertStride_ = 0;
  std::vector<EngineRect> invalidated_;
  // The frame's dirty rectangles inside the buffer, split so that no two
  // overlap: every pixel is restored and drawn once.
  std::vector<EngineRect> areas_;

 private:
  // An object of the frame ready to draw.
  struct Drawn {
    const ImageRecord* image = nullptr;
    int32_t sx = 0, sy = 0, sw = 0, sh = 0;  // the frame's rectangle of the strip
    uint32_t tint = kImageNoTint;
    DrawCommand command;
    double alpha = 1.0;
  };
  // The object of a draw record, when its image is current (refreshed if
  // it can be) and drawn by the blitter.
  bool Prepare(const DrawRecord& record, CImageFrameHandle* handle, Drawn* out);
  // The frame's objects with a current image, bottom first, and each one's reach.
  void CollectDrawn(const FrameRecord& frame);
  DrawCover CoverOf(size_t i, const EngineRect& area, bool* opaqueAlpha, bool top);
  // Draws an object into the present buffer inside the given areas; false
  // when it was drawn over a known surface and was not opaque after all.
  bool Blit(Drawn& o, const EngineRect* areas, size_t count, DrawUnder under);
  // Draws the areas again the usual way, from the background up to object i.
  void Redraw(const std::vector<EngineRect>& areas, size_t i);

  std::vector<Drawn> drawn_;
  std::vector<EngineRect> reaches_;
  std::vector<AreaPlan> plans_;
  std::vector<EngineRect> someAreas_;  // the areas one draw reaches
  // Pictures found not to be opaque where they were drawn as opaque: their
  // cover is checked before it is counted on (a hint only; any answer is
  // checked when drawn).
  std::vector<const ImageRecord*> notOpaque_;
  // What the background buffer holds everywhere, while it is known.
  DrawUnder backgroundAlpha_ = kUnderClear;
};

// Row length in bytes of a device bitmap of that width and depth: whole
// 32-bit words, as the Windows bitmap formats require.
uint32_t BitmapRowBytes(int32_t width, uint32_t depth);
