// What the rich text box asks of the windowing system: clipboard text in
// and out, the Control key, the input method's composition window and the
// shell's opening of a web address. The Windows build answers with Win32;
// elsewhere a null platform answers (empty clipboard, Control up, nothing
// opened) and tests install fakes.
#pragma once

#include <cstdint>
#include <string>

class RichTextPlatform {
 public:
  virtual ~RichTextPlatform() = default;
  // Puts text (bytes, no terminator) on the clipboard as CF_TEXT in a
  // movable block, the clipboard owned by the window; false when the
  // clipboard could not be opened or the block not made.
  virtual bool SetClipboardText(void* window, const std::string& text) = 0;
  // The clipboard's CF_TEXT up to its terminator; false when there is none.
  virtual bool GetClipboardText(std::string* out) = 0;
  // True while the Control key is down (the high bit of its key state).
  virtual bool IsControlDown() = 0;
  // Moves the window's input method composition window to the client point.
  virtual void SetCompositionPoint(void* window, int32_t x, int32_t y) = 0;
  // Hands the shell an address that IsOpenableAddress accepted.
  virtual void OpenAddress(const std::string& address) = 0;
};

// The installed platform, never null: the one set by SetRichTextPlatform,
// else Win32 in the Windows build and the null platform elsewhere.
RichTextPlatform& GetRichTextPlatform();
// Installs a platform (null goes back to the default). The caller keeps
// ownership and uninstalls it before destroying it.
void SetRichTextPlatform(RichTextPlatform* platform);

// True for an address the box may hand to the shell: an "http://" or
// "https://" address (either case) with no control character, space or
// double quote, so that it stays one quoted argument.
bool IsOpenableAddress(const char* address);
