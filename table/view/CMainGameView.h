// The game's table view "MainGame". The operations the notification
// handlers and the application call are here; their bodies come with the
// table view and do nothing yet.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "table/view/CardTableView.h"

class CMainGameView : public CardTableView {
 public:
  CMainGameView() = default;
  ~CMainGameView() override = default;

  // 211080: the hand ended (its result is in the table state).
  virtual void OnHandEnded() {}
  // 211200: voice and bubble of a quick phrase.
  virtual void OnChatPhrase(const void* data, size_t length) { Ignore(data, length); }
  // 19840341..19840345: the game's own notifications.
  virtual void OnBombShown(const void* data, size_t length) { Ignore(data, length); }
  virtual void OnPhraseNotify(const void* data, size_t length) { Ignore(data, length); }
  virtual void SetGameRecord(const void* data, size_t length) { Ignore(data, length); }
  virtual void OnSignInReward(const void* data, size_t length) { Ignore(data, length); }
  virtual void OnSignInStatus(const void* data, size_t length) { Ignore(data, length); }
  // 211090 goes here.
  virtual void NoOpArg(const void* data, size_t length) { Ignore(data, length); }
  // A network failure.
  virtual void ClearCards() {}
  virtual void ResetSeatState() {}
};
