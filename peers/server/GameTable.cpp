/*
 * Runs one four-seat table from waiting through dealing, showing and playing and back to waiting.
 * The phase decides which requests count: seats change hands and get ready while waiting, and
 * throws and passes are taken only while playing. The engine judges the cards and names the seat
 * on turn, the host delivers messages and keeps the accounts, and the seats hold a copy of the
 * balances that is refreshed after each settlement. Requests mostly store deadlines, and Tick acts
 * on them, so it has to be called again by the time it returns.
 */
#include "peers/server/GameTable.h"

#include <algorithm>
#include <cstring>

#include "client/PlayerRecord.h"
#include "peers/server/ServerLog.h"

namespace {

void FillServerUser(const TableSeat& s, int seat, int32_t tableId,
                    ServerUserRecord* r) {
  // Clearing the whole record first gives the nickname its closing zero byte and leaves no stray
  // stack bytes in what is sent.
  memset(r, 0, sizeof *r);
  r->userId = s.userId;
  r->status = s.ready ? 0x1 : 0;
  r->hallTable = tableId;
  r->seat = seat;
  size_t n = std::min(s.nickname.size(), sizeof r->nickname - 1);
  memcpy(r->nickname, s.nickname.data(), n);
  // The seat keeps silver in 64 bits but the record has 32: a balance of 3,000,000,000 is sent as
  // 2,147,483,647.
  r->silver = int32_t(std::min<int64_t>(s.silver, INT32_MAX));
  r->score = s.score;
}

}  // namespace

GameTable::GameTable(int32_t tableId, const ServerConfig& config,
                     TableHost& host, std::unique_ptr<HandEngine> engine)
    : id_(tableId), config_(config), host_(host), engine_(std::move(engine)) {}

// A seat that is off line keeps its kind kClient and so still counts; this keeps its place until
// the hand closes.
int GameTable::ClientCount() const {
  int n = 0;
  for (const TableSeat& s : seats_) n += s.kind == SeatKind::kClient;
  return n;
}

// Empty seats are skipped because they carry user id 0, which a search for 0 would otherwise find.
// Bots are found like clients.
int GameTable::SeatOfUser(int32_t userId) const {
  for (int s = 0; s < 4; ++s)
    if (seats_[s].kind != SeatKind::kEmpty && seats_[s].userId == userId)
      return s;
  return -1;
}

bool GameTable::HasLooker(ConnId conn) const {
  for (const TableLooker& l : lookers_)
    if (l.conn == conn) return true;
  return false;
}

// The wanted seat wins even if a bot holds it; otherwise an empty seat is taken before a bot is
// displaced. With a client on wanted seat 2, a bot on 0 and seat 1 empty, the answer is 1. A
// wanted seat outside 0 to 3 just means no preference, and a running hand gives no seat at all.
int GameTable::FreeSeatFor(int wanted) const {
  if (HandRunning()) return -1;
  if (wanted >= 0 && wanted < 4 && seats_[wanted].kind != SeatKind::kClient)
    return wanted;
  for (int s = 0; s < 4; ++s)
    if (seats_[s].kind == SeatKind::kEmpty) return s;
  for (int s = 0; s < 4; ++s)
    if (seats_[s].kind == SeatKind::kBot) return s;
  return -1;
}

void GameTable::NotifySeat(int seat, int32_t id, const void* data,
                           size_t size) {
  const TableSeat& s = seats_[seat];
  // Bots and off-line seats have no link to write to, so messages for them are dropped here and
  // callers need not check.
  if (s.kind == SeatKind::kClient && s.conn != 0 && !s.offline)
    host_.Notify(s.conn, id, data, size);
}

void GameTable::Broadcast(int32_t id, const void* data, size_t size,
                          ConnId except) {
  // The default except of 0 also matches bots and off-line seats, which does no harm, since
  // NotifySeat would drop their messages anyway.
  for (int s = 0; s < 4; ++s)
    if (seats_[s].conn != except) NotifySeat(s, id, data, size);
  for (const TableLooker& l : lookers_)
    if (l.conn != except) host_.Notify(l.conn, id, data, size);
}

