/*
 * Carries out the steps of sharing a table picture: settings from the ini file, the screenshot,
 * its upload and the opening of the share page. The steps do not call one another; the caller runs
 * them in order and passes the upload's answer on as the share link. Saving and uploading find the
 * same file only because both derive its path from the context, so the program folder, product
 * name and user id must not change in between.
 */
#include "table/dialogs/share/TableShare.h"

#include <cstdio>

#include "engine/core/util/FileUtil.h"
#include "net/QefLog.h"
#include "platform/mfc/HttpConnection.h"
#include "table/dialogs/share/CImageUploader.h"
#include "table/dialogs/share/ScreenCapture.h"
#include "table/dialogs/share/ShareAddress.h"

const char kDefaultShareService[] = "http://127.0.0.1:21680";

ShareSettings LoadShareSettings(const char* iniPath) {
  ShareSettings settings;
  if (iniPath == nullptr) return settings;
  char value[512];
  ::GetPrivateProfileStringA("SHARE", "ImageService", kDefaultShareService, value, sizeof(value),
                             iniPath);
  // The default replaces an absent key only: a key present without a value gives an empty host.
  // Values are cut at 511 characters.
  settings.imageService = value;
  ::GetPrivateProfileStringA("SHARE", "ShareEndpoint", kDefaultShareService, value,
                             sizeof(value), iniPath);
  settings.shareEndpoint = value;
  return settings;
}

std::string ShareFolder(const ShareContext& context) {
  return context.programDir + "tempforqzone\\";
}

std::string ShareFilePath(const ShareContext& context) {
  char name[128];
  std::snprintf(name, sizeof(name), "%s_%d.jpg", context.productName.c_str(), context.userId);
  return ShareFolder(context) + name;
}

bool SaveShareScreenshot(const ShareContext& context) {
  // The tree of the file's path: every folder before its name.
  const std::string file = ShareFilePath(context);
  if (!CreateDirectoryTree(file.c_str(), 1)) return false;
  RECT area = context.resultBox;
  if (!context.hasResultBox) {
    // GetClientRect gives left and top 0 in client coordinates, the same system as the result box,
    // so both cases share the capture call below.
    if (context.tableWindow == nullptr || !::GetClientRect(context.tableWindow, &area)) {
      QefLogWrite("share: no table window to take a picture of");
      return false;
    }
  }
  return CaptureWindowToJpeg(context.tableWindow, area, file.c_str(), 75) != 0;
}

std::string UploadShareImage(const ShareContext& context, const std::string& serviceUrl) {
  // Only the folder is checked here; whether the picture itself exists is left to UploadFile.
  if (!DirectoryChainExists(ShareFolder(context).c_str())) return std::string();
  DWORD service = 0;
  std::string server, object;
  INTERNET_PORT port = 0;
  if (!AfxParseURL(serviceUrl.c_str(), service, server, object, port)) {
    QefLogWrite("share: the image service's address cannot be read");
    return std::string();
  }
  CImageUploader uploader(server.c_str());
  uploader.SetServer(server.c_str(), object.c_str(), port);
  std::string answer;
  const int result = uploader.UploadFile(answer, ShareFilePath(context).c_str(), "filename");
  // A failed upload is logged but does not change the return value, so the caller has only the
  // answer's text to go by.
  if (result != CImageUploader::kUploaded) QefLogWrite("share: upload result %d", result);
  return answer;
}

std::string UploadShareScreenshot(const ShareContext& context, int gameId, int type) {
  // The two parts are joined without a separator, so the configured host must not end in a slash.
  return UploadShareImage(context, context.settings.imageService + ShareUploadPath(gameId, type));
}

bool ShareToSocial(const ShareContext& context, const void* record, size_t length,
                   const std::string& shareLink,
                   const std::function<void(const std::string&)>& open) {
  ShareRecordTexts texts;
  if (!ReadShareRecord(record, length, &texts)) return false;
  // True means that the record was read: it is also returned when open is empty and no page is
  // opened.
  if (open) open(ShareToSocialAddress(context.settings.shareEndpoint, texts, shareLink));
  return true;
}
