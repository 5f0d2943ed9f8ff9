// The engine's rich text box: formatted GBK text in several faces, sizes,
// colours and styles with embedded pictures, animations, buttons and links,
// in one line or many, with a scroll bar, mouse selection, an optional caret,
// the clipboard and the input method's composition window.
//
// Text enters as markup (ScanMarkup) and is held as a singly linked list of
// pool segments, one per character or object. Layout is incremental: an
// insert lays out only the new run from where the last one stopped; only
// Relayout lays out everything. Drawing follows a redraw request and reuses
// the previous frame's glyph pixels where it can.
//
// The box's own virtual operations keep their documented order (derived
// boxes such as the chat view and the edit box replace slots). Files by
// concern: RichTextBoxModel.cpp (segments, layout, line limit, scrolling,
// removal), RichTextBoxMarkup.cpp, RichTextBoxInteraction.cpp (events,
// mouse, selection, caret, clipboard, links), RichTextBoxScrollBars.cpp and
// RichTextBoxDrawing.cpp.
//
// Segment pointers never outlive their segment: before any segment is freed
// the caret, the selection and the link map's remembered lookup let go of it,
// and the hovered link is held by object id.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/util/MemoryPool.h"
#include "engine/core/object/ProxyObject.h"
#include "engine/imaging/DrawnInk.h"
#include "engine/imaging/ImageRecord.h"
#include "engine/widgets/richtext/RichFaceTable.h"
#include "engine/widgets/richtext/RichObject.h"
#include "engine/widgets/richtext/RichSegment.h"

class CanvasObject;
class RichLink;
class ScrollBar;

enum RichStyle : uint32_t {
  kRichStyleScrollBars = 0x1,
  kRichStyleAutoScroll = 0x2,
  kRichStyleSelectable = 0x4,
  kRichStyleExtra = 0x8,
  kRichStyleBackImage = 0x100,
  kRichStyleBackColor = 0x200,
  kRichStyleLinks = 0x400,
  kRichStyleUrlLoad = 0x800,
  kRichStyleSingleLine = 0x2000,
  kRichStyleEditable = 0x4000,
  kRichStyleAutoHeight = 0x8000,
  kRichStylePassword = 0x10000,
  kRichStyleImmediate = 0x20000,
  kRichStyleHistory = 0x40000,
  kRichStyleHideOnDeactivate = 0x80000,
  kRichStyleSubmitOnChange = 0x100000,
};

constexpr uint32_t kRichDefaultStyle = 0x202;
constexpr int32_t kRichDefaultLineLimit = 1000;
constexpr int32_t kRichDefaultMaxFontSize = 1000;
constexpr double kRichDefaultLineSpacing = 0.2;
constexpr uint32_t kRichDefaultTextColor = 0x010101;
constexpr uint32_t kRichSelectionColor = 0x7CA781;
constexpr int32_t kRichCacheClearedOrigin = 0xF000000;
constexpr uint32_t kRichRedrawDelay = 5;

struct RichPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The format that each new character takes.
struct RichFormat {
  int32_t size = 12;
  char face[kRichFaceBytes] = {};
  uint32_t color = kRichDefaultTextColor;
  uint32_t flags = 0;
};

// The link map: a link's first segment to its RichLink id, with the last
// lookup remembered.
class RichLinkMap {
 public:
  void Set(const RichSegment* first, uint32_t linkId);
  // 0 when the segment is no key.
  uint32_t Find(const RichSegment* first);
  void Erase(const RichSegment* first);
  void Clear();
  // Drops the remembered lookup (its segment is about to be freed).
  void ForgetLookup() { lastKey_ = nullptr; }
  size_t Size() const { return map_.size(); }
  const std::map<const RichSegment*, uint32_t>& Entries() const { return map_; }

 private:
  std::map<const RichSegment*, uint32_t> map_;
  const RichSegment* lastKey_ = nullptr;
  uint32_t lastValue_ = 0;
};

class RichTextBox : public ProxyObject {
 public:
  RichTextBox();
  ~RichTextBox() override;

