/*
 * Draws a dialog frame for a given client size from one skin picture, cut into pieces around its
 * transparent hole. SetSkin finds the hole and fills the source rects, Layout turns a client size
 * into destination rects, and Compose resizes the canvases and draws each piece from one set to
 * the other. That order matters, as each step reads what the one before it stored. Source rects
 * use the picture's coordinates and destination rects the frame's; both exclude their right and
 * bottom edges. The content is held by id and refitted to the centre rect on each Compose.
 */
#include "engine/widgets/SkinDialog.h"

#include <algorithm>

#include "engine/core/picture/CanvasObject.h"
#include "engine/imaging/ImageFrameHandle.h"
#include "engine/widgets/WidgetEvents.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr int32_t kCaptionFontSize = 14;
constexpr int32_t kCaptionX = 7;
constexpr int32_t kCaptionY = 5;

int32_t Width(const EngineRect& r) { return r.right - r.left; }
int32_t Height(const EngineRect& r) { return r.bottom - r.top; }
EngineRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
  EngineRect e;
  e.left = l;
  e.top = t;
  e.right = r;
  e.bottom = b;
  return e;
}
}  // namespace

void SkinDialog::Create(const ImageInfo* skin, const ImageInfo* centre, int32_t clientWidth, int32_t clientHeight) {
  // A null centre leaves centre_ as it is; while that has no record, Compose fills the client with
  // clientColour_.
  if (centre) centre_ = *centre;
  Build(skin, clientWidth, clientHeight);
}

void SkinDialog::CreateWithColour(const ImageInfo* skin, uint32_t clientColour, int32_t clientWidth,
                                  int32_t clientHeight) {
  clientColour_ = clientColour;
  Build(skin, clientWidth, clientHeight);
}

// The skin is cut before the canvases are made because the caption canvas takes its size from
// source_. On a first build the Compose inside Layout returns at once, having no frame, so it is
// called again when both canvases exist.
void SkinDialog::Build(const ImageInfo* skin, int32_t clientWidth, int32_t clientHeight) {
  SetSkin(skin);
  Layout(clientWidth, clientHeight);
  // The 100 x 100 is only a start; Compose gives the frame its real size.
  frame_ = dynamic_cast<CanvasObject*>(CreateCanvas(100, 100, kWidgetTransparent));
  // A canvas of 0 x 0 has no pixels and resampling never gives it any, so
  // the caption starts at the top piece's size, at least 1 x 1.
  captionCanvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(std::max(1, Width(source_[kSkinTop])),
                                                            std::max(1, Height(source_[kSkinTop])),
                                                            kWidgetTransparent));
  if (!frame_ || !captionCanvas_) return;
  frame_->SetTopLayer();
  captionCanvas_->SetTopLayer();
  Compose();
  captionCanvas_->SetZ(frame_->GetZ() + 0.01);
  frame_->AddChild(captionCanvas_, kWidgetBodyFlags);
  SetBody(frame_, kWidgetBodyFlags);
}

