// The game's table view "MainGame", in its least form until the game's own
// view replaces it: the framework's table over the 164 cards of this game,
// a deal without animation when the hand starts, the request that the deal
// is over, and the start of play 5000 ms after the bombs were shown. The
// game operations the notification handlers call are here.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "table/view/CardTableView.h"

// Cards of this game's deck and of one hand.
constexpr int32_t kGameCards = 164;
constexpr int32_t kGameHandCards = 41;

class CMainGameView : public CardTableView {
 public:
  CMainGameView() = default;
  ~CMainGameView() override = default;

  // Builds the table, then makes the guide board.
  void OnCreate() override;
  // Takes the events the frame and the side panel hand the view.
  int32_t HandleEvent(EventRecord* record) override;
  // This game's deck.
  int32_t GetCardIdSpace() const override { return kGameCards; }
  // Deals at once: the own cards (card block words 21 to 61) face up, 41
  // backs to every other seat; then tells the server the deal is over.
  void OnHandStartHook() override;
  // Orders and places the hand cards of the seat.
  void LayoutSeatCards(int32_t seat) override;
  // Play begins: the cards are out (table flags 0x101) and the first turn
  // starts.
  virtual void OnPlayBegins();

  // 211080: the hand ended (its result is in the table state).
  virtual void OnHandEnded() {}
  // 211200: voice and bubble of a quick phrase.
  virtual void OnChatPhrase(const void* data, size_t length) { Ignore(data, length); }
  // 19840341..19840345: the game's own notifications.
  // 19840341: play begins 5000 ms later.
  virtual void OnBombShown(const void* data, size_t length);
  virtual void OnPhraseNotify(const void* data, size_t length) { Ignore(data, length); }
  virtual void SetGameRecord(const void* data, size_t length) { Ignore(data, length); }
  virtual void OnSignInReward(const void* data, size_t length) { Ignore(data, length); }
  virtual void OnSignInStatus(const void* data, size_t length) { Ignore(data, length); }
  // 211090 goes here.
  virtual void NoOpArg(const void* data, size_t length) { Ignore(data, length); }
  // A network failure.
  virtual void ClearCards() {}
  virtual void ResetSeatState() {}

 private:
  uint64_t playTimer_ = 0;
};
