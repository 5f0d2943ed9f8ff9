// A rich text platform for native tests and the fuzzer: a clipboard in
// memory, a Control key the test holds down, and records of the composition
// points and of the addresses opened.
#pragma once

#include <string>
#include <vector>

#include "engine/widgets/richtext/RichTextPlatform.h"

class FakeRichTextPlatform : public RichTextPlatform {
 public:
  struct Point {
    void* window;
    int32_t x;
    int32_t y;
  };
  bool SetClipboardText(void* window, const std::string& text) override {
    clipboard = text;
    hasClipboard = true;
    clipboardOwner = window;
    ++copies;
    return true;
  }
  bool GetClipboardText(std::string* out) override {
    if (!hasClipboard) return false;
    *out = clipboard;
    return true;
  }
  bool IsControlDown() override { return control; }
  void SetCompositionPoint(void* window, int32_t x, int32_t y) override {
    composition.push_back({window, x, y});
  }
  void OpenAddress(const std::string& address) override { opened.push_back(address); }

  std::string clipboard;
  bool hasClipboard = false;
  void* clipboardOwner = nullptr;
  int copies = 0;
  bool control = false;
  std::vector<Point> composition;
  std::vector<std::string> opened;
};
