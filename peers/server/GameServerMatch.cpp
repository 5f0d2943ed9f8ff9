// The stand-in server's match mode: one match on the server's own clock,
// which starts a set time after the first request for the match state.
// Players sign up (201231) and give up (201232) while the countdown runs;
// everyone who asked for the match state hears the sign-up count (211242).
// At the start the signed-up players hear 211199 and the ranking (211170);
// each round seats every player at a match table of its own with bots
// (211150) and plays a hand there; after each hand the ranking goes to all
// players (211170), and a player whose table finished first hears how many
// tables still play (211220). After the last round each player gets the
// end notice (211190) and the own result (211191). 201230 is answered with
// the asked player's match details (211241).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "client/ClientRecords.h"
#include "client/MatchList.h"
#include "peers/server/GameServer.h"
#include "peers/server/GameServerConnection.h"
#include "peers/server/ServerLog.h"
#include "client/MatchRecords.h"

namespace {

// Notifications of the match.
constexpr int32_t kNtfMatchRound = 211150;
constexpr int32_t kNtfMatchRanking = 211170;
constexpr int32_t kNtfMatchFinished = 211190;
constexpr int32_t kNtfMatchResult = 211191;
constexpr int32_t kNtfMatchBegins = 211199;
constexpr int32_t kNtfMatchSignedUp = 211203;
constexpr int32_t kNtfMatchWithdrawn = 211204;
constexpr int32_t kNtfMatchSignUpFailed = 211205;
constexpr int32_t kNtfMatchWithdrawFailed = 211206;
constexpr int32_t kNtfMatchTablesLeft = 211220;
constexpr int32_t kNtfMatchDetails = 211241;
constexpr int32_t kNtfMatchSignUps = 211242;
// Match-state answers besides the seat (210500) and "not signed up".
constexpr int32_t kResultMatchStarted = 210533;
constexpr int32_t kResultMatchEnded = 210534;
constexpr int32_t kResultMatchLate = 210540;
// The stage of the match information (word 2) once the match runs.
constexpr int32_t kStageRunning = 500;
// A player outside the advancing places at the end.
constexpr int32_t kStateOut = -2;

void CopyText(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The failure notices carry their text from byte 16.
struct MatchFailureNotice {
  int32_t userId;
  int32_t zero[3];
  char text[64];
};
static_assert(sizeof(MatchFailureNotice) == 80, "failure notice");

// 211242: word 2 the players signed up.
struct MatchSignUpsNotice {
  int32_t userId;
  int32_t zero;
  int32_t signUps;
};

// 211220: word 4 a flag (0: the text is a chat line), word 5 tables still
// playing, word 6 places that advance, the text from byte 28.
struct MatchTablesNotice {
  int32_t zero[4];
  int32_t flag;
  int32_t tables;
  int32_t advancing;
  char text[64];
};
static_assert(offsetof(MatchTablesNotice, text) == 28, "tables text at byte 28");

// 211190: word 0 the user, word 1 the final rank.
struct MatchFinishedNotice {
  int32_t userId;
  int32_t rank;
  int32_t zero[8];
};
static_assert(sizeof(MatchFinishedNotice) == 40, "match end notice is 40 bytes");

}  // namespace

GameServer::MatchPlayer* GameServer::FindMatchPlayer(int32_t userId) {
  for (MatchPlayer& p : match_.players)
    if (p.userId == userId) return &p;
  return nullptr;
}

void GameServer::NotifyUser(int32_t userId, int32_t id, const void* data, size_t size) {
  for (auto& kv : conns_) {
    if (kv.second->userId == userId && !kv.second->ending) Notify(kv.first, id, data, size);
  }
}

int32_t GameServer::MatchSecondsToStart() const {
  if (match_.phase == MatchPhase::kSignUp) {
    const uint64_t left = match_.startAt > now_ ? match_.startAt - now_ : 0;
    return int32_t(std::min<uint64_t>((left + 999) / 1000, INT32_MAX));
  }
  // Negative once the match runs: the seconds it has run.
  return -int32_t(std::min<uint64_t>((now_ - match_.startedAt) / 1000, INT32_MAX));
}

void GameServer::OnEnterMatch(Connection& c, const ClientRequest& r) {
  EnterMatchRecord enter;
  if (!ReadBody(r, &enter) || enter.userId <= 0 || enter.userId >= kBotUserIdBase) {
    SERVER_LOG("conn %llu: match entry refused: bad enter record", (unsigned long long)c.id);
    Reply(c, r, kResultAuthFailed);
    return;
  }
  if (c.userId == 0) c.userId = enter.userId;
  if (c.userId != enter.userId) {
    SERVER_LOG("conn %llu: match entry refused: user %d is already %d", (unsigned long long)c.id, enter.userId,
               c.userId);
    Reply(c, r, kResultAuthFailed);
    return;
  }
  match_.roomId = enter.roomId;
  match_.lobby.insert(c.userId);
  // The countdown runs from the first player who asks.
  if (match_.startAt == 0) match_.startAt = now_ + uint64_t(config_.matchStartMs);
  const MatchPlayer* player = FindMatchPlayer(c.userId);
  if (match_.phase == MatchPhase::kOver) {
    Reply(c, r, kResultMatchEnded);
    return;
  }
  if (player == nullptr) {
    Reply(c, r, match_.phase == MatchPhase::kSignUp ? kResultMatchNoSignUp : kResultMatchLate);
    return;
  }
  // The own match record (65 words), the match information (17 words).
  int32_t words[82] = {};
  MatchSeatRecord seat = MatchSeatOf(*player);
  std::memcpy(words, &seat, 65 * 4);
  MatchInfo info{};
  info.stage = match_.phase == MatchPhase::kRunning ? kStageRunning : 0;
  info.countdown = MatchSecondsToStart();
  info.signUps = int32_t(match_.players.size());
  info.pointsNeeded = config_.matchPointsNeeded;
  std::memcpy(words + 65, &info, sizeof info);
  SERVER_LOG("conn %llu: user %d waits for the match, %d s to the start, %d signed up", (unsigned long long)c.id,
             c.userId, info.countdown, info.signUps);
  Reply(c, r, kResultMatchSeat, words, sizeof words);
}

MatchSeatRecord GameServer::MatchSeatOf(const MatchPlayer& p) const {
  MatchSeatRecord seat{};
  seat.userId = p.userId;
  CopyText(seat.nickname, sizeof seat.nickname, p.nickname);
  seat.matchScore = p.score;
  seat.hands[3] = p.hands > 0 ? p.hands - 1 : 0;
  return seat;
}

void GameServer::OnSignUpMatch(Connection& c, const ClientRequest& r, bool signUp) {
  Reply(c, r, kResultOk);
  MatchSignUpBody body;
  if (!ReadBody(r, &body)) {
    SERVER_LOG("conn %llu: match %s of %zu bytes dropped", (unsigned long long)c.id, signUp ? "sign-up" : "give-up",
               r.data.size());
    return;
  }
  if (c.userId == 0 || body.userId != c.userId) {
    SERVER_LOG("conn %llu: match %s for user %d dropped: not the link's user", (unsigned long long)c.id,
               signUp ? "sign-up" : "give-up", body.userId);
    return;
  }
  MatchFailureNotice failure{};
  failure.userId = c.userId;
  const bool before = match_.phase == MatchPhase::kSignUp;
  MatchPlayer* player = FindMatchPlayer(c.userId);
  if (signUp && before && player == nullptr) {
    Account account;
    char name[32];
    snprintf(name, sizeof name, "玩家%d", c.userId);
    if (!accounts_.GetOrCreate(c.userId, name, config_.startSilver, &account)) {
      CopyText(failure.text, sizeof failure.text, "报名失败,请重试!");
      Notify(c.id, kNtfMatchSignUpFailed, &failure, sizeof failure);
      return;
    }
    MatchPlayer p;
    p.userId = c.userId;
    p.nickname = account.nickname;
    match_.players.push_back(p);
    SERVER_LOG("conn %llu: user %d signs up for the match (%zu signed up)", (unsigned long long)c.id, c.userId,
               match_.players.size());
    Notify(c.id, kNtfMatchSignedUp, &failure, sizeof failure.userId);
    BroadcastSignUps();
    return;
  }
  if (!signUp && before && player != nullptr) {
    match_.players.erase(match_.players.begin() + (player - match_.players.data()));
    SERVER_LOG("conn %llu: user %d gives the match up (%zu signed up)", (unsigned long long)c.id, c.userId,
               match_.players.size());
    Notify(c.id, kNtfMatchWithdrawn, &failure, sizeof failure.userId);
    BroadcastSignUps();
    return;
  }
  const char* why = !before ? "比赛已经开始" : signUp ? "您已经报名了" : "您还没有报名";
  SERVER_LOG("conn %llu: match %s of user %d refused", (unsigned long long)c.id, signUp ? "sign-up" : "give-up",
             c.userId);
  CopyText(failure.text, sizeof failure.text, why);
  Notify(c.id, signUp ? kNtfMatchSignUpFailed : kNtfMatchWithdrawFailed, &failure, sizeof failure);
}

void GameServer::BroadcastSignUps() {
  MatchSignUpsNotice notice{};
  notice.signUps = int32_t(match_.players.size());
  for (int32_t user : match_.lobby) {
    notice.userId = user;
    NotifyUser(user, kNtfMatchSignUps, &notice, sizeof notice);
  }
}

void GameServer::OnMatchDetails(Connection& c, const ClientRequest& r) {
  Reply(c, r, kResultOk);
  RoomValueBody body;
  if (!ReadBody(r, &body)) {
    SERVER_LOG("conn %llu: match details request of %zu bytes dropped", (unsigned long long)c.id, r.data.size());
    return;
  }
  const MatchPlayer* p = FindMatchPlayer(body.value);
  if (p == nullptr) {
    SERVER_LOG("conn %llu: match details of user %d, who is not in the match", (unsigned long long)c.id, body.value);
    return;
  }
  MatchPlayerDetail d{};
  d.userId = p->userId;
  CopyText(d.nickname, sizeof d.nickname, p->nickname);
  d.rankPoints = std::max(0, p->score);
  d.nextLevelPoints = config_.matchPointsNeeded;
  d.matchWins = p->wins;
  d.matchLosses = p->losses;
  d.matchDraws = p->hands - p->wins - p->losses;
  Notify(c.id, kNtfMatchDetails, &d, sizeof d);
}

uint64_t GameServer::TickMatch(uint64_t now) {
  if (!config_.matchMode || match_.startAt == 0) return 0;
  if (match_.phase == MatchPhase::kSignUp) {
    if (now < match_.startAt) return match_.startAt;
    StartMatch();
  }
  if (match_.phase != MatchPhase::kRunning) return 0;
  if (match_.endAt != 0) {
    if (now < match_.endAt) return match_.endAt;
    EndMatch();
    return 0;
  }
  if (match_.nextRoundAt != 0) {
    if (now < match_.nextRoundAt) return match_.nextRoundAt;
    // Each client shows the round's result for the seconds the result
    // names and then reports its hand-over; a round started before that
    // would begin a hand under a client that still holds the last one. A
    // client that never reports holds the others only so long.
    if (match_.round > 0 && !AllHandedOver()) {
      const uint64_t latest = match_.nextRoundAt + uint64_t(config_.matchHandOverMs);
      if (now < latest) return latest;
      SERVER_LOG("match: round %d starts without every player's hand-over", match_.round + 1);
    }
    match_.nextRoundAt = 0;
    StartMatchRound();
  }
  return 0;
}

bool GameServer::AllHandedOver() const {
  for (const MatchPlayer& p : match_.players) {
    if (p.handOver) continue;
    // A player whose link is gone reports nothing.
    for (const auto& kv : conns_) {
      if (kv.second->userId == p.userId && !kv.second->ending) return false;
    }
  }
  return true;
}

void GameServer::OnMatchHandOver(Connection& c) {
  if (match_.phase != MatchPhase::kRunning || match_.round == 0) return;
  MatchPlayer* p = FindMatchPlayer(c.userId);
  // Only once the player's hand of this round is over: the report after
  // the match's opening animation may come while the first hand runs.
  if (p == nullptr || p->handOver || p->tableId == 0 || match_.playing.count(p->tableId) != 0) return;
  p->handOver = true;
  SERVER_LOG("match: user %d handed over after round %d", p->userId, match_.round);
}

void GameServer::StartMatch() {
  match_.startedAt = now_;
  if (match_.players.empty()) {
    SERVER_LOG("match: nobody signed up; the match is over");
    match_.phase = MatchPhase::kOver;
    return;
  }
  match_.phase = MatchPhase::kRunning;
  SERVER_LOG("match: begins with %zu players, %d rounds", match_.players.size(), config_.matchRounds);
  for (MatchPlayer& p : match_.players) {
    Account a;
    if (accounts_.Find(p.userId, &a)) p.baseScore = a.score;
    int32_t user = p.userId;
    NotifyUser(p.userId, kNtfMatchBegins, &user, sizeof user);
  }
  SendMatchRanking();
  match_.nextRoundAt = now_ + uint64_t(config_.matchRoundGapMs);
}

void GameServer::StartMatchRound() {
  ++match_.round;
  SERVER_LOG("match: round %d of %d", match_.round, config_.matchRounds);
  // Only the players who play this round report a hand-over after it.
  for (MatchPlayer& p : match_.players) p.handOver = true;
  for (size_t i = 0; i < match_.players.size(); ++i) {
    MatchPlayer& p = match_.players[i];
    Connection* c = nullptr;
    for (auto& kv : conns_) {
      if (kv.second->userId == p.userId && !kv.second->ending) c = kv.second.get();
    }
    // A player without a link sits this round out.
    if (c == nullptr) continue;
    GameTable* table = TableOrCreate(config_.tables + 1 + int32_t(i));
    Account account;
    if (table == nullptr || table->HandRunning() || !accounts_.Find(p.userId, &account)) {
      SERVER_LOG("match: no table for user %d this round", p.userId);
      continue;
    }
    if (c->table != table || c->seat != 0) {
      LeaveTable(*c, false);
      std::vector<uint8_t> ignored;
      if (table->SeatOfUser(p.userId) != 0 && table->SeatClient(c->id, account, 0, &ignored) != kResultEnterWaiting) {
        SERVER_LOG("match: user %d could not be seated at table %d", p.userId, table->Id());
        continue;
      }
      c->table = table;
      c->seat = 0;
      c->lookerOn = false;
    }
    p.tableId = table->Id();
    // The round's start data: the table and its four seats.
    struct {
      ReplayBlock block;
      MatchSeatRecord seats[4];
    } round{};
    round.block.roomId = match_.roomId;
    round.block.tableId = table->Id();
    round.block.seatCount = 4;
    round.block.round = match_.round;
    CopyText(round.block.systemName, sizeof round.block.systemName, "比赛");
    for (int s = 0; s < 4; ++s) {
      const TableSeat& seat = table->Seat(s);
      if (const MatchPlayer* q = FindMatchPlayer(seat.userId)) {
        round.seats[s] = MatchSeatOf(*q);
      } else {
        round.seats[s].userId = seat.userId;
        CopyText(round.seats[s].nickname, sizeof round.seats[s].nickname, seat.nickname);
      }
    }
    Notify(c->id, kNtfMatchRound, &round, sizeof round);
    p.handOver = false;
    // Match seats do not get ready themselves: the server starts the hand.
    for (int s = 0; s < 4; ++s) table->Ready(s);
    if (table->HandRunning()) match_.playing.insert(table->Id());
    Touch(table);
  }
  if (match_.playing.empty()) {
    SERVER_LOG("match: no table plays round %d; the match ends", match_.round);
    match_.endAt = now_;
  }
}

void GameServer::MatchHandFinished(int32_t tableId) {
  if (match_.phase != MatchPhase::kRunning || match_.playing.erase(tableId) == 0) return;
  for (MatchPlayer& p : match_.players) {
    if (p.tableId != tableId) continue;
    Account a;
    const int32_t before = p.score;
    if (accounts_.Find(p.userId, &a)) p.score = a.score - p.baseScore;
    ++p.hands;
    if (p.score > before) ++p.wins;
    if (p.score < before) ++p.losses;
  }
  SendMatchRanking();
  MatchTablesNotice tables{};
  tables.advancing = config_.matchAdvancing;
  if (!match_.playing.empty()) {
    tables.tables = int32_t(match_.playing.size());
    for (const MatchPlayer& p : match_.players)
      if (p.tableId == tableId) NotifyUser(p.userId, kNtfMatchTablesLeft, &tables, sizeof tables);
    return;
  }
  if (match_.round < config_.matchRounds) {
    snprintf(tables.text, sizeof tables.text, "第%d轮结束，下一轮即将开始", match_.round);
    for (const MatchPlayer& p : match_.players) NotifyUser(p.userId, kNtfMatchTablesLeft, &tables, sizeof tables);
    match_.nextRoundAt = now_ + uint64_t(config_.matchRoundGapMs);
    return;
  }
  // The table is still closing its hand: the end follows on the next pass.
  match_.endAt = now_;
}

std::vector<size_t> GameServer::MatchOrder() const {
  std::vector<size_t> order(match_.players.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return match_.players[a].score > match_.players[b].score; });
  return order;
}

