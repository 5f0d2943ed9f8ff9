// The upload check on bytes built as the client builds them, and the
// running web stand-in taking an upload over loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/peers_web/WebFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "peers/web/ImageUpload.h"
#include "table/dialogs/share/JpegFile.h"
#include "table/dialogs/share/UploadForm.h"

namespace {

std::string Jpeg() {
  std::vector<uint8_t> rgb(24 * 16 * 3, 128);
  std::vector<uint8_t> out;
  JpegToMemory(rgb.data(), 24, 16, 75, &out);
  return std::string(out.begin(), out.end());
}

// The trailer brings more than the closing boundary: the "no Submit part" case below replaces it
// with a bare one and has to be refused.
std::string Body(const std::string& fileName, const std::string& file) {
  return UploadPartHeader(kUploadBoundary, "filename", fileName) + file +
         UploadTrailer(kUploadBoundary);
}

const std::string kType = std::string("multipart/form-data; boundary=") + kUploadBoundary;

TEST(ImageUpload, AnUploadAsTheClientSendsItPasses) {
  const std::string body = Body("hwmb_1001.jpg", Jpeg());
  ImageUpload upload;
  // An empty result means the upload passed; otherwise it is the fault text. The length is passed
  // as text, the way the request header carries it.
  EXPECT_EQ("", CheckImageUpload(kType, std::to_string(body.size()), body, &upload));
  EXPECT_EQ("hwmb_1001.jpg", upload.fileName);
  EXPECT_EQ(24, upload.width);
  EXPECT_EQ(16, upload.height);
  EXPECT_EQ(Jpeg(), upload.jpeg);
}

TEST(ImageUpload, FaultsAreRefused) {
  const std::string jpeg = Jpeg();
  const std::string good = Body("hwmb_1001.jpg", jpeg);
  // Each case departs from the good upload in one respect, so a case that passes points at the one
  // check that let it through. In "length short" and "length long" only the stated length is off
  // by one; the body is the good one.
  struct Case {
    const char* what;
    std::string type, length, body;
  } const cases[] = {
      {"length short", kType, std::to_string(good.size() - 1), good},
      {"length long", kType, std::to_string(good.size() + 1), good},
      {"no length", kType, "none", good},
      {"other boundary", "multipart/form-data; boundary=x", std::to_string(good.size()), good},
      {"local path", kType, "", Body("C:\\Users\\me\\hwmb_1001.jpg", jpeg)},
      {"not jpg", kType, "", Body("hwmb_1001.png", jpeg)},
      {"not a picture", kType, "", Body("hwmb_1001.jpg", "not a jpeg")},
      {"empty file", kType, "", Body("hwmb_1001.jpg", "")},
      {"bytes after the end", kType, "", good + "\r\n"},
      {"no Submit part", kType, "",
       UploadPartHeader(kUploadBoundary, "filename", "a.jpg") + jpeg + "\r\n--" + kUploadBoundary + "--"},
      {"other part name", kType, "",
       UploadPartHeader(kUploadBoundary, "picture", "a.jpg") + jpeg + UploadTrailer(kUploadBoundary)},
  };
  for (const Case& c : cases) {
    // "" is the right length, "none" no header.
    const std::string length = c.length.empty()       ? std::to_string(c.body.size())
                               : c.length == "none" ? std::string()
                                                    : c.length;
    // A new object for each case, so the check for an empty fileName cannot see a name left by the
    // case before.
    ImageUpload upload;
    // Some fault text is enough; which one is not compared.
    EXPECT_NE("", CheckImageUpload(c.type, length, c.body, &upload)) << c.what;
    EXPECT_TRUE(upload.fileName.empty()) << c.what;
  }
}

TEST(ImageUploadService, StoresTheUploadAndAnswersItsAddress) {
  ASSERT_GT(WebPort(), 0);
  httplib::Client client("127.0.0.1", WebPort());
  const std::string body = Body("hwmb_1001.jpg", Jpeg());
  auto res = client.Post("/img/upload?gameid=470&type=1", body, kType.c_str());
  // The result is empty when no answer came, so this has to stand before res is dereferenced.
  ASSERT_TRUE(res);
  ASSERT_EQ(200, res->status) << res->body;
  const std::string prefix = "http://127.0.0.1:" + std::to_string(WebPort()) + "/img/";
  ASSERT_EQ(0u, res->body.find(prefix)) << res->body;
  ASSERT_GE(res->body.size(), 2u);
  EXPECT_EQ("\r\n", res->body.substr(res->body.size() - 2));
  // Cuts the path out of the answered address. The 5 is the length of "/img/", which ends the
  // prefix and also starts the path. With a four-digit port the prefix has 26 characters, so the
  // path starts at 21, and a 50 character body gives 50 - 2 - 21 = 27 characters, without the
  // closing line break.
  const std::string path = res->body.substr(prefix.size() - 5, res->body.size() - 2 - (prefix.size() - 5));
  auto picture = client.Get(path.c_str());
  ASSERT_TRUE(picture);
  EXPECT_EQ(200, picture->status);
  // The picture must come back byte for byte, not encoded anew.
  EXPECT_EQ(Jpeg(), picture->body);
  const std::string list = ReadAll(WebDir() + "/root/img/uploads.txt");
  // The search starts at the underscore, so whatever the service puts before the client's file
  // name is left open. After the name come the byte count, the picture size and the request target
  // with its query.
  EXPECT_NE(std::string::npos, list.find("_hwmb_1001.jpg " + std::to_string(Jpeg().size()) +
                                         " 24x16 /img/upload?gameid=470&type=1"))
      << list;
  // A refused upload is answered 400 and logged with its fault.
  auto bad = client.Post("/img/upload", Body("a.png", Jpeg()), kType.c_str());
  // The picture bytes are good here; only the .png name is at fault.
  ASSERT_TRUE(bad);
  EXPECT_EQ(400, bad->status);
  EXPECT_NE(std::string::npos, ReadAll(WebDir() + "/web.log").find("POST /img/upload 400"));
}

}  // namespace
