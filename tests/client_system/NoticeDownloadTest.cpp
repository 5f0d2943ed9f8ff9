// The system notice download against the web stand-in: what is accepted
// and stored, what shows nothing, the cache file cut to the last reply, a
// window and job list gone mid-download, several jobs at once.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "client/ClientMessages.h"
#include "table/frame/NoticeDownload.h"
#include "tests/net_transport/ProxyPorts.h"
#include "tests/window_support/WaitUntil.h"

namespace {

WPARAM g_done = 0;
std::vector<WPARAM> g_posted;

LRESULT CALLBACK NoticeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWmNoticeDownloaded) {
    g_done = wParam;
    g_posted.push_back(wParam);
    return 0;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

class NoticeDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ports_.Load());
    std::string file = std::getenv("QEF_PROXY_FILE");
    root_ = file.substr(0, file.rfind('/')) + "/web/notify/game/";
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NoticeProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "NoticeTest";
    ::RegisterClassA(&wc);
    window_ = ::CreateWindowA("NoticeTest", "", 0, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                              nullptr);
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    cache_ = std::string(temp) + "hwmb-notice-" + std::to_string(::GetCurrentProcessId()) + ".txt";
    ::DeleteFileA(cache_.c_str());
    g_done = 0;
    g_posted.clear();
  }
  void TearDown() override { ::DestroyWindow(window_); }

  void Serve(const std::string& bytes) {
    std::ofstream out(root_ + "30.txt", std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string Host(const char* name = "web") {
    return "127.0.0.1:" + std::to_string(ports_.Port(name));
  }
  // Runs one job to its message; answers the shown text (empty: nothing).
  std::string Download(NoticeDownloads& jobs, const std::string& host) {
    g_done = 0;
    if (!jobs.Start(window_, host, "/notify/game/30.txt", cache_)) return "(not started)";
    if (!PumpUntil([] { return g_done != 0; }, 10000)) return "(no message)";
    std::string text;
    jobs.TakeText(g_done, &text);
    return text;
  }
  std::string Cache() {
    std::ifstream in(cache_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ProxyPorts ports_;
  std::string root_;
  std::string cache_;
  HWND window_ = nullptr;
};

TEST_F(NoticeDownloadTest, MarkedRepliesShowAndOthersShowNothing) {
  struct Case {
    const char* name;
    std::string served;
    bool missing;
    std::string shown;
  } cases[] = {
      {"capital mark", "<NOTIFY>hello", false, "<NOTIFY>hello"},
      {"lower mark", "<notify>world", false, "<notify>world"},
      {"leading space", " <notify>x", false, ""},
      {"byte-order mark", "\xEF\xBB\xBF<notify>x", false, ""},
      {"empty", "", false, ""},
      {"missing file", "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.missing) {
      ::DeleteFileA((root_ + "30.txt").c_str());
    } else {
      Serve(c.served);
    }
    NoticeDownloads jobs;
    EXPECT_EQ(Download(jobs, Host()), c.shown);
  }
}

TEST_F(NoticeDownloadTest, ClosedPortOversizedReplyAndBadHostsShowNothing) {
  NoticeDownloads jobs;
  // A port nobody listens on: the slow server's port after... a port well
  // away from the ones in use.
  EXPECT_EQ(Download(jobs, "127.0.0.1:1"), "");
  Serve("<notify>" + std::string(NoticeDownloads::kMaxReply + 100, 'a'));
  NoticeDownloads big;
  EXPECT_EQ(Download(big, Host()), "");
  for (const char* bad : {"evil host", "a/b", "h:0", "h:99999", "h:", "", "x\r\nHost: y"}) {
    NoticeDownloads refused;
    EXPECT_FALSE(refused.Start(window_, bad, "/notify/game/30.txt", cache_)) << bad;
  }
}

TEST_F(NoticeDownloadTest, ShorterReplyCutsTheCacheFile) {
  Serve("<notify>" + std::string(5000, 'L'));
  NoticeDownloads jobs;
  g_done = 0;
  ASSERT_TRUE(jobs.Start(window_, Host(), "/notify/game/30.txt", cache_));
  ASSERT_TRUE(PumpUntil([] { return g_done != 0; }, 10000));
  EXPECT_EQ(Cache().size(), 5008u);
  // The second reply is written over the kept file and cuts it.
  Serve("<notify>short");
  EXPECT_EQ(Download(jobs, Host()), "<notify>short");
}

// Each tick of the notice timer starts one more job, while the others still
// run; every job comes back, and the shared cache file holds one whole
// reply when the window reads it.
TEST_F(NoticeDownloadTest, SeveralJobsRunAtOnceAndEachComesBack) {
  const std::string notice = "<notify>" + std::string(3000, 'n');
  Serve(notice);
  NoticeDownloads jobs;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(jobs.Start(window_, Host("slowweb"), "/notify/game/30.txt", cache_));
  EXPECT_EQ(3u, jobs.Count());
  EXPECT_FALSE(jobs.AllFinished()) << "the slow stand-in answers after two seconds";
  ASSERT_TRUE(PumpUntil([] { return g_posted.size() == 3; }, 20000)) << g_posted.size() << " of 3 came back";
  std::string text;
  EXPECT_TRUE(jobs.TakeText(g_posted[0], &text));
  EXPECT_EQ(notice, text);
  // The later messages find the file already read and removed, or a later
  // job's whole reply.
  for (size_t i = 1; i < g_posted.size(); ++i) {
    if (jobs.TakeText(g_posted[i], &text)) {
      EXPECT_EQ(notice, text);
    }
  }
}

// The window goes mid-download while the list stays: the workers finish on
// the jobs they share and post to no other window. The list goes while the
// window stays: the worker still finishes, and its message names a job no
// list takes.
TEST_F(NoticeDownloadTest, AWindowOrAListGoneMidDownload) {
  Serve("<notify>slow");
  {
    NoticeDownloads jobs;
    HWND doomed = ::CreateWindowA("NoticeTest", "", 0, 0, 0, 1, 1, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(jobs.Start(doomed, Host("slowweb"), "/notify/game/30.txt", cache_));
    ASSERT_TRUE(jobs.Start(doomed, Host("slowweb"), "/notify/game/30.txt", cache_));
    ::DestroyWindow(doomed);
    EXPECT_TRUE(PumpUntil([&] { return jobs.AllFinished(); }, 20000))
        << "the workers never finished the jobs of the window that went";
    EXPECT_TRUE(g_posted.empty()) << "nothing reached another window";
    ASSERT_TRUE(jobs.Start(window_, Host(), "/notify/game/30.txt", cache_));
    ASSERT_TRUE(PumpUntil([] { return g_done != 0; }, 10000)) << "the next job's message never came";
    std::string text;
    EXPECT_TRUE(jobs.TakeText(g_done, &text)) << "the first message here is the next job's";
    EXPECT_EQ(text, "<notify>slow");
  }
  g_done = 0;
  auto gone = std::make_unique<NoticeDownloads>();
  ASSERT_TRUE(gone->Start(window_, Host("slowweb"), "/notify/game/30.txt", cache_));
  gone.reset();
  ASSERT_TRUE(PumpUntil([] { return g_done != 0; }, 20000)) << "the worker of a list that went never finished";
  NoticeDownloads other;
  std::string text;
  EXPECT_FALSE(other.TakeText(g_done, &text));
  EXPECT_EQ(text, "");
}

TEST_F(NoticeDownloadTest, MessageOfAJobNotInTheListIsIgnored) {
  Serve("<notify>mine");
  NoticeDownloads mine, other;
  EXPECT_EQ(Download(mine, Host()), "<notify>mine");
  std::string text;
  NoticeDownloadJob stranger;
  EXPECT_FALSE(other.TakeText(reinterpret_cast<WPARAM>(&stranger), &text));
}

}  // namespace
