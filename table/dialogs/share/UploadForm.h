// The texts of the image upload, an HTTP multipart/form-data POST with one
// file part and a "Submit" part, kept byte for byte as the image service
// reads them (the boundary's spelling included):
//
//   request headers: Accept, Accept-Language, Content-Type with the
//     boundary, Cache-Control, then an empty line;
//   part header:     "--B\r\nContent-Disposition: form-data; name=\"N\";
//                     filename=\"F\"\r\n" and the content type by F's
//                     extension with an empty line;
//   file bytes;
//   trailer:         "\r\n--B\r\nContent-Disposition: form-data;
//                     name=\"Submit\"\r\n\r\nsubmit\r\n--B--".
//
// F is the file's base name: the local path names the user's folders and
// stays on the machine.
//
// Portable.
#pragma once

#include <string>

extern const char kUploadBoundary[];  // "------Boundray&Defined&by&WJX------"

std::string UploadRequestHeaders(const std::string& boundary);
std::string UploadPartHeader(const std::string& boundary, const std::string& partName,
                             const std::string& fileName);
std::string UploadTrailer(const std::string& boundary);

// "Content-Type: ...\r\n\r\n" by the text after the last "." (the whole
// name without a dot), letter case ignored: JPG/JPEG image/pjpeg, GIF
// image/gif, PNG image/x-png, anything else application/octet-stream.
std::string UploadContentType(const std::string& fileName);

// The name after the last "\" or "/".
std::string UploadBaseName(const std::string& path);
