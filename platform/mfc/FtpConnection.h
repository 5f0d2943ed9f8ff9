// Stand-in for the framework's FTP connection over WinInet: opened by
// CInternetSession::GetFtpConnection, it sends a local file. Failures to
// connect throw CInternetException. Only what the program uses is offered.
//
// Win32 only.
#pragma once

#include <windows.h>
#include <wininet.h>

class CFtpConnection {
 public:
  explicit CFtpConnection(HINTERNET handle) : handle_(handle) {}
  ~CFtpConnection() { Close(); }
  CFtpConnection(const CFtpConnection&) = delete;
  CFtpConnection& operator=(const CFtpConnection&) = delete;

  // Sends the local file under the remote name (FTP_TRANSFER_TYPE_*).
  BOOL PutFile(LPCSTR localFile, LPCSTR remoteFile, DWORD flags, DWORD_PTR context);
  void Close();

 private:
  HINTERNET handle_;
};
