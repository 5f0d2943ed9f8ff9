// What the table's boxes ask of the application: the game title of their
// caption and the opening of a box's web link. The application sets its
// services once at start-up; without them the caption is empty and no link
// opens (logged).
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

class BoxServices {
 public:
  virtual ~BoxServices() = default;
  // The caption of the boxes: the game's title.
  virtual std::string BoxCaption() = 0;
  // Opens a web address in the browser through the client's one opener; a
  // nonzero sign appends the user's id and sign first (the application's
  // signed address).
  virtual void OpenBoxLink(const std::string& address, int32_t sign) = 0;
};

// The services every box uses (null: none).
void SetBoxServices(BoxServices* services);
BoxServices* GetBoxServices();
