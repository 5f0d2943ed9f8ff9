// The pop-up text box, the diagnostic overlays and the soft shadow of the
// facade, drawn on canvases.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/paint/PaintModule.h"
#include "engine/core/util/MemoryPool.h"
#include "engine/widgets/MsgBox.h"
#include "engine/widgets/TextButton.h"
#include "engine/widgets/WidgetEvents.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {

constexpr const char kPopupFace[] = "宋体";
constexpr int32_t kPopupFontSize = 15;
constexpr int32_t kPopupFontWeight = 400;
// Depth of the text box and the details box; the note and the board use the top layer instead.
constexpr double kPopupZ = 100000.0;
// Initial background of the note, board and shadow canvases; the two message boxes set their own
// colour.
constexpr uint32_t kTransparentBack = 0xFF00FF;

// The lines of a text cut at each line feed; a final line feed opens no
// further line.
std::vector<std::string> SplitLines(const char* text) {
  // "a\n\nb" gives "a", "" and "b", "a\n" gives just "a", and an empty text gives no lines at all.
  std::vector<std::string> lines;
  std::string line;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += *p;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

int32_t MeasureLines(CanvasObject* canvas, const std::vector<std::string>& lines, int32_t w) {
  // The fixed 70 is the 10 above the text plus 60 below it for the button row. Two lines of height
  // 20 give 110.
  int32_t h = 70;
  for (const std::string& line : lines) h += canvas->GetTextHeight(line.c_str(), w);
  return h;
}

// A message box registered by the object and built; null (and nothing
// left behind) when the object is not registered or no canvas can be made.
MsgBox* NewMessageBox(GameObject* owner, int32_t w, int32_t h, const EventRecord* ok,
                      const EventRecord* cancel, int32_t seconds) {
  if (!owner->IsRegistered()) return nullptr;
  MsgBox* box = new MsgBox();
  owner->Attach(box);
  if (!box->IsRegistered()) {
    // A box that failed to register belongs to nobody and can be deleted directly; once
    // registered, as below, it has to go through DestroyObject.
    delete box;
    return nullptr;
  }
  box->Create(w, h, ok, cancel, seconds);
  if (!box->GetCanvas()) {
    owner->DestroyObject(box, false);
    return nullptr;
  }
  return box;
}

double FramesPerSecond(const GameObject* object) {
  const PaintModule* paint = object->GetPaintModule();
  return paint ? paint->GetFps() : 0.0;
}

}  // namespace

// Alpha is set to 0 before activation, so the box is not seen at full strength before the fade
// toward 1.0 starts.
void GameObject::PresentFadingIn(SceneObject* box) {
  box->MoveTo(GetViewWidth() / 2, GetViewHeight() / 2);
  box->SetAlpha(0.0);
  box->Activate();
  box->Refresh();
  StartFadeTo(box, 0.1, 1.0, 0, nullptr);
}

SceneObject* GameObject::ShowTextBox(const char* text, const EventRecord* ok,
                                     const EventRecord* cancel, int32_t seconds) {
  // The 10 by 10 size is a placeholder, since the real size is known only after the text is
  // measured. Font and margins are set before measuring because the line heights depend on them.
  MsgBox* box = NewMessageBox(this, 10, 10, ok, cancel, seconds);
  if (!box) return nullptr;
  CanvasObject* canvas = box->GetCanvas();
  canvas->SetColor(static_cast<uint32_t>(GetIntProperty(kPropPopupTextColor)), 1.0);
  canvas->SetFont(kPopupFontSize, kPopupFontWeight, kPopupFace);
  canvas->SetMargins(10, 10);

  const std::vector<std::string> lines = SplitLines(text ? text : "");
  int32_t w = 200;
  int32_t h = MeasureLines(canvas, lines, w);
  // Integer division gives 0 while the box is taller than wide, so it widens by 50 until it is at
  // least as wide as tall or reaches 500. With h 260 at w 200 it tries 250; if h is then 220, 250
  // / 220 is 1 and the loop stops. The base height of 70 keeps the divisor above zero.
  while (w / h == 0 && w < 500) {
    w += 50;
    h = MeasureLines(canvas, lines, w);
  }

  canvas->Resample(w, h);
  canvas->SetSizeClamped(w, h);
  canvas->SetBackColor(static_cast<uint32_t>(GetIntProperty(kPropPopupSecondColor)));
  canvas->Clear();
  canvas->DrawBorder(0, 2);
  // Drawn after the wider border so that it lies on top of it.
  canvas->DrawBorder(static_cast<uint32_t>(GetIntProperty(kPropPopupThirdValue)), 1);
  int32_t y = 10;
  for (const std::string& line : lines) {
    canvas->DrawWrappedText(line.c_str(), y);
    // Advances by the same wrapped height that MeasureLines added up, so the text ends 60 above
    // the bottom edge.
    y += canvas->GetTextHeight(line.c_str(), w);
  }

  const double cx = canvas->GetX(), cy = canvas->GetY();
  // MoveTo and GetY work with centres, so this row lies 20 above the bottom edge: with cy 300 and
  // h 110 the bottom is at 355 and the row at 335.
  const double by = cy + h / 2 - 20;
  SceneObject* okButton = box->GetOkButton();
  SceneObject* cancelButton = box->GetCancelButton();
  SceneObject* countdown = box->GetCountdownCanvas();
  if (okButton && !cancelButton) {
    okButton->MoveTo(cx, by);
    if (countdown) countdown->MoveTo(canvas->GetRight() - 10, by);
  } else if (okButton && cancelButton) {
    // Half of each button's width plus 10 puts the two on either side of the centre with a gap of
    // 20 between them.
    okButton->MoveTo(cx - okButton->GetWidth() / 2 - 10, by);
    cancelButton->MoveTo(cx + cancelButton->GetWidth() / 2 + 10, by);
    // Two buttons may fill the row, so the countdown sits just above the top of the OK button
    // instead of in line with it.
    if (countdown) countdown->MoveTo(canvas->GetRight() - 10, okButton->GetTop() - countdown->GetHeight() / 2);
  } else if (countdown) {
    countdown->MoveTo(cx + countdown->GetHeight() / 2, by);
  }

  box->SetZ(kPopupZ);
  PresentFadingIn(box);
  return box;
}

