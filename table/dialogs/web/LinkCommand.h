// The advert control's private link schemes. A page link "zqoold:..." opens
// its http address in the control itself, "zqonew:..." in the user's web
// browser, both run later from the control's own window message; the app
// links "zqoapp://changeclothing/" and "zqoapp://becomemember/" send the
// game hall its two commands, "zqoapp://memberclose/" is taken and does
// nothing. Every other address is an ordinary one.
//
// An address opened from a link carries the user's id and sign only when
// its host passes the control's address filter (a page's link to another
// host must not carry the sign there) and the program runs with the hall.
//
// Portable: the control and the application are reached through the two
// interfaces below.
#pragma once

#include <cstdint>
#include <string>

#include "client/HallRecords.h"

// To the control's own window: wParam the command, lParam 0; the handler
// owns the command. The hall's two (kWmHallChangeClothing,
// kWmHallBecomeMember) carry the own user id in wParam.
constexpr uint32_t kWmRunLinkCommand = 0x0400 + 33209;

// What of the application a link needs.
class LinkServices {
 public:
  virtual ~LinkServices() = default;
  virtual int32_t UserId() = 0;
  // The program runs without the game hall.
  virtual bool IsOfflineMode() = 0;
  // Posts message with wParam to the game hall's window (nothing without
  // one).
  virtual void PostToHall(uint32_t message, uintptr_t wParam) = 0;
  // The address with "uid=%d&sign=%s" appended when sign is set.
  virtual std::string BuildSignedUrl(const std::string& address, bool sign) = 0;
  // Opens the address (signed when sign is set) in the web browser.
  virtual void OpenUrlInThread(const std::string& address, bool sign) = 0;
};

class LinkCommand;

// The control that made the command.
class LinkCommandOwner {
 public:
  virtual ~LinkCommandOwner() = default;
  // Posts kWmRunLinkCommand with the command to the control's window;
  // false when it could not be posted (the command stays the caller's).
  virtual bool PostLinkCommand(LinkCommand* command) = 0;
  // Navigates the control itself.
  virtual void NavigateTo(const std::string& address) = 0;
  // The control's address filter.
  virtual bool IsAddressAllowed(const std::string& address) = 0;
  virtual LinkServices& Services() = 0;
};

// What Execute did with the link.
enum class LinkTaken {
  kNo,      // an ordinary address: the control navigates to it
  kPosted,  // posted to the control's window, which now owns the command
  kDone,    // handled at once; the caller frees the command
};

class LinkCommand {
 public:
  LinkCommand(LinkCommandOwner* owner, const char* url);
  virtual ~LinkCommand() = default;

  // Tests on the start of the address, letter case ignored.
  virtual bool IsOldSchemeLink() const;   // "zqoold:"
  virtual bool IsNewSchemeLink() const;   // "zqonew:"
  virtual bool IsAboutBlank() const;      // the whole address "about:blank"
  virtual bool IsHttpLink() const;        // "http:"
  virtual bool IsAppLink() const;         // "zqoapp:"
  virtual LinkTaken Execute();
  // Runs a posted command: the new scheme opens in the browser, the old
  // one in the owner control.
  virtual bool Open();
  // "http" followed by the address from its first ":" on ("http" alone
  // for an address without ":").
  virtual std::string GetHttpUrl() const;

  const std::string& url() const { return url_; }

  // Whether the opened address gets uid and sign: with the hall, and only
  // for a host the filter allows.
  static bool ShouldSign(bool offline, bool hostAllowed) { return !offline && hostAllowed; }

 private:
  std::string url_;
  LinkCommandOwner* owner_;
};
