// Another player asks to leave the running hand: the title line "<asker>
// 请求退出!", the asker's reason under it, the portrait, agree and refuse,
// and a silent countdown after which the box refuses by itself.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "table/dialogs/CSysInfoBox.h"

#pragma push_macro("DrawText")
#undef DrawText

class CExitRequestBox : public CSysInfoBox {
 public:
  CExitRequestBox() = default;
  ~CExitRequestBox() override = default;

  // Name and reason come from the network: both are drawn as their own
  // characters.
  virtual void Show(const char* nickname, const char* reason, const char* pictureName,
                    const EventRecord* ok, const EventRecord* cancel, int32_t seconds);

  void CreateCloseButton() override {}
  // Counts without a number.
  void StartCountdown(int32_t seconds) override;
  void OnCountdownTick() override;
  bool MeasureText(CanvasObject* canvas, const char* text, int32_t fontSize) override;
  void DrawText(CanvasObject* canvas, const char* text) override;
  const char* GetTemplateName() const override { return "系统通知框模板"; }
  std::string GetCaption() const override { return std::string(); }

  const std::string& GetNickname() const { return nickname_; }
  const std::string& GetReason() const { return reason_; }
  const std::string& GetAvatar() const { return avatar_; }

 private:
  std::string nickname_;
  std::string reason_;
  std::string avatar_;
};

#pragma pop_macro("DrawText")