  // Own virtual operations, in slot order.
  virtual void Create(int32_t width, int32_t height, uint32_t style, int32_t value);
  virtual void CreateExtra() {}
  virtual void CreateScrollBars();
  virtual void DrawBackground();
  virtual void Relayout(int32_t width, int32_t height);
  virtual void Invalidate() { RequestRedraw(); }
  virtual void SetLineLimit(int32_t n);
  virtual void SetBackgroundSize(int32_t width, int32_t height);
  virtual void SetBackgroundColor(uint32_t color);
  virtual void SetBackgroundImage(const char* name);
  virtual void DrawImagePart(ImageInfo image, int32_t x, int32_t y, int32_t width, int32_t height);
  virtual int32_t ParseFormatTag(std::string tag);
  virtual int32_t InsertObjectTag(std::string tag);
  virtual int32_t AddFace(const char* name);
  // The text area (the box less a shown scroll bar). Named apart from the
  // facade's GetViewWidth and GetViewHeight, which stay the paint surface's
  // size for a box as for any object.
  virtual int32_t GetTextViewWidth() const { return static_cast<int32_t>(viewWidth_); }
  virtual int32_t GetTextViewHeight() const { return static_cast<int32_t>(viewHeight_); }
  virtual double GetObjectZ() const;
  virtual int32_t GetSegmentCount() const { return segmentCount_; }
  virtual void InsertOwnedText(char* text);
  virtual void InsertText(const char* text);
  virtual void InsertObject(SceneObject* object);
  virtual void ScanMarkup(const char* text);
  virtual void AfterInsert();
  virtual void RequestRedraw();
  virtual void DeleteBackward();
  virtual void DeleteForward();
  virtual void DeleteSegmentAt(int32_t index);
  virtual void DeleteRange(RichSegment* from, RichSegment* to);
  virtual void DeleteSegment(RichSegment* segment);
  virtual void RemoveObject(uint32_t id, bool destroy);
  virtual void HideSegmentAt(int32_t index);
  virtual void ShowSegmentAt(int32_t index);
  virtual void ShowAllSegments();
  virtual void FreeSegment(RichSegment* segment);
  virtual void ReservedHook(int32_t) {}
  virtual void Clear();
  virtual void UpdateScrollBars();
  virtual void OpenUrl(const char* address);
  virtual void ScrollUp();
  virtual void ScrollDown();
  virtual int32_t LoadUrlObject(const char* second, const char* first, int32_t flag,
                                const char* fourth);
  virtual void OnPointHook(int32_t, int32_t) {}
  virtual void OnMouseMove(int32_t x, int32_t y);
  virtual void OnDrag(int32_t x, int32_t y);
  virtual void OnLeftDown(int32_t x, int32_t y);
  virtual void OnLeftUp(int32_t x, int32_t y);
  virtual void OnKeyDown(uint32_t key, uint32_t keyData);
  virtual void OnDoubleClick(int32_t x, int32_t y);
  virtual void DeactivateBox();
  virtual void CreateCaret();
  virtual void PlaceCaret(RichSegment* segment);
  virtual void HideCaret();
  virtual void SetHandCursor();
  virtual void SetArrowCursor();
  virtual void Draw(bool useCache);
  virtual RichPoint ToTextPoint(RichPoint scenePoint) const;
  virtual void ApplyLineLimit();
  virtual RichPoint LayoutSegments(int32_t x, int32_t y, RichSegment* first, int32_t count);

  // Replaced scene operations.
  void MoveTo(double x, double y) override;
  void MoveBy(double dx, double dy) override;
  void ScaleBy(double fx, double fy) override;
  void SetDraggable(bool draggable) override;
  int32_t HandleEvent(EventRecord* record) override;

  // Style and format.
  void SetStyle(uint32_t style);
  uint32_t GetStyle() const { return style_; }
  void SetLinksEnabled(bool on);
  void SetSelectable(bool on);
  void SetFontSize(int32_t size) { format_.size = size; }
  void SetTextColor(uint32_t color);
  void SetFace(const char* name) { CopyRichFaceName(format_.face, name); }
  // A pixel spacing: the negative of the absolute value is stored.
  void SetLineSpace(int32_t pixels);
  void SetLineSpacing(double spacing) { lineSpacing_ = spacing; }
  void SetMaxFontSize(int32_t size) { maxFontSize_ = size; }
  void SetCharGap(int32_t gap) { charGap_ = gap; }
  void SetBottomMargin(int32_t margin) { bottomMargin_ = margin; }
  void SetTextOffset(int32_t x, int32_t y);
  const RichFormat& GetFormat() const { return format_; }

  // Geometry and scrolling.
  void Reposition();
  EngineRect GetTextRect() const;
  void ScrollTo(int32_t position);
  void ScrollToEnd();
  void SyncScroll();
  RichSegment* FindSegmentBelow(int32_t y) const;
  RichSegment* GetLastSegment() const;
  RichSegment* FindSegmentAt(int32_t x, int32_t y) const;
  RichSegment* FindCaretSegment(int32_t x, int32_t y) const;

  // Caret, selection and clipboard.
  void CaretLeft();
  void CaretRight();
  void CaretUp();
  void CaretDown();
  void CopySelection();
  void Paste();
  void SelectAll();
  void ClearSelection();

