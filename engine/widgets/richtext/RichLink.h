// The invisible carrier of a rich text link: its address, an optional tip
// picture shown while the pointer is over the link text, and the box that
// opens it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object/ProxyObject.h"

class RichLink : public ProxyObject {
 public:
  RichLink() = default;
  // Destroys the tip picture.
  ~RichLink() override;

  // Stores the address and owner; a non-empty image name makes the tip.
  virtual void Create(const char* address, const char* tipImage, uint32_t ownerId);
  // Posts the address to the owner (80000007) unless it is empty.
  virtual void Click();
  virtual void OnEnter(int32_t x, int32_t y);
  virtual void OnLeave(int32_t x, int32_t y);
  virtual void OnMove(int32_t x, int32_t y);

  const std::string& GetAddress() const { return address_; }
  SceneObject* GetTip() const { return tip_; }

 private:
  std::string address_;
  SceneObject* tip_ = nullptr;
  uint32_t ownerId_ = 0;
};
