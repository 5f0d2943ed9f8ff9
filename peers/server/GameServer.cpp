/*
 * Ties client links to game tables and accounts. Bytes come in through Feed, decoded requests are
 * dispatched by Handle, and replies and notices are queued on the links, whose ids TakeDirty hands
 * out for sending. Tick sets the clock that the other methods read, ends links whose deadline has
 * passed and runs the timers of tables that are due or were touched. A link is never erased where
 * it fails: EndLink marks it and queues its id for TakeClosing, and only Closed removes it, so
 * loops over the connections stay valid.
 */
#include "peers/server/GameServer.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "client/PlayerRecord.h"
#include "net/QefKeyPad.h"
#include "net/QefRandom.h"
#include "peers/server/GameServerConnection.h"
#include "peers/server/LargestHolder.h"
#include "peers/server/ServerLog.h"

namespace {

// Body read for requests whose trailing bytes may be cut (the throw body).
template <typename T>
void ReadPrefix(const ClientRequest& r, T* out) {
  // A body shorter than T leaves the fields past its end at zero.
  memset(out, 0, sizeof *out);
  memcpy(out, r.data.data(), std::min(r.data.size(), sizeof(T)));
}

// Counts whole UTC days since the Unix epoch from the wall clock, not from the time of the pass:
// second 86399 is still day 0, second 86400 is day 1.
int32_t Today(uint64_t) { return int32_t(time(nullptr) / 86400); }

}  // namespace

GameServer::GameServer(const ServerConfig& config, AccountStore& accounts,
                       const uint8_t channelKey[16])
    : config_(config), accounts_(accounts) {
  memcpy(key_, channelKey, sizeof key_);
  // A configured seed gives the same table seeds on each start; zero takes the start time instead.
  seed_ = config.seed ? config.seed : uint32_t(time(nullptr));
  signInFirstDay_ = config.signInFirstDay ? config.signInFirstDay : SignInToday();
  for (int t = 1; t <= config.tables; ++t) {
    GameTable* table = TableOrCreate(t);
    if (config.botOnlyTables) table->FillBots();
  }
}

GameServer::~GameServer() = default;

GameTable* GameServer::Table(int32_t tableId) {
  auto it = tables_.find(tableId);
  return it == tables_.end() ? nullptr : it->second.get();
}

// Null means that the id lies outside 1 to maxTableId; an existing table is returned as it is.
GameTable* GameServer::TableOrCreate(int32_t tableId) {
  if (GameTable* t = Table(tableId)) return t;
  if (tableId < 1 || tableId > config_.maxTableId) return nullptr;
  // Each table gets a seed of its own, so tables do not share one sequence: from seed 100, table 1
  // gets 8019 and table 2 gets 15938. The unsigned sum may wrap.
  auto table = std::make_unique<GameTable>(
      tableId, config_, *this,
      MakeRuleHandEngine(tableId, seed_ + uint32_t(tableId) * 7919u, config_.idleKickSeconds));
  GameTable* raw = table.get();
  tables_[tableId] = std::move(table);
  // The touch makes the next Tick run the new table's timers once, which is how its first deadline
  // gets into the heap.
  Touch(raw);
  return raw;
}

// Tries the existing tables first and otherwise opens one numbered after the highest. A null
// result comes with a seat of -1, for example once the highest id has reached maxTableId. The
// table in except is passed over, so a change of table cannot end where it began.
GameTable* GameServer::TableWithFreeSeat(const GameTable* except, int* seat) {
  for (auto& kv : tables_) {
    if (kv.second.get() == except) continue;
    *seat = kv.second->FreeSeatFor(-1);
    if (*seat >= 0) return kv.second.get();
  }
  int32_t next = tables_.empty() ? 1 : tables_.rbegin()->first + 1;
  GameTable* t = TableOrCreate(next);
  *seat = t ? t->FreeSeatFor(-1) : -1;
  return *seat >= 0 ? t : nullptr;
}

ConnId GameServer::Open(const std::string& peer) {
  // Ids count upward and are not handed out again, so a timer entry left by a closed link cannot
  // hit a newer one.
  ConnId id = nextConn_++;
  conns_[id] = std::make_unique<Connection>(*this, id, peer, key_);
  Connection& c = *conns_[id];
  c.openedAt = now_;
  // The first deadline is the one for the greeting, counted from openedAt.
  ScheduleLink(c);
  SERVER_LOG("conn %llu: connected from %s", (unsigned long long)id,
             peer.c_str());
  return id;
}

// False tells the caller that the link is finished, either unknown, already ending, faulty or
// ended by this very call.
bool GameServer::Feed(ConnId id, const uint8_t* data, size_t size) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return false;
  Connection& c = *it->second;
  if (c.ending) return false;  // closed at the end of this pass
  // Taken before the link reads the bytes, so that the comparison below shows what these bytes
  // completed.
  const bool greeted = c.link.GreetingSeen();
  const uint64_t messages = c.link.RequestsIn();
  const bool ok = c.link.Feed(data, size);
  // The link's unfinished message, in the total across links.
  const size_t unfinished = ok ? c.link.Unfinished() : 0;
  // The total is kept by difference: at 900 in all, a link that grows from 300 to 500 makes it
  // 1100. c.unfinished must always hold the share that is counted in the total.
  unfinished_ = unfinished_ - c.unfinished + unfinished;
  c.unfinished = unfinished;
  if (!ok) {
    SERVER_LOG("conn %llu: disconnected: %s", (unsigned long long)id,
               c.link.Fault().c_str());
    return false;
  }
  const bool completed = c.link.RequestsIn() != messages;
  // Only a finished message or the greeting restarts the idle clock; single bytes of a long
  // message do not.
  if (completed || (!greeted && c.link.GreetingSeen())) c.lastMessageAt = now_;
  // The unfinished clock starts with the first part of a message and keeps its start while more
  // parts arrive. When a message was completed and another has begun in the same bytes, it starts
  // afresh.
  if (unfinished == 0) c.unfinishedSince = 0;
  else if (completed || c.unfinishedSince == 0) c.unfinishedSince = now_;
  ScheduleLink(c);
  if (unfinished_ > config_.unfinishedBound) EnforceUnfinishedBound();
  // Enforcing the bound may have picked this link, so the flag is read again here.
  return !c.ending;
}

