/*
 * Shows faces in a paged grid, previews the one under the pointer and reports a picked one to the
 * panel. Create builds the grid, highlight and page buttons and has to run first, because the
 * drawing and layout methods do nothing without a grid. The grid's pointer events are routed to
 * HandleEvent, which converts their positions to picker coordinates for Hover and Pick. FaceAt
 * finds a face with the same page, row and column arithmetic that DrawPage paints with, so the two
 * must change together. Adding a face repaints nothing; DrawPage must follow.
 */
#include "table/frame/FacePicker.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/input/InputModule.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/ImageButton.h"

#undef DrawText

namespace {
constexpr uint32_t kHighlightFlags = 0x3C0AB;
constexpr uint32_t kButtonFlags = 0x1BC0AB;
constexpr uint32_t kBodyFlags = 0x1BC0EB;
constexpr uint32_t kPreviewFrameFlags = 0x13C0AB;
constexpr int32_t kPreviewFrameSize = 64;
constexpr int32_t kPreviewSize = 48;
// The face button shows whether the picker is open.
constexpr char kFaceButton[] = "系统栏表情按钮";
}  // namespace

// Splits the text at each "|" and every item at its first "=". "ab=3|x|cd=4" gives two entries, ab
// with code "#ab" and number 3, and cd with "#cd" and 4; x has no "=" and is skipped. A value that
// does not start with a number becomes 0.
std::vector<FaceEntry> ParseFaceIndex(const std::string& text) {
  std::vector<FaceEntry> faces;
  size_t start = 0;
  // After a trailing "|" start equals the size. That is still a valid position for substr, gives
  // an empty item that is skipped, and the loop then ends through last.
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    const bool last = bar == std::string::npos;
    if (last) bar = text.size();
    const std::string item = text.substr(start, bar - start);
    const size_t eq = item.find('=');
    if (eq != std::string::npos) {
      FaceEntry face;
      face.name = item.substr(0, eq);
      face.code = "#" + face.name;
      face.number = std::atoi(item.c_str() + eq + 1);
      faces.push_back(face);
    }
    if (last) break;
    start = bar + 1;
  }
  return faces;
}

void CFacePicker::Create(int32_t columns, int32_t rows, int32_t pictureSize, int32_t margin) {
  if (columns <= 0 || rows <= 0) return;
  // The pitch of a cell: picture size 32 with margin 4 gives 40, so 10 columns by 5 rows make a
  // canvas of 400 by 200.
  const int32_t p = pictureSize + 2 * margin;
  grid_ = dynamic_cast<CanvasObject*>(CreateCanvas(p * columns, p * rows, 0xFFFFFF));
  if (grid_ == nullptr) return;
  highlight_ = dynamic_cast<CanvasObject*>(CreateCanvas(p, p, 0xFF00FF));
  if (highlight_ != nullptr) {
    highlight_->DrawBorder(0xFF0000, 1);
    // The children are ordered by their offset from the grid's depth: highlight 0.001 here and 0.1
    // once shown, page buttons 0.2, preview frame 0.25, preview picture 0.3.
    highlight_->SetZ(grid_->GetZ() + 0.001);
    grid_->AddChild(highlight_, kHighlightFlags);
    highlight_->Deactivate();
  }
  const char* pictures[2] = {"kjf向前翻页", "kjf向后翻页"};
  const uint32_t codes[2] = {kFacePreviousPage, kFaceNextPage};
  ImageButton** buttons[2] = {&previous_, &next_};
  for (int i = 0; i < 2; ++i) {
    auto* button = new ImageButton();
    Attach(button);
    ImageInfo image;
    GetResource(&image, pictures[i], 0);
    // The click carries the picker's id and a page code, which HandleEvent answers by turning the
    // page.
    EventRecord click = MakeEventRecord(GetId(), codes[i]);
    button->Create(&image, &click, 0, 4);
    button->SetZ(grid_->GetZ() + 0.2);
    button->ClearFlags(4);
    grid_->AddChild(button, kButtonFlags);
    *buttons[i] = button;
  }
  // The grid takes the pointer and hands it to the picker.
  grid_->AddFlags(kSceneInteractive);
  SetBody(grid_, kBodyFlags);
  for (uint32_t code : {kEventPointerMove, kEventPointerEnter, kEventPointerLeave, kEventLeftDown, kEventRightDown}) {
    // The code is passed on unchanged, so HandleEvent can switch on the original event.
    grid_->SubscribeRoute(code, GetId(), code, 0, 0);
  }
  // A pop-up over the table view: above every ordinary layer, for the
  // pointer too.
  SetTopLayer();
  // Set before CountPages and PlacePageButtons, which depend on the layout. Faces are not painted
  // here; that takes DrawPage or SetGrid.
  columns_ = columns;
  rows_ = rows;
  pictureSize_ = pictureSize;
  margin_ = margin;
  CountPages();
  PlacePageButtons();
}

