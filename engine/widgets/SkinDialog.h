// The base of the skinned dialog boxes: one skin image with a transparent
// middle is cut into nine pieces by scanning its alpha along the middle row
// and column, and the pieces are stretched around a client area of any
// size on the frame canvas (the body). A caption is drawn over the top
// edge and one content object fills the client area. Dialogs override
// DrawCaption and HandleEvent and add their own operations.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/EngineRect.h"
#include "engine/core/object/ProxyObject.h"
#include "engine/imaging/ImageRecord.h"

class CanvasObject;

// The pieces, in the order of the source and destination rectangles.
enum SkinPiece : int32_t {
  kSkinWhole = 0,
  kSkinTopLeft = 1,
  kSkinTop = 2,
  kSkinTopRight = 3,
  kSkinLeft = 4,
  kSkinCentre = 5,
  kSkinRight = 6,
  kSkinBottomLeft = 7,
  kSkinBottom = 8,
  kSkinBottomRight = 9,
};
constexpr int32_t kSkinPieces = 10;

class SkinDialog : public ProxyObject {
 public:
  SkinDialog() = default;
  ~SkinDialog() override = default;

  // With a centre image drawn over the client area (when it has a record).
  virtual void Create(const ImageInfo* skin, const ImageInfo* centre, int32_t clientWidth, int32_t clientHeight);
  // With the client area filled in a colour (0xFF00FF: left transparent).
  virtual void CreateWithColour(const ImageInfo* skin, uint32_t clientColour, int32_t clientWidth,
                                int32_t clientHeight);
  virtual void SetCaption(const char* text);
  // Cuts the new skin; a created dialog keeps its outer size.
  virtual void SetSkin(const ImageInfo* skin);
  // Lays the pieces around a client of that size (a negative size counts
  // as 0) and composes.
  virtual void Layout(int32_t clientWidth, int32_t clientHeight);
  virtual void SetClientSize(int32_t clientWidth, int32_t clientHeight) { Layout(clientWidth, clientHeight); }
  virtual void DrawCaption();
  virtual void Compose();

  // The name other callers use for Create: frame 0 of the skin image and
  // its frame 1 as the centre.
  void CreateFrame(const ImageInfo* frame0, const ImageInfo* frame1, int32_t w, int32_t h) {
    Create(frame0, frame1, w, h);
  }
  // Replaces the content (the old one is destroyed, deferred); it is sized
  // and placed by the next Compose.
  void SetContent(SceneObject* content);
  // The client area's rectangle in the frame canvas.
  EngineRect* GetClientRect(EngineRect* out) const;
  // The content; a transparent canvas of the client's size when none.
  SceneObject* GetContent();

  const EngineRect& GetSourceRect(int32_t piece) const { return source_[piece]; }
  const EngineRect& GetDestRect(int32_t piece) const { return dest_[piece]; }
  CanvasObject* GetFrameCanvas() const { return frame_; }
  CanvasObject* GetCaptionCanvas() const { return captionCanvas_; }
  const std::string& GetCaption() const { return caption_; }

 private:
  void Build(const ImageInfo* skin, int32_t clientWidth, int32_t clientHeight);
  SceneObject* Content() const;

  std::string caption_;
  ImageInfo skin_;
  ImageInfo centre_;
  uint32_t clientColour_ = 0xFF00FF;
  CanvasObject* captionCanvas_ = nullptr;
  CanvasObject* frame_ = nullptr;
  uint32_t contentId_ = 0;
  EngineRect source_[kSkinPieces] = {};
  EngineRect dest_[kSkinPieces] = {};
};