void GameServer::Closed(ConnId id) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;
  Connection& c = *it->second;
  SERVER_LOG("conn %llu: closed (user %d, %llu requests)",
             (unsigned long long)id, c.userId,
             (unsigned long long)c.link.RequestsIn());
  // Takes out the share still counted. EnforceUnfinishedBound sets it to zero for the links it
  // drops, so nothing is subtracted twice.
  unfinished_ -= c.unfinished;
  // Must come before the erase, since the table is told through the connection's own fields. Timer
  // entries of the link stay in the heap, and Tick skips them once the id is unknown.
  LeaveTable(c, true);
  conns_.erase(it);
}

// The flag keeps an id from being queued twice. The connection itself stays in place, so callers
// may go on using the reference.
void GameServer::EndLink(Connection& c) {
  if (c.ending) return;
  c.ending = true;
  closing_.push_back(c.id);
}

// While a link is held, its ordinary clocks stand still and only the time since heldSince counts
// against it. Repeating the current state changes nothing, so a second hold does not extend the
// deadline.
void GameServer::HoldLink(ConnId id, bool held) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;
  Connection& c = *it->second;
  if (held == (c.heldSince != 0)) return;
  if (held) {
    // Zero means not held, so a hold at time 0 is recorded as 1.
    c.heldSince = std::max<uint64_t>(now_, 1);
  } else {
    // The clocks go on from where they stood when the link was held.
    const uint64_t heldFor = now_ > c.heldSince ? now_ - c.heldSince : 0;
    // Moving the starts forward leaves out the time held: with a last message at 4000, a hold at
    // 5000 and a release at 8000, the last message counts as 7000, and the 1000 ms used before the
    // hold stay used.
    if (c.unfinishedSince) c.unfinishedSince += heldFor;
    c.lastMessageAt += heldFor;
    c.openedAt += heldFor;
    c.heldSince = 0;
  }
  ScheduleLink(c);
}

// The state of the link picks the limit: held, then not greeted, then idle. A partial message can
// only bring the idle deadline forward: with a last message at 1000 and 60000 ms allowed, the link
// has until 61000, but a part waiting since 2000 with 10000 ms allowed makes it 12000.
uint64_t GameServer::LinkDeadline(const Connection& c) const {
  if (c.heldSince) return c.heldSince + uint64_t(config_.idleTimeoutMs);
  if (!c.link.GreetingSeen())
    return c.openedAt + uint64_t(config_.greetingTimeoutMs);
  uint64_t at = c.lastMessageAt + uint64_t(config_.idleTimeoutMs);
  if (c.unfinishedSince)
    at = std::min(at, c.unfinishedSince + uint64_t(config_.unfinishedTimeoutMs));
  return at;
}

void GameServer::ScheduleLink(Connection& c) {
  if (c.ending) return;
  // A later deadline waits for the entry already in the heap; only an
  // earlier one needs an entry of its own.
  const uint64_t at = LinkDeadline(c);
  // scheduledAt names the one heap entry that counts, and zero means none. With an entry at 5000
  // and a deadline now at 8000 nothing is pushed; Tick takes the entry at 5000, sees that the link
  // still has time and pushes 8000.
  if (c.scheduledAt && c.scheduledAt <= at) return;
  c.scheduledAt = at;
  linkTimers_.Push(at, c.id);
}

// The tests follow the order in LinkDeadline, so the log names the limit that ran out.
void GameServer::ExpireLink(Connection& c, uint64_t now) {
  if (c.heldSince) {
    SERVER_LOG("conn %llu: client does not read its replies (%zu bytes "
               "queued for %d ms); disconnected",
               (unsigned long long)c.id, c.link.Outgoing().size(),
               config_.idleTimeoutMs);
  } else if (!c.link.GreetingSeen()) {
    SERVER_LOG("conn %llu: no greeting within %d ms; disconnected",
               (unsigned long long)c.id, config_.greetingTimeoutMs);
  } else if (c.unfinishedSince &&
             now >= c.unfinishedSince + uint64_t(config_.unfinishedTimeoutMs)) {
    SERVER_LOG("conn %llu: message of %zu bytes unfinished for %d ms; "
               "disconnected",
               (unsigned long long)c.id, c.unfinished,
               config_.unfinishedTimeoutMs);
  } else {
    SERVER_LOG("conn %llu: no message for %d ms; disconnected",
               (unsigned long long)c.id, config_.idleTimeoutMs);
  }
  EndLink(c);
}

// Ends the link with the largest unfinished message, again and again, until the total is back
// within the bound.
void GameServer::EnforceUnfinishedBound() {
  // Rare (only under abuse), so a walk over the links is fine here.
  while (unfinished_ > config_.unfinishedBound) {
    std::unique_ptr<Connection>* holder =
        LargestHolder(conns_, [](const std::unique_ptr<Connection>& c) {
          // An ending link counts as zero, so the links still open are the ones compared.
          return c->ending ? 0 : c->unfinished;
        });
    if (!holder) return;
    Connection* largest = holder->get();
    SERVER_LOG("conn %llu: unfinished messages of all links above %zu bytes; "
               "its %zu bytes dropped, disconnected",
               (unsigned long long)largest->id, config_.unfinishedBound,
               largest->unfinished);
    // The share is taken out at once because Closed runs later; without this the loop would see no
    // progress and drop further links.
    unfinished_ -= largest->unfinished;
    largest->unfinished = 0;
    EndLink(*largest);
  }
}

// The buffer belongs to the connection, so the pointer is good only until Closed erases it. An
// unknown id gives null.
std::vector<uint8_t>* GameServer::Outgoing(ConnId id) {
  auto it = conns_.find(id);
  return it == conns_.end() ? nullptr : &it->second->link.Outgoing();
}

// The swap hands over the list and leaves an empty one, so each ended link is reported once.
std::vector<ConnId> GameServer::TakeClosing() {
  std::vector<ConnId> out;
  out.swap(closing_);
  return out;
}

