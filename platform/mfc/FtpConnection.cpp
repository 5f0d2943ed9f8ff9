/*
 * Opens FTP connections from an internet session and uploads files over them. Failure to connect
 * throws, while a failed upload returns FALSE.
 */
#include "platform/mfc/FtpConnection.h"

#include "platform/mfc/InternetSession.h"

CFtpConnection* CInternetSession::GetFtpConnection(LPCSTR server, LPCSTR user, LPCSTR password,
                                                   INTERNET_PORT port, BOOL passive) {
  if (session_ == nullptr) throw CInternetException(ERROR_INVALID_HANDLE);
  // Empty user and password mean the anonymous login.
  const char* u = user != nullptr && *user ? user : nullptr;
  // WinINet logs in as anonymous only when it gets null pointers here, so empty strings are turned
  // into null.
  const char* p = password != nullptr && *password ? password : nullptr;
  HINTERNET connection = InternetConnectA(session_, server, port, u, p, INTERNET_SERVICE_FTP,
                                          passive ? INTERNET_FLAG_PASSIVE : 0, 1);
  if (connection == nullptr) throw CInternetException(GetLastError());
  // The new object takes over the connection handle, and the caller must delete it.
  return new CFtpConnection(connection);
}

BOOL CFtpConnection::PutFile(LPCSTR localFile, LPCSTR remoteFile, DWORD flags, DWORD_PTR context) {
  return handle_ != nullptr && FtpPutFileA(handle_, localFile, remoteFile, flags, context);
}

void CFtpConnection::Close() {
  if (handle_ != nullptr) InternetCloseHandle(handle_);
  handle_ = nullptr;
}
