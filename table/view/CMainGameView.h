// The game's table view "MainGame": the framework's card table fitted to
// this game. Four seats and 164 cards (three packs and two more jokers, 41
// a seat) on the game's own card widgets and player boards; its button row
// (sorting, arranging, auto-play, the quick phrases); the course of a hand
// from the deal to the result; the five sort modes with the arranged group
// at the left of the hand; the smart selection of a pressed card; hints
// that first offer plays taking whole groups of a face; the client's own
// auto-play and time-out play; the sounds and dialect voices of plays and
// passes, the bomb effects and the flip card.
//
// Every search, check and throw runs on the game's rule object with the
// game's play types (kGamePlayMask): the codes of the trick record and of
// the server's plays. Records from the network are checked against the
// slots they index; a bad one logs a line and is dropped.
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "client/GameProtocol.h"
#include "rules/PlayRecord.h"
#include "table/dialogs/SignInBoard.h"
#include "table/view/CResultBox.h"
#include "table/view/CScoreArea.h"
#include "table/view/CVoiceMenu.h"
#include "table/view/CardTableView.h"

class CCardHand;
class CGameSetBoard;
class CGuideBoard;
class CPlayerBoard;
class CVoiceMenu;
class CTableState;
struct CardBlock;

// Cards of this game's deck and of one hand.
constexpr int32_t kGameCards = 164;
constexpr int32_t kGameHandCards = 41;
// The extra widgets: spare cards, shown cards (20 a seat).
constexpr int32_t kSpareCards = 36;
constexpr int32_t kShownCardsPerSeat = 20;
constexpr int32_t kGameSeats = 4;

// The view's own events.
constexpr uint32_t kEvSettingsBoard = 80000084;
constexpr uint32_t kEvDealDone = 80000154;
constexpr uint32_t kEvPlayBegins = 80000155;
constexpr uint32_t kEvShowReplayHands = 80000156;
constexpr uint32_t kEvVoiceButton = 80000161;
constexpr uint32_t kEvHeartbeat = 80000163;
constexpr uint32_t kEvPhraseCoolDownOver = 80000168;
constexpr uint32_t kEvBombBannerDone = 80000171;
constexpr uint32_t kEvArrange = 80000176;
constexpr uint32_t kEvRestore = 80000177;
constexpr uint32_t kEvFiveTenKing = 80000178;
// The sign-in commands (kEvSignInClaim, kEvSignInToggleBoard,
// kEvSignInCloseBoard) are the sign-in board's.
// A pass label's code.
constexpr int32_t kPassLabel = 0x20000000;

class CMainGameView : public CardTableView {
 public:
  CMainGameView();
  ~CMainGameView() override;

  // ---- Construction, layout and commands ----
  void OnLayout() override;
  void OnTableReady() override;
  int32_t GetCardIdSpace() const override { return kGameCards; }
  PlayerBoardSmall* MakePlayerBoard() override;
  CardHandView* MakeCard() override;
  void CreateCards() override;
  void CreateButtons() override;
  void CreateBackground() override;
  // Chooses the hand-card image for the area and publishes the card and
  // plate sizes and the text colours.
  void SetSkinProperties(int32_t width, int32_t height) override;
  void LayoutStartButton();
  void LayoutPlayButtons();
  void ShowStartButton() override;
  void PositionStartButton() override { LayoutStartButton(); }
  int32_t HandleEvent(EventRecord* record) override;
  int32_t HandleButtonEvent(EventRecord* record) override;
  void OnThrow() override;
  void OnStartGame() override;
  void CloseResultBox() override;
  void ApplyGameSettings() override;
  void ChangeTable() override;

  CTableState* GetTableState() const { return Table(); }
  // The seat's 10-word record in the card block (null out of range).
  int32_t* GetSeatRecord(int32_t seat) { return GetSeatPlayRecord(seat); }
  // The view position of the seat (0: the own seat at the bottom).
  int32_t GetViewPos(int32_t seat, int32_t = 0) const { return SeatToViewPos(seat); }
  int32_t GetPartnerSeat(int32_t seat) const { return PrevSeat(PrevSeat(seat)); }
  // 1 for the own seat and its partner.
  int32_t IsPartnerOrOwnSeat(int32_t seat) const;
  // Counts the valid ids by play order (level rank of the trick) into
  // counts[0..size); answers the number counted.
  int32_t CountCardOrders(const int32_t* ids, int32_t n, int32_t* counts, int32_t size);

