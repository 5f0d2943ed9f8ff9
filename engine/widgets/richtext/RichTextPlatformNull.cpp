// Without a window system: no clipboard, the Control key is never down,
// there is no input method and nothing is opened.
#include "engine/widgets/richtext/RichTextPlatform.h"

namespace {

class NullRichTextPlatform : public RichTextPlatform {
 public:
  bool SetClipboardText(void*, const std::string&) override { return false; }
  bool GetClipboardText(std::string*) override { return false; }
  bool IsControlDown() override { return false; }
  void SetCompositionPoint(void*, int32_t, int32_t) override {}
  void OpenAddress(const std::string&) override {}
};

}  // namespace

RichTextPlatform& DefaultRichTextPlatform() {
  static NullRichTextPlatform platform;
  return platform;
}
