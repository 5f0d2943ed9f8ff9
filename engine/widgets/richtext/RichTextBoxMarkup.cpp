// Rich text box: the markup scanner, the format tags and the object tags.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/ValueToken.h"
#include "engine/widgets/richtext/RichLink.h"
#include "engine/widgets/richtext/RichTextBox.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of an attribute found at `at` in the tag: from after the name
// to the first ";" after it, or to the end of the tag.
std::string AttributeValue(const std::string& tag, size_t at, size_t nameLength) {
  const size_t begin = at + nameLength;
  // In "face=Arial;size=12", the name at 0 with length 5 gives "Arial".
  const size_t end = tag.find(';', at);
  if (end == std::string::npos || end < begin) return tag.substr(std::min(begin, tag.size()));
  return tag.substr(begin, end - begin);
}

// Empty parts are kept, so "a,,b" gives three entries and an empty value gives one empty string.
// Callers may therefore read the first entry without a check.
std::vector<std::string> SplitCommas(const std::string& value) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = value.find(',', start);
    if (comma == std::string::npos) {
      out.push_back(value.substr(start));
      return out;
    }
    out.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
}

int32_t HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The colour of a letter code, or -1 for a character that names none.
int64_t LetterColor(char c) {
  // Colours hold red in the lowest byte and blue in the third, so red is 0x0000FF and blue is
  // 0xFF0000.
  switch (c) {
    case 'w': case 'W': return 0xFFFFFF;
    case 'b': case 'B': return 0xFF0000;
    case 'k': case 'K': return 0x000000;
    case 'r': case 'R': return 0x0000FF;
    case 'g': case 'G': return 0x00FF00;
    case 'y': case 'Y': return 0x00FFFF;
    default: return -1;
  }
}

// A width or height of an object tag: a decimal, negative counting as 0.
int32_t SizeValue(const std::string& v) { return std::max(0, std::atoi(v.c_str())); }

}  // namespace

// Turns marked-up text into a run of segments. Tags change format_ for the characters after them;
// unknown tags come out as plain text. The scan ends at the end of the text, when insertBudget_
// reaches 0, or when AppendChar uses no bytes.
void RichTextBox::ScanMarkup(const char* text) {
  runHead_ = runTail_ = nullptr;
  runCount_ = 0;
  scanText_ = text;
  scanPos_ = 0;
  // The format at the start is what "<>" returns to, and it is put back at the end so that tags do
  // not affect later insertions.
  const RichFormat saved = format_;
  const size_t length = text ? std::strlen(text) : 0;
  while (scanPos_ < length && insertBudget_ != 0) {
    const char* p = text + scanPos_;
    if (*p == '<') {
      const char* close = std::strchr(p + 1, '>');
      if (!close) {
        AppendChar("<");
        ++scanPos_;
        continue;
      }
      if (close == p + 1) {
        format_ = saved;
        scanPos_ += 2;
        continue;
      }
      const std::string tag(p + 1, close);
      scanResume_ = 0;
      // Format attributes are tried first, and the object tags only if none of them was used.
      if (ParseFormatTag(tag) || InsertObjectTag(tag)) {
        // A tag that took the text after it too says where the scan goes on.
        const size_t after = size_t(close - text) + 1;
        scanPos_ = scanResume_ > after ? scanResume_ : after;
        scanResume_ = 0;
      } else {
        // Only the "<" is put out and the scan resumes right after it, so an unknown tag appears
        // in full and any "#" code inside it still works.
        AppendChar("<");
        ++scanPos_;
      }
      continue;
    }
    // Carriage returns are dropped, so a CR LF pair leaves only the line feed.
    if (*p == '\r') {
      ++scanPos_;
      continue;
    }
    if (*p == '#') {
      // Reading one past the "#" is within bounds because the text ends in a zero byte; p[2] is
      // read only when p[1] is a digit.
      const char n = p[1];
      // "#" before one of these four characters makes it literal, so "#<" shows "<" without
      // starting a tag.
      if (n == '#' || n == '<' || n == '>' || n == '/') {
        AppendChar(p + 1);
        scanPos_ += 2;
        continue;
      }
      if (IsDigit(n) && IsDigit(p[2])) {
        AppendChar("#");
        ++scanPos_;
        continue;
      }
      if (IsAsciiLetter(n)) {
        // A two-character tag such as "#r" sets a colour. For a letter that names none, the "#" is
        // shown and the letter follows as ordinary text.
        if (ParseFormatTag(std::string(p, 2))) {
          scanPos_ += 2;
        } else {
          AppendChar("#");
          ++scanPos_;
        }
        continue;
      }
      // The length test keeps the five-character copy inside the text.
      if (length - scanPos_ >= 5 && InsertObjectTag(std::string(p, 5))) {
        scanPos_ += 5;
        continue;
      }
      AppendChar("#");
      ++scanPos_;
      continue;
    }
    const int32_t used = AppendChar(p);
    if (used == 0) break;  // a lone lead byte ends the text
    scanPos_ += size_t(used);
  }
  FlushLayout();
  format_ = saved;
  scanText_ = nullptr;
}