  // ---- Game messages, clock and deal ----
  void OnClockTick() override;
  void OnClockExpired() override;
  void CountAutoPlayTick() override;
  void OnHandStart() override;
  void OnSeatOffline(int32_t userId) override;
  void OnPlayNotify(const void* data, size_t length) override;
  void OnPassNotify(const void* data, size_t length) override;
  void OnSeatMessage(int32_t id, const void* body, size_t length) override;
  void OnPlayerLeft(const void* record) override;
  void ClearTable() override;
  void OnHandStartHook() override;
  void OnDealStep() override;
  void ShowReplayHands() override;
  void OnPlayBegins();
  void RefreshSeatControls() override;
  void ShowGameInfoBox() override;
  void ShowHandButtons(int32_t show) override;
  void RetirePlayedCards(int32_t seat) override;
  void MarkTeamSeats();
  void SetBoardTeamMark(int32_t seat, int32_t mark);
  void ResetRuleRecords();
  // The card block's words that the deal indexes are in range.
  bool DealBlockOk(const CardBlock* block);

  // ---- Sorting, arranging, smart selection and hints ----
  void OnSortBySize() override;
  void OnSortByCount() override;
  void OnSortToggle() override;
  void OnSortBombs(uint32_t code) override;
  void SortOwnHand(int32_t mode) override;
  // After a sort command: every card lowered, the hand sorted, the sound.
  void ApplySortMode();
  void ToggleCardSelection() override;
  void ClearSelection() override;
  void OnHint() override;
  int32_t SelectSuggestedCards();
  void SelectDefaultPlay();
  void SelectAutoLead();
  int32_t HandleTableCommand(EventRecord* record) override;
  // One search step of the hints: the next play of the mask above
  // `previous` among the hand's ids; its ids go to out (capacity entries)
  // and the play to *record. 1 found, 0 none.
  int32_t FindNextPlay(const int32_t* hand, int32_t n, int32_t* out, int32_t capacity,
                       PlayRecord previous, PlayRecord* record, int32_t mask);
  // 1 when the raised cards would use up the hand's last natural group of
  // five or more while a joker stays in the hand.
  int32_t WouldStrandJokers();
  void SmartSelectFromCard(int32_t cardId, int32_t index);
  void ArrangeSelected();
  void RestoreArrangement();
  void UpdateArrangeButtons();
  void ToggleFiveTenKingSelection(uint32_t code);
  void SelectFiveTenKing();
  // The 5-10-K triples among the ids, scanned from the last to the first:
  // same-suit triples first, then mixed ones; each list holds 3 ids a
  // triple. Answers the number of triples.
  int32_t FindFiveTenKingTriples(const int32_t* ids, int32_t n, int32_t* same, int32_t* mixed);
  int32_t CountUnarrangedByPoint(int32_t* counts, int32_t size);
  int32_t RaiseCardsOfOrder(int32_t order);
  // Selects every own hand card of the point; answers how many.
  int32_t SelectCardsOfPoint(int32_t point);
  // Selects every own hand card whose point the hand holds exactly
  // `count` times, then checks the selection.
  void SelectGroupOfCount(int32_t count);
  // The own hand's ids, and the raised ones, from right to left (index
  // descending), -1 in the rest of the 64 entries; answer the counts.
  int32_t GetOwnHandCards(int32_t* out) override;
  int32_t GetSelectedCards(int32_t* out) override;
  // The point histogram of the own hand (16 counters).
  int32_t CountOwnPoints(int32_t* hist);
  const PlayRecord& GetHintMemory() const { return hintMemory_; }
  const PlayRecord& GetGroupHintMemory() const { return groupMemory_; }

