// Image handles: a view of one shared ImageRecord through a source
// rectangle, a current frame, a tint and three caller words.
#pragma once

#include <cstdint>

#include "engine/imaging/ImageRecord.h"

// Abstract handle: what the scene asks of any picture.
class CImageHandle {
 public:
  virtual ~CImageHandle() = default;
  virtual int32_t GetHandleType() const = 0;
  // Pixel-exact hit test at (x, y) relative to the handle's rectangle.
  virtual bool HitTest(int32_t x, int32_t y) const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual bool IsCurrent() const { return true; }
};

// Handle over one frame of a record. It never owns the record: the record
// belongs to whoever loaded it and must outlive the handle.
//
// Pixel reads are bounded: a point whose source position lies outside the
// record's frame, or whose bytes lie outside the pixel buffer, reads as
// transparent (alpha 0, colour 0, no hit).
class CImageFrameHandle : public CImageHandle {
 public:
  CImageFrameHandle() = default;
  ~CImageFrameHandle() override = default;

  int32_t GetHandleType() const override { return 0; }
  bool HitTest(int32_t x, int32_t y) const override;
  int32_t GetWidth() const override { return info_.width; }
  int32_t GetHeight() const override { return info_.height; }
  // The handle's serial equals the record's (false without a record).
  bool IsCurrent() const override;

  virtual void SetAttributes(const ImageInfo& info) { info_ = info; }
  virtual ImageRecord* GetRecord() const { return info_.record; }
  virtual CImageFrameHandle* SetRecord(ImageRecord* record);
  virtual CImageFrameHandle* MarkChanged();
  virtual CImageFrameHandle* ClearChanged();
  // The record's colour key; 0xFF00FF without a record.
  virtual uint32_t GetColorKey() const;
  virtual ImageInfo* GetAttributes(ImageInfo* out) const;
  virtual int32_t GetOffsetX() const { return info_.offsetX; }
  virtual int32_t GetOffsetY() const { return info_.offsetY; }
  // Value of frame i modulo the frame count; 0 without record or values.
  virtual uint32_t GetFrameValue(uint32_t i) const;
  // Sum of all frame values (an animation's period).
  virtual uint32_t GetTotalFrameValue() const;
  virtual int32_t GetFrame() const { return info_.frame; }
  virtual uint32_t GetTint() const { return info_.tint; }
  virtual int32_t GetTrailerHigh() const;
  virtual int32_t GetTrailerLow() const;
  // Colour as red + green * 256 + blue * 65536.
  virtual uint32_t GetPixelColor(int32_t x, int32_t y) const;
  // Alpha 0..255.
  virtual uint32_t GetPixelAlpha(int32_t x, int32_t y) const;
  // The record's frame count; 0 without a record.
  virtual uint32_t GetFrameCount() const;
  virtual uint32_t* GetUserWords(uint32_t out[3]) const;
  virtual uint32_t GetSerial() const { return info_.serial; }
  // Stores the size; answers the height.
  virtual int32_t SetSize(int32_t width, int32_t height);
  // Frame n mod frameCount; marks the record changed when the frame moved.
  // Answers the new frame's value (0 without record or with one frame).
  virtual uint32_t SetFrame(uint32_t n);
  // Chooses the frame shown at running time t, counting the frame delays
  // from frame c. Answers the frame number now shown (c when the frame does
  // not move).
  virtual uint32_t SelectFrameByTime(uint32_t t, uint32_t c);
  // Advances one frame; answers the new frame's value.
  virtual uint32_t NextFrame();
  virtual CImageFrameHandle* SetTint(uint32_t tint);

  // Time of the image cache's last attempt to rebind this handle.
  uint32_t GetRefreshTime() const { return refreshTime_; }
  void SetRefreshTime(uint32_t t) { refreshTime_ = t; }

 private:
  // Byte offset of the handle-relative pixel (x, y) of the current frame in
  // the record's pixels, or -1 when it lies outside the frame or the buffer.
  int64_t PixelOffset(int32_t x, int32_t y) const;
  bool HasFrameValues() const;

  uint32_t refreshTime_ = 0;
  ImageInfo info_;
};
