/*
 * Wraps WinInet handles for a session and the replies it opens, each closed once by its owning
 * object. The session comes first; addresses and HTTP connections are opened from its handle, and
 * the objects returned belong to the caller. Opening an address reports failure by an exception,
 * whereas reading, the status query and the connection call report it by 0 or null.
 */
#include "platform/mfc/InternetSession.h"

#include "platform/mfc/HttpConnection.h"

UINT CInternetFile::Read(void* buffer, UINT count) {
  if (handle_ == nullptr) return 0;
  DWORD read = 0;
  // A failed read looks the same as the end of the reply, so a caller cannot tell a broken
  // transfer from a complete one by this result.
  if (!::InternetReadFile(handle_, buffer, count, &read)) return 0;
  return read;
}

void CInternetFile::Close() {
  if (handle_ != nullptr) {
    ::InternetCloseHandle(handle_);
    handle_ = nullptr;
  }
}

DWORD CInternetFile::StatusCode() const {
  if (handle_ == nullptr) return 0;
  DWORD status = 0;
  DWORD size = sizeof(status);
  // The number flag makes WinInet store a DWORD in status instead of the header's text.
  if (!::HttpQueryInfoA(handle_, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER,
                        &status, &size, nullptr)) {
    return 0;
  }
  return status;
}

CInternetSession::CInternetSession()
    : session_(::InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr,
                               nullptr, 0)) {}

CInternetFile* CInternetSession::OpenURL(LPCSTR url, DWORD flags) {
  if (session_ == nullptr) throw CInternetException(::GetLastError());
  // The two added flags apply whatever the caller passes: the reply is fetched from the server and
  // not stored in the cache.
  HINTERNET file = ::InternetOpenUrlA(session_, url, nullptr, 0,
                                      flags | INTERNET_FLAG_RELOAD |
                                          INTERNET_FLAG_NO_CACHE_WRITE,
                                      0);
  if (file == nullptr) throw CInternetException(::GetLastError());
  return new CInternetFile(file);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCSTR server, INTERNET_PORT port) {
  if (session_ == nullptr || server == nullptr) return nullptr;
  HINTERNET connection = ::InternetConnectA(session_, server, port, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
  return connection ? new CHttpConnection(connection) : nullptr;
}

BOOL CInternetSession::SetOption(DWORD option, DWORD value) {
  return session_ != nullptr && ::InternetSetOptionA(session_, option, &value, sizeof(value));
}

// Clearing the handle makes a second call harmless, so the destructor may follow an explicit
// Close.
void CInternetSession::Close() {
  if (session_ != nullptr) {
    ::InternetCloseHandle(session_);
    session_ = nullptr;
  }
}