void GameTable::SendReadyMark(int seat, ConnId only) {
  SeatBody body{};
  body.prefix.userId = seats_[seat].userId;
  body.prefix.tableId = id_;
  body.prefix.seat = seat;
  // A nonzero connection gets the mark alone, as when the roster is sent to a newcomer; 0 tells
  // the whole table.
  if (only) host_.Notify(only, kNtfPlayerStarted, &body, sizeof body);
  else Broadcast(kNtfPlayerStarted, &body, sizeof body);
}

void GameTable::SeatBot(int seat) {
  Account account;
  if (!host_.BotAccount(id_, seat, &account)) return;
  const ServerUserRecord r = TakeSeat(seat, SeatKind::kBot, account, 0);
  Broadcast(kNtfPlayerSeated, &r, sizeof r);
  // All bots share one ready time, so each bot seated pushes it back by the full delay for the
  // others too.
  ScheduleBotsReady();
}

ServerUserRecord GameTable::TakeSeat(int seat, SeatKind kind,
                                     const Account& account, ConnId conn) {
  TableSeat& s = seats_[seat];
  // Starting from a fresh seat drops the ready, off-line and auto-play marks of whoever sat here
  // before.
  s = TableSeat();
  s.kind = kind;
  s.userId = account.userId;
  s.conn = conn;
  s.nickname = account.nickname;
  s.silver = account.silver;
  s.score = account.score;
  // The engine must know the player before SeatClient asks it for the table record.
  engine_->SeatPlayer(seat, s.userId, s.silver, s.score);
  ServerUserRecord r;
  FillServerUser(s, seat, id_, &r);
  return r;
}

void GameTable::ScheduleBotsReady() {
  botsPending_ = true;
  botReadyAt_ = host_.NowMs() + uint64_t(config_.nextHandDelayMs);
}

void GameTable::VacateSeat(int seat, bool agreed) {
  PlayerLeftNotice left{};
  left.userId = seats_[seat].userId;
  left.seat = seat;
  left.hallTable = id_;
  left.agreed = agreed ? 1 : 0;
  // The connection, like the user id in the notice, has to be saved before the seat is reset.
  // After the reset Broadcast no longer reaches the leaver, which is why an agreed leave needs its
  // own message below.
  const ConnId leaver = seats_[seat].conn;
  engine_->ClearSeatPlayer(seat);
  seats_[seat] = TableSeat();
  Broadcast(kNtfPlayerLeft, &left, sizeof left);
  // The others agreed to the leave: the leaver hears it too.
  if (agreed && leaver != 0) host_.Notify(leaver, kNtfPlayerLeft, &left, sizeof left);
}

void GameTable::FillBots() {
  if (HandRunning()) return;
  int bots = 0;
  for (const TableSeat& s : seats_) bots += s.kind == SeatKind::kBot;
  // No client and no bot-only setting wants 0 bots, a bot-only table without clients wants 4, and
  // any other case wants botsPerTable. With botsPerTable 3, the first client gets three bots.
  // Surplus bots stay unless the wanted number is 0.
  int wanted = ClientCount() > 0 || config_.botOnlyTables
                   ? (config_.botOnlyTables && ClientCount() == 0
                          ? 4
                          : config_.botsPerTable)
                   : 0;
  for (int seat = 0; seat < 4 && bots < wanted; ++seat) {
    if (seats_[seat].kind != SeatKind::kEmpty) continue;
    SeatBot(seat);
    ++bots;
  }
  // Without clients and without bot tables the bots leave.
  if (wanted == 0) {
    for (int seat = 0; seat < 4; ++seat) {
      if (seats_[seat].kind != SeatKind::kBot) continue;
      VacateSeat(seat);
    }
  }
}

