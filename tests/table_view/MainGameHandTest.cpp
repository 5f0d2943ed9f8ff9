// The course of a hand on the game view, with fixture bodies built from
// the rules' records and the sounds listed by a recording music module:
// the animated deal with the flip card and the request that follows it,
// the bomb sounds and pictures, the dialect voices, the 76-byte throw of
// three cards, the time-out play, the quick phrases and their cool-down,
// the hand's last play and the result box, and a table of bad bodies that
// are logged and dropped. Then what the view hands its score area, boards,
// phrase menu and cards: the round's pool, the bird-king of a play, the
// bubbles at layout, the phrase menu under real clicks, the card pictures
// the side panel asks for, and the advert bar's ranking refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "rules/CardModel.h"
#include "table/frame/AdvertBar.h"
#include "table/view/ChatTables.h"
#include "table/frame/SubSystem.h"
#include "table/view/CCardHand.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/CScoreArea.h"
#include "table/view/CVoiceMenu.h"
#include "table/view/GameViewRule.h"
#include "tests/table_view/ViewFixture.h"

namespace {

// Card ids run 54 to a pack: points 1 to 13 in suits 0 to 3 fill 0 to 51 and leave 52 and 53 for
// the jokers. Point 9 is the ten and 13 the ace, so Id(13, 0) is 12, Id(9, 1) is 13 + 9 - 1 = 21,
// and the same ten from the second pack is 75.
int32_t Id(int32_t point, int32_t suit, int32_t pack = 0) { return 54 * pack + 13 * suit + point - 1; }

// A message body written word by word, zero where nothing is set. W and Cut return the object
// itself, so a record can be built in one chained expression.
struct Bytes {
  std::vector<uint8_t> b;
  explicit Bytes(size_t words) : b(4 * words, 0) {}
  Bytes& W(size_t i, int32_t v) {
    // A word past the end grows the body with zeros instead of writing outside it, so a W after a
    // Cut can undo the cut.
    if (b.size() < 4 * (i + 1)) b.resize(4 * (i + 1), 0);
    std::memcpy(b.data() + 4 * i, &v, 4);
    return *this;
  }
  // Counts bytes, while the constructor and W count words: Cut(68) keeps 17 words. Call it last in
  // a chain.
  Bytes& Cut(size_t n) {
    b.resize(n);
    return *this;
  }
};

// A play notice of the rules: the seat's cards as recognised, the next
// seat and its seconds.
Bytes PlayOf(int32_t seat, int32_t next, std::vector<int32_t> cards, int32_t place = 0, int32_t flags = 0) {
  std::vector<int32_t> ids(cards);
  // The search reads a fixed 41 ids, so the places after the given cards are filled with -1.
  ids.resize(41, -1);
  PlayList list = PlayList::Empty();
  EXPECT_TRUE(ViewGameRule().FindPlaysByType(seat, ids.data(), 41, &list, PlayRecord{}, kGamePlayMask));
  // The same cards can be read as more than one play; sorting puts the strongest first, and record
  // 0 is the one sent.
  ViewGameRule().SelectStrongestPlay(&list);
  const PlayRecord& p = list.records[0];
  Bytes r(80);
  // Word 3 is the seat that plays, 5 the seat after it, 6 the place, 7 the seconds and 8 the
  // flags. The play itself starts at word 12, with its length in word 15 and its cards from word
  // 16 on.
  r.W(3, seat).W(5, next).W(6, place).W(7, 15).W(8, flags);
  r.W(12, p.type).W(13, p.mask).W(14, p.value).W(15, p.length);
  // All 64 card slots are written, then the cut leaves the 64-byte head and the cards in use: one
  // card gives 68 bytes, three give 76.
  for (int i = 0; i < 64; ++i) r.W(16 + size_t(i), p.cards[i]);
  return r.Cut(64 + 4 * size_t(p.length));
}

// A table of four with the own player, user 500, in seat 2. The turn runs downwards, 3 to 2 to 1
// to 0, and the card block is filled here by hand, so a test changes its header before the hand
// starts.
class MainGameHandTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    LoadMusic();
    app->soundEffect = 1;
    StartTable(1000, 760);
    Seat(0, 502, "Left");
    Seat(1, 503, "Top");
    Seat(2, 500, "Me");
    Seat(3, 501, "Right");
    // This mark on seat 3's record is what makes its voices the "woman_hw_" ones; the other seats
    // keep the man's voice.
    app->SeatRecord(3)->word17 = 1;
    app->Table().tableId = 12;
    app->Room().roomId = 7;
    app->Table().playerCount = 4;
    CardBlock* block = app->table.GetCardBlock();
    block->header.cardsPerHand = 41;
    block->header.turnSeconds = 20;
    // A count other than 1 keeps the flip card out of the deal; the flip card's test sets it to 1.
    block->header.handCount = 2;
    block->header.firstSeat = 0;
    block->header.turnSeat = 2;
    block->header.flipSeat = 1;
    block->header.flippedCard = Id(5, 2);
    // The own hand is ids 0 to 12 and 67 to 94: no jokers, no id twice, each point at least three
    // times, and points 1 and 2 four times. The throw test relies on finding three of a kind here.
    for (int k = 0; k < 41; ++k) block->header.seatCards[k] = k < 13 ? k : 54 + k;
    SetViewArea(0, 0, 1000, 700);
    // Sounds made while the table is set up are dropped, so a test counts from silence.
    music->played.clear();
  }
  // Runs a whole deal, 41 rounds of 60 and 200 to spare. It leaves the done request in the link's
  // sent list and the deal sounds in the music list, so tests that check either clear it
  // afterwards.
  void Deal() {
    view->OnHandStart();
    RunFor(41 * 60 + 200);
  }
  // Request ids in the order they were sent; comparing the whole list also catches a request too
  // many.
  std::vector<int32_t> SentIds() {
    std::vector<int32_t> ids;
    for (const SentRequest& s : app->link.sent) ids.push_back(s.id);
    return ids;
  }
  // Picks the widgets that have this seat and kind at the moment of the call. They come in the
  // view's widget order, not by their index in the hand, and the list doesn't follow later
  // changes.
  std::vector<CCardHand*> Cards(int32_t seat, int32_t kind) {
    std::vector<CCardHand*> out;
    for (int i = 0; i < kGameCards; ++i) {
      CCardHand* c = view->GetHandCard(i);
      if (c->kind == kind && c->ownerSeat == seat) out.push_back(c);
    }
    return out;
  }
  bool Played(const std::string& name) {
    // One list is held for the search, so that both iterators belong to the same container.
    const auto s = music->Sounds();
    return std::find(s.begin(), s.end(), name) != s.end();
  }
  // Gives the record behind the banner's current picture. Tests compare it by address with the
  // record of a picture looked up by name.
  const ImageRecord* BannerImage() {
    ImageInfo info;
    view->GetBombBanner()->GetImage()->GetAttributes(&info);
    return info.record;
  }
  // Whatever a dropped record must not change.
  std::string Snapshot() {
    // The length is passed because the block holds zero bytes, which would otherwise end the
    // string early.
    std::string out(reinterpret_cast<const char*>(app->table.GetCardBlock()), sizeof(CardBlock));
    for (int i = 0; i < kGameCards; ++i) {
      const CCardHand* c = view->GetHandCard(i);
      out += std::to_string(c->kind) + "," + std::to_string(c->ownerSeat) + "," + std::to_string(c->index) +
             "," + std::to_string(c->cardId) + ";";
    }
    // The game record is 260 bytes: one word and two text fields of 128.
    out += std::string(reinterpret_cast<const char*>(view->GetGameRecord()), 260);
    return out;
  }
};

