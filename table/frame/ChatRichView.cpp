#include "table/frame/ChatRichView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/ScrollBar.h"
#include "engine/widgets/richtext/RichObject.h"
#include "table/frame/FrameDesktop.h"
#include "table/frame/PanelAddresses.h"
#include "table/frame/PanelHost.h"
#include "table/frame/PanelPaint.h"
#include "table/frame/SubSystem.h"

namespace {
constexpr char kChatFace[] = "宋体";
constexpr int32_t kChatFontSize = 12;
// Face codes are "#" and a two-character GBK name.
constexpr size_t kFaceTagBytes = 5;
}  // namespace

void ChatRichView::SetupFont() {
  SetTextColor(0);
  const RichFormat& f = GetFormat();
  if (f.size != kChatFontSize || std::strcmp(f.face, kChatFace) != 0) {
    SetFontSize(kChatFontSize);
    SetFace(kChatFace);
  }
}

void ChatRichView::Relayout(int32_t width, int32_t height) {
  RichTextBox::Relayout(width, height);
  // The chat's bar stands 5 pixels further right than the base puts it.
  if ((style_ & kRichStyleScrollBars) && vbar_ != nullptr && vbarShown_) {
    SceneObject* bar = vbar_;
    bar->MoveTo(bar->GetX() + 5, bar->GetY());
    bar->Refresh();
  }
}

void ChatRichView::DrawImagePart(ImageInfo image, int32_t x, int32_t y, int32_t width,
                                 int32_t height) {
  if (background_ == nullptr) return;
  DrawThreeSlices(background_, image, x, y, width, height);
  background_->Refresh();
}

int32_t ChatRichView::ParseFormatTag(std::string tag) {
  if (tag.find("notify") != std::string::npos) return 1;
  bool used = ParseStyleAttributes(tag);
  size_t at;
  if ((at = tag.find("s=")) != std::string::npos) {
    // Twips to pixels at 96 dots per inch, in 64 bits: the value is
    // received text.
    const int64_t n = std::atoi(tag.c_str() + at + 2);
    const int64_t size = n * 96 / 1440;
    if (size >= 1) format_.size = static_cast<int32_t>(std::min<int64_t>(size, maxFontSize_));
    used = true;
  }
  used = ParseSizeAttribute(tag) || used;
  // Bold text is one step larger; the step alone does not use the tag.
  if (format_.flags & kRichBold) format_.size = std::min(format_.size + 1, maxFontSize_);
  used = ParseFaceAttribute(tag) || used;
  // "url=l" is the link of the following text only when the value after
  // "url=" is exactly "l"; it then makes no link to "l" itself.
  bool urlOfFollowing = false;
  if ((at = tag.find("url=")) != std::string::npos) {
    urlOfFollowing = TagAttributeValue(tag, at, 4) == "l";
  }
  if (tag.find("e=l") != std::string::npos || urlOfFollowing) {
    LinkFollowingText();
    used = true;
  }
  used = ParseLinkAttributes(tag, !urlOfFollowing) || used;
  return ParseLoadAttribute(tag, used ? 1 : 0);
}

bool ChatRichView::LinkFollowingText() {
  const char* text = ScanText();
  if (!(style_ & kRichStyleLinks) || text == nullptr) return false;
  const char* tag = text + ScanPosition();
  if (*tag != '<') return false;
  const char* close = std::strchr(tag, '>');
  if (close == nullptr || close == tag + 1) return false;
  const char* rest = close + 1;
  const char* open = std::strchr(rest, '<');
  if (open == nullptr || open[1] != '>') return false;
  // No ">" may stand before the "<>" that ends the link text.
  const char* gt = std::strchr(rest, '>');
  if (gt != open + 1) return false;
  const std::string link(rest, open);
  BuildLink(link, link, std::string());
  ResumeScanAt(size_t(open + 2 - text));
  return true;
}

int32_t ChatRichView::InsertObjectTag(std::string tag) {
  if (tag.find('#') == std::string::npos) return RichTextBox::InsertObjectTag(tag);
  // Positions 1 to 4 must lie inside the tag.
  if (tag.size() < kFaceTagBytes) return 0;
  const std::string code = tag.substr(1, 4);
  const std::string name = "kjf" + code;
  ImageInfo image;
  GetResource(&image, name.c_str(), 0);
  if (image.record == nullptr) return 0;
  auto* face = new RichObject();
  Attach(face);
  face->SetAnimation(name.c_str(), 0, 0);
  face->SetDescription(("#" + code).c_str());
  AppendSegment(CreateObjectSegment(face));
  return 1;
}

void ChatRichView::OpenUrl(const char* address) {
  FrameDesktop& desktop = SubSystem::Desktop();
  switch (ClassifyChatUrl(address, [&](const char* path) { return desktop.IsFolder(path); })) {
    case ChatUrlAction::kOpenFolder:
      if (desktop.OpenFolder(address)) return;
      WriteGameLog("ChatRichView: the shell did not open the folder");
      [[fallthrough]];  // the URL opener has the last word
    case ChatUrlAction::kOpenWeb: {
      PanelHost& host = SubSystem::Host();
      host.OpenUrlInThread(address, host.IsUrlAllowed(address));
      return;
    }
    case ChatUrlAction::kDrop:
      return;  // ClassifyChatUrl logged it
  }
}

void ChatRichView::DeactivateBox() {
  caretSegment_ = nullptr;
  HideCaret();
  ClearSelection();
  if (style_ & kRichStyleHideOnDeactivate) {
    Deactivate();
    Refresh();
  }
}