int32_t GameTable::SeatClient(ConnId conn, const Account& account, int seat,
                              std::vector<uint8_t>* reply) {
  // A refusal leaves the reply untouched. A bot in the seat is no obstacle: it is vacated first,
  // so the table hears it leave before the client is announced.
  if (HandRunning() || seat < 0 || seat > 3 ||
      seats_[seat].kind == SeatKind::kClient)
    return kResultEnterFailed;
  if (seats_[seat].kind == SeatKind::kBot) VacateSeat(seat);
  const ServerUserRecord r = TakeSeat(seat, SeatKind::kClient, account, conn);
  Broadcast(kNtfPlayerSeated, &r, sizeof r, conn);
  TableRecord table;
  engine_->FillTable(&table);
  reply->assign(reinterpret_cast<const uint8_t*>(&table),
                reinterpret_cast<const uint8_t*>(&table) + sizeof table);
  // This has to follow TakeSeat, because FillBots counts clients: the first one at an empty table
  // is what brings the bots in.
  FillBots();
  return kResultEnterWaiting;
}

// The seat is used without a check, so the caller must pass one from 0 to 3 that belongs to this
// user. The reply depends on the phase: the table record while waiting, the seat's card block
// during a hand.
int32_t GameTable::ResumeClient(ConnId conn, int seat,
                                std::vector<uint8_t>* reply) {
  TableSeat& s = seats_[seat];
  s.conn = conn;
  s.offline = false;
  if (!HandRunning()) {
    TableRecord table;
    engine_->FillTable(&table);
    reply->assign(reinterpret_cast<const uint8_t*>(&table),
                  reinterpret_cast<const uint8_t*>(&table) + sizeof table);
    return kResultEnterWaiting;
  }
  CardBlock block;
  engine_->FillSnapshot(seat, &block, false);
  reply->assign(reinterpret_cast<const uint8_t*>(&block),
                reinterpret_cast<const uint8_t*>(&block) + sizeof block);
  // The others learn that the seat is back.
  struct {
    TableActionHeader header;
    int32_t seat;
  } back{};
  back.header.userId = s.userId;
  back.header.messageId = kMsgSeatBack;
  // Four bytes follow the header: the int32_t seat.
  back.header.length = 4;
  back.seat = seat;
  Broadcast(kNtfTableAction, &back, sizeof back, conn);
  // The card block stands in for the deal, so the table need not wait for this client's deal end.
  if (phase_ == TablePhase::kDealing) dealDone_[seat] = true;
  // The turn was timed with the short think time of a seat that is played for; the returned player
  // now gets its own full time.
  if (phase_ == TablePhase::kPlaying && turnSeat_ == seat) ScheduleTurn();
  return kResultEnterResumed;
}

int32_t GameTable::AddLooker(ConnId conn, int32_t userId, int seat,
                             std::vector<uint8_t>* reply) {
  // The seat must be a valid index, because EndHand later picks the looker-on's result by it.
  if (seat < 0 || seat > 3) seat = 0;
  if (lookers_.size() >= 64) return kResultNoLookerOnSeat;
  lookers_.push_back(TableLooker{userId, conn, seat});
  if (HandRunning()) {
    CardBlock block;
    // The last argument is true for lookers-on and false for the player in the seat, as with the
    // hand headers in StartHand.
    engine_->FillSnapshot(seat, &block, true);
    reply->assign(reinterpret_cast<const uint8_t*>(&block),
                  reinterpret_cast<const uint8_t*>(&block) + sizeof block);
    return kResultEnterRunning;
  }
  TableRecord table;
  engine_->FillTable(&table);
  reply->assign(reinterpret_cast<const uint8_t*>(&table),
                reinterpret_cast<const uint8_t*>(&table) + sizeof table);
  return kResultEnterWaiting;
}