TEST_F(MainGameHandTest, DealOfFortyOneRoundsThenTheDoneRequest) {
  view->OnHandStart();
  EXPECT_EQ(1, view->IsDealing());
  // Thirty of the 41 rounds: the deal must still be running and the done request not sent.
  RunFor(30 * 60);
  EXPECT_EQ(1, view->IsDealing());
  EXPECT_TRUE(app->link.sent.empty());
  // Brings the total to 2620, past the 2460 that 41 rounds take.
  RunFor(12 * 60 + 100);
  EXPECT_EQ(0, view->IsDealing());
  for (int s = 0; s < 4; ++s) EXPECT_EQ(41u, Cards(s, kWidgetHand).size()) << s;
  for (CCardHand* c : Cards(2, kWidgetHand)) EXPECT_EQ(1, c->faceUp);
  EXPECT_EQ(0, Cards(0, kWidgetHand)[0]->faceUp);
  // One deal sound a round, each stopping the last.
  EXPECT_EQ(41, std::count(music->played.begin(), music->played.end(), "Snd_DealCard"));
  // The done request: 229510 with the 20-byte header alone.
  ASSERT_EQ(std::vector<int32_t>{229510}, SentIds());
  const std::vector<uint8_t>& b = app->link.sent[0].body;
  ASSERT_EQ(20u, b.size());
  // Room, own user, the request's code, then two zero words. The last is 8 in the phrase request,
  // whose body is 8 bytes longer than this header.
  const int32_t want[5] = {7, 500, 19840340, 0, 0};
  EXPECT_EQ(0, std::memcmp(want, b.data(), 20));
  // Not the first hand: no flip card.
  EXPECT_EQ(kWidgetIdle, view->GetFlipCard()->kind);
}

// A dealt card is drawn on its way from the middle of the table to its
// place for one deal step, then at its place; once the deal is done every
// card stands where its layout put it.
TEST_F(MainGameHandTest, DealtCardsGlideFromTheMiddleIntoTheirPlaces) {
  view->OnHandStart();
  CCardHand* c = view->GetHandCard(0);  // the first round's card of seat 0
  // Stops at the first tick on which the card has been dealt, so that the checks below see it
  // still under way.
  for (int i = 0; i < 30 && c->kind != kWidgetHand; ++i) Tick();
  ASSERT_EQ(kWidgetHand, c->kind);
  // The middle of the view area (0, 0, 1000, 700).
  const double mx = 500, my = 350;
  // posX and posY are the place the layout gave; GetX and GetY are where the card is drawn now.
  EXPECT_FALSE(c->GetX() == c->posX && c->GetY() == c->posY);
  // Taking the smaller and larger of the two ends lets the check hold whichever side of the middle
  // the card's place is on.
  EXPECT_LE(std::min<double>(c->posX, mx), c->GetX());
  EXPECT_GE(std::max<double>(c->posX, mx), c->GetX());
  EXPECT_LE(std::min<double>(c->posY, my), c->GetY());
  EXPECT_GE(std::max<double>(c->posY, my), c->GetY());
  // Longer than one deal step of 60, so the glide must be over.
  RunFor(80);
  EXPECT_EQ(double(c->posX), c->GetX());
  EXPECT_EQ(double(c->posY), c->GetY());
  RunFor(41 * 60 + 100);
  ASSERT_EQ(0, view->IsDealing());
  for (int s = 0; s < 4; ++s) {
    for (CCardHand* h : Cards(s, kWidgetHand)) {
      EXPECT_EQ(double(h->posX), h->GetX()) << "seat " << s << " card " << h->index;
      EXPECT_EQ(double(h->posY), h->GetY()) << "seat " << s << " card " << h->index;
    }
  }
}