// Example: a 100 x 80 skin at offset 0, 0 with a 20 pixel top and 10 pixel sides and bottom. The
// probe goes down column 50, meets the first clear pixel at row 20 and grows the hole to 10, 20,
// 90, 70, so the top left piece is 10 x 20.
void SkinDialog::SetSkin(const ImageInfo* skin) {
  if (!skin) return;
  skin_ = *skin;
  const int32_t X = skin_.offsetX, Y = skin_.offsetY, W = skin_.width, H = skin_.height;
  CImageFrameHandle handle;
  handle.SetAttributes(skin_);
  // The alpha of the image pixel (x, y), in the image's coordinates.
  const auto a = [&](int32_t x, int32_t y) { return handle.GetPixelAlpha(x - X, y - Y); };
  // Clear margins above and below the picture are skipped first, or the search for the hole would
  // stop in the margin.
  const int32_t cx = X + W / 2;
  int32_t top = Y, bottom = Y + H;
  while (top < bottom && a(cx, top) == 0) ++top;
  while (top < bottom - 1 && a(cx, bottom - 1) == 0) --bottom;
  int32_t cy = top;
  while (cy < bottom && a(cx, cy) != 0) ++cy;
  // The middle column has no gap, so the skin is cut from its middle row instead.
  if (cy >= bottom) cy = Y + H / 2;
  // Starts empty and grows while the next pixel is fully transparent. Only row cy and column cx
  // are tested, so the hole is taken to be a rectangle.
  EngineRect c = Rect(cx, cy, cx, cy);
  while (c.left - 1 >= X && a(c.left - 1, cy) == 0) --c.left;
  while (c.right < X + W && a(c.right, cy) == 0) ++c.right;
  while (c.top - 1 >= Y && a(cx, c.top - 1) == 0) --c.top;
  while (c.bottom < Y + H && a(cx, c.bottom) == 0) ++c.bottom;
  const EngineRect w = Rect(X, Y, X + W, Y + H);
  source_[kSkinWhole] = w;
  source_[kSkinCentre] = c;
  source_[kSkinTopLeft] = Rect(w.left, w.top, c.left, c.top);
  source_[kSkinTop] = Rect(c.left, w.top, c.right, c.top);
  source_[kSkinTopRight] = Rect(c.right, w.top, w.right, c.top);
  source_[kSkinLeft] = Rect(w.left, c.top, c.left, c.bottom);
  source_[kSkinRight] = Rect(c.right, c.top, w.right, c.bottom);
  source_[kSkinBottomLeft] = Rect(w.left, c.bottom, c.left, w.bottom);
  source_[kSkinBottom] = Rect(c.left, c.bottom, c.right, w.bottom);
  source_[kSkinBottomRight] = Rect(c.right, c.bottom, w.right, w.bottom);
  // A later change of skin keeps the outer size and lets the client take up the difference: a
  // frame 320 wide with new side pieces of 15 gets a client 290 wide.
  if (frame_) {
    Layout(static_cast<int32_t>(frame_->GetWidth()) - Width(source_[kSkinTopLeft]) - Width(source_[kSkinTopRight]),
           static_cast<int32_t>(frame_->GetHeight()) - Height(source_[kSkinTopLeft]) -
               Height(source_[kSkinBottomLeft]));
  }
}

void SkinDialog::Layout(int32_t cw, int32_t ch) {
  // New corners larger than the frame would give a negative client.
  cw = std::max(0, cw);
  ch = std::max(0, ch);
  // These four sizes are enough, because all pieces are cut along the same lines: the left ones
  // share a width and the top ones a height. With sides of 10, a top of 20 and a bottom of 10, a
  // 300 x 200 client gives a 320 x 230 frame and a centre of 10, 20, 310, 220.
  const int32_t tlw = Width(source_[kSkinTopLeft]), tlh = Height(source_[kSkinTopLeft]);
  const int32_t trw = Width(source_[kSkinTopRight]), blh = Height(source_[kSkinBottomLeft]);
  const int32_t W = cw + tlw + trw, H = ch + tlh + blh;
  dest_[kSkinWhole] = Rect(0, 0, W, H);
  dest_[kSkinTopLeft] = Rect(0, 0, tlw, tlh);
  dest_[kSkinTopRight] = Rect(W - trw, 0, W, tlh);
  dest_[kSkinTop] = Rect(tlw, 0, W - trw, tlh);
  dest_[kSkinBottomLeft] = Rect(0, H - blh, tlw, H);
  dest_[kSkinLeft] = Rect(0, tlh, tlw, H - blh);
  dest_[kSkinCentre] = Rect(tlw, tlh, W - trw, H - blh);
  dest_[kSkinRight] = Rect(W - trw, tlh, W, H - blh);
  dest_[kSkinBottom] = Rect(tlw, H - blh, W - trw, H);
  dest_[kSkinBottomRight] = Rect(W - trw, H - blh, W, H);
  Compose();
}

// Looks the object up on each use instead of keeping a pointer; callers must handle null.
SceneObject* SkinDialog::Content() const { return contentId_ ? FindById(contentId_) : nullptr; }