void GameTable::SendRoster(ConnId conn) {
  // Room for the header is reserved first and filled at the end, once the user ids and the count
  // are known. The four records follow it in seat order; empty seats are included with user id 0,
  // so the count is 4.
  std::vector<uint8_t> payload(sizeof(TablePlayersHeader));
  TablePlayersHeader header{};
  header.tableId = id_;
  int n = 0;
  for (int s = 0; s < 4; ++s) {
    ServerUserRecord r;
    FillServerUser(seats_[s], s, id_, &r);
    if (seats_[s].kind == SeatKind::kEmpty) r.seat = s;
    header.userIds[s] = seats_[s].userId;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
    payload.insert(payload.end(), p, p + sizeof r);
    ++n;
  }
  header.count = n;
  memcpy(payload.data(), &header, sizeof header);
  host_.Notify(conn, kNtfTablePlayers, payload.data(), payload.size());
  for (int s = 0; s < 4; ++s)
    if (seats_[s].kind != SeatKind::kEmpty && seats_[s].ready)
      SendReadyMark(s, conn);
}

bool GameTable::CanLeave(int seat) const {
  (void)seat;
  return !HandRunning();
}

void GameTable::RemoveClient(int seat, bool linkLost) {
  TableSeat& s = seats_[seat];
  if (s.kind != SeatKind::kClient) return;
  // Leaving on purpose during a hand settles and ends it; a lost link only takes the seat off
  // line. Without a hand both simply empty the seat.
  if (HandRunning() && !linkLost) {
    SettleLeaver(seat);
    return;
  }
  if (HandRunning()) {
    // The hand goes on: the seat is off line and played for.
    s.offline = true;
    // Clearing the connection before the broadcast keeps the notice off the closed link. The kind
    // stays kClient, so no bot takes the seat before CloseHand vacates it.
    s.conn = 0;
    PlayerOfflineNotice off{};
    off.userId = s.userId;
    off.seat = seat;
    Broadcast(kNtfPlayerOffline, &off, sizeof off);
    SERVER_LOG("table %d: seat %d (user %d) off line%s", id_, seat, s.userId,
               linkLost ? " (link lost)" : "");
    // A client that is gone will not report its deal end, so its seat counts as done; otherwise
    // dealing would last until the deadline.
    if (phase_ == TablePhase::kDealing) dealDone_[seat] = true;
    if (phase_ == TablePhase::kPlaying && turnSeat_ == seat) ScheduleTurn();
    return;
  }
  VacateSeat(seat);
  // If that was the last client, this also sends the bots away, unless bot-only tables are on.
  FillBots();
}

void GameTable::RemoveLooker(ConnId conn) {
  auto it = std::find_if(lookers_.begin(), lookers_.end(),
                         [conn](const TableLooker& l) { return l.conn == conn; });
  if (it == lookers_.end()) return;
  // The notice copies what it needs first, because erasing the entry invalidates the iterator; the
  // chat entry below is therefore removed by the copied user id.
  SeatBody gone{};
  gone.prefix.userId = it->userId;
  gone.prefix.tableId = id_;
  gone.prefix.seat = it->seat;
  lookers_.erase(it);
  lastChat_.erase(gone.prefix.userId);
  // The others learn that the looker-on left (word 0 the user id).
  Broadcast(kNtfPlayerUpdated, &gone, sizeof gone);
}

int32_t GameTable::Ready(int seat) {
  TableSeat& s = seats_[seat];
  if (HandRunning()) return kResultGameRunning;
  if (s.silver < config_.minSilver) return kResultSilverTooLow;
  // A repeated request sends no second mark but still tries to start the hand.
  if (!s.ready) {
    s.ready = true;
    SendReadyMark(seat, 0);
  }
  MaybeStartHand();
  return kResultOk;
}

void GameTable::MaybeStartHand() {
  if (HandRunning()) return;
  for (const TableSeat& s : seats_)
    if (s.kind == SeatKind::kEmpty || !s.ready) return;
  if (ClientCount() == 0 && !config_.botOnlyTables) return;
  StartHand();
}

