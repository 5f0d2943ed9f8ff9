/*
 * Builds the text pieces that surround the file's bytes in a multipart upload. The caller sends
 * the request headers, the part header, the file and the trailer in that order, and must give the
 * same boundary to each piece, or the receiver cannot find where the parts begin and end.
 */
#include "table/dialogs/share/UploadForm.h"

const char kUploadBoundary[] = "------Boundray&Defined&by&WJX------";

std::string UploadRequestHeaders(const std::string& boundary) {
  return "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
         "application/xaml+xml,*/*\r\nAccept-Language: zh-cn\r\nContent-Type: "
         "multipart/form-data; boundary=" +
         boundary + "\r\nCache-Control: no-cache\r\n\r\n";
}

std::string UploadContentType(const std::string& fileName) {
  // "a.b.jpg" gives "jpg" and so JPG; a name ending in a dot gives an empty extension and falls
  // through to the general type.
  const size_t dot = fileName.rfind('.');
  std::string ext = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (ext == "JPG" || ext == "JPEG") return "Content-Type: image/pjpeg\r\n\r\n";
  if (ext == "GIF") return "Content-Type: image/gif\r\n\r\n";
  if (ext == "PNG") return "Content-Type: image/x-png\r\n\r\n";
  return "Content-Type: application/octet-stream\r\n\r\n";
}

std::string UploadPartHeader(const std::string& boundary, const std::string& partName,
                             const std::string& fileName) {
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + partName +
         "\"; filename=\"" + fileName + "\"\r\n" + UploadContentType(fileName);
}

std::string UploadTrailer(const std::string& boundary) {
  // The leading line break belongs to the delimiter and not to the file's bytes. The two dashes
  // after the last boundary mark the end of the body.
  return "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"Submit\"\r\n\r\nsubmit\r\n--" +
         boundary + "--";
}

std::string UploadBaseName(const std::string& path) {
  // "C:\pics\a.jpg" gives "a.jpg"; a path that ends in a separator gives an empty name.
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
