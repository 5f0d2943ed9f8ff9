// The card table view's framework class. The operations the notification
// handlers call are here with the payload and its length; their bodies
// come with the table view and do nothing yet.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "table/view/GameViewBase.h"

class CardTableView : public GameViewBase {
 public:
  CardTableView() = default;
  ~CardTableView() override = default;

  // Notification 201160: the seat pressed start.
  virtual void OnSeatStarted(int32_t seat) { (void)seat; }
  // 211040: a hand starts.
  virtual void OnHandStart() {}
  // 211240: a player dropped out.
  virtual void OnSeatOffline(int32_t userId) { (void)userId; }
  // 229500: a game message relayed by the server (the whole record).
  virtual void OnGameMessage(const void* data, size_t length) { Ignore(data, length); }
  // 221170: a seat played (the hand bonus record of 80 words).
  virtual void OnPlayNotify(const void* data, size_t length) { Ignore(data, length); }
  // 223100: a seat passed.
  virtual void OnPassNotify(const void* data, size_t length) { Ignore(data, length); }
  // 229580: the cards of one seat.
  virtual void ShowSeatCards(const void* data, size_t length) { Ignore(data, length); }
  // 221165: the turn moves on.
  virtual void OnTurnNotify(const void* data, size_t length) { Ignore(data, length); }
  // 221168: play goes on after the deal.
  virtual void OnTurnRefresh(const void* data, size_t length) { Ignore(data, length); }
  // 211160: before the running hand's state is copied.
  virtual void ResetTable() {}
  // 211160: after it was copied.
  virtual void OnTableStateChanged() {}
  // 229550: a looker-on asks to see the own cards.
  virtual void OnWatchRequest(const void* data, size_t length) { Ignore(data, length); }
  // 229570: the answer to the own request to see a seat's cards.
  virtual void OnCardViewAnswer(const void* data, size_t length) { Ignore(data, length); }
  // 211300: every seat's board again.
  virtual void RefreshBoards() {}
  // Rearranges the table.
  virtual void ArrangeTable() {}

 protected:
  static void Ignore(const void*, size_t) {}
};