void GameTable::StartHand() {
  ResetExitRequests();
  HandSettings settings;
  settings.pointsPerResult = config_.baseScore;
  settings.silverPerPoint = config_.silverPerPoint;
  settings.minSilver = config_.minSilver;
  // The engine got its balances when the seats were taken; settlements since then have changed
  // them, so they are handed over again before each hand.
  for (int s = 0; s < 4; ++s)
    engine_->SeatPlayer(s, seats_[s].userId, seats_[s].silver,
                        seats_[s].score);
  if (!engine_->StartHand(settings)) {
    SERVER_LOG("table %d: the rules refuse to start a hand", id_);
    // All marks are cleared, so another attempt needs all four seats to get ready again.
    for (TableSeat& s : seats_) s.ready = false;
    return;
  }
  phase_ = TablePhase::kDealing;
  SERVER_LOG("table %d: hand started, first turn seat %d", id_,
             engine_->TurnSeat());
  for (int s = 0; s < 4; ++s) {
    HandHeaderRecord header;
    engine_->FillHeader(s, &header, false);
    NotifySeat(s, kNtfGameStarted, &header, sizeof header);
    // Only clients on line have to report the deal end; bots and off-line seats count as done from
    // the start.
    dealDone_[s] = seats_[s].kind != SeatKind::kClient || seats_[s].offline;
  }
  for (const TableLooker& l : lookers_) {
    HandHeaderRecord header;
    engine_->FillHeader(l.seat, &header, true);
    host_.Notify(l.conn, kNtfGameStarted, &header, sizeof header);
  }
  // Set before the check below, because EnterShowing replaces it with its own deadline. A table
  // with no client on line moves on in this same call.
  phaseDeadline_ = host_.NowMs() + uint64_t(config_.dealWaitMs);
  bool all = true;
  for (bool d : dealDone_) all = all && d;
  if (all) EnterShowing();
}

void GameTable::EnterShowing() {
  phase_ = TablePhase::kShowing;
  BombsShownNotice shown;
  for (auto& seat : shown.cards)
    for (int32_t& c : seat) c = -1;
  Broadcast(kMsgBombsShown, &shown, sizeof shown);
  phaseDeadline_ = host_.NowMs() + uint64_t(config_.playStartDelayMs);
  // A delay of 0 starts play at once instead of waiting for the next Tick.
  if (config_.playStartDelayMs == 0) EnterPlaying();
}

void GameTable::EnterPlaying() {
  phase_ = TablePhase::kPlaying;
  phaseDeadline_ = 0;
  // Play must begin in the engine before ScheduleTurn asks it whose turn it is.
  engine_->BeginPlay();
  ScheduleTurn();
}

bool GameTable::SeatPlaysItself(int seat) const {
  const TableSeat& s = seats_[seat];
  return s.kind == SeatKind::kClient && !s.offline && !s.autoPlay;
}

void GameTable::ScheduleTurn() {
  turnSeat_ = engine_->TurnSeat();
  uint64_t now = host_.NowMs();
  // Without a valid seat on turn the deadline becomes 0, which Tick takes as no deadline, so
  // nobody is played for.
  if (turnSeat_ < 0 || turnSeat_ > 3) {
    turnDeadline_ = 0;
    return;
  }
  // A player gets the engine's turn time plus the grace: 20 seconds and a grace of 3000 ms give
  // now + 23000. Bots, off-line and auto-play seats get only botThinkMs.
  if (SeatPlaysItself(turnSeat_))
    turnDeadline_ = now + uint64_t(engine_->TurnSeconds()) * 1000 +
                    uint64_t(config_.turnGraceMs);
  else
    turnDeadline_ = now + uint64_t(config_.botThinkMs);
}

int32_t GameTable::Throw(int seat, const ThrowBody& body) {
  if (phase_ != TablePhase::kPlaying) return kResultFailed;
  int count = body.play.length;
  // The length comes from the client and is checked before the engine reads that many cards; 64 is
  // also the size of the buffer in PlayFor.
  if (count < 1 || count > 64) return kResultBadArgument;
  ThrowMessage notice{};
  HandEngine::Outcome outcome =
      engine_->Throw(seat, body.play.cards, count, body.play.type, &notice);
  if (outcome == HandEngine::Outcome::kRefused) return kResultFailed;
  // The engine has the notice first, then the table sets the user id and table id. The table id is
  // word 2 for a throw but word 3 for a pass.
  notice.words[0] = seats_[seat].userId;
  notice.words[2] = id_;
  Broadcast(kNtfPlay, &notice, sizeof notice);
  // The play is broadcast before this call, so clients see the last cards before the hand result
  // that EndHand may send.
  AfterPlay(outcome);
  return kResultOk;
}