TEST_F(MainGameHandTest, FirstHandShowsTheFlipCardAtRoundTwentyOne) {
  // Only the first hand shows the flip card; the fixture's count of 2 would leave it idle.
  app->table.GetCardBlock()->header.handCount = 1;
  view->OnHandStart();
  EXPECT_EQ(kWidgetPile, view->GetFlipCard()->kind);
  EXPECT_EQ(Id(5, 2), view->GetFlipCard()->cardId);
  // Lines written at the hand's start are dropped, so that the one line counted below is the flip
  // card's.
  app->lines.clear();
  // At 1290 the card still lies in the pile and at 1350 it has been played, which places the turn
  // at the end of round 21.
  RunFor(21 * 60 + 30);
  EXPECT_EQ(kWidgetPile, view->GetFlipCard()->kind);
  RunFor(60);
  EXPECT_EQ(kWidgetPlayed, view->GetFlipCard()->kind);
  EXPECT_EQ(1, view->GetFlipCard()->ownerSeat);
  ASSERT_EQ(1u, app->lines.size());
  char line[128];
  // The colour is printed as a decimal number and the card without its pack: Id(5, 2) is 30, and
  // 30 % 54 stays 30. "Top" is the player in seat 1, the flip seat.
  std::snprintf(line, sizeof(line), " <c=%d>%s<>摸到翻牌<z=牌角,%d>\r\n", 0xFF0000, "Top", Id(5, 2) % 54);
  EXPECT_EQ(line, app->lines[0]);
}

TEST_F(MainGameHandTest, BombsSoundAndShowByTheirSize) {
  Deal();
  // Jokers join only groups of five or more; with a joker a bomb of six or
  // more is not a big bomb, so its throw effects show.
  struct Case {
    int32_t naturals;  // cards of the face
    bool joker;
    const char* sound;
    const char* picture;
  } cases[] = {{4, false, "Snd_Bomb4", "中炸"}, {5, true, "Snd_Bomb4", "中炸"},
               {6, true, "Snd_Bomb6", "中炸"}, {7, true, "Snd_Bomb6", "大炸"}};
  for (const Case& c : cases) {
    // With -1 in its first word the trick record holds no play to beat, so each bomb is a lead and
    // doesn't depend on the case before.
    view->GetTrickRecord()[0] = -1;
    std::vector<int32_t> cards;
    // Goes through the four suits and then on to the second pack, so no id repeats: k = 5 gives
    // suit 1 of pack 1, id 75.
    for (int k = 0; k < c.naturals; ++k) cards.push_back(Id(9, k % 4, k / 4));
    if (c.joker) cards.push_back(52);
    const int32_t n = c.naturals + (c.joker ? 1 : 0);
    music->played.clear();
    const Bytes r = PlayOf(3, 2, cards);
    view->OnPlayNotify(r.b.data(), r.b.size());
    ASSERT_FALSE(music->Sounds().empty());
    EXPECT_EQ(c.sound, music->Sounds()[0]) << n;
    EXPECT_TRUE(Played("woman_hw_炸弹.ogg")) << "seat 3's player is a woman";
    EXPECT_EQ(Image(c.picture).record, BannerImage()) << n;
    EXPECT_TRUE(view->GetBombBanner()->IsActive());
    // The first card of a bomb carries the count.
    auto played = Cards(3, kWidgetPlayed);
    ASSERT_EQ(size_t(n), played.size());
    // The widgets come in the view's order; the badge belongs to the card with the lowest index.
    std::sort(played.begin(), played.end(), [](auto* a, auto* b) { return a->index < b->index; });
    EXPECT_EQ(n, played[0]->badgeCount);
    // Takes the bomb off the table, so that the next case counts only its own cards.
    view->RetirePlayedCards(-1);
  }
  // The flip card served as the probe and keeps its fields: seat 3's
  // place, the last bomb's count and middle card.
  EXPECT_EQ(kWidgetPlayed, view->GetFlipCard()->kind);
  EXPECT_EQ(view->SeatToViewPos(3), view->GetFlipCard()->screenPos);
  EXPECT_EQ(8, view->GetFlipCard()->count);
  EXPECT_EQ(4, view->GetFlipCard()->index);
  RunFor(1500);
  EXPECT_FALSE(view->GetBombBanner()->IsActive());
}

// The same play, pass and phrase are run with the setting on and then off. The throw and pass
// sounds and the phrase's voice must come both times, the voices of the play and the pass only
// with the setting on.
TEST_F(MainGameHandTest, DialectSettingGatesOnlyPlayAndPassVoices) {
  Deal();
  for (int dialect : {1, 0}) {
    app->dialect = dialect;
    music->played.clear();
    view->GetTrickRecord()[0] = -1;
    const Bytes play = PlayOf(0, 3, {Id(8, 0)});
    view->OnPlayNotify(play.b.data(), play.b.size());
    // A pass record is 9 words: 2 is the seat that passes, 4 the next seat, 5 tells whether the
    // trick ends, 6 names its winner and 8 is the seconds. Here word 5 stays 0, so the trick goes
    // on.
    const Bytes pass = Bytes(9).W(2, 3).W(4, 2).W(8, 20);
    view->OnPassNotify(pass.b.data(), pass.b.size());
    // A phrase record is the seat and then the phrase's index; seat 1 speaks with the man's voice.
    const int32_t phrase[2] = {1, 2};
    view->OnPhraseNotify(phrase, sizeof(phrase));
    EXPECT_TRUE(Played("Snd_Throw"));
    EXPECT_TRUE(Played("Snd_Pass"));
    EXPECT_EQ(dialect == 1, Played("man_hw_一张.ogg")) << dialect;
    EXPECT_EQ(dialect == 1, Played("woman_hw_不要.ogg")) << dialect;
    EXPECT_TRUE(Played(std::string("man_hw_") + kDialectChatPhrases[2] + ".ogg")) << dialect;
  }
}