// The figures are drawn once, when the box is made, and do not change while it is open;
// ShowSystemNote is the variant that redraws them.
SceneObject* GameObject::ShowSystemDetails() {
  MsgBox* box = NewMessageBox(this, 300, 200, nullptr, nullptr, -1);
  if (!box) return nullptr;
  CanvasObject* canvas = box->GetCanvas();
  canvas->SetBackColor(0x8000);
  canvas->Clear();
  canvas->DrawBorder(0, 1);
  canvas->SetColor(0xFFFFFF, 1.0);
  canvas->SetFont(kPopupFontSize, kPopupFontWeight, kPopupFace);
  ObjectModule* objects = GetObjectModule();
  char line[96];
  canvas->DrawText(100, 0, "<size=20>系统详情");
  std::snprintf(line, sizeof line, "实体:%d", objects ? static_cast<int>(objects->GetObjectCount()) : 0);
  canvas->DrawText(10, 20, line);
  std::snprintf(line, sizeof line, "事件:%d", static_cast<int>(GetCore()->GetPostedCount()));
  canvas->DrawText(10, 40, line);
  std::snprintf(line, sizeof line, "内存申请:%ld Byte", static_cast<long>(MemoryPoolReservedBytes()));
  canvas->DrawText(10, 60, line);
  std::snprintf(line, sizeof line, "内存使用:%ld Byte", static_cast<long>(MemoryPoolUsedBytes()));
  canvas->DrawText(10, 80, line);
  std::snprintf(line, sizeof line, "FPS:%.1f 帧", FramesPerSecond(this));
  canvas->DrawText(10, 100, line);
  box->SetZ(kPopupZ);
  PresentFadingIn(box);
  return box;
}

// The note is looked up by name, so repeated calls share one canvas. Hiding only deactivates it,
// and a later call finds it again with its font and place.
void GameObject::ShowSystemNote(bool show) {
  CanvasObject* note = dynamic_cast<CanvasObject*>(FindByName(kSystemNoteName));
  if (!note) {
    note = dynamic_cast<CanvasObject*>(CreateCanvas(100, 100, kTransparentBack));
    if (!note) return;
    note->SetTopLayer();
    note->MoveTo(50.0, 50.0);
    note->SetName(kSystemNoteName);
    note->SetColor(0xFF, 1.0);
    note->SetFont(kPopupFontSize, kPopupFontWeight, kPopupFace);
    note->Refresh();
  }
  // Stops the redraw action of an earlier call; otherwise each further call to show the note would
  // add another one beside it.
  StopObjectActions(note->GetId());
  if (!show) {
    note->Deactivate();
    note->Refresh();
    return;
  }
  note->BringToFront();
  note->Activate();
  note->Refresh();
  // The text is drawn by the posted DrawSystemNote, not here.
  if (ActionRecord* r = NewActionRecord()) PostAction(r, note, DrawSystemNote, 1000, nullptr, nullptr, 0);
}

// Runs as a posted action without an object of its own, so the modules come from the core
// argument. Returning 0 keeps it running; 1 ends it when the target is not a canvas.
int32_t GameObject::DrawSystemNote(SceneObject* target, void*, GameCore* core, uint32_t) {
  CanvasObject* note = dynamic_cast<CanvasObject*>(target);
  if (!note) return 1;
  ObjectModule* objects = dynamic_cast<ObjectModule*>(core->GetModule(kObjectModuleId));
  PaintModule* paint = dynamic_cast<PaintModule*>(core->GetModule(kPaintModuleId));
  char line[64];
  note->Clear();
  // Repeated on each run so that objects raised in the meantime do not stay above the note.
  note->BringToFront();
  std::snprintf(line, sizeof line, "实体:%ld", objects ? static_cast<long>(objects->GetObjectCount()) : 0L);
  note->DrawText(0, 0, line);
  std::snprintf(line, sizeof line, "事件:%ld", static_cast<long>(core->GetPostedCount()));
  note->DrawText(0, 20, line);
  std::snprintf(line, sizeof line, "FPS :%0.1f", paint ? paint->GetFps() : 0.0);
  note->DrawText(0, 40, line);
  note->Refresh();
  return 0;
}

