// Stand-in for the framework's HTTP classes over WinInet, as the image
// upload uses them: a connection to a server from CInternetSession, a
// request on it whose body is written in pieces (SendRequestEx, Write,
// EndRequest), its status and its answer read line by line, and the
// framework's address parser. Failures while sending or reading throw
// CInternetException; a connection or a request that cannot be made is
// answered with null.
//
// Win32 only.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

#include "platform/mfc/InternetSession.h"

// AfxParseURL's service types (the WinInet schemes' framework names).
constexpr DWORD AFX_INET_SERVICE_HTTP = 3;
constexpr DWORD AFX_INET_SERVICE_HTTPS = 4;
constexpr DWORD AFX_INET_SERVICE_UNK = 0x1000;

class CHttpFile {
 public:
  enum { HTTP_VERB_POST = 0, HTTP_VERB_GET = 1 };

  explicit CHttpFile(HINTERNET request) : request_(request) {}
  ~CHttpFile() { Close(); }
  CHttpFile(const CHttpFile&) = delete;
  CHttpFile& operator=(const CHttpFile&) = delete;

  // Headers "Name: value\r\n..." (HTTP_ADDREQ_FLAG_* flags).
  BOOL AddRequestHeaders(const std::string& headers, DWORD flags);
  // Sends the request head for a body of total bytes.
  void SendRequestEx(DWORD total);
  // Writes the next bytes of the body; throws when they cannot be sent.
  void Write(const void* data, UINT count);
  void EndRequest();
  BOOL QueryInfoStatusCode(DWORD& status) const;
  // The next line of the answer without its line end; FALSE at the end.
  // A line longer than limit bytes is cut there.
  BOOL ReadString(std::string& line, size_t limit = 65536);
  void Close();

 private:
  int NextByte();
  HINTERNET request_;
  char buffer_[4096];
  DWORD have_ = 0;
  DWORD at_ = 0;
};

class CHttpConnection {
 public:
  explicit CHttpConnection(HINTERNET connection) : connection_(connection) {}
  ~CHttpConnection() { Close(); }
  CHttpConnection(const CHttpConnection&) = delete;
  CHttpConnection& operator=(const CHttpConnection&) = delete;

  // A request for object (path and query); the caller deletes it; null
  // when WinInet refuses it.
  CHttpFile* OpenRequest(int verb, LPCSTR object, DWORD flags = INTERNET_FLAG_RELOAD |
                                                              INTERNET_FLAG_NO_CACHE_WRITE);
  void Close();

 private:
  HINTERNET connection_;
};

// Splits an address into its service type, server, object (path and
// query, "/" when absent) and port. FALSE for an address WinInet cannot
// read.
BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, std::string& server, std::string& object,
                 INTERNET_PORT& port);