std::vector<ConnId> GameServer::TakeDirty() {
  std::vector<ConnId> out;
  out.swap(dirty_);
  // A link is added for each message queued, and unique removes only neighbours, so the ids are
  // sorted first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void GameServer::Notify(ConnId id, int32_t notifyId, const void* data,
                        size_t size) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;
  if (it->second->link.QueueNotify(notifyId, data, size)) dirty_.push_back(id);
}

void GameServer::Reply(Connection& c, const ClientRequest& request,
                       int32_t result, const void* data, size_t size) {
  // Only a request that waits is answered, and only once.
  if (!request.wantsReply || c.replied) return;
  // Set before queueing, so a reply that could not be queued still counts as given and Handle does
  // not try another.
  c.replied = true;
  if (c.link.QueueReply(request.serial, result, data, size))
    dirty_.push_back(c.id);
}

bool GameServer::SettleHand(const std::vector<SettlementLine>& lines) {
  return accounts_.Settle(lines);
}

bool GameServer::LoadAccount(int32_t userId, Account* out) {
  return accounts_.Find(userId, out);
}

bool GameServer::BotAccount(int32_t tableId, int seat, Account* out) {
  // Four ids per table keep the bots apart: table 3, seat 2 gets the base plus 14. OnEnterTable
  // refuses user ids from the base upward, so a client cannot enter as a bot. The name counts
  // seats from 1.
  int32_t id = kBotUserIdBase + tableId * 4 + seat;
  char name[32];
  snprintf(name, sizeof name, "机器人%d-%d", tableId, seat + 1);
  return accounts_.GetOrCreate(id, name, config_.botSilver, out);
}

void GameServer::HandFinished(int32_t tableId) {
  ++handsFinished_;
  if (config_.matchMode) MatchHandFinished(tableId);
}

// Stores the id, not the pointer, and may store it several times; Tick removes the repeats and
// looks the table up again.
void GameServer::Touch(GameTable* table) {
  if (table) touched_.push_back(table->Id());
}

void GameServer::ScheduleTable(int32_t tableId, uint64_t at) {
  uint64_t& due = tableDue_[tableId];
  // Works as in ScheduleLink: zero means no entry, and an earlier entry stands in for a later
  // deadline because the table answers with its next time when it runs.
  if (due && due <= at) return;
  due = at;
  tableTimers_.Push(at, uint64_t(tableId));
}

// Returns the time at which the next pass is needed, or 0 when nothing is waiting.
uint64_t GameServer::Tick(uint64_t nowMs) {
  now_ = nowMs;
  DeadlineHeap::Entry e;
  while (linkTimers_.PopDue(nowMs, &e)) {
    auto it = conns_.find(e.key);
    if (it == conns_.end()) continue;
    Connection& c = *it->second;
    // An entry that no longer matches was replaced by an earlier one, which has its own turn.
    if (c.scheduledAt != e.at) continue;  // moved since
    // The entry has left the heap, so the mark must go too; otherwise ScheduleLink would wait for
    // an entry that no longer comes.
    c.scheduledAt = 0;
    if (c.ending) continue;
    if (LinkDeadline(c) <= nowMs) ExpireLink(c, nowMs);
    else ScheduleLink(c);
  }
  // The tables that are due and those touched since the last pass run their
  // timers once each; what they answer is their next entry.
  std::vector<int32_t> run;
  // Swapped out before the tables run, so a touch made while they run goes into the new list and
  // is left for the next pass.
  run.swap(touched_);
  while (tableTimers_.PopDue(nowMs, &e)) {
    auto due = tableDue_.find(int32_t(e.key));
    if (due == tableDue_.end() || due->second != e.at) continue;
    due->second = 0;
    run.push_back(int32_t(e.key));
  }
  std::sort(run.begin(), run.end());
  // A table that was both touched and due, or touched twice, still runs once.
  run.erase(std::unique(run.begin(), run.end()), run.end());
  for (int32_t id : run) {
    GameTable* t = Table(id);
    if (!t) continue;
    uint64_t d = t->Tick(nowMs);
    // A table that answers 0 has no timer waiting and gets no entry.
    if (d) ScheduleTable(id, d);
  }
  uint64_t next = TickMatch(nowMs);
  if (!linkTimers_.Empty() && (!next || linkTimers_.Top().at < next))
    next = linkTimers_.Top().at;
  if (!tableTimers_.Empty() &&
      (!next || tableTimers_.Top().at < next))
    next = tableTimers_.Top().at;
  // Tables touched during this pass want another one at once, whatever the heaps say.
  if (!touched_.empty()) next = nowMs;
  // 0 is kept for no deadline, so a real one at time 0 is returned as 1.
  return next ? std::max<uint64_t>(next, 1) : 0;
}

// Does nothing without a table, so it may be called twice. linkLost tells the table whether a
// seated player's link broke or the player left by choice; a looker-on is removed by link id
// instead of seat.
void GameServer::LeaveTable(Connection& c, bool linkLost) {
  if (!c.table) return;
  // Has to come before the pointer is cleared, or the table left behind would not be looked at on
  // the next pass.
  Touch(c.table);
  if (c.lookerOn) c.table->RemoveLooker(c.id);
  else if (c.seat >= 0) c.table->RemoveClient(c.seat, linkLost);
  c.table = nullptr;
  c.seat = -1;
  c.lookerOn = false;
}