int32_t GameTable::Pass(int seat) {
  if (phase_ != TablePhase::kPlaying) return kResultFailed;
  PassMessage notice{};
  HandEngine::Outcome outcome = engine_->Pass(seat, &notice);
  if (outcome == HandEngine::Outcome::kRefused) return kResultFailed;
  notice.words[0] = seats_[seat].userId;
  notice.words[3] = id_;
  Broadcast(kNtfPass, &notice, sizeof notice);
  AfterPlay(outcome);
  return kResultOk;
}

void GameTable::AfterPlay(HandEngine::Outcome outcome) {
  if (outcome == HandEngine::Outcome::kHandOver) EndHand();
  else ScheduleTurn();
}

// Moves for bots and for any client whose deadline has passed. It throws what the engine chooses,
// and passes if the engine has no choice or refuses the throw.
void GameTable::PlayFor(int seat) {
  int32_t cards[64];
  int count = 0;
  int32_t type = 0;
  HandEngine::Outcome outcome = HandEngine::Outcome::kRefused;
  if (engine_->ChooseMove(seat, cards, &count, &type)) {
    ThrowMessage notice{};
    outcome = engine_->Throw(seat, cards, count, type, &notice);
    if (outcome != HandEngine::Outcome::kRefused) {
      notice.words[0] = seats_[seat].userId;
      notice.words[2] = id_;
      Broadcast(kNtfPlay, &notice, sizeof notice);
    }
  }
  if (outcome == HandEngine::Outcome::kRefused) {
    PassMessage notice{};
    outcome = engine_->Pass(seat, &notice);
    if (outcome == HandEngine::Outcome::kRefused) {
      SERVER_LOG("table %d: seat %d can neither throw nor pass", id_, seat);
      // Moving the deadline on by a second ends the loop in Tick, which would otherwise repeat
      // this failed move at once.
      turnDeadline_ = host_.NowMs() + 1000;
      return;
    }
    notice.words[0] = seats_[seat].userId;
    notice.words[3] = id_;
    Broadcast(kNtfPass, &notice, sizeof notice);
  }
  AfterPlay(outcome);
}

void GameTable::SettleAccounts(const HandResultRecord& result,
                               int64_t silver[4]) {
  // The rules settle every hand so that the players' silver changes sum to
  // zero (no fees at these tables); the account store refuses any other.
  std::vector<SettlementLine> lines;
  for (int s = 0; s < 4; ++s) {
    SettlementLine line;
    line.userId = seats_[s].userId;
    line.silverChange = result.silverResult[s];
    line.scoreChange = result.pointResult[s];
    line.outcome = result.pointResult[s];
    lines.push_back(line);
    // The caller gets the computed changes for its log line, whether or not the store accepts
    // them.
    silver[s] = line.silverChange;
  }
  if (!host_.SettleHand(lines))
    SERVER_LOG("table %d: settlement refused; balances unchanged", id_);
  // Balances are read back from the store instead of being added up here, so the seats follow the
  // store even when the settlement was refused.
  for (int s = 0; s < 4; ++s) {
    Account a;
    if (host_.LoadAccount(seats_[s].userId, &a)) {
      seats_[s].silver = a.silver;
      seats_[s].score = a.score;
    }
  }
}

void GameTable::EndHand() {
  HandResultRecord results[4];
  // Each seat gets a record filled for it, and all must be filled before CloseHand finishes the
  // hand in the engine. The settlement takes the changes of all four seats from the record of seat
  // 0.
  for (int s = 0; s < 4; ++s) engine_->FillResult(s, &results[s]);
  int64_t silver[4];
  SettleAccounts(results[0], silver);
  for (int s = 0; s < 4; ++s)
    NotifySeat(s, kNtfHandEnded, &results[s], sizeof results[s]);
  for (const TableLooker& l : lookers_)
    host_.Notify(l.conn, kNtfHandEnded, &results[l.seat],
                 sizeof results[l.seat]);
  SERVER_LOG("table %d: hand over, silver %lld %lld %lld %lld", id_,
             (long long)silver[0], (long long)silver[1], (long long)silver[2],
             (long long)silver[3]);
  CloseHand();
}

