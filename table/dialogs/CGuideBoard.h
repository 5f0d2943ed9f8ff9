// The beginner guide board "GameGuideBoard" that the table view makes and
// the frame's help button shows and hides: a board picture over the table.
//
// Portable.
#pragma once

#include "engine/core/object/ProxyObject.h"

class CGuideBoard : public ProxyObject {
 public:
  CGuideBoard() = default;
  ~CGuideBoard() override = default;

  void OnCreate() override;
  virtual void ShowBoard();
  virtual void HideBoard();
};