// Dispatches one request by its id. Handlers answer through Reply, which lets the first answer
// stand, so the fallback at the end affects only requests that no branch answered.
void GameServer::Handle(Connection& c, const ClientRequest& r) {
  ++requestsHandled_;
  c.replied = false;
  if (config_.logRequests)
    SERVER_LOG("conn %llu: request %d (%zu bytes%s) user %d",
               (unsigned long long)c.id, r.id, r.data.size(),
               r.wantsReply ? ", waits" : "", c.userId);
  // The table's timers may change with the request: it is looked at on the
  // next pass (and the one the request moves to, below).
  Touch(c.table);
  // Taken before the dispatch, so it tells where the client stood when the request arrived.
  bool seated = c.table && !c.lookerOn && c.seat >= 0;
  switch (r.id) {
    case kReqCheckVersion: {
      VersionReply v{};
      v.major = config_.versionMajor;
      v.minor = config_.versionMinor;
      Reply(c, r, kResultOk, &v, sizeof v);
      break;
    }
    case kReqEnterTable:
      OnEnterTable(c, r);
      if (c.table) SendAdvertAddress(c);
      break;
    case kReqEnterMatch:
      if (config_.matchMode) OnEnterMatch(c, r);
      else Reply(c, r, kResultMatchNoSignUp);
      break;
    case kReqSignUpMatch:
    case kReqWithdrawMatch:
      if (config_.matchMode) OnSignUpMatch(c, r, r.id == kReqSignUpMatch);
      else Reply(c, r, kResultOk);
      break;
    case kReqRoomValue:
      if (config_.matchMode) OnMatchDetails(c, r);
      else Reply(c, r, kResultOk);
      break;
    case kReqNetSpeed: {
      NetSpeedBody b;
      if (ReadBody(r, &b))
        SERVER_LOG("conn %llu: latency mean %d ms, max %d ms",
                   (unsigned long long)c.id, b.meanMs, b.maxMs);
      Reply(c, r, kResultOk);
      break;
    }
    case kReqQueryGameRunning:
      // No data: the client would take word 0 as its room option word.
      Reply(c, r, c.table && c.table->HandRunning() ? kResultGameRunning
                                                    : kResultOk);
      break;
    case kReqCardBlock:
      if (c.table && c.table->HandRunning()) {
        CardBlock block;
        // A looker-on always gets the view from seat 0, with the flag telling the engine that this
        // is no player.
        c.table->Engine().FillSnapshot(c.lookerOn ? 0 : c.seat, &block,
                                       c.lookerOn);
        Reply(c, r, kResultOk, &block, sizeof block);
      } else {
        Reply(c, r, kResultFailed);
      }
      break;
    case kReqReady:
    case kReqStart:
    case kReqStartRandom:
      if (!seated) {
        Reply(c, r, kResultFailed);
        break;
      }
      {
        int32_t result = c.table->Ready(c.seat);
        if (result == kResultSilverTooLow) {
          // This refusal carries numbers: the user, a zero, the silver the seat has and the silver
          // the table asks for.
          int32_t words[4] = {c.userId, 0,
                              int32_t(c.table->Seat(c.seat).silver),
                              config_.minSilver};
          Reply(c, r, result, words, sizeof words);
        } else {
          Reply(c, r, result);
        }
      }
      break;
    case kReqPlay:
      OnThrow(c, r);
      break;
    case kReqPass:
      OnPass(c, r);
      break;
    case kReqTableAction:
      OnTableAction(c, r);
      break;
    case kReqTableText:
    case kReqChatText:
      OnChat(c, r);
      break;
    case kReqLeave:
    case kReqLeaveNotice:
      OnLeave(c, r);
      break;
    case kReqExit:
      OnExitRequest(c, r);
      break;
    case kReqAnswerExit:
      OnExitAnswer(c, r);
      break;
    case kReqCallPlayer:
      if (c.table) {
        SeatPairBody b;
        if (ReadBody(r, &b)) {
          // The sender's identity comes from the connection, whatever the client wrote there; the
          // rest of the body goes out as received.
          b.prefix.userId = c.userId;
          b.prefix.tableId = c.table->Id();
          b.prefix.seat = c.seat;
          c.table->Broadcast(kNtfPlayerCalled, &b, sizeof b);
        }
      }
      Reply(c, r, kResultOk);
      break;
    case kReqQuerySafeBox: {
      Account a;
      if (!c.userId || !accounts_.Find(c.userId, &a)) {
        Reply(c, r, kResultNoObject);
        break;
      }
      SafeBoxReply reply{};
      reply.userId = a.userId;
      // The reply has 32 bits for a 64-bit balance: 3000000000 is shown as 2147483647 instead of
      // wrapping to a negative number.
      reply.balance = int32_t(std::min<int64_t>(a.safeBox, INT32_MAX));
      // The challenge the link was last given and has not used; asking
      // for the balance does not make a new one.
      reply.challenge = c.challengeSet ? c.challenge : 0;
      Reply(c, r, kResultOk, &reply, sizeof reply);
      break;
    }
    case kReqQueryProtection: {
      // Without a protection password no key pad is needed.
      if (!c.userId || !config_.protection.count(c.userId)) {
        Reply(c, r, kResultProtectionNone);
        break;
      }
      ProtectionReply reply{};
      reply.userId = c.userId;
      uint32_t word = 0;
      if (!QefSystemRandomWord(&word)) {
        SERVER_LOG("conn %llu: no challenge: the system's random source failed",
                   (unsigned long long)c.id);
        Reply(c, r, kResultFailed);
        break;
      }
      reply.challenge = int32_t(word);
      // CheckProtection compares the next withdrawal with this value. A new query replaces the
      // challenge before it, so only the latest can be answered.
      c.challenge = reply.challenge;
      c.challengeSet = true;
      Reply(c, r, kResultOk, &reply, sizeof reply);
      break;
    }
    case kReqDepositSilver:
      OnTransfer(c, r, true);
      break;
    case kReqWithdrawSilver:
      OnTransfer(c, r, false);
      break;
    case kReqReliefConfig: {
      Account a;
      ReliefConfigReply reply{};
      reply.threshold = config_.reliefThreshold;
      reply.amount = config_.reliefAmount;
      reply.claimsPerDay = config_.reliefPerDay;
      reply.claimsLeft = config_.reliefPerDay;
      // A count from another day does not matter, so the full number is left. On the same day, 3
      // allowed and 2 claimed leave 1; the floor of 0 covers a count above the configured number.
      if (c.userId && accounts_.Find(c.userId, &a) &&
          a.reliefDay == Today(now_))
        reply.claimsLeft = std::max(0, config_.reliefPerDay - a.reliefCount);
      Reply(c, r, kResultOk, &reply, sizeof reply);
      break;
    }
    case kReqClaimRelief:
    case kReqClaimReliefEx:
      OnRelief(c, r);
      break;
    case kReqClaimSilverReward:
      OnSilverReward(c, r);
      break;
    case kReqChangeTable:
      OnChangeTable(c, r);
      break;
    case kReqAskCardView:
      OnCardView(c, r, false);
      break;
    case kReqAnswerCardView:
      OnCardView(c, r, true);
      break;
    case kReqSeatPair:
      Reply(c, r, seated ? kResultOk : kResultFailed);
      break;
    case kReqRoomNotice:
      OnMatchHandOver(c);
      Reply(c, r, kResultOk);
      break;
    case kReqInGameNotice:
    case kReqNotifyFailure:
    case kReqTableValue:
    case kReqIdentity214102:
    case kReqIdentity214104:
    case kReqIdentity214110:
      Reply(c, r, kResultOk);
      break;
    default:
      SERVER_LOG("conn %llu: unknown request %d", (unsigned long long)c.id,
                 r.id);
      Reply(c, r, kResultUnsupported);
      break;
  }
  // A request that waits is always answered.
  if (r.wantsReply && !c.replied) Reply(c, r, kResultFailed);
  // The request may have moved the client, so the table it is at now is touched as well as the one
  // from before.
  Touch(c.table);
}

