// An object embedded in a rich text box: a picture, an endless animation or
// a link button, drawn by a picture body. Its description is what copying
// the box's text gives for it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/EngineRect.h"
#include "engine/core/object/ProxyObject.h"
#include "engine/imaging/ImageRecord.h"

// Events of the box's objects and links.
enum RichEvent : uint32_t {
  kRichEventFit = 1050,               // param: view width, data: view height
  kRichEventRedraw = 80000002,
  kRichEventCopy = 80000003,
  kRichEventPoint = 80000004,
  kRichEventClear = 80000005,
  kRichEventOpenTextLink = 80000006,  // param: a segment of the box's list
  kRichEventOpenUrl = 80000007,       // param: the sender's address text; data: the sender's id
  kRichEventInsertOwned = 80000008,   // param: a heap text; the box frees it
};

class RichObject : public ProxyObject {
 public:
  RichObject();
  ~RichObject() override = default;

  // A picture of the image sized width x height (0 takes the image's frame
  // size); description "[图片]". Answers the object's id.
  virtual uint32_t SetPicture(ImageInfo image, int32_t width, int32_t height);
  // The same from the named image, animated without end; "[动画]".
  virtual uint32_t SetAnimation(const char* name, int32_t width, int32_t height);
  // A button of the named image's frames that reports its link to the
  // owner when clicked; "[按钮]".
  virtual uint32_t SetButton(const char* name, uint32_t ownerId, int32_t width, int32_t height);
  virtual void OnFit(int32_t, int32_t) {}
  virtual void SetLink(const char* text);
  virtual void Show(int32_t);
  virtual void Hide();
  virtual void SetClipRect(const EngineRect& rect);
  virtual void SetDescription(const char* text);
  virtual const char* GetDescription() const { return description_.c_str(); }
  virtual uint32_t GetBodyId() const;
  virtual int32_t GetObjectWidth() const { return static_cast<int32_t>(GetWidth()); }
  virtual int32_t GetObjectHeight() const { return static_cast<int32_t>(GetHeight()); }
  virtual void Hook3() {}

  int32_t HandleEvent(EventRecord* record) override;

  const std::string& GetLink() const { return link_; }
  uint32_t GetOwnerId() const { return ownerId_; }

 private:
  // Makes the picture body from the image at that size.
  void MakeBody(const ImageInfo& image, int32_t width, int32_t height);
  void SetButtonFrame(uint16_t frame);

  std::string description_;
  std::string link_;
  uint32_t ownerId_ = 0;
};

// Posts 80000007 to the owner: the parameter points to the sender's own
// address text, which the sender keeps; the data word is the sender's id.
void PostOpenUrl(SceneObject* sender, uint32_t ownerId, const std::string& address);
// The address of a posted 80000007 while its sender (a link or a link
// button) still exists and still holds that text; null otherwise, so a
// link removed before the delivery opens nothing.
const char* PostedUrlAddress(const GameObject* box, const EventRecord& e);
