// The small web view's HTML reader: turns page bytes into what the view
// draws and what its document object lists. It keeps the title, the text
// (blanks collapsed; line breaks at <br> and at the start and end of
// block elements such as <p>, <div>, <li>, <tr>, <h1>..<h6>), and the
// links (<a href>) with their inner text. Script, style and comments are
// skipped; entities (&amp; &lt; &gt; &quot; &apos; &nbsp; and numeric
// ones) are decoded to UTF-8, so the reader expects UTF-8 text (the view
// converts other encodings first). Malformed markup never fails: what
// cannot be read as a tag is text. Nothing is executed.
//
// Portable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct HtmlLink {
  std::string href;  // as written, entities decoded
  std::string text;  // the inner text, blanks collapsed
};

// A piece of text on one line; link is an index into links, or -1.
struct HtmlRun {
  std::string text;
  int link = -1;
  bool newLine = false;  // the run starts a new line
};

struct HtmlPage {
  std::string title;
  std::vector<HtmlRun> runs;
  std::vector<HtmlLink> links;
};

// Reads a page (at most kHtmlReadLimit bytes are looked at).
constexpr size_t kHtmlReadLimit = 4u << 20;
HtmlPage ReadHtml(const char* data, size_t size);

// The character set a page declares in a <meta charset> or <meta
// http-equiv content="...; charset=..."> within its first 4 KiB, lower-cased
// (empty when none).
std::string DeclaredHtmlCharset(const char* data, size_t size);

// The charset parameter of a Content-Type header value, lower-cased.
std::string ContentTypeCharset(const std::string& contentType);

// The address a link names, relative to the page's address: an address
// with a scheme ("x:" before any "/", "?" or "#") stays as it is; "//host"
// takes the page's scheme; "/path" the page's scheme and host; anything
// else is joined to the page's folder (the page's path up to its last "/";
// a query or fragment of the page is dropped).
std::string ResolveHtmlHref(const std::string& pageUrl, const std::string& href);
