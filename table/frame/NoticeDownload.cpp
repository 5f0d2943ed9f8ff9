/*
 * Fetches a notice over HTTP on a worker thread and passes its text to the window through a cache
 * file. Start checks the host, lists the job and starts the thread, which reads the reply into
 * memory, checks its opening mark, stores it and posts the job's address to the window. TakeText
 * looks that address up in the list, then reads and deletes the file. The list and the thread each
 * hold a shared pointer to the job.
 */
#include "table/frame/NoticeDownload.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/ClientMessages.h"
#include "net/QefLog.h"
#include "platform/mfc/InternetSession.h"

namespace {

constexpr char kMark[] = "<notify>";
constexpr size_t kMarkLength = 8;

// Carries the shared pointer through the thread's void parameter. The thread deletes it after
// copying the job; Start deletes it when no thread was made.
struct WorkerArgument {
  std::shared_ptr<NoticeDownloadJob> job;
};

// Every job of a room shares its cache file and several run at once: a
// job writes its whole reply, and the window reads the file, under this
// lock, so no one sees a file half written by another.
SRWLOCK g_cacheLock = SRWLOCK_INIT;

// Reads the whole reply into memory (bounded); answers whether it was
// read and begins with the mark.
bool ReadReply(NoticeDownloadJob* job, std::string* reply) {
  char url[400];
  std::snprintf(url, sizeof(url), "http://%s/%s", job->host, job->path);
  CInternetSession session;
  CInternetFile* file = nullptr;
  try {
    file = session.OpenURL(url, INTERNET_FLAG_TRANSFER_BINARY);
  } catch (const CInternetException&) {
    return false;
  }
  bool ok = false;
  const DWORD status = file->StatusCode();
  if (status == 0 || status == 200) {
    ok = true;
    char piece[1024];
    for (;;) {
      UINT n = file->Read(piece, 1023);
      if (n == 0) break;
      // Only the first piece is tested, while the reply is still empty, and letter case does not
      // matter. A first piece under 8 bytes is refused.
      if (reply->empty() && (n < kMarkLength || _strnicmp(piece, kMark, kMarkLength) != 0)) {
        ok = false;
        break;
      }
      // Checked before appending: exactly 1048576 bytes pass, one more drops the whole reply.
      if (reply->size() + n > NoticeDownloads::kMaxReply) {
        QefLogWrite("system notice over %zu bytes: dropped", NoticeDownloads::kMaxReply);
        ok = false;
        break;
      }
      reply->append(piece, n);
    }
  }
  file->Close();
  delete file;
  return ok && !reply->empty();
}

// Stores the reply in the cache file, cut at its length.
bool Fetch(NoticeDownloadJob* job) {
  std::string reply;
  // The network read ends before the lock is taken, so a slow server does not keep the window
  // waiting in TakeText.
  if (!ReadReply(job, &reply)) return false;
  ::AcquireSRWLockExclusive(&g_cacheLock);
  bool stored = false;
  HANDLE file = ::CreateFileA(job->cache, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    // OPEN_ALWAYS keeps the bytes of an existing file, so the end is set after the write: 900
    // bytes written over 1500 would otherwise leave 600 old ones behind.
    stored = ::WriteFile(file, reply.data(), static_cast<DWORD>(reply.size()), &written, nullptr) &&
             written == reply.size() && ::SetEndOfFile(file);
    ::CloseHandle(file);
  }
  ::ReleaseSRWLockExclusive(&g_cacheLock);
  return stored;
}

DWORD WINAPI NoticeDownloadThread(LPVOID param) {
  WorkerArgument* argument = static_cast<WorkerArgument*>(param);
  std::shared_ptr<NoticeDownloadJob> job = argument->job;
  delete argument;
  // done is set before finished, so whoever sees finished also sees the final result. The message
  // below is posted for a failed job too, and TakeText then answers false.
  if (Fetch(job.get())) job->done = 1;
  job->finished = true;
  if (::IsWindow(job->window)) {
    ::PostMessageA(job->window, kWmNoticeDownloaded, reinterpret_cast<WPARAM>(job.get()), 0);
  }
  return 0;
}

}  // namespace

bool NoticeDownloads::IsValidHost(const std::string& host) {
  if (host.empty() || host.size() >= sizeof(NoticeDownloadJob::host)) return false;
  size_t colon = host.find(':');
  std::string name = host.substr(0, colon);
  if (name.empty()) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  }
  if (colon == std::string::npos) return true;
  std::string port = host.substr(colon + 1);
  // At most five digits keep std::stoi within int; 99999 converts and then fails the range test.
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return std::stoi(port) > 0 && std::stoi(port) <= 65535;
}

bool NoticeDownloads::Start(HWND window, const std::string& host, const std::string& path,
                            const std::string& cache) {
  if (!IsValidHost(host)) {
    QefLogWrite("system notice host is not a host name or address: not fetched");
    return false;
  }
  auto job = std::make_shared<NoticeDownloadJob>();
  job->window = window;
  // The arrays start zeroed and their last byte is never written, so each text stays terminated.
  std::strncpy(job->host, host.c_str(), sizeof(job->host) - 1);
  std::strncpy(job->path, path.c_str(), sizeof(job->path) - 1);
  std::strncpy(job->cache, cache.c_str(), sizeof(job->cache) - 1);
  jobs_.push_back(job);
  WorkerArgument* argument = new WorkerArgument{job};
  HANDLE thread = ::CreateThread(nullptr, 0, NoticeDownloadThread, argument, 0, nullptr);
  if (thread == nullptr) {
    delete argument;
    // Without this AllFinished would stay false, as no worker exists to mark the job.
    job->finished = true;
    return false;
  }
  ::CloseHandle(thread);
  return true;
}

bool NoticeDownloads::TakeText(WPARAM message, std::string* text) {
  text->clear();
  NoticeDownloadJob* job = reinterpret_cast<NoticeDownloadJob*>(message);
  bool listed = false;
  // The address is only compared here and is not followed until it is known to be in the list.
  for (const auto& kept : jobs_) listed = listed || kept.get() == job;
  if (!listed || !job->finished || job->done != 1 || job->failed != 0) return false;
  ::AcquireSRWLockExclusive(&g_cacheLock);
  HANDLE file = ::CreateFileA(job->cache, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ::ReleaseSRWLockExclusive(&g_cacheLock);
    return false;
  }
  DWORD size = ::GetFileSize(file, nullptr);
  if (size != INVALID_FILE_SIZE && size <= kMaxReply) {
    text->resize(size);
    DWORD read = 0;
    if (size > 0 && !::ReadFile(file, &(*text)[0], size, &read, nullptr)) read = 0;
    // Cuts the text to the bytes really read; a failed read leaves it empty.
    text->resize(read);
  }
  ::CloseHandle(file);
  ::DeleteFileA(job->cache);
  ::ReleaseSRWLockExclusive(&g_cacheLock);
  return !text->empty();
}
