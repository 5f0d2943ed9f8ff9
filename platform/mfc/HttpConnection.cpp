/*
 * Sends an HTTP request over WinInet in pieces and reads the answer back line by line. A
 * connection makes the request object; headers go in first, SendRequestEx announces the body size,
 * Write delivers the bytes and EndRequest closes the body, after which the status and the lines
 * can be read. Failures while sending or reading are thrown with the WinInet error, while the
 * remaining calls answer FALSE or null. The address parser keeps no state and yields the server,
 * object and port that a connection and its request need.
 */
#include "platform/mfc/HttpConnection.h"

BOOL CHttpFile::AddRequestHeaders(const std::string& headers, DWORD flags) {
  if (request_ == nullptr) return FALSE;
  return ::HttpAddRequestHeadersA(request_, headers.c_str(), static_cast<DWORD>(-1), flags);
}

void CHttpFile::SendRequestEx(DWORD total) {
  INTERNET_BUFFERSA buffers = {};
  buffers.dwStructSize = sizeof(buffers);
  buffers.dwBufferTotal = total;
  if (request_ == nullptr || !::HttpSendRequestExA(request_, &buffers, nullptr, 0, 0)) {
    throw CInternetException(::GetLastError());
  }
}

void CHttpFile::Write(const void* data, UINT count) {
  const char* p = static_cast<const char*>(data);
  // WinInet may take fewer bytes than offered, so the loop advances by what was written: if 4096
  // of 10000 are taken, 5904 remain. A successful call that wrote nothing counts as a failure, or
  // the loop would never end.
  while (count > 0) {
    DWORD written = 0;
    if (!::InternetWriteFile(request_, p, count, &written) || written == 0) {
      throw CInternetException(::GetLastError());
    }
    p += written;
    count -= written;
  }
}

void CHttpFile::EndRequest() {
  if (request_ == nullptr || !::HttpEndRequestA(request_, nullptr, 0, 0)) {
    throw CInternetException(::GetLastError());
  }
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& status) const {
  DWORD size = sizeof(status);
  return request_ != nullptr &&
         ::HttpQueryInfoA(request_, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                          &size, nullptr);
}

int CHttpFile::NextByte() {
  // Refills the buffer only once each byte in it has been handed out. A successful read of 0 bytes
  // is the end of the answer.
  if (at_ == have_) {
    at_ = have_ = 0;
    if (!::InternetReadFile(request_, buffer_, sizeof(buffer_), &have_)) {
      throw CInternetException(::GetLastError());
    }
    if (have_ == 0) return -1;
  }
  // The cast keeps a 0xFF byte at 255, distinct from the -1 that marks the end.
  return static_cast<unsigned char>(buffer_[at_++]);
}

BOOL CHttpFile::ReadString(std::string& line, size_t limit) {
  line.clear();
  if (request_ == nullptr) return FALSE;
  int c = NextByte();
  // Only an end before the first byte gives FALSE; an empty line gives TRUE with line empty, and a
  // last line without '\n' is still delivered.
  if (c < 0) return FALSE;
  for (; c >= 0; c = NextByte()) {
    if (c == '\n') break;
    // Bytes past the limit are read and dropped, so the next call starts at the next line and not
    // in the middle of this one.
    if (line.size() < limit) line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return TRUE;
}

void CHttpFile::Close() {
  if (request_ != nullptr) {
    ::InternetCloseHandle(request_);
    request_ = nullptr;
  }
}

CHttpFile* CHttpConnection::OpenRequest(int verb, LPCSTR object, DWORD flags) {
  if (connection_ == nullptr) return nullptr;
  HINTERNET request =
      ::HttpOpenRequestA(connection_, verb == CHttpFile::HTTP_VERB_POST ? "POST" : "GET", object,
                         nullptr, nullptr, nullptr, flags, 0);
  return request ? new CHttpFile(request) : nullptr;
}

void CHttpConnection::Close() {
  if (connection_ != nullptr) {
    ::InternetCloseHandle(connection_);
    connection_ = nullptr;
  }
}

BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, std::string& server, std::string& object,
                 INTERNET_PORT& port) {
  // Stays in place for schemes other than http and https: an ftp address that WinInet can split
  // still answers TRUE, so callers must check the type too.
  serviceType = AFX_INET_SERVICE_UNK;
  if (url == nullptr) return FALSE;
  char host[INTERNET_MAX_HOST_NAME_LENGTH] = {};
  char path[INTERNET_MAX_PATH_LENGTH] = {};
  char extra[INTERNET_MAX_PATH_LENGTH] = {};
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof(host);
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof(path);
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof(extra);
  if (!::InternetCrackUrlA(url, 0, 0, &parts)) return FALSE;
  if (parts.nScheme == INTERNET_SCHEME_HTTP) serviceType = AFX_INET_SERVICE_HTTP;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) serviceType = AFX_INET_SERVICE_HTTPS;
  server = host;
  // WinInet splits the query off the path: "/a?b=1" arrives as "/a" and "?b=1" and is joined again
  // here.
  object = std::string(path) + extra;
  if (object.empty()) object = "/";
  port = parts.nPort;
  return TRUE;
}