void CFacePicker::AddFace(const char* name, const char* code, int32_t number) {
  FaceEntry face;
  // Null is replaced because a std::string cannot be assigned from a null pointer.
  face.name = name != nullptr ? name : "";
  face.code = code != nullptr ? code : "";
  face.number = number;
  faces_.push_back(face);
}

void CFacePicker::CountPages() {
  const int32_t size = PageSize();
  // Guards the division below against an empty grid.
  if (size <= 0) {
    pageCount_ = 0;
    return;
  }
  const size_t n = faces_.size();
  // Rounds up: 45 faces at 20 to a page give (45 + 19) / 20 = 3 pages.
  pageCount_ = static_cast<int32_t>((n + size_t(size) - 1) / size_t(size));
  // Keeps page_ on an existing page when the count has shrunk, and at 0 when there are no faces.
  page_ = std::clamp(page_, 0, std::max(0, pageCount_ - 1));
}

void CFacePicker::DrawPage() {
  if (grid_ == nullptr) return;
  const int32_t p = Pitch();
  const int32_t w = grid_->GetPixelWidth(), h = grid_->GetPixelHeight();
  grid_->Clear();
  grid_->SetColor(0xE1E1E1, 1.0);
  // Lines start at 1 because the outer edge is drawn by DrawBorder, which comes last so that it
  // lies over lines and pictures.
  for (int32_t i = 1; i < columns_; ++i) grid_->DrawLine(p * i, 0, p * i, h);
  for (int32_t j = 1; j < rows_; ++j) grid_->DrawLine(0, p * j, w, p * j);
  // Must precede the loop: faces may have been added since the last count, and page_ may be
  // clamped, which changes the indexes below.
  CountPages();
  for (int32_t r = 0; r < rows_; ++r) {
    for (int32_t c = 0; c < columns_; ++c) {
      // On page 2 with 20 faces to a page and 5 columns, row 1, column 3 holds face 40 + 8 = 48.
      const size_t f = size_t(page_) * size_t(PageSize()) + size_t(r * columns_ + c);
      if (f >= faces_.size()) continue;
      ImageInfo image;
      // The grid uses the "kjfs" picture of a face; ShowPreview uses the one named "kjf".
      GetResource(&image, ("kjfs" + faces_[f].name).c_str(), 0);
      if (image.record == nullptr) continue;  // an empty cell
      grid_->DrawImage(&image, c * p + margin_, r * p + margin_, pictureSize_, pictureSize_, 0.0, 1.0);
    }
  }
  grid_->DrawBorder(0, 1);
  grid_->Refresh();
  PlacePageButtons();
}

void CFacePicker::PlacePageButtons() {
  if (previous_ == nullptr || next_ == nullptr || grid_ == nullptr) return;
  // With a single page or none there is nothing to turn, so both buttons are hidden.
  if (pageCount_ <= 1) {
    previous_->Deactivate();
    next_->Deactivate();
    previous_->Refresh();
    next_->Refresh();
    return;
  }
  // Below the grid, one at each corner.
  const double y = grid_->GetBottom() + previous_->GetHeight() / 2 + 2;
  previous_->MoveTo(grid_->GetLeft() + previous_->GetWidth() / 2 + 2, y);
  next_->MoveTo(grid_->GetRight() - next_->GetWidth() / 2 - 2, y);
  previous_->SetEnabled(page_ > 0);
  next_->SetEnabled(page_ < pageCount_ - 1);
  previous_->Activate();
  next_->Activate();
  previous_->Refresh();
  next_->Refresh();
}