  // ---- Throws, play labels, sounds and voices ----
  void BeginTurn() override;
  void CheckSelectedPlay() override;
  int32_t SendThrowRequest(const int32_t* cards, int32_t count) override;
  void OnPass() override;
  void MoveClockToSeat(int32_t seat, int32_t seconds) override;
  void ShowPassLabel(int32_t seat, int32_t code, int32_t) override;
  void PlayPassEffects(int32_t seat);
  // The sound and voice of a play notice (the thrower at word 3, the play
  // from word 12), the trick seat read before it takes the play.
  void PlayThrowEffects(const void* data, size_t length);
  void ShowBombKind(const void* data, size_t length);
  void ShowBombEffect(int32_t seat, int32_t kind, int32_t n, int32_t place);
  // "man_" or "woman_" by the seat's player, "hw_" with the dialect flag,
  // the text and ".ogg"; as an action of the current group or at once.
  void PlayVoice(int32_t seat, const char* text, int32_t dialect, int32_t asAction);
  std::string VoiceName(int32_t seat, const char* text, int32_t dialect) const;
  void ToggleAutoPlay() override;
  void OnAutoPlayOn(int32_t seat) override;
  void OnAutoPlayOff(int32_t seat) override;
  const char* AutoPlayImage(bool on) const override { return on ? "取消托管" : "托管"; }
  // Builds the phrase menu (hidden) on the first press of the voice button.
  void ShowPhraseMenu();
  // 19840342: a seat's quick phrase {seat, index}.
  virtual void OnPhraseNotify(const void* data, size_t length);
  // 211200: a chat line; a quick phrase of a seated player speaks.
  virtual void OnChatPhrase(const void* data, size_t length);
  // 19840341: the bombs each seat shows, 4 x 20 ids.
  virtual void OnBombShown(const void* data, size_t length);
  // 19840343: the table's 260-byte game record.
  virtual void SetGameRecord(const void* data, size_t length);
  // ---- Settings, guide and share (CMainGameViewDialogs.cpp) ----
  // The settings board (hidden) and the guide, which opens on its first
  // page while the player has not ticked its "do not open again" box.
  void CreateDialogBoards();
  // 80000084: hides the settings board when shown, else shows it at depth
  // 80000.
  void ToggleSettingsBoard();
  // The guide lays itself out: centred on the area.
  void LayoutGuideBoard();
  // Back to its first page and hidden (a running hand rebuilt).
  void CloseGuideBoard();
  // 80000167: the share request to the server, then the picture saved,
  // uploaded and the share page opened, in that order.
  void ShareTable();
  // The result box the player pressed share on while one is shown (the
  // plain or the bird-king box), else null.
  SceneObject* ShownResultBox() const;
  // The result box's rectangle while one is shown, else the table window.
  void SaveShareScreenshot();
  // shareLink = the image service's answer for the saved picture.
  void UploadShareScreenshot(int32_t gameId, int32_t type);
  // The share page with the game record's addresses and shareLink.
  void ShareToSocial();
  CGameSetBoard* GetSettingsBoard() const { return settingsBoard_; }
  CGuideBoard* GetGuideBoard() const;
  const std::string& GetShareLink() const { return shareLink_; }

  // ---- Sign-in (CMainGameViewSignIn.cpp) ----
  // 19840345, and the first step of 19840344: the campaign's state (a
  // payload under 52 bytes is logged and dropped).
  virtual void OnSignInStatus(const void* data, size_t length);
  // 19840344: a claim was granted.
  virtual void OnSignInReward(const void* data, size_t length);
  // Builds the board on first use and draws it from the last status.
  void ShowSignInBoard();
  void CenterSignInBoard();
  // 80000180: hides the board when shown, else shows it (none yet: nothing).
  void ToggleSignInBoard();
  const SignInStatus& GetSignInStatus() const { return signInStatus_; }
  SignInBoard* GetSignInBoard() const { return signInBoard_; }
  ImageButton* GetSignInButton() const { return signInButton_; }
  PictureObject* GetSignInShine() const { return signInShine_; }
  // 211090 is not read.
  virtual void NoOpArg(const void* data, size_t length) { Ignore(data, length); }
  void StartHeartbeat();
  void StopHeartbeat();
  void OnHeartbeat();
  void ResetTable() override;
  void OnTableInfo() override;
  void ShowFlipCard();
  void HideFlipCard();
  void FinishDeal();
  void LayoutSeatCards(int32_t seat) override;
  void SortSeatCards(int32_t seat);
  void ShowJokerWarning();
  void HideShownCards();
  void ShowBombCards(const int32_t* ids);
  void HideBombCards();

  // ---- Result boxes, score area, boards' bubbles and the phrase menu ----
  // 211080: the hand is over; its result is in the table state. The deal
  // is finished and the play parts put away, then the score area writes
  // the scores and drops the result box.
  virtual void ShowHandScores();
  // Stores the sort mode, then the hand's scores.
  virtual void OnHandEnded();
  // The seat's remaining cards face up (the score area lays them out).
  void SetSeatCards(int32_t seat, const int32_t* cards, int32_t count) override;
  // Makes the score area (pool number, pens, banners, both result boxes).
  void CreateScoreArea();
  // The score area's work, as the view's operations: the result boxes
  // (events 80000157 and 80000158 after a hand's scores), the pool going
  // to the seat that won the round and the points flying to a view
  // position's board.
  void ShowResultBox();
  void ShowBirdKingResultBox();
  void AwardTablePool(int32_t seat);
  void AnimateScoreGain(int32_t position, int32_t points);
  // The phrase menu right above the voice button.
  void PlacePhraseMenu();
  // Every one of the 164 card widgets sets its picture again and redraws:
  // the side panel asks for it after text went into the chat input box.
  void RefreshCardPictures();
  // The advert bar's ranking page is refreshed when the server sent a
  // ranking text (a hand starts, a hand's scores are shown).
  void RefreshRanking();
  CScoreArea* GetScoreArea() const { return scoreArea_; }

