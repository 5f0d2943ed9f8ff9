// The table's share under Wine against the web stand-in: the result box's
// picture is saved, uploaded (the stand-in checks every byte of it), and
// the share page's address reaches the URL catcher, which stands beside
// the test as the browser program.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/WebAddressOpen.h"
#include "engine/core/util/FileUtil.h"
#include "table/dialogs/share/CImageUploader.h"
#include "table/dialogs/share/TableShare.h"
#include "tests/table_webview/WebViewFixture.h"

namespace {

// Paints two flat colours that the tests can recognise in a picture: green over the whole client
// area and blue over the result box. FillRect leaves out the right and bottom edges, so the box
// from 20,20 to 220,170 covers exactly 200 x 150 pixels, the size expected of the saved picture.
// The same numbers stand in SetUp's resultBox and must change together with these.
LRESULT CALLBACK TableProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT all;
    ::GetClientRect(hwnd, &all);
    HBRUSH green = ::CreateSolidBrush(RGB(20, 160, 40));
    ::FillRect(dc, &all, green);
    ::DeleteObject(green);
    RECT box = {20, 20, 220, 170};
    HBRUSH blue = ::CreateSolidBrush(RGB(30, 40, 220));
    ::FillRect(dc, &box, blue);
    ::DeleteObject(blue);
    ::EndPaint(hwnd, &ps);
    return 0;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// Builds the 260-byte record that ShareToSocial takes: the page address from byte 4 and the
// picture address from byte 132. The zero fill ends both texts. The copies are not bounded, so
// each text must stay below 128 bytes (132 - 4, and 260 - 132) to keep its closing zero.
std::vector<char> Record(const std::string& page, const std::string& picture) {
  std::vector<char> r(260, 0);
  std::memcpy(r.data() + 4, page.data(), page.size());
  std::memcpy(r.data() + 132, picture.data(), picture.size());
  return r;
}

class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class outlives each test's window. Registering it again for a later test in the same
    // process fails, and the window is then made from the class already there, so the result is
    // not checked.
    WNDCLASSA c = {};
    c.lpfnWndProc = TableProc;
    c.hInstance = ::GetModuleHandleA(nullptr);
    c.lpszClassName = "ShareTestTable";
    ::RegisterClassA(&c);
    // Topmost, so that ordinary windows do not cover the pixels the shots read. A popup without a
    // border has a client area as large as the window, 300 x 220.
    table_ = ::CreateWindowExA(WS_EX_TOPMOST, "ShareTestTable", "share test", WS_POPUP | WS_VISIBLE,
                               30, 30, 300, 220, nullptr, nullptr, c.hInstance, nullptr);
    ASSERT_NE(nullptr, table_);
    ::UpdateWindow(table_);
    // The shots read the screen: the window stands there painted.
    ASSERT_TRUE(PumpUntil([&] {
      // One point inside the blue box and one outside it (290 is right of 220), so both fills must
      // have reached the screen.
      return ScreenPixel(table_, 100, 75) == RGB(30, 40, 220) && ScreenPixel(table_, 290, 210) == RGB(20, 160, 40);
    })) << "the table window is not on the screen";
    // The trailing backslash is part of the value: the first test expects the file under
    // "share\tempforqzone\".
    context_.programDir = WinDir() + "\\share\\";
    context_.productName = "hwmb";
    context_.userId = 1001;
    context_.tableWindow = table_;
    context_.hasResultBox = true;
    context_.resultBox = RECT{20, 20, 220, 170};
    context_.settings.imageService = Base();
    context_.settings.shareEndpoint = "http://share.test";
  }
  void TearDown() override { ::DestroyWindow(table_); }

  HWND table_ = nullptr;
  ShareContext context_;
};

TEST_F(ShareTest, TheResultBoxIsUploadedAndTheSharePageReachesTheBrowser) {
  // Without this variable Caught() would read caught.txt in the current folder, and the wait below
  // could only time out.
  ASSERT_NE(nullptr, std::getenv("QEF_URL_CATCHER"));
  // The catcher appends to its file, so only the text after this length belongs to this test.
  const size_t caughtBefore = Caught().size();

  ASSERT_TRUE(SaveShareScreenshot(context_));
  const std::string file = ShareFilePath(context_);
  EXPECT_EQ(WinDir() + "\\share\\tempforqzone\\hwmb_1001.jpg", file);
  const Picture box = LoadPicture(file);
  ASSERT_EQ(200, box.width);
  ASSERT_EQ(150, box.height);
  // Picture coordinates start at the box's corner: 100,75 here is 120,95 in the window. Index 2 is
  // the blue byte of an RGB pixel, and the tolerance of 16 allows for JPEG loss.
  EXPECT_NEAR(220, box.At(100, 75)[2], 16);  // the box's blue

  const std::string answer = UploadShareScreenshot(context_, 470, 1);
  const std::string prefix = Base() + "/img/";
  ASSERT_EQ(0u, answer.find(prefix)) << answer;
  const std::string uploads = ReadFile(Dir() + "/root/img/uploads.txt");
  EXPECT_NE(std::string::npos, uploads.find("_hwmb_1001.jpg ")) << uploads;
  // The arguments 470 and 1 come back as gameid and type, and 200x150 is the size the service
  // noted for the picture.
  EXPECT_NE(std::string::npos, uploads.find(" 200x150 /img/upload?gameid=470&type=1")) << uploads;

  const std::vector<char> record = Record("http://page.test/game", "http://pic.test/g.jpg");
  ASSERT_TRUE(ShareToSocial(context_, record.data(), record.size(), answer,
                            [](const std::string& a) { ShellOpenWebAddress(a.c_str()); }));
  ASSERT_TRUE(PumpUntil([&] { return Caught().size() > caughtBefore; })) << Caught();
  const std::string line = Caught().substr(caughtBefore);
  // The service's answer ends in two characters that are not part of the picture's address. The
  // check on "&pics=" below shows that ShareToSocial leaves them out as well.
  const std::string link = answer.substr(0, answer.size() - 2);
  const char* keys[] = {"\"http://share.test/cgi-bin/qzshare/cgi_qzshare_onekey?url=http://page.test/game",
                        "&showcount=1&desc=", "&summary=", "&title=", "&site=http://page.test/game",
                        "&pics="};
  // Each search starts where the previous key was found, so the parameters must appear in this
  // order, not merely be present.
  size_t last = 0;
  for (const char* k : keys) {
    const size_t at = line.find(k, last);
    ASSERT_NE(std::string::npos, at) << k << " in " << line;
    last = at;
  }
  // The uploaded picture comes first, then "|" and the record's own picture. The closing quote
  // shows that nothing follows them in the address.
  EXPECT_NE(std::string::npos, line.find("&pics=" + link + "|http://pic.test/g.jpg\"")) << line;
}

