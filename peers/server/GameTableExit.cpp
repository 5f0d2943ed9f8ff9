// Exit requests during a running hand: a seated player asks the others
// (201212, at most twice a hand), they answer (201213), bots agree after
// their think time, and when every other seat agreed the asker leaves the
// hand free: nobody wins or loses, the table hears 211000 and 211010 with
// word 8 = 1, and a bot takes the seat.
#include <cstring>

#include "peers/server/GameTable.h"
#include "peers/server/ServerLog.h"

void GameTable::ResetExitRequests() {
  exitAsk_ = ExitAsk();
  for (int& n : exitRequests_) n = 0;
}

// Copies the request, then overwrites user, table and seat with the server's own values, so the
// others see who really asks whatever the body claimed.
void GameTable::RequestExit(int seat, const ExitRequestBody& body) {
  if (seat < 0 || seat >= 4 || seats_[seat].kind != SeatKind::kClient || !HandRunning()) {
    SERVER_LOG("table %d: exit request of seat %d outside a running hand dropped", id_, seat);
    return;
  }
  if (exitRequests_[seat] >= 2) {
    SERVER_LOG("table %d: seat %d asked to leave %d times this hand; request dropped", id_, seat,
               exitRequests_[seat] + 1);
    return;
  }
  // Counted only once accepted: with two requests already made, a third is dropped and the count
  // stays at 2.
  ++exitRequests_[seat];
  ExitRequestBody out = body;
  out.prefix.userId = seats_[seat].userId;
  out.prefix.tableId = id_;
  out.prefix.seat = seat;
  out.reason[sizeof out.reason - 1] = 0;
  // A new request replaces a pending one and discards its agreements.
  exitAsk_ = ExitAsk();
  exitAsk_.seat = seat;
  exitAsk_.botsAt = host_.NowMs() + uint64_t(config_.botThinkMs > 0 ? config_.botThinkMs : 1);
  SERVER_LOG("table %d: seat %d (user %d) asks to leave (%d of 2)", id_, seat, seats_[seat].userId,
             exitRequests_[seat]);
  Broadcast(kNtfExitRequested, &out, sizeof out, seats_[seat].conn);
}

// Tells the table of the answer first; the checks after that decide only whether it counts towards
// the pending request, which needs matching user ids for both seats.
void GameTable::AnswerExit(int seat, int32_t answererId, int32_t askerId, bool yes) {
  ExitAnswerNotice n{};
  n.askerId = askerId;
  n.tableId = id_;
  n.seat = seat;
  n.answererId = answererId;
  n.yes = yes ? 1 : 0;
  Broadcast(kNtfExitAnswered, &n, sizeof n);
  const int asker = exitAsk_.seat;
  if (asker < 0 || seat < 0 || seat >= 4 || seat == asker || seats_[asker].userId != askerId ||
      seats_[seat].userId != answererId) {
    return;
  }
  if (!yes) {
    SERVER_LOG("table %d: seat %d refuses seat %d's leave", id_, seat, asker);
    exitAsk_ = ExitAsk();
    return;
  }
  // One bit per seat: with seat 1 asking and no seat empty, seats 0, 2 and 3 must agree, giving 1
  // + 4 + 8 = 13.
  exitAsk_.agreed = uint8_t(exitAsk_.agreed | (1u << seat));
  for (int s = 0; s < 4; ++s) {
    if (s == asker || seats_[s].kind == SeatKind::kEmpty) continue;
    if (!(exitAsk_.agreed & (1u << s))) return;
  }
  GrantFreeLeave(asker);
}

// Returns the time the bots are due while they still think, else 0.
uint64_t GameTable::TickExit(uint64_t now) {
  if (exitAsk_.seat < 0 || !HandRunning()) return 0;
  if (now < exitAsk_.botsAt) return exitAsk_.botsAt;
  exitAsk_.botsAt = 0;
  const int asker = exitAsk_.seat;
  const int32_t askerId = seats_[asker].userId;
  // The last agreement needed grants the leave inside AnswerExit and clears exitAsk_, so the loop
  // checks each time that the request still stands.
  for (int s = 0; s < 4 && exitAsk_.seat == asker; ++s) {
    if (s != asker && seats_[s].kind == SeatKind::kBot && !(exitAsk_.agreed & (1u << s))) {
      AnswerExit(s, seats_[s].userId, askerId, true);
    }
  }
  return 0;
}

void GameTable::GrantFreeLeave(int seat) {
  SERVER_LOG("table %d: every other seat agreed; seat %d (user %d) leaves free", id_, seat,
             seats_[seat].userId);
  // Cleared before settling, so the request is gone when TickExit's loop resumes.
  exitAsk_ = ExitAsk();
  SettleLeaver(seat, true);
}