void RichTextBox::BuildLink(const std::string& address, const std::string& text,
                            const std::string& tip) {
  const uint32_t color = format_.color, flags = format_.flags;
  // Without the links style, the text is inserted with the current format and no link object is
  // made.
  if (!(style_ & kRichStyleLinks)) {
    for (size_t i = 0; i < text.size();) {
      const int32_t used = AppendChar(text.c_str() + i);
      if (used == 0) break;
      i += size_t(used);
    }
    return;
  }
  if (text.empty()) return;  // a link without characters could never be reached
  format_.color = 0xFF0000;
  format_.flags |= kRichLinkRun | kRichUnderline;
  RichLink* link = new RichLink();
  Attach(link);
  link->Create(address.c_str(), tip.c_str(), GetId());
  // AppendChar adds to the tail of the run, so the link's first segment is the one after this
  // tail, or the run's head if the run was empty.
  RichSegment* before = runTail_;
  for (size_t i = 0; i < text.size();) {
    const int32_t used = AppendChar(text.c_str() + i);
    if (used == 0) break;
    i += size_t(used);
  }
  RichSegment* firstNew = before ? before->next : runHead_;
  if (firstNew) {
    // These two marks and the entry in links_ are what FindLinkObject searches by. A link of one
    // character carries both marks.
    firstNew->flags |= kRichLinkFirst;
    links_.Set(firstNew, link->GetId());
    runTail_->flags |= kRichLinkLast;
  } else {
    // No character was taken, so no segment could lead to the link object and it is removed again.
    DestroyObject(link, false);
  }
  format_.color = color;
  format_.flags = flags;
}

// Looks for each attribute anywhere in the tag, so one tag can set several. The colour forms are
// read in the order "c=", "color=", "#", and the last one found wins.
bool RichTextBox::ParseStyleAttributes(const std::string& tag) {
  bool used = false;
  size_t at;
  if (tag.find("e=b") != std::string::npos) {
    format_.flags |= kRichBold;
    used = true;
  }
  if (tag.find("e=u") != std::string::npos) {
    format_.flags |= kRichUnderline;
    used = true;
  }
  if (tag.find("e=i") != std::string::npos) {
    format_.flags |= kRichItalic;
    used = true;
  }
  if ((at = tag.find("c=")) != std::string::npos) {
    format_.color = static_cast<uint32_t>(std::atoi(tag.c_str() + at + 2));
    used = true;
  }
  if ((at = tag.find("color=")) != std::string::npos) {
    // Only the tag's own characters: missing ones count as 0.
    int32_t digits[6] = {0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 6 && at + 6 + i < tag.size(); ++i) digits[i] = HexValue(tag[at + 6 + i]);
    const uint32_t r = uint32_t(digits[0] * 16 + digits[1]);
    const uint32_t g = uint32_t(digits[2] * 16 + digits[3]);
    const uint32_t b = uint32_t(digits[4] * 16 + digits[5]);
    // Red goes into the low byte: "color=FF8000" gives 255 + 128 * 0x100 = 33023.
    format_.color = r + g * 0x100 + b * 0x10000;
    used = true;
  }
  if ((at = tag.find('#')) != std::string::npos && at + 1 < tag.size()) {
    // Black is 0, so an unknown letter needs the separate value -1.
    const int64_t c = LetterColor(tag[at + 1]);
    if (c >= 0) {
      format_.color = static_cast<uint32_t>(c);
      used = true;
    }
  }
  return used;
}

