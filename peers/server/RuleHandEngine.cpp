// The table's game over the card rules (CGameRule): seats as the rules'
// player records, throws and passes through CGameRule::Throw and
// CGameRule::Pass with the seat the server gives, and a simple bot policy
// whose every candidate play is checked by CGameRule::ValidateThrow.
#include <algorithm>
#include <cstring>
#include <memory>

#include "peers/server/HandEngine.h"
#include "peers/server/ServerLog.h"
#include "rules/CGameRule.h"

namespace {

class ServerRuleClock : public IRuleClock {
 public:
  uint32_t TickMs() override { return clock_.TickMs(); }

 private:
  SteadyRuleClock clock_;
};

class ServerRuleLog : public IRuleLog {
 public:
  void Write(const char* text) override { SERVER_LOG("rules: %s", text); }
};

// The rules' settings: their defaults, but the idle time of the server's
// configuration.
class ServerRuleIni : public IRuleIni {
 public:
  explicit ServerRuleIni(int32_t idleKickSeconds) : idleKickSeconds_(idleKickSeconds) {}
  int32_t GetInt(const char* section, const char* key, int32_t fallback) override {
    if (std::strcmp(section, "RadoVurad") == 0 && std::strcmp(key, "KickTime") == 0) return idleKickSeconds_;
    return fallback;
  }

 private:
  int32_t idleKickSeconds_;
};

class RuleHandEngine : public HandEngine {
 public:
  RuleHandEngine(int32_t tableId, uint32_t seed, int32_t idleKickSeconds)
      : ini_(idleKickSeconds), random_(seed) {
    RuleServices services;
    services.ini = &ini_;
    services.clock = &clock_;
    services.random = &random_;
    services.log = &log_;
    rule_ = std::make_unique<CGameRule>(
        CGameRule::GameTableParams(tableId, tableId), CGameRule::GameEngineParams(),
        services);
  }

  void SeatPlayer(int seat, int32_t userId, int64_t silver,
                  int32_t score) override {
    tried_.valid = false;
    TablePlayer* p = rule_->GetSeatPlayer(seat);
    int32_t silver32 = int32_t(std::min<int64_t>(silver, INT32_MAX));
    if (p && p->userId == userId) {
      p->silver = silver32;
      p->score = score;
      return;
    }
    if (p) rule_->RemoveUser(p->userId);
    auto player = std::make_unique<TablePlayer>();
    player->userId = userId;
    player->seat = seat;
    player->silver = silver32;
    player->score = score;
    if (rule_->AddPlayer(std::move(player)) < 0)
      SERVER_LOG("rules: seat %d refused user %d", seat, userId);
    // Every seat plays for silver.
    rule_->SetSeatKinds(seat, 0x4, 0);
  }

  void ClearSeatPlayer(int seat) override {
    tried_.valid = false;
    if (TablePlayer* p = rule_->GetSeatPlayer(seat))
      rule_->RemoveUser(p->userId);
  }

  bool StartHand(const HandSettings& settings) override {
    tried_.valid = false;
    HandParams params;
    params.pointsPerResultInput = settings.pointsPerResult;
    params.baseScoreInput = settings.silverPerPoint;
    params.minSilver = settings.minSilver;
    for (int s = 0; s < 4; ++s) rule_->SetSeatReady(s);
    int seat = -1;
    int result = rule_->StartGame(&seat, params);
    if (result != 1) {
      SERVER_LOG("rules: start refused (%d, seat %d)", result, seat);
      return false;
    }
    return true;
  }

  void BeginPlay() override {
    tried_.valid = false;
    rule_->OrFlags(kTablePlaying);
  }
  bool HandRunning() const override { return rule_->IsHandRunning(); }
  int TurnSeat() const override { return rule_->GetTurnSeat(); }
  int TurnSeconds() const override { return rule_->FirstThrowTime(); }
  int TrickSeat() const override {
    return const_cast<CGameRule&>(*rule_).GetCardBlock()->tableSeat;
  }

  void FillHeader(int seat, HandHeaderRecord* out, bool noCards) override {
    rule_->FillHeaderRecord(*out, seat, noCards);
  }
  void FillSnapshot(int seat, CardBlock* out, bool hideAll) override {
    rule_->FillCardBlockSnapshot(*out, seat, hideAll);
  }
  void FillTable(TableRecord* out) override { rule_->FillTableRecord(*out); }
  int SeatCards(int seat, int32_t* cards) override {
    CardId held[kHandCards];
    int n = rule_->GetSeatCards(seat, held);
    std::copy(held, held + n, cards);
    return n;
  }

