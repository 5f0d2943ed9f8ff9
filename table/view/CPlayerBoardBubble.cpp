// The chat bubble of a player board: a phrase beside the board for five
// seconds, with the chat's face codes drawn as animated faces in 48-pixel
// cells on one 48-pixel line.
#include <cmath>
#include <cstring>

#include "engine/core/object/TimedActionSteps.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/imaging/GlyphRenderer.h"
#include "table/view/ChatTables.h"
#include "table/view/CPlayerBoard.h"

namespace {

constexpr uint32_t kBubbleTextColour = 0x1CFFB;
constexpr uint32_t kFaceFlags = 0x1900A2;
// A face code: "#" and a two-character name.
constexpr size_t kFaceCodeBytes = 5;
// The work buffer of the rich layout: 127 bytes and the terminator.
constexpr size_t kBubbleBufferBytes = 128;
constexpr int32_t kLineRight = 160;
constexpr int32_t kFaceCell = 48;
// A pen at the start line y 34 puts a face's centre at 34 + 14 - 24 = 24, so the first line of
// faces covers 0 to 48 of the text canvas and each wrap moves a whole cell down.
constexpr int32_t kLineHeight = 48;
constexpr int32_t kPenStartY = 34;

bool StartsWide(unsigned char c) { return c >= 0x80; }

// The longest start of text of at most limit bytes that ends on a whole
// character.
size_t CutAtCharacter(const std::string& text, size_t limit) {
  // With a limit of 127 and 126 bytes taken, a double-byte character would reach 128, so the cut
  // falls at 126. A lone lead byte at the very end is cut off as well.
  size_t i = 0;
  while (i < text.size()) {
    const size_t n = StartsWide(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + n > limit || i + n > text.size()) break;
    i += n;
  }
  return i;
}

}  // namespace

bool CPlayerBoard::ContainsFaceCode(const char* text) {
  if (text == nullptr || std::strchr(text, '#') == nullptr) return false;
  return FindChatFaceCode(text) >= 0;
}

int32_t CPlayerBoard::NextBubbleToken(std::string& buffer, std::string& token) {
  token.clear();
  if (buffer.empty()) return -1;
  // Only the five front bytes are looked up, so a code further back cannot match here. A "#" that
  // starts no known code falls through and is taken as text.
  if (buffer[0] == '#' && buffer.size() >= kFaceCodeBytes &&
      ContainsFaceCode(buffer.substr(0, kFaceCodeBytes).c_str())) {
    token = buffer.substr(0, kFaceCodeBytes);
    buffer.erase(0, kFaceCodeBytes);
    return 1;
  }
  size_t i = 0;
  // The i == 0 case lets a plain "#" at the front be consumed; without it the token would be
  // empty, the buffer would never shrink and the caller would loop for ever. "hi#x" gives "hi",
  // then "#x".
  while (i < buffer.size() && (i == 0 || buffer[i] != '#')) {
    if (!StartsWide(static_cast<unsigned char>(buffer[i]))) {
      ++i;
      continue;
    }
    // "#" is 0x23, below the range of GBK second bytes, so it is left in the buffer where it may
    // start a face code. With the lead byte at the front the token is empty, but the buffer still
    // gets shorter.
    if (i + 1 >= buffer.size() || buffer[i + 1] == '#') {
      // A lead byte without its second byte ends the token and is dropped.
      token = buffer.substr(0, i);
      buffer.erase(0, i + 1);
      return 0;
    }
    i += 2;
  }
  token = buffer.substr(0, i);
  buffer.erase(0, i);
  return 0;
}

void CPlayerBoard::ClearBubbleFaces() {
  // The faces leave the text canvas before they are destroyed, so that the canvas is not left with
  // children that are gone.
  if (bubbleText_ != nullptr) bubbleText_->RemoveAllChildren();
  for (PictureObject* face : bubbleFaces_) DestroyObject(face, true);
  bubbleFaces_.clear();
}

void CPlayerBoard::ShowChatBubble(std::string text) {
  if (bubble_ == nullptr || bubbleText_ == nullptr) return;
  const EngineRect a = Area();
  // A low area returns before anything is touched, so the old phrase and its timer are not
  // disturbed here.
  if (a.bottom - a.top < kBubbleMinAreaHeight) return;
  bubble_->Deactivate();
  bubble_->Refresh();
  ClearBubbleFaces();
  // Without the stop, a phrase shown at 0 s would still send its time-up at 5 s and cut short one
  // shown at 3 s after only two seconds.
  if (bubbleTimer_ != 0) StopAction(bubbleTimer_);
  bubbleTimer_ = 0;
  bubble_->Clear();
  ImageInfo shape;
  GetResource(&shape, "chat", position_ == 1 ? 3 : (position_ == 2 ? 4 : 0));
  // The shape is centred: a 160-pixel picture on a 200-pixel canvas starts at 20.
  bubble_->DrawImage(&shape, static_cast<int32_t>((bubble_->GetPixelWidth() - shape.width) / 2),
                     static_cast<int32_t>((bubble_->GetPixelHeight() - shape.height) / 2), -1, -1,
                     0.0, 1.0);
  bubbleText_->Clear();
  bubbleText_->SetColor(kBubbleTextColour, 1.0);
  bubbleText_->SetFont(15, 400, "宋体");
  // Text without a face goes out in one call; the rich path sets each character itself, because it
  // has to know where the next face belongs.
  if (ContainsFaceCode(text.c_str())) DrawRichBubbleText(text.c_str());
  else bubbleText_->DrawText(0, 0, text.c_str());
  bubbleText_->Refresh();
  LayoutChatBubble();
  bubble_->Activate();
  bubble_->Refresh();
  const EventRecord timeUp = MakeEventRecord(GetId(), kEvBubbleTimeUp);
  bubbleTimer_ = StartDelay(kBubbleMs, &timeUp);
}

