// What the table's share asks of the application: a picture of the table
// saved into the share file, its upload to the image service and the
// social network's share page opened in the browser. The application sets
// its services once at start-up; without them the share does nothing
// (logged).
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/util/EngineRect.h"

class ShareServices {
 public:
  virtual ~ShareServices() = default;
  // Saves the picture: resultBox (the result box's rectangle in the table
  // window) while one is shown, else the whole table window (null). False
  // when nothing was written.
  virtual bool SaveShareScreenshot(const EngineRect* resultBox) = 0;
  // Uploads the saved picture to the image service for the game and type;
  // the service's answer (empty when nothing came back).
  virtual std::string UploadShareScreenshot(int32_t gameId, int32_t type) = 0;
  // Opens the share page for the game record with the uploaded picture's
  // address. False (logged) for a record too short.
  virtual bool ShareToSocial(const void* record, size_t length, const std::string& shareLink) = 0;
};

// The services the share uses (null: none).
void SetShareServices(ShareServices* services);
ShareServices* GetShareServices();