// One named board is reused by every call. With a null or empty text its size and drawing are left
// alone, and the earlier content fades in again.
SceneObject* GameObject::ShowSystemBoard(const char* text, int32_t seconds) {
  CanvasObject* board = dynamic_cast<CanvasObject*>(FindByName(kSystemBoardName));
  if (!board) {
    board = dynamic_cast<CanvasObject*>(CreateCanvas(10, 10, kTransparentBack));
    if (!board) return nullptr;
    board->SetTopLayer();
    board->SetName(kSystemBoardName);
    board->SetColor(0, 1.0);
    board->SetFont(kPopupFontSize, kPopupFontWeight, kPopupFace);
    board->SetDraggable(true);
  }
  if (text && *text) {
    FontDesc font;
    board->GetFontDesc(&font);
    // Estimates half the font size per byte, so 20 bytes at size 15 ask for 150. The cap at half
    // the view width makes longer texts wrap.
    int32_t w = static_cast<int32_t>(font.size * static_cast<int32_t>(std::string(text).size()) / 2);
    if (w > GetViewWidth() / 2) w = GetViewWidth() / 2;
    int32_t h = board->GetTextHeight(text, w);
    // Added after the height was measured at the bare text width, to make room for the margin of
    // 10 on each side.
    w += 20;
    h += 20;
    board->Resample(w, h);
    board->SetSizeClamped(w, h);
    board->SetBackColor(0x8000);
    board->SetMargins(10, 10);
    board->Clear();
    board->DrawText(0, 10, text);
    board->DrawBorder(0, 2);
    board->DrawBorder(0xFFFFFF, 1);
  }
  board->BringToFront();
  board->Activate();
  board->MoveTo(GetViewWidth() / 2, GetViewHeight() / 2);
  // Restarts the fade from nothing even when the board is already on show.
  board->SetAlpha(0.0);
  board->Refresh();
  StartFadeTo(board, 0.1, 1.0, 0, nullptr);
  // Zero or negative seconds schedule no event. The record names the board by id, not by pointer.
  if (seconds > 0) {
    const EventRecord hide = MakeEventRecord(board->GetId(), 19840376);
    StartDelay(static_cast<uint32_t>(seconds) * 1000u, &hide);
  }
  return board;
}

// Builds a black copy of the object's alpha, blurs it and links it as a child just behind the
// object. Returns null for a missing object, an image of another handle type or an empty one.
SceneObject* GameObject::CreateShadow(SceneObject* object) {
  if (!object) return nullptr;
  CImageFrameHandle* image = object->GetImage();
  if (!image || image->GetHandleType() != 0) return nullptr;
  const int32_t fw = image->GetWidth(), fh = image->GetHeight();
  if (fw <= 0 || fh <= 0) return nullptr;
  CanvasObject* canvas = dynamic_cast<CanvasObject*>(CreateCanvas(fw + 2, fh + 2, kTransparentBack));
  if (!canvas || !canvas->GetPixels()) return nullptr;
  // One extra pixel on each side gives the 3 x 3 blur room to spread past the edge of the image.
  const int32_t gw = fw + 2, gh = fh + 2;
  std::vector<uint32_t> grid(size_t(gw) * size_t(gh), 0);
  for (int32_t y = 0; y < fh; ++y) {
    for (int32_t x = 0; x < fw; ++x) {
      const uint32_t a = image->GetPixelAlpha(x, y);
      // Shifted by one row and one column for that rim: with fw 3 the grid is 5 wide, and pixel
      // (0, 0) lands at index 6. The colour bytes stay 0, so only the alpha byte carries the
      // shape.
      if (a) grid[size_t(y + 1) * size_t(gw) + size_t(x + 1)] = (a & 0xFFu) << 24;
    }
  }
  BlurShadowMask(grid.data(), gw, gh);
  // The grid must have exactly the canvas's size, gw by gh, for this copy to fit. The pixels are
  // written behind the image's back, hence MarkChanged after it.
  std::copy(grid.begin(), grid.end(), canvas->GetPixels());
  canvas->GetImage()->MarkChanged();
  // The centre of the image plus 2 in both directions, which lets the shadow show at the right and
  // lower edges.
  canvas->MoveTo(object->GetLeft() + fw / 2 + 2, object->GetTop() + fh / 2 + 2);
  // The tiny step keeps the shadow behind its object with hardly any room for another object in
  // between.
  canvas->SetZ(object->GetZ() - 0.0000001);
  if (object->IsActive()) canvas->Activate();
  object->AddChild(canvas, kWidgetBodyFlags);
  canvas->Refresh();
  return canvas;
}

#pragma pop_macro("DrawText")
