// The FTP upload worker against a real FTP server on loopback (started by
// the fixture script): the file arrives whole in binary, a wrong password
// or a missing file reports failure, a posted job reaches its window, and
// the password never reaches the log.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "client/FtpUpload.h"
#include "net/QefLog.h"

namespace {

std::map<std::string, std::string> ServerInfo() {
  std::map<std::string, std::string> info;
  const char* file = std::getenv("QEF_FTP_FILE");
  std::ifstream in(file != nullptr ? file : "");
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) info[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return info;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

DWORD Wait(HANDLE thread) {
  EXPECT_NE(nullptr, thread);
  if (thread == nullptr) return 0;
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 30000));
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code;
}

class FtpUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    info = ServerInfo();
    ASSERT_FALSE(info["port"].empty()) << "no FTP server (QEF_FTP_FILE)";
    host = "127.0.0.1:" + info["port"];
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    local = std::string(temp) + "replay-upload.zqrep";
    // Every byte value, CR and LF among them, so a text-mode transfer shows.
    for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>((i * 131 + i / 251) & 0xFF));
    std::ofstream(local, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The server's folder as Wine sees it.
  std::string Remote(const std::string& name) { return "Z:" + info["root"] + "/" + name; }

  std::map<std::string, std::string> info;
  std::string host;
  std::string local;
  std::vector<char> bytes;
};

TEST_F(FtpUploadTest, TheFileArrivesWhole) {
  HANDLE t = StartFtpUpload(local.c_str(), host.c_str(), "", "hand_1.zqrep", info["user"].c_str(),
                            info["password"].c_str(), nullptr, 0);
  EXPECT_EQ(1u, Wait(t));
  const std::string got = ReadAll(Remote("hand_1.zqrep"));
  ASSERT_EQ(bytes.size(), got.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got.begin()));
}

TEST_F(FtpUploadTest, FailuresAreReportedAndThePasswordIsNeverLogged) {
  EXPECT_EQ(0u, Wait(StartFtpUpload(local.c_str(), host.c_str(), "", "wrong.zqrep", info["user"].c_str(),
                                    "not-the-password", nullptr, 0)));
  EXPECT_EQ(0u, Wait(StartFtpUpload((local + ".missing").c_str(), host.c_str(), "", "missing.zqrep",
                                    info["user"].c_str(), info["password"].c_str(), nullptr, 0)));
  EXPECT_EQ("", ReadAll(Remote("wrong.zqrep")));
  // An input longer than its field is refused before any thread starts.
  EXPECT_EQ(nullptr, StartFtpUpload(local.c_str(), host.c_str(), "", "x.zqrep", info["user"].c_str(),
                                    std::string(40, 'p').c_str(), nullptr, 0));
  // The library log of this program holds lines of the uploads, never the
  // password.
  char dir[MAX_PATH];
  GetModuleFileNameA(nullptr, dir, sizeof dir);
  std::string folder(dir);
  folder.resize(folder.find_last_of('\\') + 1);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "QEFLog*.log").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  std::string logs;
  do {
    logs += ReadAll(folder + found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  EXPECT_NE(std::string::npos, logs.find("FTP upload"));
  EXPECT_EQ(std::string::npos, logs.find(info["password"]));
}

TEST_F(FtpUploadTest, APostedJobReachesItsWindow) {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  constexpr UINT kDone = WM_APP + 7;
  HANDLE t = StartFtpUpload(local.c_str(), host.c_str(), "", "posted.zqrep", info["user"].c_str(),
                            info["password"].c_str(), window, kDone);
  EXPECT_EQ(1u, Wait(t));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, window, kDone, kDone, PM_REMOVE));
  auto* job = reinterpret_cast<FtpUploadJob*>(m.wParam);
  EXPECT_EQ(1, m.lParam);
  EXPECT_EQ(1, job->done);
  EXPECT_STREQ("posted.zqrep", job->remoteName);
  FreeFtpUploadJob(job);
  DestroyWindow(window);
}

}  // namespace
