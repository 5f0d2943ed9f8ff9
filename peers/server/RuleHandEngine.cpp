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

class RuleHandEngine : public HandEngine {
 public:
  RuleHandEngine(int32_t tableId, uint32_t seed) : random_(seed) {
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
    if (TablePlayer* p = rule_->GetSeatPlayer(seat))
      rule_->RemoveUser(p->userId);
  }

  bool StartHand(const HandSettings& settings) override {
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
    // The play goes on as the rules recognise it, not as the client claims.
    PlayRecord recognised = PlayRecord::Empty();
    if (!rule_->ValidateThrow(seat, message, &recognised)) return Outcome::kRefused;
    if (recognised.type != 0) {
      message.play.type = recognised.type;
      message.play.mask = recognised.mask;
      message.play.value = recognised.value;
    }
    int result = rule_->Throw(seat, message);
    if (result == kPlayRefused) return Outcome::kRefused;
    *notice = message;
    notice->words[ThrowMessage::kSeat] = seat;
    return result == kPlayHandOver ? Outcome::kHandOver : Outcome::kPlayed;
  }

  Outcome Pass(int seat, PassMessage* notice) override {
    PassMessage message{};
    int result = rule_->Pass(seat, message);
    if (result == kPlayRefused) return Outcome::kRefused;
    *notice = message;
    notice->words[PassMessage::kSeat] = seat;
    return result == kPlayHandOver ? Outcome::kHandOver : Outcome::kPlayed;
  }

  bool ChooseMove(int seat, int32_t* cards, int* count,
                  int32_t* type) override {
    CardId held[kHandCards];
    int n = rule_->GetSeatCards(seat, held);
    if (n <= 0) return false;
    CardBlock* block = rule_->GetCardBlock();
    int trickSeat = block->tableSeat;
    const PlayRecord& onTable = block->tablePlay;
    // The partner's play is left to stand.
    if (trickSeat >= 0 && trickSeat == rule_->GetPartnerSeat(seat))
      return false;
    int32_t level = rule_->GetLevelRank();
    std::sort(held, held + n, [level](CardId a, CardId b) {
      return GetCardOrder(a, level) < GetCardOrder(b, level);
    });
    // Groups of cards of one order, lowest order first.
    std::vector<std::vector<CardId>> groups;
    for (int i = 0; i < n; ++i) {
      if (groups.empty() ||
          GetCardOrder(groups.back()[0], level) != GetCardOrder(held[i], level))
        groups.push_back({});
      groups.back().push_back(held[i]);
    }
    if (trickSeat < 0) {
      // Leading: the whole hand when it is one play, else the lowest group.
      // (No play is longer than a run of twelve triples.)
      if (n <= 36 && TryCards(seat, held, n, kAllTypes, cards, count, type))
        return true;
      static const int32_t kGroupType[] = {0, kPlaySingle, kPlayPair,
                                           kPlayTriple};
      for (const auto& g : groups)
        for (int k = 3; k >= 1; --k) {
          const int32_t only[] = {kGroupType[k], 0};
          if (int(g.size()) >= k &&
              TryCards(seat, g.data(), k, only, cards, count, type))
            return true;
        }
      return false;
    }
    // Following: cards of one order, as many as the play on the table, of
    // its type or as a bomb.
    int want = onTable.length;
    const int32_t types[] = {onTable.type, kPlayBomb, 0};
    for (const auto& g : groups)
      if (int(g.size()) >= want && want > 0 &&
          TryCards(seat, g.data(), want, types, cards, count, type))
        return true;
    return false;
  }

  bool SettleLeaver(int seat, LeaverRecord* out) override {
    return rule_->SettleLeaver(*out, seat, rule_->LeaverPoints(), false);
  }

  void FillResult(int seat, HandResultRecord* out) override {
    rule_->FillHandResult(*out, seat);
  }
  void FinishHand() override { rule_->FinishHand(); }

 private:
  // Whether the cards make a throw that the rules accept now.
  // Types end with 0.
  static constexpr int32_t kAllTypes[] = {
      kPlaySingle, kPlayPair, kPlayTriple, kPlayBomb, kPlayRun,
      kPlayPairRun, kPlayTripleRun, 0};

  bool TryCards(int seat, const CardId* candidate, int k, const int32_t* types,
                int32_t* cards, int* count, int32_t* type) {
    if (k < 1 || k > kHandCards) return false;
    for (; *types != 0; ++types) {
      int32_t t = *types;
      ThrowMessage message{};
      message.play = PlayRecord::Empty();
      message.play.type = t;
      message.play.length = k;
      for (int i = 0; i < k; ++i) message.play.cards[i] = candidate[i];
      if (rule_->ValidateThrow(seat, message, nullptr)) {
        std::copy(candidate, candidate + k, cards);
        *count = k;
        *type = t;
        return true;
      }
    }
    return false;
  }

  DefaultRuleIni ini_;
  ServerRuleClock clock_;
  MersenneRuleRandom random_;
  ServerRuleLog log_;
  std::unique_ptr<CGameRule> rule_;
};

}  // namespace

std::unique_ptr<HandEngine> MakeRuleHandEngine(int32_t tableId, uint32_t seed) {
  return std::make_unique<RuleHandEngine>(tableId, seed);
}