TEST_F(MainGameHandTest, ThrowOfThreeCardsIsSeventySixBytes) {
  Deal();
  // After this event and a short run the table flags read 0x101, as the last play's test asserts.
  // Tests in which the own seat acts send it after the deal.
  EventRecord shown = MakeEventRecord(view->GetId(), kEvShowReplayHands);
  view->HandleEvent(&shown);
  RunFor(50);
  // The seat on turn is set before BeginTurn, so that the turn begun is the own seat's.
  app->table.SetSeatOnTurn(2);
  view->GetTrickRecord()[0] = -1;
  view->BeginTurn();
  // Three of the own hand's aces (ids 12, 66 and 12 + 54 * 2 are not all
  // held; take three equal faces the hand has).
  std::vector<CCardHand*> own = Cards(2, kWidgetHand);
  std::vector<CCardHand*> triple;
  for (CCardHand* c : own) {
    if (GetCardPoint(c->cardId) == GetCardPoint(own[0]->cardId)) triple.push_back(c);
  }
  ASSERT_GE(triple.size(), 3u);
  // Exactly three are raised, because points 1 and 2 are held four times and raising all of them
  // would select a bomb instead of a triple.
  for (int i = 0; i < 3; ++i) triple[size_t(i)]->raised = 1;
  // Checks the raised cards and enables the throw button if they make a play; the fields were set
  // directly, without a click to trigger it.
  view->CheckSelectedPlay();
  ASSERT_TRUE(view->GetThrowButton()->IsInteractive());
  // Removes the deal's done request, so that the throw is the first entry.
  app->link.sent.clear();
  app->link.Reply(10);
  EventRecord e = MakeEventRecord(view->GetId(), kEvThrow);
  view->HandleEvent(&e);
  ASSERT_EQ(std::vector<int32_t>{221080}, SentIds());
  const std::vector<uint8_t>& b = app->link.sent[0].body;
  EXPECT_EQ(76u, b.size());
  // 76 bytes are 19 words: the 16-word head and three cards, the same layout as PlayOf builds.
  int32_t w[19];
  std::memcpy(w, b.data(), sizeof(w));
  EXPECT_EQ(500, w[0]);
  EXPECT_EQ(2, w[3]);
  EXPECT_EQ(1, w[5]) << "the seat before the own seat";
  EXPECT_EQ(kPlayTriple, w[12]);
  EXPECT_EQ(3, w[15]);
}

// Goes through the three ways the clock acts for the player: a pass when following, a lead when
// leading, and then auto-play, which acts on ticks well before the time is up.
TEST_F(MainGameHandTest, ClockExpiryPlaysAndTheSecondSwitchesAutoPlayOn) {
  Deal();
  EventRecord shown = MakeEventRecord(view->GetId(), kEvShowReplayHands);
  view->HandleEvent(&shown);
  RunFor(50);
  // Following: the first expiry passes.
  const Bytes lead = PlayOf(3, 2, {Id(13, 0)});
  view->OnPlayNotify(lead.b.data(), lead.b.size());
  ASSERT_EQ(2, app->table.GetSeatOnTurn());
  app->link.sent.clear();
  app->link.Reply(10);
  // At 0 the next tick is the expiry, so the test needn't wait out the turn.
  view->GetClock()->SetValue(0);
  view->OnClockTick();
  EXPECT_EQ(std::vector<int32_t>{223000}, SentIds());
  EXPECT_EQ(1, view->GetTimeoutCount());
  EXPECT_EQ(0, view->GetAutoPlay());
  // Leading: the second expiry throws an automatic lead, then auto-play.
  view->GetTrickRecord()[0] = -1;
  view->BeginTurn();
  app->link.sent.clear();
  app->link.Reply(10);
  view->OnClockExpired();
  EXPECT_EQ(std::vector<int32_t>{221080}, SentIds());
  EXPECT_EQ(1, view->GetAutoPlay());
  // With auto-play on, the play comes on every second tick of the turn.
  app->link.sent.clear();
  app->link.Reply(10);
  view->BeginTurn();
  // Ten seconds are left, so the play below can't come from an expiry.
  view->GetClock()->SetValue(10);
  view->OnClockTick();
  // The first tick of the turn must send nothing; the play comes on the second.
  EXPECT_TRUE(app->link.sent.empty());
  view->OnClockTick();
  EXPECT_EQ(std::vector<int32_t>{221080}, SentIds());
}

TEST_F(MainGameHandTest, QuickPhraseHasACoolDown) {
  // Sends the event of a choice from the phrase menu straight to the view, without opening the
  // menu.
  auto phrase = [&](int32_t index) {
    EventRecord e = MakeEventRecord(view->GetId(), kEvPhraseChosen, index);
    view->HandleEvent(&e);
  };
  app->link.Reply(10);
  // Two choices with no time between them: the second falls in the cool-down and is dropped, so
  // one request is sent, and it carries phrase 3.
  phrase(3);
  phrase(4);
  ASSERT_EQ(std::vector<int32_t>{229510}, SentIds());
  const std::vector<uint8_t>& b = app->link.sent[0].body;
  // The 20-byte header and 8 bytes of content, the seat and the phrase.
  ASSERT_EQ(28u, b.size());
  int32_t w[7];
  std::memcpy(w, b.data(), sizeof(w));
  EXPECT_EQ(19840342, w[2]);
  EXPECT_EQ(8, w[4]);
  EXPECT_EQ(2, w[5]);
  EXPECT_EQ(3, w[6]);
  // After 1600 the cool-down is over and the phrase refused before is sent.
  RunFor(1600);
  app->link.Reply(10);
  phrase(4);
  EXPECT_EQ(2u, app->link.sent.size());
}