void GameTable::SettleLeaver(int seat, bool free) {
  LeaverRecord leaver{};
  // A free leave and a forced one differ in the engine call, in the notice's forced flag and in
  // whether the leaver itself hears the departure.
  if (!(free ? engine_->SettleFreeLeaver(seat, &leaver) : engine_->SettleLeaver(seat, &leaver))) {
    SERVER_LOG("table %d: the rules refuse to settle seat %d", id_, seat);
    return;
  }
  HandResultRecord result;
  engine_->FillResult(seat, &result);
  int64_t silver[4];
  // Settlement and notice read the user id from the seat, so both must come before VacateSeat
  // clears it.
  SettleAccounts(result, silver);
  GameAbandonedNotice notice{};
  notice.userId = seats_[seat].userId;
  notice.seat = seat;
  notice.forced = free ? 0 : 1;
  notice.tableId = id_;
  notice.scoreChange = leaver.pointResult;
  notice.silverChange = leaver.silverResult;
  Broadcast(kNtfGameAbandoned, &notice, sizeof notice);
  SERVER_LOG("table %d: seat %d (user %d) left the hand, silver %lld %lld %lld %lld",
             id_, seat, seats_[seat].userId, (long long)silver[0],
             (long long)silver[1], (long long)silver[2], (long long)silver[3]);
  // Saved because VacateSeat resets the seat, and the host needs the connection afterwards to
  // forget its seat.
  const ConnId leaverConn = seats_[seat].conn;
  VacateSeat(seat, free);
  if (free && leaverConn != 0) host_.SeatLeft(id_, leaverConn);
  CloseHand();
}

void GameTable::CloseHand() {
  ResetExitRequests();
  engine_->FinishHand();
  // The phase must be back to waiting before FillBots below, which does nothing while a hand runs.
  phase_ = TablePhase::kWaiting;
  turnSeat_ = -1;
  turnDeadline_ = 0;
  phaseDeadline_ = 0;
  host_.HandFinished(id_);
  for (int s = 0; s < 4; ++s) {
    seats_[s].ready = false;
    if (seats_[s].kind == SeatKind::kClient && seats_[s].offline) {
      // Off-line clients kept their seat only for the hand. Once they are out, FillBots can reuse
      // the seats, or send the bots away if no client remains.
      VacateSeat(s);
    }
  }
  FillBots();
  ScheduleBotsReady();
}

// A negative seat stands for a sender without a seat; each case checks for it before using the
// seat as an index.
void GameTable::GameMessage(int seat, int32_t messageId, const uint8_t* data,
                            size_t size) {
  (void)data;
  (void)size;
  switch (messageId) {
    case kMsgDealDone:
      if (phase_ == TablePhase::kDealing && seat >= 0) {
        dealDone_[seat] = true;
        bool all = true;
        for (bool d : dealDone_) all = all && d;
        if (all) EnterShowing();
      }
      break;
    case kMsgPresent:
      if (seat >= 0 && seats_[seat].offline) seats_[seat].offline = false;
      break;
    case kMsgAutoPlayOn:
    case kMsgAutoPlayOff: {
      if (seat < 0) break;
      seats_[seat].autoPlay = messageId == kMsgAutoPlayOn;
      struct {
        TableActionHeader header;
        int32_t seat;
      } relay{};
      relay.header.userId = seats_[seat].userId;
      relay.header.messageId = messageId;
      relay.header.length = 4;
      relay.seat = seat;
      Broadcast(kNtfTableAction, &relay, sizeof relay);
      // The time for the turn depends on auto-play, so it is set anew: think time when switched
      // on, the player's full time when switched off.
      if (phase_ == TablePhase::kPlaying && turnSeat_ == seat) ScheduleTurn();
      break;
    }
    case kMsgOvertime:
      // The client's clock ran out: its turn is played for it soon.
      if (phase_ == TablePhase::kPlaying && seat >= 0 && turnSeat_ == seat) {
        uint64_t soon = host_.NowMs() + uint64_t(config_.botThinkMs);
        // The deadline is only ever brought forward: with botThinkMs 800, one 5000 ms away moves
        // to 800, while one 300 ms away stays.
        if (soon < turnDeadline_) turnDeadline_ = soon;
      }
      break;
    default:
      break;
  }
}

