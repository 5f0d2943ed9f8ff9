/*
 * Checks an upload by moving a cursor over the expected text at the front of the body, then
 * matching the closing text at its back; what lies between is the picture. The first mismatch
 * returns its own message, and the output is filled only once the picture has decoded. The JPEG
 * decoder is compiled into this unit with static linkage.
 */
#include "peers/web/ImageUpload.h"

#include <cstdlib>

#include "table/dialogs/share/UploadForm.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// A body with too few bytes left compares unequal, and the cursor moves only on a match, so it
// never passes the end.
bool Take(const std::string& body, size_t* at, const std::string& text) {
  if (body.compare(*at, text.size(), text) != 0) return false;
  *at += text.size();
  return true;
}

}  // namespace

std::string CheckImageUpload(const std::string& contentType, const std::string& contentLength,
                             const std::string& body, ImageUpload* upload) {
  const std::string boundary = kUploadBoundary;
  char* end = nullptr;
  const unsigned long long declared = std::strtoull(contentLength.c_str(), &end, 10);
  if (contentLength.empty() || *end != '\0' || declared != body.size()) {
    return "Content-Length " + contentLength + " is not the " + std::to_string(body.size()) +
           " bytes received";
  }
  // The extra 4096 bytes leave room for the multipart text around the picture; the bound also
  // keeps the size within an int for the decoder.
  if (body.size() > kImageUploadLimit + 4096) return "the upload is too large";
  if (contentType != "multipart/form-data; boundary=" + boundary) {
    return "unexpected content type: " + contentType;
  }
  size_t at = 0;
  if (!Take(body, &at, "--" + boundary + "\r\n")) return "the body does not open with the boundary";
  const std::string disposition = "Content-Disposition: form-data; name=\"filename\"; filename=\"";
  if (!Take(body, &at, disposition)) return "the first part is not the \"filename\" part";
  const size_t quote = body.find("\"\r\n", at);
  if (quote == std::string::npos) return "the file name does not end";
  const std::string name = body.substr(at, quote - at);
  at = quote + 3;
  // The search above stops only at a quote followed by a line break, so a quote inside the name
  // ends up here and is refused.
  if (name.empty() || name.find_first_of("\\/:\"") != std::string::npos) {
    return "the file name is not a base name: " + name;
  }
  if (name.size() < 5 || name.compare(name.size() - 4, 4, ".jpg") != 0) {
    return "the file name does not end in .jpg: " + name;
  }
  if (!Take(body, &at, "Content-Type: image/pjpeg\r\n\r\n")) return "the part is not image/pjpeg";
  const std::string tail = "\r\n--" + boundary +
                           "\r\nContent-Disposition: form-data; name=\"Submit\"\r\n\r\nsubmit\r\n--" +
                           boundary + "--";
  // The size test keeps front and tail from overlapping, so the subtractions here and below cannot
  // wrap.
  if (body.size() < at + tail.size() ||
      body.compare(body.size() - tail.size(), tail.size(), tail) != 0) {
    return "the body does not end with the Submit part and the closing boundary";
  }
  const std::string jpeg = body.substr(at, body.size() - tail.size() - at);
  if (jpeg.find("\r\n--" + boundary) != std::string::npos) return "more parts than two";
  int w = 0, h = 0, n = 0;
  // The pixels serve only as proof that the picture decodes; width and height are kept.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(jpeg.data()),
                                          static_cast<int>(jpeg.size()), &w, &h, &n, 3);
  if (pixels == nullptr) return "the file is not a JPEG picture";
  stbi_image_free(pixels);
  upload->fileName = name;
  upload->jpeg = jpeg;
  upload->width = w;
  upload->height = h;
  return std::string();
}
