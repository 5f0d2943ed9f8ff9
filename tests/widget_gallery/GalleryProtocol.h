// What the widget gallery and its window test agree on: the window's title
// and size, the private messages, the pages' numbers and the values each
// page answers.
#pragma once

#include <cstdint>

constexpr const char kGalleryWindowTitle[] = "Lumenvar widget gallery";
constexpr int32_t kGalleryClientWidth = 800;
constexpr int32_t kGalleryClientHeight = 600;

// WM_APP + 1 (wParam n): writes <shots>\gallery-<n>.png; answers 1 on
// success. WM_APP + 2 (wParam a page number): shows that page (the others hidden);
// answers 1, 0 for no such page. WM_APP + 3 (wParam key): the shown page's
// value for the key, -1 when it has none.
constexpr uint32_t kGalleryShotMessage = 0x8000 + 1;
constexpr uint32_t kGalleryPageMessage = 0x8000 + 2;
constexpr uint32_t kGalleryQueryMessage = 0x8000 + 3;

// Page numbers (the pages are shown in their order).
enum GalleryPageOrder : int32_t {
  kPageButtons = 10,
  kPageMessageBox = 20,
  kPageSlider = 30,
  kPageDialog = 40,
  kPageRichText = 50,
};

// Buttons page: an image button (clicks counted) and a tooltip on a target.
constexpr int32_t kButtonsButtonX = 200, kButtonsButtonY = 150;
constexpr int32_t kButtonsTargetX = 400, kButtonsTargetY = 400;
constexpr int32_t kButtonsTargetWidth = 120, kButtonsTargetHeight = 40;
enum ButtonsQuery : int32_t {
  kQueryClicks = 1,
  kQueryTipShown = 2,  // 1 while the tooltip is shown
  kQueryTipTop = 3,
  kQueryTipBottom = 4,
  kQueryTipLeft = 5,
};

// Message box page: shown, it opens a box that counts down 2 seconds.
enum MessageBoxQuery : int32_t {
  kQueryCancels = 1,  // cancel records the page got
  kQueryBoxOpen = 2,  // 1 while the box exists
};
constexpr int32_t kMessageBoxSeconds = 5;

// Slider page: a progress bar with a draggable thumb.
constexpr int32_t kSliderX = 400, kSliderY = 300;
enum SliderQuery : int32_t {
  kQuerySliderValue = 1,  // value x 1000
  kQuerySliderSets = 2,   // values the page got from the slider
  kQueryThumbX = 3,
  kQueryThumbY = 4,
};

// Dialog page: a skinned dialog with a caption and a coloured client.
constexpr int32_t kDialogX = 400, kDialogY = 300;
constexpr int32_t kDialogClientWidth = 300, kDialogClientHeight = 160;
constexpr uint32_t kDialogClientColour = 0x60A030;  // 0x00BBGGRR
enum DialogQuery : int32_t {
  kQueryFrameLeft = 1,
  kQueryFrameTop = 2,
};

// Rich text page: a chat-like box of 1000 lines (a picture and a link a
// line) and a single-line edit box; texts are answered as global atoms,
// which the asker deletes.
constexpr int32_t kRichChatX = 260, kRichChatY = 300;
constexpr int32_t kRichChatWidth = 460, kRichChatHeight = 500;
constexpr int32_t kRichChatLines = 1000;
constexpr int32_t kRichEditX = 640, kRichEditY = 80;
constexpr int32_t kRichEditWidth = 280, kRichEditHeight = 24;
enum RichTextQuery : int32_t {
  kQueryFocusEdit = 1,       // clears the edit box and gives it the focus; 1
  kQueryEditText = 2,        // an atom of the edit box's plain text (0: empty)
  kQueryEditSegments = 3,
  kQueryEditFirstFlags = 4,  // the first segment's flags
  kQueryComposition = 5,     // MAKELONG of the composition form's point (-1: none)
  kQueryCaret = 6,           // MAKELONG of the caret's left and top
  kQueryChatScroll = 7,      // the chat's scroll y
  kQueryLastLineY = 8,       // client y in the chat's last text line
  kQueryChatLeft = 9,        // client x of the chat's text left edge
  kQueryForeground = 10,     // brings the window to the foreground; 1
  kQueryChatSelected = 11,   // 1 while the chat holds a selection
};
