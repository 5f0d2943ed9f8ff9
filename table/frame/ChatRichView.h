// The chat's text view: a rich text box with the chat's additions to the
// markup ("s=" sizes in twips, the bold size step, "e=l" and "url=l" links
// of the following text, "#" face codes shown as animated faces), its
// background drawn from a bar picture in three slices, the scroll bar set
// 5 pixels further right, the selection dropped on focus loss, and link
// opening by the panel's address rules.
//
// Portable.
#pragma once

#include <string>

#include "engine/widgets/richtext/RichTextBox.h"

class ChatRichView : public RichTextBox {
 public:
  ChatRichView() = default;
  ~ChatRichView() override = default;

  void Relayout(int32_t width, int32_t height) override;
  void DrawImagePart(ImageInfo image, int32_t x, int32_t y, int32_t width, int32_t height) override;
  int32_t ParseFormatTag(std::string tag) override;
  // "#" and four bytes (or a tag holding "#"): the face named "kjf" and
  // those bytes; declined (0) when no such picture exists or the tag is
  // shorter than five bytes. Tags without "#" are the base's.
  int32_t InsertObjectTag(std::string tag) override;
  void ScanMarkup(const char* text) override { RichTextBox::ScanMarkup(text); }
  // A drive path naming an existing folder opens in the shell; an http or
  // https address goes to the application's opener, signed only when the
  // web views allow its host; everything else is logged and dropped.
  void OpenUrl(const char* address) override;
  void DeactivateBox() override;

  // Text colour 0; size 12 and face "宋体" unless the format has them.
  virtual void SetupFont();

 private:
  // The link of the following text ("e=l", "url=l"): the text after the
  // current tag up to a "<>" becomes a link to itself.
  bool LinkFollowingText();
};
