/*
 * Cuts page bytes into tags and the text between them in one forward scan, without building a
 * tree. ReadHtml looks for "<", asks ReadTag whether a tag starts there, and hands the text before
 * it, entities decoded, to a Builder that writes runs and links into the page. Tags steer the
 * Builder by breaking lines and opening or closing links. The charset functions serve the step
 * before this one and work on a header value or on undecoded bytes. ResolveHtmlHref works on
 * address strings alone.
 */
#include "platform/mfc/HtmlReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Handles ASCII only, so the bytes of UTF-8 sequences (0x80 and up) pass unchanged whatever the
// locale.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string s) {
  for (char& c : s) c = LowerChar(c);
  return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '_' || c == ':';
}

// Appends cp as one to four bytes. Zero, surrogates and values past 0x10FFFF become U+FFFD, so
// what is added is always valid UTF-8. U+4E2D, for example, becomes 0xE4 0xB8 0xAD.
void AppendUtf8(std::string* out, uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the entities of raw text.
std::string DecodeEntities(const char* p, size_t n) {
  std::string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    if (p[i] != '&') {
      out += p[i++];
      continue;
    }
    // A name may have up to 10 characters, and a blank or another "&" ends the search early, so
    // the "&" in "R & D;" stays text.
    size_t end = i + 1;
    while (end < n && end - i <= 10 && p[end] != ';' && p[end] != '&' && !IsBlank(p[end])) ++end;
    if (end >= n || p[end] != ';') {
      // Only the "&" is copied and the scan goes on right behind it, so "&&lt;" still gives "&<".
      out += p[i++];
      continue;
    }
    const std::string name(p + i + 1, end - i - 1);
    bool known = true;
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name == "nbsp") out += ' ';
    else if (name.size() > 1 && name[0] == '#') {
      // Both "&#65;" and "&#x41;" arrive here and give "A".
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      char* stop = nullptr;
      const unsigned long cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      // strtoul has to stop at the very end, so "&#12z;" stays text. The cap of 8 digits keeps
      // even a hex value within 32 bits.
      if (digits.empty() || *stop != '\0' || digits.size() > 8) known = false;
      else AppendUtf8(&out, cp > 0x10FFFF ? 0xFFFD : static_cast<uint32_t>(cp));
    } else {
      known = false;
    }
    if (!known) {
      out += p[i++];
      continue;
    }
    i = end + 1;
  }
  return out;
}

