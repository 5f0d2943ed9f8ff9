// The FTP upload worker: one file sent to an FTP server on a thread of its
// own, reported by posting the job to a window when one is named. A match
// replay goes to the server of [Replay] FtpServer this way.
//
// Win32 only.
#pragma once

#include <windows.h>

#include <cstdint>

// The worker's job; it owns the job until it posts it to the window (whose
// receiver then frees it with FreeFtpUploadJob) or frees it itself.
struct FtpUploadJob {
  uint32_t window;          // 0..3: window to notify (a window handle; 0 none)
  uint32_t message;         // 4: message number to post
  uint32_t unused;          // 8
  int32_t done;             // 12: 1 after the upload
  char host[64];            // 16: "host" or "host:port" (port 21 without one)
  char remoteDir[260];      // 80
  char remoteName[260];     // 340
  char localPath[260];      // 600
  char user[32];            // 860
  char password[32];        // 892
};
static_assert(sizeof(FtpUploadJob) == 924, "the upload job is 924 bytes");

// Fills a new job and starts the worker on it; the thread handle is the
// caller's to close. Null, with a log line naming the field, when an input
// does not fit its field (nothing is cut: a cut name or password would send
// the file elsewhere or fail in a way nobody sees) or the thread cannot be
// started.
HANDLE StartFtpUpload(const char* localPath, const char* host, const char* remoteDir,
                      const char* remoteName, const char* user, const char* password, HWND window,
                      UINT message);
// Frees a job posted to a window (its password is wiped first).
void FreeFtpUploadJob(FtpUploadJob* job);