// Settles who the user is, ends older links of the same user, then tries in this order: a seat
// still held for the user, a place as looker-on, the wanted table, another table with a free seat.
// The user id stays on the link even when no place is found.
void GameServer::OnEnterTable(Connection& c, const ClientRequest& r) {
  LoginRecord login;
  if (!ReadBody(r, &login) || login.userId <= 0 ||
      login.userId >= kBotUserIdBase) {
    SERVER_LOG("conn %llu: table entry refused: bad login record",
               (unsigned long long)c.id);
    Reply(c, r, kResultAuthFailed);
    return;
  }
  // A link stays with the user who first entered on it; entering again as the same user is
  // allowed.
  if (c.userId && c.userId != login.userId) {
    SERVER_LOG("conn %llu: table entry refused: user %d is already %d",
               (unsigned long long)c.id, login.userId, c.userId);
    Reply(c, r, kResultAuthFailed);
    return;
  }
  // One link per user: a newer entry takes over from an older link (a
  // client that reconnects before its old link is seen to be gone).
  for (auto& kv : conns_) {
    Connection& old = *kv.second;
    if (kv.first == c.id || old.userId != login.userId) continue;
    SERVER_LOG("conn %llu: user %d enters again; conn %llu closed",
               (unsigned long long)c.id, login.userId,
               (unsigned long long)old.id);
    // The old link leaves as lost, not as a player who goes, so that a seat the table keeps can be
    // found by the search below.
    LeaveTable(old, true);
    // Without a user id the old link, which stays in the map until Closed, no longer matches
    // searches by user.
    old.userId = 0;
    EndLink(old);
  }
  std::string nickname;
  // The user record after the login record is optional; a shorter body just leaves the nickname
  // empty.
  if (r.data.size() >= sizeof(LoginRecord) + sizeof(ServerUserRecord)) {
    ServerUserRecord user;
    memcpy(&user, r.data.data() + sizeof(LoginRecord), sizeof user);
    // The length stops one short of the field, so a nickname without a terminator is cut, not read
    // past its end.
    nickname.assign(user.nickname, strnlen(user.nickname,
                                           sizeof user.nickname - 1));
  }
  if (nickname.empty()) {
    char name[32];
    snprintf(name, sizeof name, "玩家%d", login.userId);
    nickname = name;
  }
  Account account;
  if (!accounts_.GetOrCreate(login.userId, nickname, config_.startSilver,
                             &account)) {
    Reply(c, r, kResultFailed);
    return;
  }
  // Entering again on the same link gives up the present place first, so one connection never
  // holds two.
  LeaveTable(c, false);
  c.userId = login.userId;

  std::vector<uint8_t> reply;
  // A seat that the user holds off line comes back.
  for (auto& kv : tables_) {
    GameTable* t = kv.second.get();
    int seat = t->SeatOfUser(login.userId);
    if (seat < 0 || t->Seat(seat).kind != SeatKind::kClient) continue;
    int32_t result = t->ResumeClient(c.id, seat, &reply);
    c.table = t;
    c.seat = seat;
    Reply(c, r, result, reply.data(), reply.size());
    t->SendRoster(c.id);
    SendSignIn(c);
    SERVER_LOG("conn %llu: user %d back at table %d seat %d",
               (unsigned long long)c.id, c.userId, t->Id(), seat);
    return;
  }

  GameTable* table = TableOrCreate(login.tableId);
  // A value other than zero asks to look on; it also serves as the table id when the wanted table
  // cannot be had.
  if (login.ownTable != 0) {
    if (!table) table = TableOrCreate(login.ownTable);
    if (!table) {
      Reply(c, r, kResultEnterFailed);
      return;
    }
    int32_t result = table->AddLooker(c.id, c.userId, login.seat, &reply);
    // Only these two results mean that the table took the looker-on. With any other the connection
    // stays without a table, and neither roster nor sign-in news follows.
    if (result == kResultEnterWaiting || result == kResultEnterRunning) {
      c.table = table;
      c.lookerOn = true;
      // Seats run from 0 to 3; a wish outside that range, such as 7 or -1, becomes seat 0.
      c.seat = login.seat >= 0 && login.seat < 4 ? login.seat : 0;
    }
    Reply(c, r, result, reply.data(), reply.size());
    if (c.table) {
      table->SendRoster(c.id);
      SendSignIn(c);
    }
    return;
  }
  // The wanted table, else the first with a seat for a client.
  int seat = table ? table->FreeSeatFor(login.seat) : -1;
  // Reached when the wanted table is missing or has no seat to give; no table is left out of this
  // search.
  if (seat < 0) table = TableWithFreeSeat(nullptr, &seat);
  if (seat < 0 || !table) {
    SERVER_LOG("conn %llu: no free seat for user %d", (unsigned long long)c.id,
               c.userId);
    Reply(c, r, kResultEnterFailed);
    return;
  }
  int32_t result = table->SeatClient(c.id, account, seat, &reply);
  if (result != kResultEnterWaiting) {
    Reply(c, r, result);
    return;
  }
  // Set only after the table has accepted, so a refused client is not taken for seated.
  c.table = table;
  c.seat = seat;
  Reply(c, r, result, reply.data(), reply.size());
  table->SendRoster(c.id);
  SendSignIn(c);
  SERVER_LOG("conn %llu: user %d seated at table %d seat %d",
             (unsigned long long)c.id, c.userId, table->Id(), seat);
  // Comes last, so the reply with the seat and the roster are queued before whatever getting ready
  // sets off.
  if (config_.autoReady) table->Ready(seat);
}