// The size is capped at maxFontSize_: with a limit of 72, "size=200" gives 72. A value that is not
// a number reads as 0.
bool RichTextBox::ParseSizeAttribute(const std::string& tag) {
  const size_t at = tag.find("size=");
  if (at == std::string::npos) return false;
  // A size below 1 is taken too: the characters it makes are 0 pixels wide
  // and high (a segment's size is cut to 0..65535).
  format_.size = std::min(std::atoi(tag.c_str() + at + 5), maxFontSize_);
  return true;
}

bool RichTextBox::ParseFaceAttribute(const std::string& tag) {
  const size_t at = tag.find("face=");
  if (at == std::string::npos) return false;
  CopyRichFaceName(format_.face, AttributeValue(tag, at, 5).c_str());
  return true;
}

bool RichTextBox::ParseLinkAttributes(const std::string& tag, bool addressLink) {
  bool used = false;
  size_t at;
  if (addressLink && (at = tag.find("url=")) != std::string::npos) {
    const std::string address = AttributeValue(tag, at, 4);
    // The address serves as its own visible text, and the tip is empty.
    BuildLink(address, address, std::string());
    used = true;
  }
  if ((at = tag.find("url_text=")) != std::string::npos) {
    const std::vector<std::string> v = SplitCommas(AttributeValue(tag, at, 9));
    // The values are address, text and an optional tip. With fewer than two the attribute counts
    // as unused, so the tag may end up shown as text.
    if (v.size() >= 2) {
      BuildLink(v[0], v[1], v.size() >= 3 ? v[2] : std::string());
      used = true;
    }
  }
  return used;
}

// result is what the other attributes gave. It passes through unchanged unless the style allows
// loading and at least two values are there; then the answer of LoadUrlObject replaces it.
int32_t RichTextBox::ParseLoadAttribute(const std::string& tag, int32_t result) {
  const size_t at = tag.find("url_load=");
  if (at == std::string::npos || !(style_ & kRichStyleUrlLoad)) return result;
  const std::vector<std::string> v = SplitCommas(AttributeValue(tag, at, 9));
  if (v.size() < 2) return result;
  const int32_t flag = v.size() >= 3 ? ValueToken(v[2].c_str()).ToBool() : 0;
  return LoadUrlObject(v[1].c_str(), v[0].c_str(), flag, v.size() >= 4 ? v[3].c_str() : nullptr);
}

std::string RichTextBox::TagAttributeValue(const std::string& tag, size_t at, size_t nameLength) {
  return AttributeValue(tag, at, nameLength);
}

// Answers nonzero when the tag is used up. A tag containing "notify" is swallowed without effect.
int32_t RichTextBox::ParseFormatTag(std::string tag) {
  if (tag.find("notify") != std::string::npos) return 1;
  bool used = ParseStyleAttributes(tag);
  // Each parser stands to the left of the ||, so it runs even when an earlier one has already used
  // the tag. Links come after style, size and face because BuildLink inserts characters at once
  // with format_ as it stands.
  used = ParseSizeAttribute(tag) || used;
  used = ParseFaceAttribute(tag) || used;
  used = ParseLinkAttributes(tag, true) || used;
  return ParseLoadAttribute(tag, used ? 1 : 0);
}