TEST_F(MainGameHandTest, LastPlayOfTheHandThenTheResultBoxAndTheStart) {
  Deal();
  EventRecord shown = MakeEventRecord(view->GetId(), kEvShowReplayHands);
  view->HandleEvent(&shown);
  RunFor(50);
  ASSERT_EQ(0x101, app->table.GetTableFlags());
  // A next seat of -1 means that nobody follows and the hand is over. It is accepted here, while
  // -2 is refused in the table of bad bodies.
  const Bytes last = PlayOf(3, -1, {Id(13, 0)}, 4);
  view->OnPlayNotify(last.b.data(), last.b.size());
  EXPECT_EQ(1u, Cards(3, kWidgetPlayed).size());
  // The clock is put away by moving it off the screen to the left.
  EXPECT_DOUBLE_EQ(-1000.0, view->GetClock()->GetX());
  // The result: the table state takes it, the score area writes the
  // scores and drops its plain box, the view's result box, at once.
  std::vector<uint8_t> result(sizeof(HandResultRecord), 0);
  ASSERT_TRUE(app->table.LoadHandResult(result.data(), result.size()));
  // Set to 0 first, so that the 1 found below can only have been stored by the hand's end.
  app->sortType = 0;
  app->lines.clear();
  view->OnHandEnded();
  EXPECT_EQ(1, app->sortType) << "the sort mode is stored at the hand's end";
  ASSERT_GE(app->lines.size(), 2u);
  EXPECT_NE(std::string::npos, app->lines[1].find("===本局得分==="));
  EXPECT_FALSE(view->GetThrowButton()->IsActive()) << "the play buttons are put away";
  ASSERT_NE(nullptr, view->GetScoreArea());
  ASSERT_EQ(view->GetScoreArea()->PlainBox().GetCanvas(), view->GetResultBox());
  // The box isn't shown within the call itself; it appears once time has run.
  EXPECT_FALSE(view->GetResultBox()->IsActive());
  RunFor(100);
  EXPECT_TRUE(view->GetResultBox()->IsActive());
  RunFor(1500);
  // Half of the view area's height of 700: the box has come to rest in the middle.
  EXPECT_DOUBLE_EQ(350.0, view->GetResultBox()->GetY());
  EventRecord close = MakeEventRecord(view->GetId(), 80000132);
  view->HandleEvent(&close);
  EXPECT_FALSE(view->GetResultBox()->IsActive());
  EXPECT_TRUE(view->GetStartButton()->IsActive());
  EXPECT_TRUE(Cards(2, kWidgetHand).empty());
}

// Each body has one thing wrong and is given to its handler on a dealt table. Neither the card
// block, the card widgets, the game record nor the sounds may change.
TEST_F(MainGameHandTest, BadBodiesAreLoggedAndDropped) {
  Deal();
  const std::string before = Snapshot();
  const int32_t badPhraseSeat[2] = {7, 1};
  const int32_t badPhraseIndex[2] = {1, 8};
  // One byte less than the 260 the record must have.
  const std::vector<uint8_t> shortRecord(259, 1);
  // A chat record has the user in word 0 and its text from byte 36; the spoken phrase is what
  // follows the ">".
  Bytes chatNoGt = Bytes(32).W(0, 503).W(2, 8);
  std::memcpy(chatNoGt.b.data() + 36, "no marker", 9);
  Bytes chatShort = Bytes(32).W(0, 503).W(2, 8);
  std::memcpy(chatShort.b.data() + 36, "a>b", 3);
  // Text up to the record's very end, with no zero after it.
  Bytes chatUnended = Bytes(9).W(0, 503).W(2, 8);
  for (char ch : std::string("P>ab")) chatUnended.b.push_back(uint8_t(ch));
  // The handlers share one signature, which lets a single table hold them all. The play of 65
  // cards goes one over the 64 slots of a record, and the pass with winner 9 has word 5 set,
  // without which the winner isn't looked at.
  struct Case {
    const char* name;
    void (CMainGameView::*op)(const void*, size_t);
    std::vector<uint8_t> body;
  } cases[] = {
      {"phrase seat 7", &CMainGameView::OnPhraseNotify,
       std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(badPhraseSeat), reinterpret_cast<const uint8_t*>(badPhraseSeat) + 8)},
      {"phrase index 8", &CMainGameView::OnPhraseNotify,
       std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(badPhraseIndex), reinterpret_cast<const uint8_t*>(badPhraseIndex) + 8)},
      {"phrase short", &CMainGameView::OnPhraseNotify, std::vector<uint8_t>(4, 0)},
      {"game record of 259 bytes", &CMainGameView::SetGameRecord, shortRecord},
      {"chat without >", &CMainGameView::OnChatPhrase, chatNoGt.b},
      {"chat with one byte after >", &CMainGameView::OnChatPhrase, chatShort.b},
      {"chat text to the record's end", &CMainGameView::OnChatPhrase, chatUnended.b},
      {"bombs shown short", &CMainGameView::OnBombShown, std::vector<uint8_t>(316, 0xFF)},
      {"play of 65 cards", &CMainGameView::OnPlayNotify, Bytes(80).W(3, 1).W(5, 0).W(15, 65).b},
      {"play seat 4", &CMainGameView::OnPlayNotify, Bytes(80).W(3, 4).W(5, 0).W(15, 1).W(16, 3).Cut(68).b},
      {"play next seat -2", &CMainGameView::OnPlayNotify, Bytes(80).W(3, 1).W(5, -2).W(15, 1).W(16, 3).Cut(68).b},
      {"pass next seat -1", &CMainGameView::OnPassNotify, Bytes(9).W(2, 1).W(4, -1).b},
      {"pass winner 9", &CMainGameView::OnPassNotify, Bytes(9).W(2, 1).W(4, 0).W(5, 1).W(6, 9).b},
  };
  for (const Case& c : cases) {
    music->played.clear();
    (view->*c.op)(c.body.data(), c.body.size());
    // Compared with the state before the first case, so a change made by one body shows up at that
    // body's name.
    EXPECT_EQ(before, Snapshot()) << c.name;
    EXPECT_TRUE(music->Sounds().empty()) << c.name;
  }
  // A card block whose deal words are out of their slots deals nothing.
  CardBlock* block = app->table.GetCardBlock();
  // A hand has 41 slots, so 0, 42 and -1 all lie outside; 42 is the first count too large.
  for (int32_t words : {0, 42, -1}) {
    view->ClearTable();
    block->header.cardsPerHand = words;
    view->OnHandStart();
    // Longer than a full deal of 2460, so cards dealt late would be seen too.
    RunFor(3000);
    EXPECT_TRUE(Cards(2, kWidgetHand).empty()) << words;
  }
  // The card count is made good again, which leaves the flip seat as the only thing wrong: 6 at a
  // table of seats 0 to 3 stops the whole deal.
  block->header.cardsPerHand = 41;
  block->header.flipSeat = 6;
  view->OnHandStart();
  RunFor(3000);
  EXPECT_TRUE(Cards(2, kWidgetHand).empty());
  // A rebuild skips a card slot whose owner is out of the table.
  block->header.flipSeat = 1;
  // Fills every slot with a valid card, owner and state before two of them are spoiled, so that
  // only those two may be left out.
  for (int i = 0; i < kGameCards; ++i) {
    block->deal[i].card = i;
    block->deal[i].owner = i % 4;
    block->deal[i].state = kWidgetHand;
    block->deal[i].position = 0;
    block->deal[i].length = 41;
  }
  block->deal[5].owner = 9;
  block->deal[6].state = 77;
  view->ClearTable();
  view->RefreshSeatControls();
  EXPECT_NE(kWidgetHand, view->GetHandCard(5)->kind);
  EXPECT_NE(kWidgetHand, view->GetHandCard(6)->kind);
  // The slot after the bad ones is still rebuilt: a bad slot is passed over and doesn't end the
  // loop.
  EXPECT_EQ(kWidgetHand, view->GetHandCard(7)->kind);
}