  Outcome Throw(int seat, const int32_t* cards, int count, int32_t claimedType,
                ThrowMessage* notice) override {
    ThrowMessage message{};
    message.play = PlayRecord::Empty();
    message.play.type = claimedType;
    message.play.length = count;
    for (int i = 0; i < count && i < kPlayCards; ++i)
      message.play.cards[i] = cards[i];
    // One check by the rules, which put the play in the message as they
    // recognise it, not as the client claims it. The bot's own choice was
    // checked just now, with nothing changed since: it is not checked again.
    const bool checked = tried_.valid && tried_.seat == seat &&
                         tried_.count == count &&
                         std::equal(cards, cards + count, tried_.cards);
    tried_.valid = false;
    int result = checked ? rule_->ThrowValidated(seat, message, tried_.play)
                         : rule_->Throw(seat, message);
    if (result == kPlayRefused) return Outcome::kRefused;
    *notice = message;
    notice->words[ThrowMessage::kSeat] = seat;
    return result == kPlayHandOver ? Outcome::kHandOver : Outcome::kPlayed;
  }

  Outcome Pass(int seat, PassMessage* notice) override {
    tried_.valid = false;
    PassMessage message{};
    int result = rule_->Pass(seat, message);
    if (result == kPlayRefused) return Outcome::kRefused;
    *notice = message;
    notice->words[PassMessage::kSeat] = seat;
    return result == kPlayHandOver ? Outcome::kHandOver : Outcome::kPlayed;
  }

  bool ChooseMove(int seat, int32_t* cards, int* count,
                  int32_t* type) override {
    tried_.valid = false;
    CardBlock* block = rule_->GetCardBlock();
    int trickSeat = block->tableSeat;
    const PlayRecord& onTable = block->tablePlay;
    // The partner's play is left to stand (decided before the hand is read).
    if (trickSeat >= 0 && trickSeat == rule_->GetPartnerSeat(seat))
      return false;
    CardId held[kHandCards];
    int n = rule_->GetSeatCards(seat, held);
    if (n <= 0) return false;
    // The hand by order, lowest first: each card's order is looked up once
    // and the cards are counted into their orders (at most kOrderSlots).
    const int32_t level = rule_->GetLevelRank();
    struct Keyed {
      int32_t order;
      CardId card;
    };
    constexpr int kOrderSlots = 32;
    Keyed keyed[kHandCards];
    int perOrder[kOrderSlots + 1] = {};
    int32_t orderOf[kHandCards];
    for (int i = 0; i < n; ++i) {
      orderOf[i] = std::clamp(GetCardOrder(held[i], level), 0, kOrderSlots - 1);
      ++perOrder[orderOf[i] + 1];
    }
    for (int o = 0; o < kOrderSlots; ++o) perOrder[o + 1] += perOrder[o];
    for (int i = 0; i < n; ++i) keyed[perOrder[orderOf[i]]++] = {orderOf[i], held[i]};
    for (int i = 0; i < n; ++i) held[i] = keyed[i].card;
    // Groups of cards of one order.
    struct Group {
      int start;
      int size;
    };
    Group groups[kHandCards];
    int groupCount = 0;
    for (int i = 0; i < n; ++i) {
      if (groupCount == 0 || keyed[groups[groupCount - 1].start].order != keyed[i].order)
        groups[groupCount++] = {i, 0};
      ++groups[groupCount - 1].size;
    }
    if (trickSeat < 0) {
      // Leading: the whole hand when it is one play, else the lowest group.
      if (WholeHandMayBeOnePlay(keyed, n) &&
          TryCards(seat, held, n, cards, count, type))
        return true;
      for (int g = 0; g < groupCount; ++g)
        for (int k = std::min(3, groups[g].size); k >= 1; --k)
          if (TryCards(seat, held + groups[g].start, k, cards, count, type))
            return true;
      return false;
    }
    // Following: the lowest group of one order with as many cards as the
    // play on the table that beats it (of its type, or as a bomb).
    // Candidates that cannot beat are left out before the rules are asked:
    // jokers of one order make no single, pair, triple or bomb of their
    // own, and a single, pair or triple is beaten only by a higher order
    // (the rules give such a play its order as its value). Of the rest, a
    // group that beats the table is beaten by no higher group, so the lowest
    // is found by halving; the rules check each probe.
    const int want = onTable.length;
    if (want <= 0) return false;
    const bool sameKindOnly =
        want <= 3 && (onTable.type == kPlaySingle || onTable.type == kPlayPair ||
                      onTable.type == kPlayTriple);
    int candidates[kHandCards];
    int candidateCount = 0;
    for (int g = 0; g < groupCount; ++g) {
      const Keyed& first = keyed[groups[g].start];
      if (groups[g].size < want || rule_->IsJoker(first.card)) continue;
      if (sameKindOnly && uint32_t(first.order) <= uint32_t(onTable.value))
        continue;
      candidates[candidateCount++] = groups[g].start;
    }
    if (candidateCount == 0) return false;
    // Mostly the lowest candidate beats: one check.
    if (TryCards(seat, held + candidates[0], want, cards, count, type))
      return true;
    // Else the highest decides whether any does.
    if (candidateCount == 1 ||
        !TryCards(seat, held + candidates[candidateCount - 1], want, cards,
                  count, type))
      return false;
    int lo = 1, hi = candidateCount - 1;  // the lowest that beats is in [lo, hi]
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (TryCards(seat, held + candidates[mid], want, cards, count, type))
        hi = mid;
      else
        lo = mid + 1;
    }
    // hi moved only on a probe that beat (or is the highest, which beat),
    // and that probe left its cards in the out values.
    return true;
  }

