/*
 * Sends one file as a multipart POST and collects the service's answer. UploadFile reads the file,
 * builds the part header and trailer, declares their total length, and then writes exactly those
 * bytes. Failures come back as Result codes, with WinInet exceptions during the exchange turned
 * into kInternetError. SetServer's values apply to the uploads that follow. DirectoryChainExists
 * is a separate helper that tests a path level by level.
 */
#include "table/dialogs/share/CImageUploader.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/util/FileUtil.h"
#include "net/QefLog.h"
#include "platform/mfc/HttpConnection.h"
#include "platform/mfc/InternetSession.h"
#include "table/dialogs/share/UploadForm.h"

namespace {

// System code page text to UTF-8.
std::string ToUtf8(const std::string& text) {
  if (text.empty()) return text;
  const int n = static_cast<int>(text.size());
  // Goes by way of UTF-16, as Windows has no direct conversion. Each call is made twice, first
  // without a buffer to learn the size. If a size comes back as zero, the text is returned
  // unconverted.
  const int wide = ::MultiByteToWideChar(CP_ACP, 0, text.data(), n, nullptr, 0);
  if (wide <= 0) return text;
  std::wstring w(static_cast<size_t>(wide), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), n, &w[0], wide);
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return text;
  std::string out(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], bytes, nullptr, nullptr);
  return out;
}

// The whole file, at most limit bytes; empty when it cannot be read.
std::vector<char> ReadFileOnce(const char* path, size_t limit, bool* tooLarge) {
  std::vector<char> bytes;
  *tooLarge = false;
  FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) return bytes;
  char chunk[8192];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    // Tested before the chunk is added, so the buffer never exceeds the limit; a file of exactly
    // limit bytes is accepted. An oversized file is dropped whole rather than cut.
    if (bytes.size() + n > limit) {
      *tooLarge = true;
      bytes.clear();
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  std::fclose(file);
  return bytes;
}

}  // namespace

CImageUploader::CImageUploader(const char* host)
    : boundary_(kUploadBoundary), host_(host ? host : "") {
  tooLong_ = host_.size() > kTextLimit;
}

void CImageUploader::SetServer(const char* host, const char* path, uint16_t port) {
  host_ = host ? host : "";
  path_ = path ? path : "";
  port_ = port;
  // Computed afresh each time, so setting a shorter host and path lifts an earlier refusal.
  tooLong_ = host_.size() > kTextLimit || path_.size() > kTextLimit;
}

void CImageUploader::BuildRequestHeaders() { requestHeaders_ = UploadRequestHeaders(boundary_); }

void CImageUploader::BuildPartHeader(const std::string& partName, const std::string& fileName) {
  partHeader_ = UploadPartHeader(boundary_, partName, fileName);
}

void CImageUploader::BuildTrailer() { trailer_ = UploadTrailer(boundary_); }

int CImageUploader::UploadFile(std::string& responseText, const char* filePath,
                               const char* partName) {
  // Stays 0 unless the whole request goes out. An answer other than 200 still leaves the sent
  // length here.
  lastLength_ = 0;
  if (tooLong_) {
    QefLogWrite("upload: the host or path is over %u bytes; nothing sent",
                static_cast<unsigned>(kTextLimit));
    return kNoConnection;
  }
  bool tooLarge = false;
  const std::vector<char> file = ReadFileOnce(filePath, kFileLimit, &tooLarge);
  if (tooLarge) QefLogWrite("upload: the file is over 16 MiB; an empty part is sent");
  BuildRequestHeaders();
  BuildPartHeader(partName ? partName : "", UploadBaseName(filePath ? filePath : ""));
  BuildTrailer();
  // The timeouts are set on the session before connecting, because WinInet handles inherit options
  // from their parent. The locals are destroyed in reverse order: request, connection, session.
  CInternetSession session;
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, kTimeoutMs);
  session.SetOption(INTERNET_OPTION_SEND_TIMEOUT, kTimeoutMs);
  session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, kTimeoutMs);
  std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(host_.c_str(), port_));
  if (!connection) return kNoConnection;
  std::unique_ptr<CHttpFile> request(
      connection->OpenRequest(CHttpFile::HTTP_VERB_POST, path_.c_str()));
  if (!request) return kNoRequest;
  try {
    request->AddRequestHeaders(requestHeaders_, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    // Converted before the sizes are added up, since UTF-8 can change the length. The file's own
    // bytes are not converted.
    const std::string head = ToUtf8(partHeader_);
    const std::string tail = ToUtf8(trailer_);
    const size_t total = head.size() + file.size() + tail.size();
    request->SendRequestEx(static_cast<DWORD>(total));
    request->Write(head.data(), static_cast<UINT>(head.size()));
    // Written in pieces of at most 8192 bytes: a file of 20000 goes out as 8192, 8192 and 3616. An
    // empty file writes nothing between head and trailer.
    for (size_t at = 0; at < file.size(); at += 8192) {
      const size_t n = file.size() - at < 8192 ? file.size() - at : 8192;
      request->Write(file.data() + at, static_cast<UINT>(n));
    }
    request->Write(tail.data(), static_cast<UINT>(tail.size()));
    // Completes the request begun by SendRequestEx; the status can be queried only after this.
    request->EndRequest();
    lastLength_ = total;
    DWORD status = 0;
    request->QueryInfoStatusCode(status);
    if (status != 200) {
      QefLogWrite("upload: the service answered %lu", static_cast<unsigned long>(status));
      return kHttpStatus;
    }
    std::string line;
    // Lines are appended to what the caller's string already holds, and that text counts towards
    // the limit. The last line may overshoot, so the result is cut afterwards.
    while (responseText.size() < kAnswerLimit && request->ReadString(line, kAnswerLimit)) {
      responseText += line;
      responseText += "\r\n";
    }
    if (responseText.size() > kAnswerLimit) responseText.resize(kAnswerLimit);
  } catch (const CInternetException& e) {
    // Lines read before the error remain in responseText.
    QefLogWrite("upload: internet error %lu", static_cast<unsigned long>(e.m_dwError));
    return kInternetError;
  }
  return kUploaded;
}

bool DirectoryChainExists(const char* path) {
  if (path == nullptr) return false;
  std::string p = path;
  for (size_t at; (at = p.find("\\\\")) != std::string::npos;) p.erase(at, 1);
  while (!p.empty() && p.back() == '\\') p.pop_back();
  const size_t first = p.find('\\');
  if (first == std::string::npos) return FileExists(p.c_str());
  // Starting after the first backslash leaves out the drive.
  for (size_t at = p.find('\\', first + 1); at != std::string::npos; at = p.find('\\', at + 1)) {
    if (!FileExists(p.substr(0, at).c_str())) return false;
  }
  return FileExists(p.c_str());
}