void GameServer::OnThrow(Connection& c, const ClientRequest& r) {
  if (!c.table || c.lookerOn || c.seat < 0 ||
      r.data.size() < kThrowBodyFixed) {
    Reply(c, r, kResultFailed);
    return;
  }
  ThrowBody body;
  ReadPrefix(r, &body);
  // Only the cards the body carries count; slots beyond them are empty.
  int count = body.play.length;
  // The count must fit the 64 slots and the bytes received: 5 cards need the fixed part plus 20
  // bytes. The upper limit also keeps the fill below within the array.
  if (count < 1 || count > 64 ||
      r.data.size() < kThrowBodyFixed + size_t(count) * 4) {
    SERVER_LOG("conn %llu: throw refused: length %d in %zu bytes",
               (unsigned long long)c.id, count, r.data.size());
    Reply(c, r, kResultBadArgument);
    return;
  }
  // ReadPrefix left zeros where the body ended; -1 marks a slot as empty, so it cannot be read as
  // card 0.
  for (int i = count; i < 64; ++i) body.play.cards[i] = -1;
  if (body.words[ThrowMessage::kSeat] != c.seat)
    SERVER_LOG("conn %llu: throw names seat %d; taken for seat %d",
               (unsigned long long)c.id, body.words[ThrowMessage::kSeat],
               c.seat);
  // The seat comes from the connection; the one named in the body is only compared for the log.
  int32_t result = c.table->Throw(c.seat, body);
  if (result != kResultOk)
    SERVER_LOG("conn %llu: throw of seat %d refused", (unsigned long long)c.id,
               c.seat);
  Reply(c, r, result);
}

void GameServer::OnPass(Connection& c, const ClientRequest& r) {
  if (!c.table || c.lookerOn || c.seat < 0) {
    Reply(c, r, kResultFailed);
    return;
  }
  int32_t result = c.table->Pass(c.seat);
  if (result != kResultOk)
    SERVER_LOG("conn %llu: pass of seat %d refused", (unsigned long long)c.id,
               c.seat);
  Reply(c, r, result);
}

void GameServer::OnTableAction(Connection& c, const ClientRequest& r) {
  TableActionHeader header;
  // The size subtraction is unsigned and needs a body at least as long as the header, so ReadBody
  // has to be tested first.
  if (!ReadBody(r, &header) || header.length < 0 ||
      size_t(header.length) > r.data.size() - sizeof header) {
    SERVER_LOG("conn %llu: game message dropped: bad header",
               (unsigned long long)c.id);
    Reply(c, r, kResultBadArgument);
    return;
  }
  // Handled ahead of the table test, so a sign-in claim works without a seat. The reply is queued
  // before the claim is dealt with.
  if (header.messageId == kMsgSignIn) {
    Reply(c, r, kResultOk);
    OnSignInClaim(c);
    return;
  }
  if (c.table) {
    int seat = c.lookerOn ? -1 : c.seat;
    c.table->GameMessage(seat, header.messageId,
                         r.data.data() + sizeof header, size_t(header.length));
    // A phrase is two words, hence the 8 bytes. The first is overwritten with the sender's real
    // seat, or -1 for a looker-on, before the whole table gets it.
    if (header.messageId == kMsgPhrase && header.length >= 8) {
      int32_t phrase[2];
      memcpy(phrase, r.data.data() + sizeof header, sizeof phrase);
      phrase[0] = seat;
      c.table->Broadcast(kMsgPhrase, phrase, sizeof phrase);
    }
  }
  Reply(c, r, kResultOk);
}

void GameServer::OnChat(Connection& c, const ClientRequest& r) {
  TableTextBody body;
  if (!ReadBody(r, &body) || !c.table) {
    Reply(c, r, kResultFailed);
    return;
  }
  // Seat -1 marks a looker-on. Both text requests share this path, and the last argument tells the
  // table which of them it was.
  c.table->Chat(c.userId, c.lookerOn ? -1 : c.seat, body.text,
                sizeof body.text, r.id == kReqTableText);
  Reply(c, r, kResultOk);
}

void GameServer::OnLeave(Connection& c, const ClientRequest& r) {
  if (!c.table) {
    Reply(c, r, kResultOk);
    return;
  }
  // Asking to leave is refused while a hand runs, unless forced exits are
  // on; a leave notice is the client going anyway. Either way the table
  // settles a player who leaves a running hand as a leaver (a zero-sum
  // penalty to the others, 211000, a bot takes the seat).
  if (r.id == kReqLeave && !c.lookerOn && c.seat >= 0 && !config_.forcedExit &&
      !c.table->CanLeave(c.seat)) {
    Reply(c, r, kResultLeaveRefused);
    return;
  }
  // The answer goes out first; LeaveTable then clears the place on the connection.
  Reply(c, r, kResultOk);
  LeaveTable(c, false);
}

