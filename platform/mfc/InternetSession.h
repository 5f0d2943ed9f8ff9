// Stand-in for the framework's internet classes over WinInet: a session
// that opens an address and a reply read in pieces. Failures to open throw
// CInternetException. Only what the program uses is offered.
//
// Win32 only.
#pragma once

#include <windows.h>
#include <wininet.h>

class CInternetException {
 public:
  explicit CInternetException(DWORD error) : m_dwError(error) {}
  DWORD m_dwError;
};

class CInternetFile {
 public:
  explicit CInternetFile(HINTERNET handle) : handle_(handle) {}
  ~CInternetFile() { Close(); }
  CInternetFile(const CInternetFile&) = delete;
  CInternetFile& operator=(const CInternetFile&) = delete;

  // Reads up to count bytes; 0 at the end of the reply or on a failure.
  UINT Read(void* buffer, UINT count);
  void Close();
  // The HTTP status of the reply (0 when unknown).
  DWORD StatusCode() const;

 private:
  HINTERNET handle_;
};

class CHttpConnection;
class CFtpConnection;

class CInternetSession {
 public:
  // No agent name, the system's pre-configured access, no proxy names.
  CInternetSession();
  ~CInternetSession() { Close(); }
  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;

  // Opens the address (INTERNET_FLAG_* flags); the caller deletes the
  // file. Throws CInternetException when it cannot be opened.
  CInternetFile* OpenURL(LPCSTR url, DWORD flags);
  // A connection to an HTTP server; the caller deletes it; null when it
  // cannot be made.
  CHttpConnection* GetHttpConnection(LPCSTR server, INTERNET_PORT port);
  // INTERNET_OPTION_* of the session (the time-outs, in milliseconds).
  BOOL SetOption(DWORD option, DWORD value);
  // An FTP connection to the server (active mode unless passive); the
  // caller deletes it. Throws CInternetException when it cannot connect.
  CFtpConnection* GetFtpConnection(LPCSTR server, LPCSTR user, LPCSTR password, INTERNET_PORT port,
                                   BOOL passive);
  void Close();

 private:
  HINTERNET session_;
};
