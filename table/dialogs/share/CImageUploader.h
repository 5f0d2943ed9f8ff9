// The image upload: one file as an HTTP multipart/form-data POST to the
// image service (UploadForm.h gives the texts), on the framework's WinInet
// classes. The file is read once (at most 16 MiB) and exactly the declared
// bytes go out; the answer is read up to 64 KiB, line by line, each line
// followed by "\r\n"; connecting, sending and receiving give up after 10 s,
// so a dead service cannot hold the table.
//
// Win32 only.
#pragma once

#include <cstdint>
#include <string>

class CImageUploader {
 public:
  enum Result : int {
    kUploaded = 100,
    kNoConnection = 101,  // also: a host or path over 99 bytes
    kNoRequest = 102,
    kHttpStatus = 104,    // an HTTP status other than 200
    kInternetError = 500,
  };
  static constexpr size_t kTextLimit = 99;
  static constexpr size_t kFileLimit = 16u << 20;
  static constexpr size_t kAnswerLimit = 64u << 10;
  static constexpr uint32_t kTimeoutMs = 10000;

  // host: the image service's host name.
  explicit CImageUploader(const char* host = "127.0.0.1");
  virtual ~CImageUploader() = default;

  // Copies host, path and port; a host or path over 99 bytes is not cut
  // but refused by the next upload (logged).
  void SetServer(const char* host, const char* path, uint16_t port);

  // Sends filePath as the part partName; responseText gets the answer.
  int UploadFile(std::string& responseText, const char* filePath, const char* partName);

  // The bytes the last upload declared and sent (head, file and trailer).
  size_t LastRequestLength() const { return lastLength_; }

 private:
  void BuildRequestHeaders();
  void BuildPartHeader(const std::string& partName, const std::string& fileName);
  void BuildTrailer();

  std::string boundary_;
  std::string requestHeaders_;
  std::string partHeader_;
  std::string trailer_;
  uint16_t port_ = 80;
  std::string path_ = "/img/upload?gameid=0&type=1";
  std::string host_;
  bool tooLong_ = false;
  size_t lastLength_ = 0;
};

// Every directory of path exists (doubled backslashes count as one; the
// drive root is not tested; a trailing backslash is ignored).
bool DirectoryChainExists(const char* path);
