/*
 * Pins the exact bytes of a multipart upload: request headers, the header of the file part and the
 * trailer that follows the file's bytes. It also checks how the file's name is cut from a path and
 * how its extension picks the content type.
 */
#include <gtest/gtest.h>

#include <string>

#include "table/dialogs/share/UploadForm.h"

namespace {

TEST(UploadForm, TheBytesOfTheRequest) {
  // A delimiter line puts two hyphens before the boundary, so its 6 leading hyphens become 8; the
  // closing line adds two more at the end.
  const std::string b = kUploadBoundary;
  EXPECT_EQ("------Boundray&Defined&by&WJX------", b);
  EXPECT_EQ(
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/xaml+xml,*/*\r\n"
      "Accept-Language: zh-cn\r\n"
      "Content-Type: multipart/form-data; boundary=------Boundray&Defined&by&WJX------\r\n"
      "Cache-Control: no-cache\r\n\r\n",
      UploadRequestHeaders(b));
  const std::string head = UploadPartHeader(b, "filename", "hwmb_1001.jpg");
  EXPECT_EQ(
      "--------Boundray&Defined&by&WJX------\r\n"
      "Content-Disposition: form-data; name=\"filename\"; filename=\"hwmb_1001.jpg\"\r\n"
      "Content-Type: image/pjpeg\r\n\r\n",
      head);
  const std::string tail = UploadTrailer(b);
  EXPECT_EQ(
      "\r\n--------Boundray&Defined&by&WJX------\r\n"
      "Content-Disposition: form-data; name=\"Submit\"\r\n\r\nsubmit\r\n"
      "--------Boundray&Defined&by&WJX--------",
      tail);
  // A file of N bytes is sent as N + 280 bytes.
  EXPECT_EQ(280u, head.size() + tail.size());
}

TEST(UploadForm, ContentTypeByExtension) {
  struct Case {
    const char* name;
    const char* type;
  } const cases[] = {
      {"a.jpg", "image/pjpeg"},   {"a.JPEG", "image/pjpeg"}, {"a.gif", "image/gif"},
      {"a.png", "image/x-png"},   {"a.PnG", "image/x-png"},  {"a.tar.Png", "image/x-png"},
      {"a.bmp", "application/octet-stream"},
      {"png", "image/x-png"},     // no dot: the whole name is compared
      {"jpgx", "application/octet-stream"},
      {"", "application/octet-stream"},
      {"a.", "application/octet-stream"},
  };
  // The text after the last dot decides, in either case of letters: "a.tar.Png" counts as png, and
  // "a." has an empty extension that matches no picture type.
  for (const Case& c : cases) {
    EXPECT_EQ(std::string("Content-Type: ") + c.type + "\r\n\r\n", UploadContentType(c.name))
        << c.name;
  }
}

TEST(UploadForm, TheFileNameIsTheBaseName) {
  // Both slash directions separate folders, and a path that ends in one yields an empty name.
  EXPECT_EQ("hwmb_1001.jpg", UploadBaseName("C:\\Users\\someone\\hwmb\\tempforqzone\\hwmb_1001.jpg"));
  EXPECT_EQ("x.jpg", UploadBaseName("Z:/a/b/x.jpg"));
  EXPECT_EQ("x.jpg", UploadBaseName("x.jpg"));
  EXPECT_EQ("", UploadBaseName("C:\\dir\\"));
}

}  // namespace