  // ---- What tests and the frame read ----
  CCardHand* GetHandCard(int32_t slot) const;
  CCardHand* GetFlipCard() const { return flipCard_; }
  CCardHand* GetShownCard(int32_t seat, int32_t k) const;
  CPlayerBoard* GetGameBoard(int32_t position) const;
  ImageButton* GetArrangeButton() const { return arrangeButton_; }
  ImageButton* GetRestoreButton() const { return restoreButton_; }
  ImageButton* GetVoiceButton() const { return voiceButton_; }
  CVoiceMenu* GetVoiceBox() const { return voiceBox_; }
  PictureObject* GetBombBanner() const { return bombBanner_; }
  PictureObject* GetJokerWarning() const { return birdKingHint_; }
  PictureObject* GetSlogan() const { return sloganPicture_; }
  SceneObject* GetResultBox() const { return resultBox_; }
  const int32_t* GetGameRecord() const { return gameRecord_; }
  const BigBombScore& GetBombCounters() const { return bombCounters_; }
  int32_t GetTimeoutCount() const { return timeoutCount_; }
  int32_t IsDealing() const { return dealing_; }
  int32_t GetAutoPlay() const { return autoPlay_; }
  int32_t GetPreviousSortMode() const { return previousSortMode_; }
  uint64_t GetHeartbeat() const { return heartbeat_; }
  uint64_t GetClockEvent() const { return clockEvent_; }

 protected:
  bool IsOwnHand(const CCardHand* c) const;
  // The own hand cards in pool order.
  int32_t OwnHandCards(CCardHand** out);
  const PlayRecord* TrickPlay();
  bool OwnSeatLeads();
  // The candidate takes, for every face, all of the hand's cards or none.
  bool TakesWholeGroups(const int32_t* ids, int32_t n, const int32_t* handHist);
  // Selects the found play, checks it and sounds the hit.
  void OfferPlay(const int32_t* ids, int32_t n, bool sound);
  void ShowButton(ImageButton* button, bool show);
  // A seat word from the network: a seat of the table, or -1 where -1 is
  // allowed.
  bool SeatOk(int32_t seat, bool minusOneAllowed) const;
  void DealRound(int32_t round, bool animated);
  // The deal's glide of the cards dealt (by pool index): started as a card
  // is dealt, stepped on each tick, ended (the card at its place) after a
  // deal step, at the deal's end or when the table is reset.
  void StartDealGlide(int32_t card);
  void StepDealGlides();
  void EndDealGlide(int32_t card);
  void EndDealGlides();
  bool HandleDealGlideEvent(const EventRecord* record);
  // Some card's glide has begun and not ended.
  bool AnyCardGlides() const;
  void StoreSortType();
  int32_t PlayerBoardCount() const override { return kGameSeats; }
  // Every pool card back to its empty state at its own index.
  void ResetHandCards();
  // The card block, null without a table state.
  CardBlock* GetCardBlock() const;

  ImageButton* arrangeButton_ = nullptr;
  ImageButton* restoreButton_ = nullptr;
  CCardHand* spareCards_[kSpareCards] = {};
  CGameSetBoard* settingsBoard_ = nullptr;
  int32_t gameRecord_[65] = {};
  int32_t dealing_ = 0;
  int32_t dealtRounds_ = 0;
  uint64_t dealEvent_ = 0;
  // Per pool card the time its glide began (odd; 0: not gliding).
  uint32_t glideStart_[kGameCards] = {};
  uint64_t glideEvent_ = 0;
  uint32_t lastGlideTime_ = 0;
  // The arranging state: the last select-all toggle.
  uint32_t lastSelectToggle_ = 0;
  int32_t missedTicks_ = 0;
  std::mutex lock_;
  PictureObject* sloganPicture_ = nullptr;
  int32_t timeoutCount_ = 0;
  PictureObject* bombBanner_ = nullptr;
  CVoiceMenu* voiceBox_ = nullptr;
  ImageButton* voiceButton_ = nullptr;
  int32_t phraseCoolDown_ = 0;
  ImageButton* signInButton_ = nullptr;
  PictureObject* signInShine_ = nullptr;
  SignInBoard* signInBoard_ = nullptr;
  SignInStatus signInStatus_{};
  // The key test: the room's sign-in value equals the game record's word 0.
  bool SignInKeyMatches() const;
  std::string shareLink_;
  CCardHand* flipCard_ = nullptr;
  CCardHand* smallBacks_[kGameSeats][kShownCardsPerSeat] = {};
  // Per seat the 筒 points, prizes and big bombs that the rule object
  // scores; the score area and the boards read them.
  BigBombScore bombCounters_{};
  PictureObject* birdKingHint_ = nullptr;
  uint64_t heartbeat_ = 0;
  uint32_t dealSoundChannel_ = 0;
  uint64_t playStartTimer_ = 0;
  PlayRecord hintMemory_ = {};
  PlayRecord groupMemory_ = {};

  // The score area: the table pool, the banners, the result boxes.
  CScoreArea* scoreArea_ = nullptr;
};
