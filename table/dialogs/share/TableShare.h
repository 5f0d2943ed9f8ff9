// The table's share, in the order the main game view runs it after its
// share request (19840346): save a picture of the table into the fixed
// share file, upload it to the image service, and open the social
// network's share page with the game record's page and pictures in the
// web browser. Everything runs on the UI thread; the upload blocks it
// until the service answers or its 10-second time-outs pass.
//
// Hosts: [SHARE] ImageService and ShareEndpoint of the program ini
// ("http://host[:port]"; defaults: the web stand-in of a local run).
//
// Win32 only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

extern const char kDefaultShareService[];  // "http://127.0.0.1:21680"

struct ShareSettings {
  std::string imageService = kDefaultShareService;
  std::string shareEndpoint = kDefaultShareService;
};

// The two hosts from the ini file (absent keys keep the defaults).
ShareSettings LoadShareSettings(const char* iniPath);

struct ShareContext {
  std::string programDir;   // with its trailing backslash
  std::string productName;  // the product short name
  int32_t userId = 0;
  HWND tableWindow = nullptr;
  // The result box's rectangle in the table window's client area, when one
  // is shown.
  bool hasResultBox = false;
  RECT resultBox = {};
  ShareSettings settings;
};

// programDir + "tempforqzone\".
std::string ShareFolder(const ShareContext& context);
// The folder + "<product>_<user id>.jpg".
std::string ShareFilePath(const ShareContext& context);

// The picture: the result box when one is shown, else the whole table
// window (never the desktop, which shows whatever else is open to an
// outside service). The folder is made first. False when nothing was
// written.
bool SaveShareScreenshot(const ShareContext& context);

// Uploads the share file to serviceUrl (its path and query included);
// the service's answer, whatever the result, empty when the folder is
// missing.
std::string UploadShareImage(const ShareContext& context, const std::string& serviceUrl);
// The same to the image service's "/img/upload?gameid=%d&type=%d".
std::string UploadShareScreenshot(const ShareContext& context, int gameId, int type);

// Opens the share page for the 260-byte game record with open (the
// client's URL opener). False (logged) for a short record.
bool ShareToSocial(const ShareContext& context, const void* record, size_t length,
                   const std::string& shareLink,
                   const std::function<void(const std::string&)>& open);