TEST_F(MainGameHandTest, GameRecordTextsEndInsideTheirFields) {
  // Neither text field has a zero in it. The fields start at bytes 4 and 132 and the second ends
  // at 260.
  std::vector<uint8_t> record(260, 'a');
  const int32_t value = 5;
  std::memcpy(record.data(), &value, 4);
  view->SetGameRecord(record.data(), record.size());
  const char* bytes = reinterpret_cast<const char*>(view->GetGameRecord());
  EXPECT_EQ(5, view->GetGameRecord()[0]);
  // 127 means that the last byte of the field was made zero; 128 would mean that the text runs on
  // into what follows.
  EXPECT_EQ(127u, strnlen(bytes + 4, 128));
  EXPECT_EQ(127u, strnlen(bytes + 132, 128));
}

TEST_F(MainGameHandTest, ChatPhraseOfASeatedPlayerSpeaksAQuickPhrase) {
  Bytes chat = Bytes(32).W(0, 501).W(2, 8);
  // The player's name and ">" come first and a line end last; neither may become part of the voice
  // file's name. User 501 sits in seat 3, hence the woman's voice.
  const std::string text = std::string("Right>") + kQuickChatPhrases[0] + "\r\n";
  std::memcpy(chat.b.data() + 36, text.data(), text.size());
  view->OnChatPhrase(chat.b.data(), chat.b.size());
  EXPECT_EQ(std::vector<std::string>{std::string("woman_hw_") + kQuickChatPhrases[0] + ".ogg"}, music->Sounds());
}

// Word 5 is 0, so the trick goes on and the winner word has no meaning. Even 9 there must not have
// the pass refused.
TEST_F(MainGameHandTest, PassThatKeepsTheTrickIgnoresTheWinnerWord) {
  Deal();
  struct Case {
    int32_t winner;
  } cases[] = {{-1}, {9}, {2}};
  for (const Case& c : cases) {
    // Each case starts from seat 3 again; otherwise the turn would already be at seat 2 and the
    // check would prove nothing.
    app->table.SetSeatOnTurn(3);
    const Bytes pass = Bytes(9).W(2, 3).W(4, 2).W(5, 0).W(6, c.winner).W(8, 20);
    view->OnPassNotify(pass.b.data(), pass.b.size());
    EXPECT_EQ(2, app->table.GetSeatOnTurn()) << "the turn moves on; winner word " << c.winner;
  }
}