// Decides whether a withdrawal may go on: kResultOk when the user has no protection entry or the
// result fits the open challenge. Wrong results are counted per user in the account store, so a
// new link does not start the count again.
int32_t GameServer::CheckProtection(Connection& c, int32_t result) {
  auto it = config_.protection.find(c.userId);
  if (it == config_.protection.end()) return kResultOk;
  ProtectionLockout lockout;
  // When the lockout cannot be read the withdrawal is refused, since a lock might be in force.
  if (!accounts_.ReadLockout(c.userId, &lockout)) return kResultFailed;
  const int64_t nowSeconds = int64_t(time(nullptr));
  if (lockout.lockedUntil > nowSeconds) {
    SERVER_LOG("conn %llu: withdrawal refused: takes are locked for %lld s",
               (unsigned long long)c.id,
               (long long)(lockout.lockedUntil - nowSeconds));
    return kResultProtectionLocked;
  }
  // Each challenge answers one take; a result without a fresh challenge
  // (one replayed from an earlier take) is wrong.
  int32_t expected = 0;
  const bool right = c.challengeSet &&
                     QefKeyPadCombine(it->second, c.challenge, &expected) &&
                     expected == result;
  // The challenge is spent by a wrong answer as well as a right one; the client has to query a new
  // one for the next try.
  c.challengeSet = false;
  if (right) {
    // Writes only when there is something to clear, which spares the store a write on an ordinary
    // withdrawal.
    if (lockout.wrongInARow != 0 || lockout.lockedUntil != 0)
      accounts_.WriteLockout(c.userId, ProtectionLockout{});
    return kResultOk;
  }
  lockout.wrongInARow += 1;
  lockout.lockedUntil = 0;
  int32_t code = kResultBadArgument;
  // The first and second wrong results are only refused; the third locks. With a lockout of 300 s,
  // one at second 1000 locks until 1300. The count goes back to 0, so after the lock there are
  // three tries again.
  if (lockout.wrongInARow >= 3) {
    lockout.wrongInARow = 0;
    lockout.lockedUntil = nowSeconds + config_.protectLockoutS;
    code = kResultProtectionLocked;
  }
  accounts_.WriteLockout(c.userId, lockout);
  SERVER_LOG("conn %llu: withdrawal refused: wrong protection result%s",
             (unsigned long long)c.id,
             code == kResultProtectionLocked ? "; takes locked" : "");
  return code;
}

// Moves silver into the safe box or out of it. A seated player may do so only between hands and
// before being ready, so the silver at the table does not change under a hand.
void GameServer::OnTransfer(Connection& c, const ClientRequest& r,
                            bool into) {
  TransferRecord t;
  if (!ReadBody(r, &t) || !c.userId) {
    Reply(c, r, kResultBadArgument);
    return;
  }
  if (c.table && !c.lookerOn && c.seat >= 0) {
    if (c.table->HandRunning()) {
      Reply(c, r, kResultTransferWhilePlaying);
      return;
    }
    if (c.table->Seat(c.seat).ready) {
      Reply(c, r, kResultTransferWhileReady);
      return;
    }
  }
  // Only withdrawals need the protection result. The table checks come first, so a withdrawal
  // refused for a running hand or a ready player does not use up the challenge.
  if (!into) {
    const int32_t check = CheckProtection(c, t.protection);
    if (check != kResultOk) {
      Reply(c, r, check);
      return;
    }
  }
  Account after;
  TransferResult result = accounts_.Transfer(c.userId, t.amount, into, &after);
  SERVER_LOG("conn %llu: %s %d: %s", (unsigned long long)c.id,
             into ? "deposit" : "withdrawal", t.amount,
             result == TransferResult::kOk ? "done" : "refused");
  switch (result) {
    case TransferResult::kOk: {
      int32_t words[2] = {int32_t(std::min<int64_t>(after.silver, INT32_MAX)),
                          int32_t(std::min<int64_t>(after.safeBox, INT32_MAX))};
      // Others at the table see the change too; this does nothing for a client without a seat.
      SendSeatSilver(c, into ? kSilverSaved : kSilverTakenOut, t.amount, after.silver);
      Reply(c, r, kResultOk, words, sizeof words);
      break;
    }
    case TransferResult::kNotEnough:
      Reply(c, r, kResultNotEnough);
      break;
    case TransferResult::kBadAmount:
      Reply(c, r, kResultBadArgument);
      break;
    case TransferResult::kNoAccount:
      Reply(c, r, kResultNoObject);
      break;
    case TransferResult::kStoreFailed:
      Reply(c, r, kResultFailed);
      break;
  }
}

void GameServer::OnRelief(Connection& c, const ClientRequest& r) {
  ReliefClaimBody b;
  if (!ReadBody(r, &b) || !c.userId || (b.kind != 0 && b.kind != 1)) {
    Reply(c, r, kResultBadArgument);
    return;
  }
  // Looking on does not stand in the way of relief; playing a hand does.
  if (c.table && c.table->HandRunning() && !c.lookerOn) {
    Reply(c, r, kResultTransferWhilePlaying);
    return;
  }
  Account after;
  // The store decides on threshold, amount and daily count; zero or less means that nothing was
  // given.
  int64_t given = accounts_.ClaimRelief(
      c.userId, config_.reliefThreshold, config_.reliefAmount,
      config_.reliefPerDay, Today(now_), &after);
  if (given <= 0) {
    Reply(c, r, kResultFailed);
    return;
  }
  int32_t amount = int32_t(given);
  Reply(c, r, kResultOk, &amount, sizeof amount);
  SendSeatSilver(c, kSilverRelief, given, after.silver);
}

void GameServer::OnChangeTable(Connection& c, const ClientRequest& r) {
  if (!c.table || c.lookerOn || c.seat < 0) {
    Reply(c, r, kResultFailed);
    return;
  }
  // Zero means no change so far. With an interval of 5000 ms, a change at 20000 blocks the next
  // until 25000.
  if (c.lastChangeTable &&
      now_ < c.lastChangeTable + uint64_t(config_.changeTableIntervalMs)) {
    Reply(c, r, kResultChangeTooOften);
    return;
  }
  if (!c.table->CanLeave(c.seat)) {
    Reply(c, r, kResultWaitHandResult);
    return;
  }
  int seat = -1;
  // The new seat and the account are found while the old seat is still held, so a failure here
  // leaves the player in place.
  GameTable* target = TableWithFreeSeat(c.table, &seat);
  Account account;
  if (!target || !accounts_.Find(c.userId, &account)) {
    Reply(c, r, kResultFailed);
    return;
  }
  // Recorded as at least 1, since 0 stands for no change yet.
  c.lastChangeTable = now_ ? now_ : 1;
  LeaveTable(c, false);
  std::vector<uint8_t> record;
  if (target->SeatClient(c.id, account, seat, &record) != kResultEnterWaiting) {
    Reply(c, r, kResultFailed);
    return;
  }
  c.table = target;
  c.seat = seat;
  Reply(c, r, kResultOk);
  target->SendRoster(c.id);
}

void GameServer::OnExitRequest(Connection& c, const ClientRequest& r) {
  ExitRequestBody b;
  if (!ReadBody(r, &b) || !c.table || c.lookerOn || c.seat < 0) {
    SERVER_LOG("conn %llu: exit request not from a seated player dropped", (unsigned long long)c.id);
  } else {
    c.table->RequestExit(c.seat, b);
  }
  // The answer is the same whether the request was passed on or dropped; only the log tells them
  // apart.
  Reply(c, r, kResultOk);
}

