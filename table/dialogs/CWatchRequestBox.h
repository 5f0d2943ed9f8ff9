// Another player asks to see this player's cards: one notice line "<asker>
// 请求看牌!" with the asker's portrait on its frame, agree and refuse. The
// answers go to the table view, which answers the server.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/dialogs/CSysInfoBox.h"

#pragma push_macro("DrawText")
#undef DrawText

class CWatchRequestBox : public CSysInfoBox {
 public:
  CWatchRequestBox() = default;
  ~CWatchRequestBox() override = default;

  // The name comes from the network: it is drawn as its own characters.
  virtual void Show(const char* name, const char* pictureName, const EventRecord* ok,
                    const EventRecord* cancel);

  void CreateCloseButton() override {}
  void SetPicture(const char* name) override;
  bool MeasureText(CanvasObject* canvas, const char* text, int32_t fontSize) override;
  void DrawText(CanvasObject* canvas, const char* text) override;
  const char* GetTemplateName() const override { return "系统通知框模板"; }
  std::string GetCaption() const override { return std::string(); }

  const std::string& GetName() const { return name_; }
  size_t GetNameLength() const { return name_.size(); }

 private:
  std::string name_;
};

// The width of a request box's text area for a name of that many bytes.
int32_t RequestTextWidth(size_t nameLength, int32_t fontSize);
// "<c=255>NAME<c=0> SUFFIX" with the name escaped for the glyph renderer.
std::string RequestTitle(const std::string& name, const char* suffix);

#pragma pop_macro("DrawText")