void CFacePicker::SetGrid(int32_t columns, int32_t rows) {
  if (grid_ == nullptr) return;
  const int32_t p = Pitch();
  // The canvas is kept at least 1 by 1 pixel even when the grid is being emptied.
  const int32_t w = std::max(1, p * columns), h = std::max(1, p * rows);
  grid_->Resample(w, h);
  grid_->SetSizeClamped(w, h);
  Refresh();
  columns_ = columns;
  rows_ = rows;
  // The zero counts are already stored, so FaceAt finds no cell either.
  if (columns <= 0 || rows <= 0) {
    pageCount_ = 0;
    Deactivate();
    Refresh();
    return;
  }
  // A different page size puts other faces on each page, so the old page number has no meaning.
  page_ = 0;
  CountPages();
  DrawPage();
}

int32_t CFacePicker::FaceAt(int32_t x, int32_t y) const {
  const int32_t p = Pitch();
  // Negative positions are refused before dividing, since integer division rounds toward zero: -5
  // / 40 is 0 and would hit the first column.
  if (p <= 0 || x < 0 || y < 0) return -1;
  const int32_t c = x / p, r = y / p;
  if (c >= columns_ || r >= rows_) return -1;
  const size_t f = size_t(page_) * size_t(PageSize()) + size_t(r * columns_ + c);
  return f < faces_.size() ? static_cast<int32_t>(f) : -1;
}

void CFacePicker::Hover(int32_t x, int32_t y) {
  const int32_t p = Pitch();
  if (p <= 0 || grid_ == nullptr) return;
  const int32_t f = FaceAt(x, y);
  // Acts only when the face changes, so moving within one cell does not restart the preview's
  // animation.
  if (f == hovered_) return;
  hovered_ = f;
  if (f >= 0) {
    ShowPreview(f, x / p, y / p);
    return;
  }
  if (highlight_ != nullptr) {
    highlight_->Deactivate();
    highlight_->Refresh();
  }
  if (preview_ != nullptr) StopObjectActions(preview_->GetId());
  if (previewFrame_ != nullptr) {
    previewFrame_->Deactivate();
    previewFrame_->Refresh();
  }
}

// face must be a valid index, as it is used unchecked; Hover calls this only when FaceAt found a
// face. The frame and its picture are created on first use and afterwards only given a new image.
void CFacePicker::ShowPreview(int32_t face, int32_t column, int32_t row) {
  const int32_t p = Pitch();
  const double left = GetLeft(), top = GetTop(), right = GetRight(), bottom = GetBottom();
  if (highlight_ != nullptr) {
    highlight_->MoveTo(left + column * p + p / 2, top + row * p + p / 2);
    highlight_->SetZ(grid_->GetZ() + 0.1);
    highlight_->Activate();
    highlight_->Refresh();
  }
  const FaceEntry& entry = faces_[size_t(face)];
  ImageInfo image;
  GetResource(&image, ("kjf" + entry.name).c_str(), 0);
  if (previewFrame_ == nullptr) {
    previewFrame_ = dynamic_cast<CanvasObject*>(CreateCanvas(kPreviewFrameSize, kPreviewFrameSize, 0xFFFFFF));
    if (previewFrame_ == nullptr) return;
    previewFrame_->SetZ(grid_->GetZ() + 0.25);
    grid_->AddChild(previewFrame_, kPreviewFrameFlags);
    preview_ = dynamic_cast<PictureObject*>(CreatePicture(&image));
    if (preview_ != nullptr) {
      preview_->SetZ(grid_->GetZ() + 0.3);
      previewFrame_->AddChild(preview_, kBodyFlags);
    }
    previewFrame_->SetTopLayer();
  } else if (preview_ != nullptr) {
    preview_->SetImage(&image, true);
  }
  if (preview_ != nullptr) preview_->SetSizeClamped(kPreviewSize, kPreviewSize);
  previewFrame_->Clear();
  previewFrame_->SetFont(12, 400, "宋体");
  previewFrame_->SetColor(0xFF0000, 1.0);
  previewFrame_->DrawText(2, 2, entry.code.c_str());
  previewFrame_->DrawBorder(0, 1);
  // One pitch in from a corner the hovered face is not in.
  double x = left + p, y = top + p;
  // With three or more columns, columns 0 to 2 send the preview to the right side and later ones
  // leave it at the left. A narrower grid moves it vertically instead: rows 0 and 1 send it to the
  // bottom.
  if (columns_ >= 3) {
    if (column < 3) x = right - p;
  } else if (row < 2) {
    y = bottom - p;
  }
  previewFrame_->MoveTo(x, y);
  if (preview_ != nullptr) preview_->MoveTo(x, y);
  previewFrame_->Activate();
  previewFrame_->Refresh();
  if (preview_ != nullptr) {
    // The running animation is stopped first, so the picture does not carry two at once.
    StopObjectActions(preview_->GetId());
    StartFrameAnimation(preview_, 0, 0xFFFFFFFFu, 0, MinActionSteps(), nullptr);
    ++previewStarts_;
  }
}