  bool SettleLeaver(int seat, LeaverRecord* out) override {
    tried_.valid = false;
    return rule_->SettleLeaver(*out, seat, rule_->LeaverPoints(), false);
  }
  bool SettleFreeLeaver(int seat, LeaverRecord* out) override {
    tried_.valid = false;
    return rule_->SettleLeaver(*out, seat, rule_->LeaverPoints(), true);
  }

  void FillResult(int seat, HandResultRecord* out) override {
    rule_->FillHandResult(*out, seat);
  }
  void FinishHand() override {
    tried_.valid = false;
    rule_->FinishHand();
  }

 private:
  // Whether the cards, sorted by order, could form one play at all: the
  // cards of one order (jokers besides), or a run of 5 to 12 singles, or of
  // 2 to 12 pairs or triples. A necessary condition only, so that the rules
  // are not asked about a hand of twenty scattered cards; the rules decide.
  template <typename Keyed>
  bool WholeHandMayBeOnePlay(const Keyed* keyed, int n) const {
    if (n > 36) return false;
    int orders = 0, most = 0, run = 0;
    int32_t last = -1;
    for (int i = 0; i < n; ++i) {
      if (rule_->IsJoker(keyed[i].card)) continue;
      if (orders == 0 || keyed[i].order != last) {
        ++orders;
        run = 0;
        last = keyed[i].order;
      }
      most = std::max(most, ++run);
    }
    if (orders <= 1) return true;
    for (int per = std::max(most, 1); per <= 3; ++per) {
      if (n % per != 0) continue;
      const int length = n / per;
      if (length >= (per == 1 ? 5 : 2) && length <= 12 && orders <= length)
        return true;
    }
    return false;
  }

  // Whether the cards make a throw that the rules accept now; the type is
  // the one the rules recognise (the rules ignore a claimed type).
  bool TryCards(int seat, const CardId* candidate, int k, int32_t* cards,
                int* count, int32_t* type) {
    if (k < 1 || k > kHandCards) return false;
    ThrowMessage message{};
    message.play = PlayRecord::Empty();
    message.play.length = k;
    for (int i = 0; i < k; ++i) message.play.cards[i] = candidate[i];
    PlayRecord recognised = PlayRecord::Empty();
    if (!rule_->ValidateThrow(seat, message, &recognised)) return false;
    std::copy(candidate, candidate + k, cards);
    *count = k;
    *type = recognised.type;
    tried_.valid = true;
    tried_.seat = seat;
    tried_.count = k;
    std::copy(candidate, candidate + k, tried_.cards);
    tried_.play = recognised;
    return true;
  }

  // The last play the rules accepted for the bot, until the rules change.
  struct Tried {
    bool valid = false;
    int seat = -1;
    int count = 0;
    CardId cards[kHandCards] = {};
    PlayRecord play{};
  };
  Tried tried_;

  ServerRuleIni ini_;
  ServerRuleClock clock_;
  MersenneRuleRandom random_;
  ServerRuleLog log_;
  std::unique_ptr<CGameRule> rule_;
};

}  // namespace

std::unique_ptr<HandEngine> MakeRuleHandEngine(int32_t tableId, uint32_t seed, int32_t idleKickSeconds) {
  return std::make_unique<RuleHandEngine>(tableId, seed, idleKickSeconds);
}
