/*
 * Pins how WebRootFile joins a request path to a root folder: repeated and trailing slashes drop
 * out, while dot segments, backslashes, colons, relative paths and paths naming nothing below the
 * root give an empty string.
 */
#include <gtest/gtest.h>

#include "peers/web/WebRoot.h"

namespace {

TEST(WebRoot, PathsMapUnderTheRootOrAreRefused) {
  struct Case {
    const char* path;
    const char* file;  // empty: refused
  } cases[] = {
      {"/notify/game/30.txt", "/r/notify/game/30.txt"},
      {"//notify/game/30.txt", "/r/notify/game/30.txt"},
      {"/a//b/", "/r/a/b"},
      {"/../etc/passwd", ""},
      {"/notify/../../x", ""},
      {"/./x", ""},
      {"/a\\..\\b", ""},
      {"/c:/x", ""},
      {"relative", ""},
      {"/", ""},
      {"", ""},
      {"/..x/y", "/r/..x/y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebRootFile("/r", c.path), c.file) << c.path;
  }
  EXPECT_EQ(WebRootFile("/r/", "/x"), "/r/x");
  EXPECT_EQ(WebRootFile("", "/x"), "");
}

}  // namespace
