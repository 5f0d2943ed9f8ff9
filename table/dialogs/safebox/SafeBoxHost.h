// What the safe-box dialogs, the key pad and the quick-amount dialog ask of
// the application: the four safe-box requests to the game server, notices
// and the wait text, the room's transfer option, the game title, the two
// settings files and the pay page. The client implements it over its
// server connection (ClientSafeBoxHost); tests give the dialogs a fake.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/EventRecord.h"

// The files the dialogs keep their settings in: the program ini
// (section DEPOSIT) and the per-user file (section FIXDEPOSIT).
enum class SettingsFile { kProgram, kUser };

class SafeBoxHost {
 public:
  virtual ~SafeBoxHost() = default;

  // 200040: the safe box's balance. False with the failure's text.
  virtual bool QuerySafeBox(std::string* text, int32_t* balance) = 0;
  // 200042: saves *amount from the game into the safe box. False with the
  // text and the result code; on 60092 *amount becomes what the server
  // allows.
  virtual bool SaveToSafeBox(std::string* text, int32_t* amount, int32_t* resultCode) = 0;
  // 200041: takes amount into the game with the key pad's result.
  virtual bool TakeFromSafeBox(std::string* text, int32_t amount, int32_t keyPadValue) = 0;
  // 200043: the challenge for the key pad. False with the text and the
  // result code (60000: the account has no protection password).
  virtual bool QueryProtectPassword(std::string* text, int32_t* challenge, int32_t* resultCode) = 0;

  // A notice box: the text, the record its OK delivers (null: none), the
  // countdown in seconds, the style flags and the picture.
  virtual void ShowNotice(const char* text, const EventRecord* ok, int seconds, int flags,
                          const char* picture) = 0;
  // The wait text shown while a request runs (show) and hidden after it.
  virtual void ShowWaitText(const char* text, bool show) = 0;

  // Room option 0x1000000 of the extended word: transfers are allowed.
  virtual bool TransfersAllowed() const = 0;
  virtual std::string GameTitle() const = 0;

  // A value of the settings file (empty when absent) and its write; false
  // when the write failed.
  virtual std::string ReadSetting(SettingsFile file, const char* section, const char* key) = 0;
  virtual bool WriteSetting(SettingsFile file, const char* section, const char* key,
                            const std::string& value) = 0;

  // [ADVERT] Pay of the program ini; empty when not set.
  virtual std::string PayUrl() = 0;
  // Asks the hall to open a web address (the caller has checked it).
  virtual void OpenPage(const std::string& address) = 0;
};

// The notices' common look: 10 seconds, the picture "kjf打牌".
constexpr int kSafeBoxNoticeSeconds = 10;
constexpr int kNoticeOk = 0x30;        // OK only; the countdown answers OK
constexpr int kNoticeOkCancel = 0x35;  // OK and Cancel; the countdown cancels
extern const char kSafeBoxNoticePicture[];  // "kjf打牌"
