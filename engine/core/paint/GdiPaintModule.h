// The paint module's GDI back end: frames composed by the memory back end
// into a 32-bit top-down DIB section selected into a memory DC, the dirty
// rectangles invalidated on the host window, and the invalid part of the DIB
// copied to the window on WM_PAINT (message 1034).
#pragma once

#include <cstdint>

#include "engine/core/paint/MemoryPaintModule.h"

class GdiPaintModule : public MemoryPaintModule {
 public:
  GdiPaintModule() = default;
  ~GdiPaintModule() override;

  // PaintModule's Init, the run-log line on success, and core property 18
  // set to 1 in every case.
  int32_t Init() override;
  int32_t Shutdown() override;
  // Adds 1034: CopyToWindow (wparam: a device context, or 0 for the host
  // window's own).
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) override;

  // Copies the back buffer to the device context; null: to the host window,
  // only its update region when it has one (the whole buffer otherwise).
  virtual void CopyToWindow(void* dc);
  void Present() override;

  void* GetMemoryDc() const { return memoryDc_; }

 protected:
  uint32_t ReadScreenDepth() override;
  uint32_t* CreateDeviceBuffer(int32_t width, int32_t height) override;
  void ReleaseDeviceBuffer() override;
  void InvalidateRect(const EngineRect& rect) override;

 private:
  void* HostWindow() const;

  void* bitmap_ = nullptr;     // HBITMAP of the DIB section
  void* oldBitmap_ = nullptr;  // what memoryDc_ held before
  void* memoryDc_ = nullptr;   // HDC
};