void CFacePicker::Pick(int32_t x, int32_t y, uint32_t code) {
  int32_t f = FaceAt(x, y);
  if (f < 0) return;  // an empty cell
  if (SceneObject* panel = FindByName("SubSystem")) {
    // The record holds pointers to the entry's code and to the local f. They are good only during
    // the HandleEvent call, so a receiver that needs the values later must copy them.
    EventRecord record = MakeEventRecord(0, code, reinterpret_cast<intptr_t>(faces_[size_t(f)].code.c_str()),
                                         reinterpret_cast<intptr_t>(&f));
    panel->HandleEvent(&record);
  }
  if (highlight_ != nullptr) {
    highlight_->Deactivate();
    highlight_->Refresh();
  }
  // The picker closes after a pick, and the face button shows it closed,
  // so the next press opens it again.
  Deactivate();
  Refresh();
  if (auto* button = dynamic_cast<ImageButton*>(FindByName(kFaceButton))) button->SetChecked(false);
}

void CFacePicker::PickFace(int32_t x, int32_t y) { Pick(x, y, kFacePicked); }

void CFacePicker::PickFaceToInput(int32_t x, int32_t y) { Pick(x, y, kFacePickedToInput); }

// Stops the preview's animation before hiding, so it does not go on running behind a closed
// picker.
void CFacePicker::Deactivate() {
  if (preview_ != nullptr) StopObjectActions(preview_->GetId());
  ProxyObject::Deactivate();
}

int32_t CFacePicker::HandleEvent(EventRecord* record) {
  if (record == nullptr) return 1;
  // Only the pointer events use data as an InputState; local tests it for null before reading it.
  const auto* input = reinterpret_cast<const InputState*>(record->data);
  auto local = [&](int32_t* x, int32_t* y) {
    if (input == nullptr) return false;
    *x = static_cast<int32_t>(input->x - GetLeft());
    *y = static_cast<int32_t>(input->y - GetTop());
    return true;
  };
  int32_t x = 0, y = 0;
  switch (record->code) {
    case kEventPointerLeave:
      hovered_ = -1;  // coming back to the same face shows it again
      if (highlight_ != nullptr) {
        highlight_->Deactivate();
        highlight_->Refresh();
      }
      return 1;
    case kEventPointerMove:
      if (local(&x, &y)) Hover(x, y);
      return 1;
    case kEventLeftDown:
      if (local(&x, &y)) PickFace(x, y);
      return 1;
    case kEventRightDown:
      if (local(&x, &y)) PickFaceToInput(x, y);
      return 1;
    case kFacePreviousPage:
      page_ = std::max(0, page_ - 1);
      DrawPage();
      return 1;
    case kFaceNextPage:
      // The inner max covers a page count of 0, where the last page would otherwise be -1.
      page_ = std::min(std::max(0, pageCount_ - 1), page_ + 1);
      DrawPage();
      return 1;
    default:
      return ProxyObject::HandleEvent(record);
  }
}
