// One seat's view of a hand as the test clients play it: it keeps the own
// cards from the hand header, follows every play and pass, and checks each
// notification against the course of the hand (turn order, own cards, no
// card played twice, the hand result).
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "client/GameProtocol.h"
#include "rules/CGameRule.h"
#include "rules/HandRecords.h"
#include "tests/server/TestClient.h"

class HandPlayer {
 public:
  HandPlayer(TestClient& client, int seat)
      : client_(client),
        seat_(seat),
        rule_(CGameRule::GameTableParams(), CGameRule::GameEngineParams()) {}

  int Seat() const { return seat_; }
  const std::set<int32_t>& Hand() const { return hand_; }
  const std::vector<std::string>& Problems() const { return problems_; }
  bool Over() const { return over_; }
  const HandResultRecord& Result() const { return result_; }
  int Turn() const { return turn_; }
  int Plays() const { return plays_; }

  // Looker-on: follows the hand, never acts.
  void SetLookerOn(bool on) { lookerOn_ = on; }

  // Handles one notification; answers true when it was one of the hand.
  bool Take(const TestMessage& m) {
    switch (m.id) {
      case kNtfGameStarted: {
        HandHeaderRecord h = m.As<HandHeaderRecord>();
        if (m.data.size() != sizeof h) Problem("hand header size");
        hand_.clear();
        seen_.clear();
        trick_ = PlayRecord::Empty();
        places_ = 0;
        for (int& place : placeOf_) place = 0;
        thrown_ = 0;
        over_ = false;
        playing_ = false;
        for (int32_t c : h.seatCards)
          if (c != -1) hand_.insert(c);
        if (!lookerOn_ && hand_.size() != 41) Problem("not 41 own cards");
        if (lookerOn_ && !hand_.empty()) Problem("looker-on sees cards");
        turn_ = h.turnSeat;
        started_ = true;
        return true;
      }
      case kMsgBombsShown:
        playing_ = true;
        return true;
      case kNtfPlay: {
        ThrowMessage t = m.As<ThrowMessage>();
        int s = t.words[ThrowMessage::kSeat];
        if (s != turn_) Problem("throw out of turn order");
        for (int i = 0; i < t.play.length; ++i) {
          int32_t c = t.play.cards[i];
          if (!seen_.insert(c).second) Problem("card played twice");
          if (s == seat_ && !lookerOn_) {
            if (!hand_.erase(c)) Problem("own play of a card not held");
          }
        }
        // The cards form the play announced, and it beats the one it
        // follows.
        PlayList list = PlayList::Empty();
        if (!rule_.FindPlaysByType(s, t.play.cards, t.play.length, &list,
                                   PlayRecord::Empty(), t.play.type))
          Problem("a play that is not of its type");
        if (trick_.type != 0 && !rule_.ComparePlays(trick_, t.play))
          Problem("a play that does not beat the play on the table");
        trick_ = t.play;
        if (t.words[ThrowMessage::kPlace] != 0) {
          if (t.words[ThrowMessage::kPlace] != ++places_)
            Problem("finishing places out of order");
          placeOf_[s] = t.words[ThrowMessage::kPlace];
        }
        thrown_ += t.play.length;
        turn_ = t.words[ThrowMessage::kNextSeat];
        ++plays_;
        return true;
      }
      case kNtfPass: {
        PassMessage p = m.As<PassMessage>();
        if (p.words[PassMessage::kSeat] != turn_) Problem("pass out of turn");
        if (trick_.type == 0) Problem("a pass on a new trick");
        if (p.words[PassMessage::kTrickEnded]) trick_ = PlayRecord::Empty();
        turn_ = p.words[PassMessage::kNextSeat];
        ++plays_;
        return true;
      }
      case kNtfHandEnded: {
        result_ = m.As<HandResultRecord>();
        if (m.data.size() != sizeof result_) Problem("hand result size");
        int64_t sum = 0;
        int left = 0;
        for (int s = 0; s < 4; ++s) {
          sum += result_.silverResult[s];
          left += result_.cardsLeftCount[s];
        }
        if (sum != 0) Problem("silver of the hand does not sum to 0");
        if (thrown_ + left != 164) Problem("cards thrown and left are not 164");
        for (int s = 0; s < 4; ++s)
          if (placeOf_[s] != 0 && result_.place[s] != placeOf_[s])
            Problem("result places differ from the places announced");
        if (!lookerOn_) {
          if (result_.cardsLeftCount[seat_] != int(hand_.size()))
            Problem("cards left differ from the own hand");
          for (int i = 0; i < result_.cardsLeftCount[seat_] && i < 41; ++i)
            if (!hand_.count(result_.cardsLeft[seat_][i]))
              Problem("a card left that was not in the own hand");
        }
        over_ = true;
        playing_ = false;
        return true;
      }
      default:
        return false;
    }
  }

  // The own move when it is the own turn: lead the lowest card, else pass.
  bool MyTurn() const {
    return !lookerOn_ && playing_ && !over_ && turn_ == seat_;
  }

  int32_t LowestCard() const {
    return hand_.empty() ? -1 : *hand_.begin();
  }

  // Plays one move: answers the reply's result code.
  int32_t Act(bool lead) {
    TestMessage reply;
    if (lead) {
      ThrowBody body{};
      body.words[ThrowMessage::kSeat] = seat_;
      body.play = PlayRecord::Empty();
      body.play.type = kPlaySingle;
      body.play.length = 1;
      body.play.cards[0] = PickSingle();
      if (!client_.Request(kReqPlay, &body, kThrowBodyFixed + 4, true, &reply))
        return -1;
      return reply.id;
    }
    PassBody pass{};
    pass.seat = seat_;
    if (!client_.Request(kReqPass, &pass, sizeof pass, true, &reply)) return -1;
    return reply.id;
  }

  // Sends the deal end the client view sends after its deal animation.
  void SendDealDone() {
    TableActionHeader h{};
    h.messageId = kMsgDealDone;
    client_.Request(kReqTableAction, &h, sizeof h, false);
  }

 private:
  int32_t PickSingle() const {
    // A card that is not a joker when there is one: jokers may end a hand.
    for (int32_t c : hand_)
      if (c % 54 < 52) return c;
    return LowestCard();
  }
  void Problem(const char* what) { problems_.push_back(what); }

  TestClient& client_;
  int seat_;
  bool lookerOn_ = false;
  std::set<int32_t> hand_;
  std::set<int32_t> seen_;
  int thrown_ = 0;
  int turn_ = -1;
  int plays_ = 0;
  bool started_ = false;
  bool playing_ = false;
  bool over_ = false;
  HandResultRecord result_{};
  CGameRule rule_;
  PlayRecord trick_ = PlayRecord::Empty();
  int places_ = 0;
  int placeOf_[4] = {};
  std::vector<std::string> problems_;
};