void GameTable::Chat(int32_t userId, int seat, const char* text, size_t size,
                     bool tableText) {
  // One line per sender per two seconds; a faster line is dropped.
  const uint64_t now = host_.NowMs();
  auto last = lastChat_.find(userId);
  if (last != lastChat_.end() && now - last->second < kChatGateMs) {
    ServerLog::Instance().Write("table %d: chat of user %d within %u ms of "
                                "the last; dropped",
                                id_, userId, unsigned(kChatGateMs));
    return;
  }
  // Only lines that go out set the time, so a dropped line does not prolong the wait: of lines at
  // 0, 1500 and 2100 ms, the first and third pass.
  lastChat_[userId] = now;
  if (tableText) {
    TableTextBody body{};
    body.prefix.userId = userId;
    body.prefix.tableId = id_;
    body.prefix.seat = seat;
    // The text need not end in a zero byte: strnlen stops at size. The limit below leaves the last
    // byte of the zeroed body as terminator.
    size_t n = strnlen(text, size);
    n = std::min(n, std::min(kChatTextMax, sizeof body.text - 1));
    memcpy(body.text, text, n);
    Broadcast(kNtfTableText, &body, sizeof body);
    return;
  }
  ChatNotice notice{};
  notice.userId = userId;
  notice.seat = seat;
  notice.kind = kChatKindPlayer;
  size_t n = strnlen(text, size);
  n = std::min(n, std::min(kChatTextMax, sizeof notice.text - 1));
  memcpy(notice.text, text, n);
  Broadcast(kNtfChatMessage, &notice, sizeof notice);
}

uint64_t GameTable::Tick(uint64_t now) {
  if (phase_ == TablePhase::kWaiting) {
    if (botsPending_ && now >= botReadyAt_) {
      botsPending_ = false;
      for (int s = 0; s < 4; ++s)
        if (seats_[s].kind == SeatKind::kBot && !seats_[s].ready) {
          seats_[s].ready = true;
          SendReadyMark(s, 0);
        }
      MaybeStartHand();
    }
  }
  // Two separate checks, not an else: EnterShowing sets a new deadline, and if that has already
  // been reached, play begins in the same tick.
  if (phase_ == TablePhase::kDealing && now >= phaseDeadline_) EnterShowing();
  if (phase_ == TablePhase::kShowing && now >= phaseDeadline_) EnterPlaying();
  // Bots with think time 0 play through at once; bound the loop per tick.
  for (int guard = 0; guard < 400 && phase_ == TablePhase::kPlaying &&
                      turnDeadline_ && now >= turnDeadline_;
       ++guard)
    PlayFor(turnSeat_);
  uint64_t next = 0;
  auto consider = [&next](uint64_t t) {
    // 0 means no deadline and is skipped, so the earliest real time wins: 0, 900 and 400 give 400.
    if (t && (!next || t < next)) next = t;
  };
  // The floor of 1 keeps a pending ready time of 0 from being taken for none.
  if (phase_ == TablePhase::kWaiting && botsPending_)
    consider(std::max<uint64_t>(botReadyAt_, 1));
  if (phase_ == TablePhase::kDealing || phase_ == TablePhase::kShowing)
    consider(phaseDeadline_);
  // If the loop above stopped at its bound, this deadline is already past; returning it tells the
  // caller that more moves are due at once.
  if (phase_ == TablePhase::kPlaying) consider(turnDeadline_);
  consider(TickExit(now));
  return next;
}
