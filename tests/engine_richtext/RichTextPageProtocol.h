// What the rich text page and its window test agree on: the window's title
// and size, where the chat box and the edit box stand, and the private
// messages that answer values (texts come back as global atoms, which the
// asker deletes).
#pragma once

#include <cstdint>

constexpr const char kPageWindowTitle[] = "Lumenvar rich text page";
constexpr int32_t kPageClientWidth = 800;
constexpr int32_t kPageClientHeight = 600;
constexpr int32_t kPageChatX = 260;  // centre of the chat box
constexpr int32_t kPageChatY = 300;
constexpr int32_t kPageChatWidth = 460;
constexpr int32_t kPageChatHeight = 500;
constexpr int32_t kPageChatLines = 1000;
constexpr int32_t kPageEditX = 640;
constexpr int32_t kPageEditY = 80;
constexpr int32_t kPageEditWidth = 280;
constexpr int32_t kPageEditHeight = 24;

enum PageMessage : uint32_t {
  kPageShot = 0x8000 + 1,          // wParam n: writes shot-<n>.png; 1 on success
  kPageFocusEdit = 0x8000 + 2,     // gives the edit box the focus and clears it
  kPageEditText = 0x8000 + 3,      // an atom of the edit box's plain text (0: empty)
  kPageEditSegments = 0x8000 + 4,  // the edit box's segment count
  kPageEditFirstFlags = 0x8000 + 5,
  kPageComposition = 0x8000 + 6,   // MAKELONG of the composition form's point (-1: none)
  kPageCaret = 0x8000 + 7,         // MAKELONG of the caret's left and top
  kPageChatScroll = 0x8000 + 8,    // the chat box's scroll y
  kPageLastLineY = 0x8000 + 9,     // client y of the middle of the chat's last text line
  kPageChatLeft = 0x8000 + 10,     // client x of the chat's text left edge
  kPageForeground = 0x8000 + 11,   // brings the window to the foreground
  kPageChatSelected = 0x8000 + 12, // 1 when the chat holds a selection
};
