// The info box of every notice of the frame: the text, OK and Cancel when
// their records are given, a countdown of the seconds, the named picture
// with style bit 0x10, and a link the box's link button opens.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "table/dialogs/TableBox.h"

class CSysInfoBox : public TableBox {
 public:
  static constexpr uint32_t kStylePicture = 0x10;

  CSysInfoBox() = default;
  ~CSysInfoBox() override = default;

  virtual void Create(const char* text, const EventRecord* ok, const EventRecord* cancel,
                      int32_t seconds, uint32_t style, const char* picture, int32_t word1,
                      int32_t word2);
  // The address the link opens and its word; the frame attaches only web
  // addresses.
  virtual void SetLink(const char* address, int32_t word);
  const std::string& GetLink() const { return link_; }
  int32_t GetLinkWord() const { return linkWord_; }
  uint32_t GetStyle() const { return style_; }

 private:
  std::string link_;
  int32_t linkWord_ = 0;
  uint32_t style_ = 0;
};