// Collapses runs of blanks into one space.
std::string Collapse(const std::string& s) {
  // A blank is only noted, and written once another character follows. That trims both ends as
  // well: " a \n b " becomes "a b".
  std::string out;
  bool blank = false;
  for (char c : s) {
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

struct Tag {
  std::string name;  // lower case, without "/"
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names lower case
  // The first attribute of that name wins. The pointer leads into attributes and holds only as
  // long as the tag does.
  const std::string* Attribute(const char* want) const {
    for (const auto& a : attributes)
      if (a.first == want) return &a.second;
    return nullptr;
  }
};

// Reads a tag at p[0] == '<'; answers the bytes taken, 0 when it is no tag
// (*ranOut: the tag did not end before the input did).
size_t ReadTag(const char* p, size_t n, Tag* tag, bool* ranOut = nullptr) {
  // This is still true at the return for a missing name, so a caller must also look at tag->name
  // to tell "< b" from a tag that was cut off.
  if (ranOut) *ranOut = true;
  size_t i = 1;
  if (i < n && p[i] == '/') {
    tag->closing = true;
    ++i;
  }
  const size_t nameStart = i;
  while (i < n && IsNameChar(p[i])) ++i;
  if (i == nameStart) return 0;
  tag->name = Lower(std::string(p + nameStart, i - nameStart));
  if (ranOut) *ranOut = false;
  // A "/" between attributes counts as a blank, which makes <br/> read like <br>.
  while (i < n) {
    while (i < n && (IsBlank(p[i]) || p[i] == '/')) ++i;
    if (i >= n) break;
    if (p[i] == '>') return i + 1;
    const size_t an = i;
    while (i < n && !IsBlank(p[i]) && p[i] != '=' && p[i] != '>' && p[i] != '/') ++i;
    std::string attrName = Lower(std::string(p + an, i - an));
    if (i == an) {  // a stray character
      // Only "=" can get here; without this step the loop would stay on it forever.
      ++i;
      continue;
    }
    while (i < n && IsBlank(p[i])) ++i;
    std::string value;
    if (i < n && p[i] == '=') {
      ++i;
      while (i < n && IsBlank(p[i])) ++i;
      if (i < n && (p[i] == '"' || p[i] == '\'')) {
        // Up to the matching quote everything is value, including ">" and blanks.
        const char quote = p[i++];
        const size_t vs = i;
        while (i < n && p[i] != quote) ++i;
        // The quote never closes: leave the loop and report that the input ran out.
        if (i >= n) break;
        value = DecodeEntities(p + vs, i - vs);
        ++i;
      } else {
        // An unquoted value ends at a blank or ">", not at "/", so href=/a/b is read whole.
        const size_t vs = i;
        while (i < n && !IsBlank(p[i]) && p[i] != '>') ++i;
        value = DecodeEntities(p + vs, i - vs);
      }
    }
    // An attribute without "=" is kept with an empty value.
    tag->attributes.emplace_back(std::move(attrName), std::move(value));
  }
  if (ranOut) *ranOut = true;
  return 0;
}

bool IsBlockTag(const std::string& name) {
  static const char* const kBlocks[] = {"p",  "div", "li", "tr", "h1",    "h2",    "h3",
                                        "h4", "h5",  "h6", "ul", "ol",    "table", "br",
                                        "hr", "dt",  "dd", "form", "center", "blockquote"};
  for (const char* b : kBlocks)
    if (name == b) return true;
  return false;
}

// Finds the end of a raw-text element (script, style, title) from i: the
// position of "</name", or n.
size_t FindClose(const char* p, size_t n, size_t i, const std::string& name) {
  // Only the input is lowered for the comparison, so name must already be lower case, as Tag::name
  // is.
  const std::string want = "</" + name;
  for (; i + want.size() <= n; ++i) {
    if (p[i] != '<') continue;
    size_t k = 0;
    while (k < want.size() && LowerChar(p[i + k]) == want[k]) ++k;
    if (k == want.size()) return i;
  }
  return n;
}

// Turns decoded text and tag events into runs. Blanks and line breaks are held back as flags and
// take effect only when the next visible character arrives, so the page gets no empty runs and no
// blanks at the start of a line. The page must outlive the builder, and CloseLink must be called
// at the end, or the last link keeps an empty text.
class Builder {
 public:
  explicit Builder(HtmlPage* page) : page_(page) {}

  void Text(const std::string& decoded) {
    for (char c : decoded) {
      if (IsBlank(c)) {
        pendingBlank_ = true;
        continue;
      }
      if (pendingBlank_ && !atLineStart_) Put(' ');
      pendingBlank_ = false;
      Put(c);
    }
  }
  // Does nothing more at the start of a line, so "</div><p>" makes one break and a page never
  // begins with one.
  void Break() {
    if (!atLineStart_) {
      breakPending_ = true;
      atLineStart_ = true;
    }
    pendingBlank_ = false;
  }
  void OpenLink(const std::string& href) {
    CloseLink();
    // A blank before the link belongs to the text around it.
    if (pendingBlank_ && !atLineStart_) Put(' ');
    pendingBlank_ = false;
    // The link is remembered by index, since a pointer could dangle when the vector grows.
    page_->links.push_back({href, std::string()});
    link_ = static_cast<int>(page_->links.size()) - 1;
    linkText_.clear();
  }
  void CloseLink() {
    if (link_ < 0) return;
    // A blank just inside the link may have gone into linkText_; Collapse trims it.
    page_->links[link_].text = Collapse(linkText_);
    link_ = -1;
  }

 private:
  void Put(char c) {
    // A run has one link and sits on one line, so a change of either starts a new run. "a<br>b"
    // gives the run "a", then "b" with newLine set.
    if (page_->runs.empty() || page_->runs.back().link != link_ || breakPending_) {
      HtmlRun run;
      run.link = link_;
      run.newLine = breakPending_;
      page_->runs.push_back(run);
      breakPending_ = false;
    }
    page_->runs.back().text += c;
    atLineStart_ = false;
    if (link_ >= 0) linkText_ += c;
  }

  HtmlPage* page_;
  int link_ = -1;
  std::string linkText_;
  bool pendingBlank_ = false;
  bool atLineStart_ = true;
  bool breakPending_ = false;
};

}  // namespace

HtmlPage ReadHtml(const char* data, size_t size) {
  HtmlPage page;
  if (data == nullptr) return page;
  const size_t n = size < kHtmlReadLimit ? size : kHtmlReadLimit;
  const char* p = data;
  Builder out(&page);
  size_t i = 0;
  size_t textStart = 0;
  auto flushText = [&](size_t end) {
    // Decoding comes after the tags are cut out, so "&lt;b&gt;" is shown as "<b>" and never taken
    // for a tag.
    if (end > textStart) out.Text(DecodeEntities(p + textStart, end - textStart));
  };
  while (i < n) {
    if (p[i] != '<') {
      ++i;
      continue;
    }
    if (i + 3 < n && p[i + 1] == '!' && p[i + 2] == '-' && p[i + 3] == '-') {
      flushText(i);
      const char* end = nullptr;
      for (size_t k = i + 4; k + 2 < n; ++k) {
        if (p[k] == '-' && p[k + 1] == '-' && p[k + 2] == '>') {
          end = p + k + 3;
          break;
        }
      }
      // An unclosed comment swallows the rest of the page.
      i = end ? static_cast<size_t>(end - p) : n;
      textStart = i;
      continue;
    }
    if (i + 1 < n && (p[i + 1] == '!' || p[i + 1] == '?')) {  // doctype, processing
      flushText(i);
      const void* gt = std::memchr(p + i, '>', n - i);
      i = gt ? static_cast<size_t>(static_cast<const char*>(gt) - p) + 1 : n;
      textStart = i;
      continue;
    }
    Tag tag;
    bool ranOut = false;
    const size_t taken = ReadTag(p + i, n - i, &tag, &ranOut);
    // A tag still open at the end: the rest is text (looking for further
    // tags would read the rest again for every "<").
    if (taken == 0 && ranOut && !tag.name.empty()) break;
    if (taken == 0) {  // not a tag: the '<' is text
      // textStart stays where it is, so the "<" goes out with the next flush.
      ++i;
      continue;
    }
    flushText(i);
    i += taken;
    textStart = i;
    if (!tag.closing && (tag.name == "script" || tag.name == "style" || tag.name == "title")) {
      // Tags inside these elements must not be read as markup, so the scan jumps straight to the
      // closing tag; without one, the rest of the page belongs to the element.
      const size_t close = FindClose(p, n, i, tag.name);
      // The first title that is not empty wins, and its text never reaches the runs.
      if (tag.name == "title" && page.title.empty()) {
        page.title = Collapse(DecodeEntities(p + i, close - i));
      }
      const void* gt = close < n ? std::memchr(p + close, '>', n - close) : nullptr;
      i = gt ? static_cast<size_t>(static_cast<const char*>(gt) - p) + 1 : n;
      textStart = i;
      continue;
    }
    if (tag.name == "a") {
      if (tag.closing) {
        out.CloseLink();
      } else if (const std::string* href = tag.Attribute("href")) {
        out.OpenLink(*href);
      } else {
        // An <a> without href still ends the link before it, as links do not nest.
        out.CloseLink();
      }
      continue;
    }
    if (IsBlockTag(tag.name)) out.Break();
  }
  flushText(n);
  out.CloseLink();
  return page;
}

std::string ContentTypeCharset(const std::string& contentType) {
  const std::string lower = Lower(contentType);
  const size_t at = lower.find("charset=");
  if (at == std::string::npos) return std::string();
  // Steps over the 8 characters of "charset=" and an opening quote: 'text/html; charset="GB2312"'
  // gives "gb2312".
  size_t b = at + 8;
  while (b < lower.size() && (lower[b] == '"' || lower[b] == '\'' || IsBlank(lower[b]))) ++b;
  size_t e = b;
  while (e < lower.size() && (IsNameChar(lower[e]) || lower[e] == '.')) ++e;
  return lower.substr(b, e - b);
}

std::string DeclaredHtmlCharset(const char* data, size_t size) {
  if (data == nullptr) return std::string();
  const size_t n = size < 4096 ? size : 4096;
  size_t i = 0;
  while (i < n) {
    const void* lt = std::memchr(data + i, '<', n - i);
    if (lt == nullptr) break;
    i = static_cast<size_t>(static_cast<const char*>(lt) - data);
    Tag tag;
    const size_t taken = ReadTag(data + i, n - i, &tag);
    // A tag cut off by the 4 KiB edge also lands here and is not used.
    if (taken == 0) {
      ++i;
      continue;
    }
    i += taken;
    if (tag.closing || tag.name != "meta") continue;
    if (const std::string* cs = tag.Attribute("charset")) return Lower(*cs);
    if (const std::string* content = tag.Attribute("content")) {
      std::string cs = ContentTypeCharset(*content);
      if (!cs.empty()) return cs;
    }
  }
  return std::string();
}

std::string ResolveHtmlHref(const std::string& pageUrl, const std::string& href) {
  const size_t colon = href.find(':');
  const size_t stop = href.find_first_of("/?#");
  // A colon counts only before the first "/", "?" or "#": "mailto:x" is complete, while "a/b:c" is
  // a relative path.
  if (colon != std::string::npos && colon > 0 && (stop == std::string::npos || colon < stop)) {
    return href;
  }
  const size_t schemeEnd = pageUrl.find("://");
  if (schemeEnd == std::string::npos) return href;
  const std::string scheme = pageUrl.substr(0, schemeEnd + 1);  // "http:"
  const size_t hostStart = schemeEnd + 3;
  size_t hostEnd = pageUrl.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = pageUrl.size();
  const std::string origin = pageUrl.substr(0, hostEnd);
  if (href.compare(0, 2, "//") == 0) return scheme + href;
  if (!href.empty() && href[0] == '/') return origin + href;
  std::string path = pageUrl.substr(hostEnd);
  path = path.substr(0, path.find_first_of("?#"));
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "/" : path.substr(0, slash + 1);
  if (href.empty()) return pageUrl;
  if (href[0] == '?' || href[0] == '#') return origin + path + href;
  return origin + folder + href;
}
