// The face picker "CFacePicker": a grid of small face pictures that the
// chat's face button opens above the input bar. Hovering a cell previews
// the face large and animated with its code in a corner that does not
// cover it; a left press hands the face's code to the side panel as a chat
// line (80000073), a right press into the input box (80000074).
//
// Every page holds columns x rows faces; the page count rounds up, and the
// page buttons show (below the grid) only when there is more than one page.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object/ProxyObject.h"

class CanvasObject;
class ImageButton;
class PictureObject;

// One face: its name (two GBK characters), its code ("#" and the name) and
// the number the face index gives it (not used by the picker).
struct FaceEntry {
  std::string name;
  std::string code;
  int32_t number = 0;
};

// The face index text: items separated by "|", each a name, "=" and a
// decimal number (atoi); nothing is trimmed, an item without "=" is
// skipped, and the text after the last "|" is one more item when not
// empty. The code of each is "#" and its name.
std::vector<FaceEntry> ParseFaceIndex(const std::string& text);

enum FacePickerEvent : uint32_t {
  kFacePicked = 80000073,         // to the panel: send (or append when typing)
  kFacePickedToInput = 80000074,  // to the panel: into the input box
  kFacePreviousPage = 19840384,
  kFaceNextPage = 19840385,
};

class CFacePicker : public ProxyObject {
 public:
  CFacePicker() = default;
  ~CFacePicker() override = default;

  // Nothing for 0 columns or rows.
  virtual void Create(int32_t columns, int32_t rows, int32_t pictureSize, int32_t margin);
  virtual void AddFace(const char* name, const char* code, int32_t number);
  virtual void DrawPage();
  virtual void SetGrid(int32_t columns, int32_t rows);
  // x and y in pixels from the picker's top-left corner.
  virtual void Hover(int32_t x, int32_t y);
  virtual void PickFace(int32_t x, int32_t y);
  virtual void PickFaceToInput(int32_t x, int32_t y);

  void Deactivate() override;
  int32_t HandleEvent(EventRecord* record) override;

  int32_t Pitch() const { return pictureSize_ + 2 * margin_; }
  int32_t PageSize() const { return columns_ * rows_; }
  int32_t GetPageCount() const { return pageCount_; }
  int32_t GetCurrentPage() const { return page_; }
  int32_t GetHoveredIndex() const { return hovered_; }
  const std::vector<FaceEntry>& Faces() const { return faces_; }
  CanvasObject* GetGrid() const { return grid_; }
  CanvasObject* GetHighlight() const { return highlight_; }
  CanvasObject* GetPreviewFrame() const { return previewFrame_; }
  PictureObject* GetPreview() const { return preview_; }
  ImageButton* GetPreviousButton() const { return previous_; }
  ImageButton* GetNextButton() const { return next_; }
  // Times a hover started the preview's animation (a move within one cell
  // starts none).
  int32_t GetPreviewStarts() const { return previewStarts_; }

 private:
  void CountPages();
  void PlacePageButtons();
  // The face index under the point, or -1 for an empty cell or a point
  // outside the grid.
  int32_t FaceAt(int32_t x, int32_t y) const;
  void Pick(int32_t x, int32_t y, uint32_t code);
  void ShowPreview(int32_t face, int32_t column, int32_t row);

  CanvasObject* grid_ = nullptr;
  CanvasObject* highlight_ = nullptr;
  PictureObject* preview_ = nullptr;
  CanvasObject* previewFrame_ = nullptr;
  ImageButton* previous_ = nullptr;
  ImageButton* next_ = nullptr;
  int32_t page_ = 0;
  int32_t pageCount_ = 0;
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  int32_t hovered_ = -1;
  int32_t pictureSize_ = 32;
  int32_t margin_ = 0;
  int32_t previewStarts_ = 0;
  std::vector<FaceEntry> faces_;
};