TEST_F(MainGameHandTest, PoolGoesToTheTrickWinnerAndItsCardsToTheWonList) {
  Deal();
  CScoreArea* area = view->GetScoreArea();
  ASSERT_NE(nullptr, area);
  CardBlock* block = app->table.GetCardBlock();
  // The points are compared with what the seat had before, not with a fixed total.
  const int32_t before = block->seats[3].trickPoints;
  view->GetTrickRecord()[0] = -1;
  // A ten (point 9) counts 10.
  const Bytes play = PlayOf(3, 0, {Id(9, 1)});
  view->OnPlayNotify(play.b.data(), play.b.size());
  EXPECT_EQ(10, block->tablePoints);
  EXPECT_TRUE(area->GetPoolNumber()->IsActive());
  // Three passes; the last ends the trick and names seat 3 the winner.
  const Bytes pass = Bytes(9).W(2, 2).W(4, 3).W(5, 1).W(6, 3).W(8, 20);
  view->OnPassNotify(pass.b.data(), pass.b.size());
  EXPECT_EQ(before + 10, block->seats[3].trickPoints);
  EXPECT_EQ(0, block->tablePoints);
  EXPECT_FALSE(area->GetPoolNumber()->IsActive());
  EXPECT_EQ(1, block->header.collectedCount);
  // The won card went to the first of the view's spare widgets.
  const CCardHand* won = nullptr;
  int32_t spares = 0;
  // The spare widgets are looked for among all the frame's objects by id. An id with no object, or
  // with one of another class, gives a null pointer from the cast and is passed over.
  for (uint32_t id = 1; id < 100000; ++id) {
    auto* c = dynamic_cast<CCardHand*>(frame->FindById(id));
    if (c == nullptr || c->kind != kWidgetSecondPool) continue;
    ++spares;
    // A spare that holds no card has the id -1.
    if (c->cardId != -1) won = c;
  }
  EXPECT_EQ(36, spares);
  ASSERT_NE(nullptr, won);
  EXPECT_EQ(Id(9, 1), won->cardId);
  EXPECT_EQ(3, won->ownerSeat);
  EXPECT_EQ(view->SeatToViewPos(3), won->screenPos);
}

TEST_F(MainGameHandTest, BirdKingOfAPlaySpeaksOnceWithItsBannerAndMark) {
  Deal();
  view->GetTrickRecord()[0] = -1;
  music->played.clear();
  // The last two arguments are the finishing place 1 and the flags 1, which make this single card
  // a bird-king play.
  const Bytes play = PlayOf(3, 0, {Id(8, 0)}, 1, 1);
  view->OnPlayNotify(play.b.data(), play.b.size());
  const auto sounds = music->Sounds();
  // Counted rather than just found, because the voice must not be spoken twice for one play.
  EXPECT_EQ(1, std::count(sounds.begin(), sounds.end(), std::string("woman_hw_哎，鸟王了.ogg")));
  EXPECT_TRUE(Played("Snd_WashOut"));
  EXPECT_TRUE(view->GetScoreArea()->GetBirdKingBanner()->IsActive());
  CPlayerBoard* board = view->GetGameBoard(view->SeatToViewPos(3));
  ASSERT_NE(nullptr, board);
  EXPECT_TRUE(board->GetFinishPicture()->IsActive());
}

TEST_F(MainGameHandTest, BubblesFollowTheLayoutAndHideOnALowArea) {
  const int32_t phrase[2] = {3, 1};
  view->OnPhraseNotify(phrase, sizeof(phrase));
  CPlayerBoard* board = view->GetGameBoard(view->SeatToViewPos(3));
  ASSERT_NE(nullptr, board);
  CanvasObject* bubble = board->GetBubble();
  ASSERT_TRUE(bubble->IsActive());
  const ImageInfo plate = Image("PlayerBoardSmall");
  // Where the bubble of each view position stands in an area.
  auto expected = [&](int32_t L, int32_t T, int32_t W, int32_t H) {
    const double bw = bubble->GetWidth(), bh = bubble->GetHeight(), ph = plate.height;
    switch (board->GetPosition()) {
      case 0: return std::make_pair(double(L + W / 2 - 250), std::trunc(T + H - ph - bh / 2 - 150));
      case 1: return std::make_pair(std::trunc(L + ph + bw / 2 + 130), double(T + H / 2 - 100));
      case 2: return std::make_pair(double(L + W / 2 - 200), std::trunc(T + ph + bh / 2 + 28));
      default: return std::make_pair(std::trunc(L + W - ph - bw / 2 - 130), double(T + H / 2 - 95));
    }
  };
  // The second area doesn't start at 0, so a layout that left out the left or top edge would fail
  // there.
  for (const auto& a : {std::array<int32_t, 4>{0, 0, 1000, 700}, std::array<int32_t, 4>{40, 20, 1200, 900}}) {
    SetViewArea(a[0], a[1], a[2], a[3]);
    const auto p = expected(a[0], a[1], a[2], a[3]);
    EXPECT_DOUBLE_EQ(p.first, bubble->GetX()) << a[2];
    EXPECT_DOUBLE_EQ(p.second, bubble->GetY()) << a[2];
    EXPECT_TRUE(bubble->IsActive());
  }
  // 590 is just under the limit, and the same bubble that stood before must now be hidden.
  SetViewArea(0, 0, 1000, 590);
  EXPECT_FALSE(bubble->IsActive()) << "no bubble on an area under 600 pixels high";
}

