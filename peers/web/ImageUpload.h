// The web stand-in's image upload check: a multipart/form-data POST as the
// client's uploader sends it, read from its raw bytes. It must declare a
// Content-Length equal to the bytes received, name the client's boundary,
// hold exactly a "filename" part (a base name ending in ".jpg", content
// type image/pjpeg, a JPEG that decodes) and the "Submit" part with
// "submit", and end with the closing boundary (nothing after it).
#pragma once

#include <cstddef>
#include <string>

struct ImageUpload {
  std::string fileName;
  std::string jpeg;
  int width = 0;
  int height = 0;
};

constexpr size_t kImageUploadLimit = 16u << 20;

// Empty when the upload passes (upload filled); else what is wrong.
std::string CheckImageUpload(const std::string& contentType, const std::string& contentLength,
                             const std::string& body, ImageUpload* upload);