  // Pieces that derived boxes' tag operations may call.
  int32_t AppendChar(const char* bytes);
  RichSegment* CreateObjectSegment(SceneObject* object);
  void AppendSegment(RichSegment* segment);
  void FlushLayout();
  void Recount();
  void CoverShownSegments();

  // State, for owners and tests.
  CanvasObject* GetBackgroundCanvas() const { return background_; }
  CanvasObject* GetTextCanvas() const { return text_; }
  CanvasObject* GetSelectionCanvas() const { return selection_; }
  CanvasObject* GetCaretCanvas() const { return caret_; }
  ScrollBar* GetVerticalBar() const { return vbar_; }
  ScrollBar* GetHorizontalBar() const { return hbar_; }
  RichSegment* GetFirstSegment() const { return first_; }
  RichSegment* GetCaretSegment() const { return caretSegment_; }
  RichSegment* GetSelectionStart() const { return selStart_; }
  RichSegment* GetSelectionEnd() const { return selEnd_; }
  uint32_t GetHoveredLinkId() const { return hoveredLink_; }
  RichLink* FindLinkObject(const RichSegment* segment);
  const RichLinkMap& GetLinkMap() const { return links_; }
  int32_t GetScrollX() const { return scrollX_; }
  int32_t GetScrollY() const { return scrollY_; }
  int32_t GetContentTop() const { return contentTop_; }
  uint32_t GetContentHeight() const { return contentHeight_; }
  uint32_t GetContentWidth() const { return contentWidth_; }
  int32_t GetCompletedLines() const { return completedLines_; }
  int32_t GetLineLimit() const { return lineLimit_; }
  bool IsRedrawPending() const { return redrawPending_; }
  bool IsMouseSelecting() const { return mouseSelecting_; }
  const RichFaceTable& GetFaces() const { return faces_; }
  const std::vector<uint32_t>& GetShownObjects() const { return shownObjects_; }
  // True when the segment is in the box's list.
  bool OwnsSegment(const RichSegment* segment) const;
  double GetLineSpacing() const { return lineSpacing_; }
  // The line height of a segment's line (its y - line top + height).
  static int32_t LineHeightOf(const RichSegment* s) { return s->y - s->lineTop + s->height; }

 protected:
  // The end of a segment's line band: its bottom plus the line spacing.
  int32_t BandEnd(const RichSegment* s) const;
  int32_t LineStep(int32_t y, int32_t h) const;
  RichSegment* NewSegment();
  RichSegment* NextVisible(RichSegment* s);
  RichSegment* CutAt(RichSegment* s);
  void AppendAndLayout(RichSegment* chain);
  void DropFirstLine();
  // Lets go of every pointer into [from, to) before those segments are
  // freed: the caret moves to `to`, a selection end inside clears the
  // selection, the link map forgets its lookup.
  void ReleasePointers(RichSegment* from, RichSegment* to);
  RichSegment* SegmentBefore(const RichSegment* s) const;
  RichSegment* LastOfLine(RichSegment* s) const;
  RichSegment* FindSelectionEnd(int32_t x, int32_t y) const;
  void ApplySelection();
  void HighlightRange(RichSegment* from, RichSegment* to);
  void SelectWord(RichPoint point);
  void OpenTextLink(RichSegment* s);
  bool CaretShown() const;
  // Puts the caret at one end of a non-empty selection and clears it;
  // false when there is none.
  bool CollapseSelection(bool toStart);
  // Before an insert: an editable box deletes the selection, the others
  // append at the end.
  void PrepareInsert();
  void DrawSegment(RichSegment* s, bool useCache);
  void PlaceLine(RichSegment* start, RichSegment* end, int32_t startX, int32_t lineY, int32_t h);
  void SaveFormat(RichFormat* out) const { *out = format_; }
  void RestoreFormat(const RichFormat& f) { format_ = f; }
  void BuildLink(const std::string& address, const std::string& text, const std::string& tip);
  // The pieces of ParseFormatTag, for boxes that add attributes between
  // them; each is true when it applied something. "e=b/u/i", "c=",
  // "color=" and "#" with a colour letter; "size="; "face="; the links
  // "url=" (only with addressLink) and "url_text="; "url_load=", which
  // replaces the result when it loads.
  bool ParseStyleAttributes(const std::string& tag);
  bool ParseSizeAttribute(const std::string& tag);
  bool ParseFaceAttribute(const std::string& tag);
  bool ParseLinkAttributes(const std::string& tag, bool addressLink);
  int32_t ParseLoadAttribute(const std::string& tag, int32_t result);
  // An attribute's value: from after its name to the next ";" or the end.
  static std::string TagAttributeValue(const std::string& tag, size_t at, size_t nameLength);
  // The markup being scanned and the position of the current tag's "<"
  // (valid during ParseFormatTag and InsertObjectTag).
  const char* ScanText() const { return scanText_; }
  size_t ScanPosition() const { return scanPos_; }
  // A tag operation that also took text after its tag sets the byte where
  // the scan goes on (past its tag's end).
  void ResumeScanAt(size_t position) { scanResume_ = position; }
  // Bounds the plain-text bytes that the following inserts may add (-1: no
  // bound). The scan stops at the first segment that does not fit, so a
  // long text costs only the part that goes in.
  void SetInsertBudget(int32_t bytes) { insertBudget_ = bytes; }
  void HideShownObjects();
  void* HostWindow() const;
  // Hit tests and lookups by point walk from the first line that can hold
  // the point, found in an index of line starts that is rebuilt after any
  // change of the segments' places (see LineIndex).
  struct LineStart {
    RichSegment* first;         // the line's first visible segment
    const RichSegment* openKey; // the last link-run start before it
    int32_t lineTop;
    int32_t maxBottom;          // greatest bottom so far, this line included
    int32_t maxBandEnd;         // greatest band end so far, this line included
  };
  const std::vector<LineStart>& LineIndex() const;
  // The first segment from which a walk for a point at y can find its
  // match: every visible segment before it ends above y.
  RichSegment* WalkStartForBand(int32_t y) const;
  void PlacesChanged() { ++placesSerial_; }

