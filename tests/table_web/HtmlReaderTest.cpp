/*
 * Checks how a page's bytes become a title, runs of text and a list of links, and how charsets and
 * link addresses are worked out from them. Most markup tests go through Read and then Text, which
 * flattens the runs into one string, so a single comparison covers wording, line breaks and which
 * words belong to a link. Broken markup must still give a page, as the case tables show. The
 * charset and address tests call their functions directly and need no page.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/HtmlReader.h"

namespace {

HtmlPage Read(const std::string& html) { return ReadHtml(html.data(), html.size()); }

// Puts a line break before a run that starts a new line and square brackets around a run that
// belongs to a link. A run belongs to a link when its index is 0 or more.
std::string Text(const HtmlPage& page) {
  std::string out;
  for (const HtmlRun& run : page.runs) {
    if (run.newLine) out += '\n';
    out += run.link >= 0 ? "[" + run.text + "]" : run.text;
  }
  return out;
}

TEST(HtmlReader, TitleTextAndLinks) {
  const HtmlPage page = Read(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title> Rank &amp; list </title>"
      "<style>p{color:red}</style><script>document.write('<a href=x>no</a>')</script></head>"
      "<body><h1>Top</h1><p>First   line<br>second <a href=\"zqoold://a.test/r?x=1&amp;y=2\">"
      "刷新排名</a> end</p><!-- <a href=hidden>h</a> --><A HREF='/two'> <b>Two</b>  links </A>"
      "</body></html>");
  EXPECT_EQ("Rank & list", page.title);
  // Four anchors stand in the source, but the one in the script and the one in the comment do not
  // count.
  ASSERT_EQ(2u, page.links.size());
  EXPECT_EQ("zqoold://a.test/r?x=1&y=2", page.links[0].href);
  EXPECT_EQ("刷新排名", page.links[0].text);
  EXPECT_EQ("/two", page.links[1].href);
  EXPECT_EQ("Two links", page.links[1].text);
  EXPECT_EQ("Top\nFirst line\nsecond [刷新排名] end\n[Two links]", Text(page));
}

TEST(HtmlReader, EntitiesAndMalformedMarkup) {
  // Character number 0 and numbers above 0x10FFFF become U+FFFD, the bytes EF BF BD, while
  // 99999999999 stays as it was typed. A tag runs to the next closing bracket outside quotes, so
  // "<b x <i>y" leaves only "y". If no such bracket comes, the rest of the input is kept as text,
  // but an unclosed comment or script swallows it.
  struct Case {
    const char* html;
    const char* text;
  } const cases[] = {
      {"a &lt;b&gt; &quot;c&quot; &apos;d&apos;&nbsp;e", "a <b> \"c\" 'd' e"},
      {"&#65;&#x42;&#x4e2d;", "AB\xE4\xB8\xAD"},
      {"&#0; &#x110000; &#99999999999;", "\xEF\xBF\xBD \xEF\xBF\xBD &#99999999999;"},
      {"&unknown; & alone &amp", "&unknown; & alone &amp"},
      {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
      {"x <b", "x <b"},
      {"<a href=\"open", "<a href=\"open"},
      {"a <b c='x <i>y</i>", "a <b c='x <i>y</i>"},  // open at the end: the rest is text
      {"<b x <i>y", "y"},
      {"<p>unclosed <i>tags", "unclosed tags"},
      {"<!-- never closed", ""},
      {"<script>never closed", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, Text(Read(c.html))) << c.html;
}

TEST(HtmlReader, LinksWithoutHrefOrNested) {
  // An anchor without href gives plain text and no link. A second link inside an open one ends the
  // first, so "two" is not also part of the first link's text.
  const HtmlPage page = Read("<a name=top>anchor</a><a href=1>one<a href=2>two</a></a>");
  ASSERT_EQ(2u, page.links.size());
  EXPECT_EQ("one", page.links[0].text);
  EXPECT_EQ("two", page.links[1].text);
  EXPECT_EQ("anchor[one][two]", Text(page));
}

TEST(HtmlReader, Charsets) {
  const std::string meta1 = "<html><head><meta charset=GBK></head>";
  const std::string meta2 =
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">";
  // Charset names come back in lower case and without quotes, and as an empty string when none is
  // declared, so callers can compare them directly.
  EXPECT_EQ("gbk", DeclaredHtmlCharset(meta1.data(), meta1.size()));
  EXPECT_EQ("gb2312", DeclaredHtmlCharset(meta2.data(), meta2.size()));
  EXPECT_EQ("", DeclaredHtmlCharset("<p>x</p>", 8));
  EXPECT_EQ("utf-8", ContentTypeCharset("text/html; Charset=\"UTF-8\""));
  EXPECT_EQ("", ContentTypeCharset("text/html"));
}

TEST(HtmlReader, ResolveHref) {
  // A relative address replaces what follows the last slash of the page's path, and the page's
  // query is dropped: "next.html" on /d/p.html?q=1 gives /d/next.html. An address that is only a
  // query keeps the file name. A colon after a slash does not make a scheme, so "a/b:c" is still
  // relative. On about:blank there is nothing to build on, and the address stays as it is.
  struct Case {
    const char* page;
    const char* href;
    const char* want;
  } const cases[] = {
      {"http://a.test/d/p.html?q=1", "zqoold://b.test/x", "zqoold://b.test/x"},
      {"http://a.test/d/p.html?q=1", "javascript:void(0)", "javascript:void(0)"},
      {"http://a.test/d/p.html?q=1", "http://c.test/", "http://c.test/"},
      {"http://a.test/d/p.html?q=1", "//c.test/y", "http://c.test/y"},
      {"http://a.test/d/p.html?q=1", "/root", "http://a.test/root"},
      {"http://a.test/d/p.html?q=1", "next.html", "http://a.test/d/next.html"},
      {"http://a.test/d/p.html?q=1", "?r=2", "http://a.test/d/p.html?r=2"},
      {"http://a.test", "x", "http://a.test/x"},
      {"http://a.test:8080/p", "a/b:c", "http://a.test:8080/a/b:c"},
      {"about:blank", "x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, ResolveHtmlHref(c.page, c.href)) << c.href;
}

}  // namespace