// With no service to answer, the upload gives an empty text, yet sharing still succeeds with the
// record's picture alone and without the "|" separator. The opener here only stores the address,
// so no browser program is started.
TEST_F(ShareTest, ADeadServiceLeavesThePictureAlone) {
  context_.settings.imageService = "http://127.0.0.1:1";
  ASSERT_TRUE(SaveShareScreenshot(context_));
  const std::string answer = UploadShareScreenshot(context_, 470, 1);
  EXPECT_EQ("", answer);
  std::string opened;
  const std::vector<char> record = Record("http://page.test/game", "http://pic.test/g.jpg");
  ASSERT_TRUE(ShareToSocial(context_, record.data(), record.size(), answer,
                            [&](const std::string& a) { opened = a; }));
  EXPECT_NE(std::string::npos, opened.find("&pics=http://pic.test/g.jpg"));
  EXPECT_EQ(std::string::npos, opened.find('|'));
  // A short record opens nothing.
  opened.clear();
  // One byte less than the full 260 is enough for a refusal, and the opener is not called.
  EXPECT_FALSE(ShareToSocial(context_, record.data(), 259, "", [&](const std::string& a) { opened = a; }));
  EXPECT_TRUE(opened.empty());
}

TEST_F(ShareTest, WithoutAResultBoxTheTableWindowIsTaken) {
  context_.hasResultBox = false;
  ASSERT_TRUE(SaveShareScreenshot(context_));
  const Picture table = LoadPicture(ShareFilePath(context_));
  ASSERT_EQ(300, table.width);
  ASSERT_EQ(220, table.height);
  // This point lies outside the blue box and beyond a 200 x 150 picture, so it proves the whole
  // client area was taken. Index 1 is the green byte.
  EXPECT_NEAR(160, table.At(290, 210)[1], 16);  // the table's green
}

TEST(ImageUploader, RefusalsSendNothing) {
  const std::string log = Dir() + "/web.log";
  const size_t before = ReadFile(log).size();
  std::string port = ReadFile(Dir() + "/port");
  CImageUploader uploader;
  std::string answer;
  // The path is 100 characters long (12 + 88) and is refused before anything is sent; the host
  // below is refused at the same length.
  uploader.SetServer("127.0.0.1", ("/img/upload?" + std::string(88, 'x')).c_str(),
                     static_cast<uint16_t>(std::atoi(port.c_str())));
  EXPECT_EQ(CImageUploader::kNoConnection, uploader.UploadFile(answer, "Z:\\no\\such.jpg", "filename"));
  uploader.SetServer(std::string(100, 'h').c_str(), "/img/upload", 80);
  EXPECT_EQ(CImageUploader::kNoConnection, uploader.UploadFile(answer, "Z:\\no\\such.jpg", "filename"));
  EXPECT_EQ(before, ReadFile(log).size());
  // A missing file goes out as an empty part, which the service refuses.
  uploader.SetServer("127.0.0.1", "/img/upload", static_cast<uint16_t>(std::atoi(port.c_str())));
  EXPECT_EQ(CImageUploader::kHttpStatus, uploader.UploadFile(answer, "Z:\\no\\such.jpg", "filename"));
  // The 280 bytes hold for a request naming hwmb_1001.jpg. The name sent here is 5 characters
  // shorter (8 against 13), so the measured length must be 275, and swapping the name lengths
  // brings it back to 280.
  EXPECT_EQ(280u, uploader.LastRequestLength() - std::string("such.jpg").size() +
                      std::string("hwmb_1001.jpg").size());
}

// The doubled backslash before "root" must not break the walk along the path, while one missing
// folder makes the whole chain fail.
TEST(ShareFolders, DirectoryChain) {
  EXPECT_TRUE(DirectoryChainExists((WinDir() + "\\").c_str()));
  EXPECT_TRUE(DirectoryChainExists((WinDir() + "\\\\root\\").c_str()));
  EXPECT_FALSE(DirectoryChainExists((WinDir() + "\\no-such\\deeper\\").c_str()));
  EXPECT_TRUE(FileExists((WinDir() + "\\domain.dat").c_str()));
  EXPECT_FALSE(FileExists((WinDir() + "\\none.dat").c_str()));
}

}  // namespace