// For a seat that the table itself has given up: it clears the connection's side without calling
// the table again, as LeaveTable would. A link that has since moved to another table, or only
// looks on, is left alone.
void GameServer::SeatLeft(int32_t tableId, ConnId conn) {
  auto it = conns_.find(conn);
  if (it == conns_.end()) return;
  Connection& c = *it->second;
  if (c.table == nullptr || c.table->Id() != tableId || c.lookerOn) return;
  c.table = nullptr;
  c.seat = -1;
}

void GameServer::OnExitAnswer(Connection& c, const ClientRequest& r) {
  SeatPairBody b;
  if (ReadBody(r, &b) && c.table) {
    // A looker-on answers as seat -1, so the table can tell the answer from a player's.
    c.table->AnswerExit(c.lookerOn ? -1 : c.seat, c.userId, b.a, b.b != 0);
  }
  Reply(c, r, kResultOk);
}

// Carries both halves of showing cards: the question goes from a looker-on to the watched seat,
// the answer from that player back to the looker-on.
void GameServer::OnCardView(Connection& c, const ClientRequest& r,
                            bool answer) {
  if (!c.table) {
    Reply(c, r, kResultFailed);
    return;
  }
  if (!answer) {
    // A looker-on asks the watched seat to show its cards.
    SeatBody b{};
    b.prefix.userId = c.userId;
    b.prefix.tableId = c.table->Id();
    b.prefix.seat = c.seat;
    const TableSeat& watched = c.table->Seat(c.seat < 0 ? 0 : c.seat);
    // Only a seat held by a client with a live link can be asked. The asker gets kResultOk either
    // way and learns the outcome from the later notice.
    if (c.lookerOn && watched.kind == SeatKind::kClient && watched.conn)
      Notify(watched.conn, kNtfCardViewAsked, &b, sizeof b);
    Reply(c, r, kResultOk);
    return;
  }
  // The seated player answers: word 4 the asker, word 5 yes.
  SeatPairBody b;
  if (!ReadBody(r, &b) || c.lookerOn || c.seat < 0) {
    Reply(c, r, kResultFailed);
    return;
  }
  for (auto& kv : conns_) {
    Connection& asker = *kv.second;
    // The asker must still look on at this table and at this very seat; an answer that comes after
    // the asker has moved reaches no one.
    if (asker.userId != b.a || asker.table != c.table || !asker.lookerOn ||
        asker.seat != c.seat)
      continue;
    SeatPairBody n = b;
    n.prefix.userId = c.userId;
    n.prefix.tableId = c.table->Id();
    n.prefix.seat = c.seat;
    Notify(asker.id, kNtfCardViewAnswered, &n, sizeof n);
    // Cards follow only a yes during a running hand; a no sends the answer alone.
    if (b.b && c.table->HandRunning()) {
      SeatCardsNotice cards{};
      cards.userId = c.userId;
      cards.seat = c.seat;
      int32_t held[41];
      cards.count = c.table->Engine().SeatCards(c.seat, held);
      // All 64 slots are filled: the cards held first, then -1 for empty.
      for (int i = 0; i < 64; ++i) cards.cards[i] = i < cards.count ? held[i] : -1;
      Notify(asker.id, kNtfSeatCardsShown, &cards, sizeof cards);
    }
  }
  Reply(c, r, kResultOk);
}

// --- The side panel's news ---

void GameServer::SendSeatSilver(Connection& c, int32_t kind, int64_t amount, int64_t silverNow) {
  // Only a seated player's silver is news for the table; calls for anyone else end here, so
  // handlers need not check.
  if (!c.table || c.seat < 0 || c.lookerOn) return;
  SeatSilverNotice n{};
  n.userId = c.userId;
  n.seat = c.seat;
  n.kind = kind;
  // Both amounts are held between 0 and INT32_MAX to fit the notice's 32-bit fields.
  n.amount = int32_t(std::min<int64_t>(std::max<int64_t>(amount, 0), INT32_MAX));
  n.silver = int32_t(std::min<int64_t>(std::max<int64_t>(silverNow, 0), INT32_MAX));
  // The table's base silver is its silver per point, which the hand header
  // carries too (word 9): a client that has seen a hand shows no line.
  n.baseSilver = config_.silverPerPoint;
  c.table->Broadcast(kNtfSeatSilver, &n, sizeof n);
}

void GameServer::SendAdvertAddress(Connection& c) {
  if (config_.advertUrl.empty()) return;
  AdvertNotice n{};
  // One byte stays free for the terminator, which the zeroed notice already holds; a longer
  // address is cut.
  const size_t length = std::min(config_.advertUrl.size(), sizeof n.address - 1);
  memcpy(n.address, config_.advertUrl.data(), length);
  // Sends just the used part of the record: an address of 20 bytes goes out as the fields before
  // it plus 21 bytes.
  Notify(c.id, kNtfSystemNotice, &n, offsetof(AdvertNotice, address) + length + 1);
}

void GameServer::OnSilverReward(Connection& c, const ClientRequest& r) {
  SilverRewardBody b;
  if (!ReadBody(r, &b) || !c.userId) {
    Reply(c, r, kResultBadArgument);
    return;
  }
  // A configured reward of zero or less turns rewards off; otherwise one request may ask for 1 up
  // to that amount.
  if (config_.rewardSilver <= 0 || b.amount <= 0 || b.amount > config_.rewardSilver) {
    SERVER_LOG("conn %llu: reward of %d refused (pool %d)", (unsigned long long)c.id, b.amount,
               config_.rewardSilver);
    Reply(c, r, kResultFailed);
    return;
  }
  Account after;
  if (!accounts_.AddSilver(c.userId, b.amount, &after)) {
    Reply(c, r, kResultFailed);
    return;
  }
  SERVER_LOG("conn %llu: reward of %d given", (unsigned long long)c.id, b.amount);
  Reply(c, r, kResultOk);
  // Sent only after the store has added the silver, so the notice carries the new balance.
  SendSeatSilver(c, kSilverReward, b.amount, after.silver);
}