  CanvasObject* background_ = nullptr;
  CanvasObject* text_ = nullptr;
  CanvasObject* selection_ = nullptr;
  CanvasObject* caret_ = nullptr;
  uint32_t style_ = kRichDefaultStyle;
  int32_t createValue_ = 0;
  int32_t lineLimit_ = kRichDefaultLineLimit;
  int32_t completedLines_ = 0;
  int32_t segmentCount_ = 0;
  int32_t maxFontSize_ = kRichDefaultMaxFontSize;
  int32_t bottomMargin_ = 0;
  double lineSpacing_ = kRichDefaultLineSpacing;
  int32_t charGap_ = 0;
  RichLinkMap links_;
  RichSegment* runTail_ = nullptr;
  RichSegment* runHead_ = nullptr;
  int32_t runCount_ = 0;
  const char* scanText_ = nullptr;
  size_t scanPos_ = 0;
  size_t scanResume_ = 0;
  int32_t insertBudget_ = -1;
  bool redrawPending_ = false;
  int32_t createdWidth_ = 0;
  int32_t createdHeight_ = 0;
  uint32_t viewWidth_ = 0;
  uint32_t viewHeight_ = 0;
  std::string backImage_;
  int32_t offsetX_ = 0;
  int32_t offsetY_ = 0;
  int32_t contentTop_ = 0;
  int32_t scrollX_ = 0;
  int32_t scrollY_ = 0;
  int32_t cacheOriginY_ = kRichCacheClearedOrigin;
  uint32_t contentHeight_ = 0;
  uint32_t contentWidth_ = 0;
  MemoryPool pool_;
  std::vector<uint32_t> shownObjects_;
  RichFormat format_;
  std::vector<uint32_t> cache_;
  // The ink of the frame in cache_: a glyph copied from the cache keeps
  // the ink its drawing left.
  std::vector<DrawnInk> cacheInk_;
  int32_t cursorX_ = 0;
  int32_t cursorY_ = 0;
  int32_t carriedHeight_ = 0;
  RichSegment* first_ = nullptr;
  RichSegment* last_ = nullptr;
  RichSegment* caretSegment_ = nullptr;
  RichSegment* selStart_ = nullptr;
  RichSegment* selEnd_ = nullptr;
  int32_t cacheExtentX_ = 0;
  int32_t cacheExtentY_ = 0;
  uint32_t hoveredLink_ = 0;  // object id: a link can die while hovered
  RichPoint anchor_;
  RichPoint endPoint_;
  bool mouseSelecting_ = false;
  // The input module raises a left down right after each double click; that
  // one keeps the selection the double click made.
  bool afterDoubleClick_ = false;
  RichFaceTable faces_;
  ScrollBar* vbar_ = nullptr;
  ScrollBar* hbar_ = nullptr;
  SceneObject* extra_ = nullptr;
  bool vbarShown_ = false;
  bool hbarShown_ = false;
  bool updatingBars_ = false;
  uint64_t placesSerial_ = 0;
  mutable uint64_t indexSerial_ = ~uint64_t(0);
  mutable std::vector<LineStart> lineIndex_;
};