TEST_F(MainGameHandTest, PhraseMenuOpensFromItsButtonAndSendsTheClickedPhrase) {
  const EngineRect a = ViewArea();
  // Sets the area to the values it already has, for the layout that comes with the call.
  SetViewArea(a.left, a.top, a.right - a.left, a.bottom - a.top);
  ImageButton* button = view->GetVoiceButton();
  // No hand is running here, so the button is activated by the test; it has to be on the screen
  // before it can be clicked.
  button->Activate();
  button->Refresh();
  Settle();
  EXPECT_EQ(nullptr, view->GetVoiceBox()) << "made on the first press";
  Click(int32_t(button->GetX()), int32_t(button->GetY()));
  CVoiceMenu* menu = view->GetVoiceBox();
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(menu->IsActive());
  CanvasObject* body = menu->GetCanvas();
  EXPECT_EQ(200, body->GetPixelWidth());
  EXPECT_EQ(222, body->GetPixelHeight());
  EXPECT_DOUBLE_EQ(button->GetRight(), body->GetRight());
  // The menu opens upwards, its right edge in line with the button's and its bottom 8 pixels above
  // it.
  EXPECT_DOUBLE_EQ(button->GetTop() - 8, body->GetBottom());
  ListMenuItem* entry = menu->GetItem(5);
  ASSERT_NE(nullptr, entry);
  Click(int32_t(entry->GetX()), int32_t(entry->GetY()));
  ASSERT_EQ(std::vector<int32_t>{229510}, SentIds());
  int32_t w[7];
  // No deal came before, so the phrase is the only request; its 28 bytes fill the seven words
  // exactly.
  ASSERT_EQ(sizeof(w), app->link.sent[0].body.size());
  std::memcpy(w, app->link.sent[0].body.data(), sizeof(w));
  EXPECT_EQ(19840342, w[2]);
  EXPECT_EQ(2, w[5]) << "the own seat";
  EXPECT_EQ(5, w[6]) << "the phrase clicked";
  EXPECT_FALSE(menu->IsActive());
  // Open again and close with its "X".
  Click(int32_t(button->GetX()), int32_t(button->GetY()));
  ASSERT_TRUE(menu->IsActive());
  Click(int32_t(body->GetRight() - 26), int32_t(body->GetTop() + 30));
  EXPECT_FALSE(menu->IsActive());
}

TEST_F(MainGameHandTest, TextIntoTheInputBoxRedrawsTheCardPictures) {
  GiveOwnHand({Id(1, 0)});
  Settle();
  CCardHand* card = view->GetHandCard(0);
  const int32_t x = int32_t(card->GetX()), y = int32_t(card->GetY());
  // Samples a grid of 11 by 5 pixels around the card's middle, enough to tell one card picture
  // from another.
  auto look = [&] {
    std::vector<uint32_t> px;
    for (int32_t dy = -20; dy <= 20; dy += 4) {
      for (int32_t dx = -8; dx <= 8; dx += 4) px.push_back(Screen(x + dx, y + dy));
    }
    return px;
  };
  const auto shown = look();
  SubSystem* panel = frame->GetSubSystem();
  ASSERT_NE(nullptr, panel);
  // A face picked with the left button on an empty box becomes a chat
  // line: nothing goes into the box, the cards stay as drawn.
  card->cardId = 52;
  panel->InsertInputText("#微笑", 0, false);
  Settle();
  EXPECT_EQ(shown, look());
  // With the right button it goes into the box: every card draws again.
  panel->InsertInputText("#微笑", 0, true);
  Settle();
  EXPECT_NE(shown, look());
}

TEST_F(MainGameHandTest, RankingPageRefreshesAtTheHandsStartAndEndWithARankingText) {
  std::vector<std::string> clicks;
  WatchPageCommands(&clicks);
  std::vector<uint8_t> result(sizeof(HandResultRecord), 0);
  ASSERT_TRUE(app->table.LoadHandResult(result.data(), result.size()));
  // Both texts go through the same start and end of a hand. Empty must give no refresh; the other
  // must give two, one from the start in Deal and one from OnHandEnded.
  for (const char* text : {"", "http://rank.localhost/"}) {
    clicks.clear();
    app->SetSystemNotice(text, std::strlen(text));
    Deal();
    view->OnHandEnded();
    const std::vector<std::string> want =
        *text != 0 ? std::vector<std::string>{"刷新排名", "刷新排名"} : std::vector<std::string>{};
    EXPECT_EQ(want, clicks) << text;
    // Lets the result box come up and closes it, so that the second text starts from a table
    // without it.
    RunFor(100);
    view->CloseResultBox();
  }
}

TEST_F(MainGameHandTest, OwnResultAboveZeroClapsAndZeroOrLessLoses) {
  const struct {
    int32_t own;
    // The own result decides the sound, and 0 counts with the losses: only a result above zero is
    // applauded.
    const char* sound;
  } cases[] = {{5, "Snd_clap"}, {0, "Snd_lose"}, {-7, "Snd_lose"}};
  for (const auto& c : cases) {
    HandResultRecord r{};
    // Index 2 is the own seat; the other seats' results stay 0.
    r.pointResult[2] = c.own;
    ASSERT_TRUE(app->table.LoadHandResult(&r, sizeof(r)));
    music->played.clear();
    view->OnHandEnded();
    // The box and its sound come only after time has run, so both are checked after this.
    RunFor(100);
    ASSERT_TRUE(view->GetResultBox()->IsActive()) << c.own;
    EXPECT_TRUE(Played(c.sound)) << c.own;
    view->CloseResultBox();
  }
}

TEST_F(MainGameHandTest, RebuiltHandShowsTheBigBombCountersOfTheSnapshot) {
  CardBlock* block = app->table.GetCardBlock();
  // Seat 3 gets a score change and one bonus unit, which bring up the bomb box and the prize box.
  // Seat 1 has no units, so its prize box stays hidden.
  block->bigBombs.seat[3].scoreChange = 6;
  block->bigBombs.seat[3].bonusUnits = 1;
  app->table.SetTableFlags(0x101);
  // The view is emptied first, so that the counters found afterwards were read from the card block
  // by the rebuild.
  view->ClearTable();
  view->RefreshSeatControls();
  EXPECT_EQ(6, view->GetBombCounters().seat[3].scoreChange);
  CPlayerBoard* board = view->GetGameBoard(view->SeatToViewPos(3));
  ASSERT_NE(nullptr, board);
  EXPECT_TRUE(board->GetBigBombBox()->IsActive());
  EXPECT_TRUE(board->GetPrizeBox()->IsActive());
  EXPECT_FALSE(view->GetGameBoard(view->SeatToViewPos(1))->GetPrizeBox()->IsActive()) << "no prize";
}

}  // namespace
