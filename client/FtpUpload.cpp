/*
 * Sends one local file to an FTP server on a worker thread. StartFtpUpload copies its inputs into
 * a heap job, so the caller's strings need not outlive the call, and hands the job to
 * UploadWorker. The worker connects, stores the file and logs the result, then passes the job on
 * to the window or frees it. Exactly one side owns the job at a time.
 */
#include "client/FtpUpload.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "net/QefAesCore.h"
#include "net/QefLog.h"
#include "platform/mfc/FtpConnection.h"
#include "platform/mfc/InternetSession.h"

namespace {

bool Fill(char* field, size_t size, const char* text, const char* name) {
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  // A text of exactly size bytes is refused too, since the terminator needs the last one. The log
  // names the field and not its content, which may be the password.
  if (n >= size) {
    QefLogWrite("FTP upload: the %s does not fit its field; nothing is sent", name);
    return false;
  }
  if (n > 0) std::memcpy(field, text, n);
  field[n] = '\0';
  return true;
}

DWORD WINAPI UploadWorker(LPVOID parameter) {
  auto* job = static_cast<FtpUploadJob*>(parameter);
  std::string host = job->host;
  INTERNET_PORT port = INTERNET_DEFAULT_FTP_PORT;
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos) {
    port = static_cast<INTERNET_PORT>(std::atoi(host.c_str() + colon + 1));
    host.resize(colon);
  }
  int result = 0;
  try {
    CInternetSession session;
    CFtpConnection* ftp = session.GetFtpConnection(host.c_str(), job->user, job->password, port, FALSE);
    // The parts are joined without a separator, so remoteDir must bring its own trailing slash.
    // Each may hold 259 characters; a joined path of MAX_PATH or more is not sent and counts as
    // failed.
    const std::string remote = std::string(job->remoteDir) + job->remoteName;
    if (remote.size() < MAX_PATH) {
      result = ftp->PutFile(job->localPath, remote.c_str(), FTP_TRANSFER_TYPE_BINARY, 1) ? 1 : 0;
    }
    ftp->Close();
    delete ftp;
    session.Close();
  } catch (const CInternetException& e) {
    QefLogWrite("FTP upload: failed with error %lu", static_cast<unsigned long>(e.m_dwError));
    result = 0;
  }
  QefLogWrite("FTP upload of %s: %s", job->remoteName, result ? "sent" : "failed");
  // Set before posting, because the receiver may free the job as soon as the message is queued.
  job->done = 1;
  HWND window = static_cast<HWND>(ULongToHandle(job->window));
  if (window != nullptr &&
      PostMessageA(window, job->message, reinterpret_cast<WPARAM>(job), static_cast<LPARAM>(result))) {
    return static_cast<DWORD>(result);
  }
  // Reached without a window or when posting failed: nobody else will free the job.
  FreeFtpUploadJob(job);
  return static_cast<DWORD>(result);
}

}  // namespace

void FreeFtpUploadJob(FtpUploadJob* job) {
  if (job == nullptr) return;
  QefAesWipe(job->password, sizeof job->password);
  delete job;
}

HANDLE StartFtpUpload(const char* localPath, const char* host, const char* remoteDir,
                      const char* remoteName, const char* user, const char* password, HWND window,
                      UINT message) {
  auto* job = new FtpUploadJob();
  std::memset(job, 0, sizeof *job);
  job->window = HandleToULong(window);
  job->message = message;
  if (!Fill(job->host, sizeof job->host, host, "host") ||
      !Fill(job->remoteDir, sizeof job->remoteDir, remoteDir, "remote folder") ||
      !Fill(job->remoteName, sizeof job->remoteName, remoteName, "remote name") ||
      !Fill(job->localPath, sizeof job->localPath, localPath, "local path") ||
      !Fill(job->user, sizeof job->user, user, "user name") ||
      !Fill(job->password, sizeof job->password, password, "password")) {
    FreeFtpUploadJob(job);
    return nullptr;
  }
  // Once the thread runs, the job is the worker's and may already be freed, so it is touched below
  // only when creation failed.
  HANDLE thread = CreateThread(nullptr, 0, UploadWorker, job, 0, nullptr);
  if (thread == nullptr) {
    QefLogWrite("FTP upload: the worker thread could not be started");
    FreeFtpUploadJob(job);
  }
  return thread;
}