// Answers 1 when the tag is used up and 0 when ScanMarkup should show it as text. "z=" is tried
// before "m=" and "m=" before "url_btn=", so one tag makes at most one object.
int32_t RichTextBox::InsertObjectTag(std::string tag) {
  size_t at;
  if ((at = tag.find("z=")) != std::string::npos) {
    const std::string value = AttributeValue(tag, at, 2);
    if (value.empty()) return 0;
    const std::vector<std::string> v = SplitCommas(value);
    const int32_t frame = v.size() >= 2 ? std::atoi(v[1].c_str()) : 0;
    // The size is read only when there are exactly four values; with three, the third is ignored.
    const int32_t w = v.size() == 4 ? SizeValue(v[2]) : 0;
    const int32_t h = v.size() == 4 ? SizeValue(v[3]) : 0;
    ImageInfo image;
    GetResource(&image, v[0].c_str(), frame);
    // A tag whose picture is not found still counts as used, so it leaves neither an object nor
    // its text.
    if (!image.record) return 1;
    RichObject* o = new RichObject();
    Attach(o);
    o->SetPicture(image, w, h);
    o->SetDescription("[图片]");
    AppendSegment(CreateObjectSegment(o));
    return 1;
  }
  if ((at = tag.find("m=")) != std::string::npos) {
    const std::string value = AttributeValue(tag, at, 2);
    if (value.empty()) return 0;
    const std::vector<std::string> v = SplitCommas(value);
    const int32_t w = v.size() == 4 ? SizeValue(v[2]) : 0;
    const int32_t h = v.size() == 4 ? SizeValue(v[3]) : 0;
    ImageInfo image;
    GetResource(&image, v[0].c_str(), 0);
    if (!image.record) return 1;
    RichObject* o = new RichObject();
    Attach(o);
    o->SetAnimation(v[0].c_str(), w, h);
    o->SetDescription("[图片]");
    AppendSegment(CreateObjectSegment(o));
    return 1;
  }
  if ((at = tag.find("url_btn=")) != std::string::npos) {
    if (!(style_ & kRichStyleLinks)) return 0;
    const std::vector<std::string> v = SplitCommas(AttributeValue(tag, at, 8));
    if (v.size() < 2) return 0;
    const int32_t w = v.size() >= 4 ? SizeValue(v[2]) : 0;
    const int32_t h = v.size() >= 4 ? SizeValue(v[3]) : 0;
    ImageInfo image;
    GetResource(&image, v[1].c_str(), 0);
    if (!image.record) return 1;
    // The segment is obtained before the object is created, so a failure here leaves no object
    // behind.
    RichSegment* s = NewSegment();
    if (!s) return 1;
    s->flags = kRichObject | kRichButton;
    RichObject* o = new RichObject();
    Attach(o);
    o->SetButton(v[1].c_str(), GetId(), w, h);
    o->SetLink(v[0].c_str());
    o->SetDescription(v[0].c_str());
    o->SetClipRect(GetTextRect());
    o->SetZ((text_ ? text_->GetZ() : GetZ()) + 0.01);
    // The field has 16 bits. Without the clamp a width of 65546 would wrap to 10.
    s->width = static_cast<uint16_t>(std::clamp(o->GetObjectWidth(), 0, 65535));
    s->height = static_cast<uint16_t>(std::clamp(o->GetObjectHeight(), 0, 65535));
    // The segment keeps the object's id, and DrawSegment looks the object up by it.
    s->data = o->GetId();
    s->gap = 0;
    AppendSegment(s);
    return 1;
  }
  return 0;
}

// Loads nothing and answers 0, so ParseFormatTag reports the tag as unused and ScanMarkup goes on
// to InsertObjectTag.
int32_t RichTextBox::LoadUrlObject(const char*, const char*, int32_t, const char*) { return 0; }