void SkinDialog::Compose() {
  if (!frame_ || !captionCanvas_) return;
  const int32_t W = Width(dest_[kSkinWhole]), H = Height(dest_[kSkinWhole]);
  frame_->Resample(W, H);
  frame_->SetSizeClamped(W, H);
  const EngineRect& top = dest_[kSkinTop];
  captionCanvas_->Resample(Width(top), Height(top));
  captionCanvas_->SetSizeClamped(Width(top), Height(top));
  // Read after the resize, which can shift the frame's edges.
  const double left = frame_->GetLeft(), upper = frame_->GetTop();
  const EngineRect& client = dest_[kSkinCentre];
  if (SceneObject* content = Content()) {
    if (CanvasObject* c = dynamic_cast<CanvasObject*>(content)) c->Resample(Width(client), Height(client));
    content->SetSizeClamped(Width(client), Height(client));
    // MoveTo takes a centre in scene coordinates, hence the frame's corner plus half the client.
    // Dividing by 2.0 keeps the half pixel of an odd size: 301 gives 150.5.
    content->MoveTo(left + client.left + Width(client) / 2.0, upper + client.top + Height(client) / 2.0);
  }
  // The caption canvas was just resampled, so the text is drawn anew.
  DrawCaption();
  captionCanvas_->MoveTo(left + (top.left + top.right) / 2.0, upper + (top.top + top.bottom) / 2.0);

  frame_->Clear();
  for (int32_t i = kSkinTopLeft; i <= kSkinBottomRight; ++i) {
    if (i == kSkinCentre) continue;
    const EngineRect& s = source_[i];
    const EngineRect& d = dest_[i];
    // A piece without pixels draws nothing (a width of 0 would mean the
    // whole canvas).
    if (Width(s) <= 0 || Height(s) <= 0 || Width(d) <= 0 || Height(d) <= 0) continue;
    // A copy of the skin's record narrowed to one piece; s already includes the skin's own offset.
    ImageInfo piece = skin_;
    piece.offsetX = s.left;
    piece.offsetY = s.top;
    piece.width = Width(s);
    piece.height = Height(s);
    frame_->DrawImage(&piece, d.left, d.top, Width(d), Height(d), 0.0, 1.0);
  }
  if (!centre_.record) {
    FontDesc saved;
    frame_->GetFontDesc(&saved);
    frame_->SetColor(clientColour_, 1.0);
    // The rect excludes its right and bottom edges, so the last pixel is one less: a client from
    // 10 to 310 is filled up to 309.
    frame_->DrawRect(client.left, client.top, client.right - 1, client.bottom - 1, true);
    frame_->SetFontDesc(&saved);
  } else if (Width(client) > 0 && Height(client) > 0) {
    frame_->DrawImage(&centre_, client.left, client.top, Width(client), Height(client), 0.0, 1.0);
  }
  frame_->Refresh();
}

// Null counts as an empty text. A caption set before the canvases exist is kept and drawn by the
// first full Compose.
void SkinDialog::SetCaption(const char* text) {
  caption_ = text ? text : "";
  DrawCaption();
}

void SkinDialog::DrawCaption() {
  if (!captionCanvas_) return;
  captionCanvas_->Clear();
  captionCanvas_->SetFont(kCaptionFontSize, 400, kWidgetFace);
  // The macro undefined at the top would otherwise replace this method's name.
  captionCanvas_->DrawText(kCaptionX, kCaptionY, caption_.c_str());
  captionCanvas_->Refresh();
}

// The dialog owns its content: a different object, or null, destroys the old one, while passing
// the current one again keeps it. The new content keeps its own size and place until the next
// Compose.
void SkinDialog::SetContent(SceneObject* content) {
  if (SceneObject* old = Content()) {
    if (old != content) DestroyObject(old, true);
  }
  contentId_ = 0;
  if (!content || !frame_) return;
  content->SetZ(frame_->GetZ() + 0.01);
  if (IsActive()) content->Activate();
  content->Refresh();
  frame_->AddChild(content, kWidgetBodyFlags);
  contentId_ = content->GetId();
}

// The rect is relative to the frame's top left corner, not to the scene. A null out is returned as
// null.
EngineRect* SkinDialog::GetClientRect(EngineRect* out) const {
  if (out) *out = dest_[kSkinCentre];
  return out;
}

// Makes a transparent canvas of the client's size on first use, so a caller can draw without
// supplying content. Returns null before the frame exists or if the canvas cannot be made.
SceneObject* SkinDialog::GetContent() {
  if (SceneObject* content = Content()) return content;
  if (!frame_) return nullptr;
  const EngineRect& client = dest_[kSkinCentre];
  const int32_t w = Width(client), h = Height(client);
  CanvasObject* c = dynamic_cast<CanvasObject*>(CreateCanvas(w, h, kWidgetTransparent));
  if (!c) return nullptr;
  c->SetTopLayer();
  c->MoveTo(frame_->GetLeft() + client.left + w / 2.0, frame_->GetTop() + client.top + h / 2.0);
  c->SetZ(frame_->GetZ() + 0.01);
  if (IsActive()) c->Activate();
  c->Refresh();
  frame_->AddChild(c, kWidgetBodyFlags);
  // From here on Compose resizes this canvas with the client, and SetContent destroys it when
  // other content replaces it.
  contentId_ = c->GetId();
  return c;
}

#pragma pop_macro("DrawText")