void GameServer::SendMatchRanking() {
  const std::vector<size_t> order = MatchOrder();
  const size_t rows = std::min<size_t>(order.size(), kMatchListRows);
  std::vector<uint8_t> body(sizeof(MatchListHeader) + rows * sizeof(MatchRankEntry), 0);
  MatchListHeader header{};
  header.rows = int32_t(rows);
  header.rankedFirst = config_.matchAdvancing;
  header.rankFlag = 1;
  const bool over = match_.phase == MatchPhase::kOver;
  header.remaining = over ? std::min<int32_t>(config_.matchAdvancing, int32_t(order.size())) : int32_t(order.size());
  std::memcpy(body.data(), &header, sizeof header);
  for (size_t i = 0; i < rows; ++i) {
    const MatchPlayer& p = match_.players[order[i]];
    MatchRankEntry e{};
    e.userId = p.userId;
    e.score = p.score;
    e.word2 = p.hands;
    e.rank = int32_t(i) + 1;
    const bool out = over && int32_t(i) >= config_.matchAdvancing;
    e.state = out ? kStateOut : 0;
    e.outFlag = out ? 1 : 0;
    CopyText(e.nickname, sizeof e.nickname, p.nickname);
    std::memcpy(body.data() + sizeof header + i * sizeof e, &e, sizeof e);
  }
  for (const MatchPlayer& p : match_.players) NotifyUser(p.userId, kNtfMatchRanking, body.data(), body.size());
}

void GameServer::EndMatch() {
  match_.phase = MatchPhase::kOver;
  match_.endAt = 0;
  SendMatchRanking();
  const std::vector<size_t> order = MatchOrder();
  for (size_t i = 0; i < order.size(); ++i) {
    const MatchPlayer& p = match_.players[order[i]];
    const int32_t rank = int32_t(i) + 1;
    MatchFinishedNotice finished{};
    finished.userId = p.userId;
    finished.rank = rank;
    NotifyUser(p.userId, kNtfMatchFinished, &finished, sizeof finished);
    MatchResultRecord result{};
    result.userId = p.userId;
    result.state = rank > config_.matchAdvancing ? kStateOut : 0;
    result.rank = rank;
    result.rankPoints = std::max(0, p.score);
    snprintf(result.awardText, sizeof result.awardText, "第%d名", rank);
    NotifyUser(p.userId, kNtfMatchResult, &result, sizeof result);
    SERVER_LOG("match: user %d ends at rank %d with %d points", p.userId, rank, p.score);
  }
}