void CPlayerBoard::LayoutChatBubble() {
  if (bubble_ == nullptr) return;
  const EngineRect a = Area();
  const int32_t W = a.right - a.left;
  const int32_t H = a.bottom - a.top;
  if (H < kBubbleMinAreaHeight) {
    bubble_->Deactivate();
    bubble_->Refresh();
    return;
  }
  ImageInfo plate;
  GetResource(&plate, "PlayerBoardSmall", 0);
  // The plate's height serves as its thickness towards the middle for the side seats too, since
  // their boards are turned.
  const double ph = plate.height;
  const double bw = bubble_->GetWidth();
  const double bh = bubble_->GetHeight();
  double x = 0, y = 0;
  switch (position_) {
    // In a 1024 by 768 area at 0,0 with a plate 100 high and a bubble 80 high, this gives 262 and
    // 768 - 100 - 40 - 150 = 478.
    case 0: x = a.left + W / 2 - 250; y = std::trunc(a.top + H - ph - bh / 2 - 150); break;
    case 1: x = std::trunc(a.left + ph + bw / 2 + 130); y = a.top + H / 2 - 100; break;
    case 2: x = a.left + W / 2 - 200; y = std::trunc(a.top + ph + bh / 2 + 28); break;
    case 3: x = std::trunc(a.left + W - ph - bw / 2 - 130); y = a.top + H / 2 - 95; break;
    default: return;
  }
  bubble_->MoveTo(x, y);
  bubble_->Refresh();
}

void CPlayerBoard::DrawRichBubbleText(const char* text) {
  bubbleText_->SetSpacing(0, 0);
  std::string buffer(text);
  // Cut at a character boundary, never inside a double-byte character.
  buffer.resize(CutAtCharacter(buffer, kBubbleBufferBytes - 1));
  FontDesc font;
  bubbleText_->GetFontDesc(&font);
  GlyphRenderer measure;
  measure.SetFont(font);
  int32_t wide = 0, narrow = 0, h = 0;
  // One sample of each kind stands for all: every double-byte character advances by the width of
  // "我", every single-byte one by that of "w".
  measure.MeasureText(0, 0, "我", &wide, &h);
  measure.MeasureText(0, 0, "w", &narrow, &h);
  int32_t x = 0;
  int32_t y = kPenStartY;
  std::string token;
  for (;;) {
    const int32_t kind = NextBubbleToken(buffer, token);
    if (kind < 0) break;
    // The "#" is replaced by "kjf" to form the picture name. A face that cannot be placed takes no
    // cell, and the layout goes on with the next token.
    if (kind == 1) PlaceBubbleFace("kjf" + token.substr(1), x, y);
    else DrawBubbleTextRun(token, x, y, wide, narrow, true);
  }
}

void CPlayerBoard::DrawBubbleTextRun(const std::string& token, int32_t& x, int32_t& y,
                                     int32_t wide, int32_t narrow, bool tall) {
  for (size_t i = 0; i < token.size();) {
    const size_t n = StartsWide(static_cast<unsigned char>(token[i])) && i + 1 < token.size() ? 2 : 1;
    const int32_t width = n == 2 ? wide : narrow;
    // A character ending exactly at 160 stays on the line. With a width of 15, ten characters
    // reach 150 and the eleventh starts the next line at x 0.
    if (x + width > kLineRight) {
      x = 0;
      y += tall ? kLineHeight : 14;
    }
    bubbleText_->DrawText(x, y, token.substr(i, n).c_str());
    x += width;
    i += n;
  }
}

bool CPlayerBoard::PlaceBubbleFace(const std::string& name, int32_t& x, int32_t& y) {
  ImageInfo image;
  GetResource(&image, name.c_str(), 0);
  if (image.record == nullptr) return false;
  // Three faces fit on a line, ending at 144; a fourth would reach 192 and wraps. An unknown
  // picture has returned before this, so it cannot move the pen.
  if (x + kFaceCell > kLineRight) {
    x = 0;
    y += kLineHeight;
  }
  const double cx = std::trunc(bubbleText_->GetLeft() + x + kFaceCell / 2);
  const double cy = std::trunc(bubbleText_->GetTop() + y + 14 - kFaceCell / 2);
  // Faces below the text canvas are left out.
  if (cy + kFaceCell / 2 >= bubbleText_->GetBottom()) return false;
  PictureObject* face = dynamic_cast<PictureObject*>(CreatePicture(&image));
  if (face == nullptr) return false;
  face->SetZ(bubbleText_->GetZAbove());
  face->MoveTo(cx, cy);
  bubbleText_->AddChild(face, kFaceFlags);
  StartFrameAnimation(face, kFrameAnimCycles, 0xFFFFFFFFu, 0, MinActionSteps(), nullptr);
  face->Activate();
  face->Refresh();
  // The list is what ClearBubbleFaces destroys, so a face missing from it would outlive its
  // phrase.
  bubbleFaces_.push_back(face);
  x += kFaceCell;
  return true;
}
