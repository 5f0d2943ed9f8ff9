// The card table view's framework class: one card widget per card slot,
// a player board per seat, the play and sort buttons, the turn clock, the
// background and the wait picture, placed from the view's area. The game's
// view derives from it and replaces what its game does differently; every
// operation it may replace is virtual. The notification operations take
// the payload and its length.
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <string>

#include "table/view/GameViewBase.h"

class CanvasObject;
struct PlayRecord;
class CTableState;
class CWatchRequestBox;
class CardHandView;
class ImageButton;
class ImageNumber;
class PictureObject;
class PlayerBoardSmall;

// Click events of the button row.
constexpr uint32_t kEvStartGame = 80000004;
constexpr uint32_t kEvThrow = 80000126;
constexpr uint32_t kEvPass = 80000127;
constexpr uint32_t kEvHint = 80000128;
constexpr uint32_t kEvAskCardView = 80000129;
constexpr uint32_t kEvCheckResult = 80000131;
constexpr uint32_t kEvSortSingles = 80000134;
constexpr uint32_t kEvSortPairs = 80000135;
constexpr uint32_t kEvSortTriples = 80000136;
constexpr uint32_t kEvSortBySize = 80000137;
constexpr uint32_t kEvSortBombs = 80000138;
constexpr uint32_t kEvSortByCount = 80000139;
constexpr uint32_t kEvAutoPlay = 80000141;
// Input-layer events the view subscribes for itself.
constexpr uint32_t kEvRightClickThrow = 80000120;
constexpr uint32_t kEvTableClick = 80000111;

// Card slots of the framework's pool, and board slots.
constexpr int32_t kCardSlots = 216;
constexpr int32_t kBoardSlots = 8;

// Engine properties the view publishes for the boards and cards.
constexpr int32_t kPropOwnChatColour = 50013;
constexpr int32_t kPropBackInGameColour = 50014;
constexpr int32_t kPropTextColour = 50015;
constexpr int32_t kPropPlateHeight = 50016;
constexpr int32_t kPropCardWidth = 50018;
constexpr int32_t kPropCardHeight = 50019;
constexpr int32_t kPropSmallCardWidth = 50020;
constexpr int32_t kPropSmallCardHeight = 50021;

// The order key of a card: its rank order (twos lowest) x 10 + its suit.
int32_t CardOrderKey(int32_t cardId);

class CardTableView : public GameViewBase {
 public:
  CardTableView();
  ~CardTableView() override = default;

  // --- Construction and layout ---
  void OnCreate() override;
  // Lays the view out; a new area is logged with the place of the ask
  // button ("table view: area L,T WxH ask=X,Y").
  void SetArea(const EngineRect& area) override;
  void OnLayout() override;
  void OnTableReady() override;
  // How many card slots are used (216 here).
  virtual int32_t GetCardIdSpace() const { return kCardSlots; }
  virtual void CreateClock();
  virtual void CreateBackground();
  virtual void CreateInputLayer();
  virtual void CreatePlayerBoards(int32_t count);
  virtual void CreateCards();
  // The board and card widget classes the view makes.
  virtual PlayerBoardSmall* MakePlayerBoard();
  virtual CardHandView* MakeCard();
  virtual void CreateButtons();
  // An image button of that name posting the click event to the view,
  // with its sounds, depth, user value and tooltip.
  virtual ImageButton* CreateButton(const char* imageName, uint32_t clickCode,
                                    const char* toolTip, intptr_t userValue,
                                    uint32_t buttonFlags, uint32_t pictureFlags);
  virtual void AttachToolTip(SceneObject* target, const char* text);
  // Publishes the card and plate sizes and the text colours.
  virtual void SetSkinProperties(int32_t width, int32_t height);
  virtual void PositionStartButton();
  virtual void ShowStartButton();
  virtual void ShowWaitPicture();
  virtual void HideWaitPicture();
  virtual void PositionWaitPicture();
  virtual int32_t IsBoardFigureShown(int32_t position) const;

  // --- Card order, badges and group selection ---
  // Numbers the seat's hand (the own hand in pool order, then by card
  // order) and sets its count on every card and on the seat's badge.
  virtual void LayoutSeatCards(int32_t seat);
  // Orders the seat's hand by card order, lowest first.
  virtual void SortSeatCards(int32_t seat);
  // The count of another seat's hand on its board, beside the hand's end
  // card; nothing for the own seat.
  virtual void LayoutOtherSeatCards(int32_t seat, int32_t count);
  // Selects every own card whose point the hand holds exactly that often,
  // then checks the selection.
  virtual void SelectGroupOfCount(int32_t count);
  // Selects the lowest point the hand holds exactly that often; answers the
  // cards selected.
  virtual int32_t SelectLowestGroup(int32_t count);
  // The lead chosen when the own clock runs out: the lowest card's group
  // when it holds at most three, else the lowest group of the smallest size.
  virtual void SelectAutoLead();

  // --- Seats and view positions ---
  virtual int32_t ViewPosToSeat(int32_t position) const;
  virtual int32_t SeatToViewPos(int32_t seat) const;
  virtual int32_t PrevSeat(int32_t seat) const;
  virtual int32_t NextSeat(int32_t seat) const;

  // --- What the layout reads ---
  // The current trick: word 0 the seat of its last play (-1 empty), words
  // 1 to 68 that play, 70 the level rank, 71 on the seats' status words
  // (null without a table state).
  virtual int32_t* GetTrickRecord();

  CardHandView* GetCard(int32_t slot) const;
  PlayerBoardSmall* GetBoard(int32_t position) const;
  int32_t GetBoardCount() const { return boardCount_; }
  ImageButton* GetStartButton() const { return startButton_; }
  ImageButton* GetThrowButton() const { return throwButton_; }
  ImageButton* GetPassButton() const { return passButton_; }
  ImageButton* GetHintButton() const { return hintButton_; }
  // The sort and group-select buttons in member order (singles, pairs,
  // triples, bombs, by size, by count); null for one the view did not make.
  ImageButton* GetSortButton(int32_t i) const { return i >= 0 && i < 6 ? sortButtons_[i] : nullptr; }
  ImageButton* GetAutoPlayButton() const { return autoPlayButton_; }
  ImageButton* GetResultButton() const { return resultButton_; }
  ImageButton* GetWatchButton() const { return watchButton_; }
  ImageNumber* GetClock() const { return clock_; }
  PictureObject* GetBackground() const { return background_; }
  PictureObject* GetPassHint() const { return passHint_; }
  PictureObject* GetWaitPicture() const { return waitPicture_; }
  SceneObject* GetInputLayer() const { return inputLayer_; }
  int32_t GetSortMode() const { return sortMode_; }
  intptr_t GetHandCursor() const { return handCursor_; }
  intptr_t GetArrowCursor() const { return arrowCursor_; }

  // --- Event dispatch, clock and seats ---
  int32_t HandleEvent(EventRecord* record) override;
  virtual int32_t HandleTableCommand(EventRecord* record);
  virtual int32_t HandleButtonEvent(EventRecord* record);
  virtual int32_t HandleAutoPassEvent(EventRecord* record);
  void OnGameBegin() override;
  void OnReplayStart() override;
  void ClearTable() override;
  virtual void OnTableInfo();
  virtual void OnTableStateChanged();
  virtual void OnTableStateReset();
  virtual void OnPlayerChanged(const void* record);
  virtual void OnPlayerLeft(const void* record);
  virtual void OnLookerOnJoined(intptr_t data) { (void)data; }
  virtual void OnPlayerStatusChanged(intptr_t data) { (void)data; }
  virtual void OnTableArranged();
  virtual void OnSeatsArranged();
  virtual void RefreshOwnBoard();
  virtual void RefreshOwnBoardState();
  virtual void RefreshBoards();
  virtual void RefreshSeatScores();
  virtual void OnContinueGame();
  void OnPlayerAvatarChanged(intptr_t data) override;
  // Restarts the one-second clock event (a running one is stopped first).
  virtual void StartClock();
  virtual void OnOwnBoardCommand();
  virtual void CountAutoPlayTick();
  virtual void ShowPassLabel(int32_t seat, int32_t playType, int32_t value);
  virtual void PlayPlaySound(int32_t playType, int32_t length);
  virtual void ReservedHook() {}
  virtual void OnHandStartHook() {}
  virtual void OnDealStep() {}
  // The seat's 10-word play record (null without a table state or for a
  // seat out of range).
  virtual int32_t* GetSeatPlayRecord(int32_t seat);

  // --- Play actions ---
  // Throws the selected cards when the throw button is shown and enabled.
  virtual void OnThrow();
  virtual void OnPass();
  virtual void OnHint();
  virtual void OnClockTick();
  // Plays for the own seat when its clock ran out.
  virtual void OnClockExpired();
  // Asks the server to switch auto-play (on only 5 s after the last off).
  virtual void ToggleAutoPlay();
  virtual void SetAutoPlayState(int32_t on);
  // The auto-play button's picture while auto-play is on or off.
  virtual const char* AutoPlayImage(bool on) const { return on ? "btn_CancelAutoPlay" : "btn_AutoPlay"; }
  // The server switched a seat's auto-play.
  virtual void OnAutoPlayOn(int32_t seat);
  virtual void OnAutoPlayOff(int32_t seat);
  // Applies a press or drag on own cards (at the release).
  virtual void ToggleCardSelection();
  virtual void ClearSelection();
  // Enables the throw button when the selection beats the trick.
  virtual void CheckSelectedPlay();
  // The own turn starts: buttons, the automatic pass, the pass hint.
  virtual void BeginTurn();
  // A log line of the own turn: whether the seat leads, the centres of the
  // throw, pass and hint buttons and a point of each own card to click
  // (window scripts drive the table by it).
  void LogOwnTurn(bool leads);
  virtual void HidePlayButtons();
  virtual void ShowPassHint();
  // The search for a play of the mask above the target among the cards
  // (shortest runs and smallest bombs first; the Alt form the other way).
  // 1 found: the play in *found, its cards at the start of result.
  virtual int FindBeatingPlay(const int32_t* cards, int32_t count, int32_t* result,
                              const PlayRecord& target, PlayRecord* found, int32_t mask,
                              int32_t flag);
  virtual int FindBeatingPlayAlt(const int32_t* cards, int32_t count, int32_t* result,
                                 const PlayRecord& target, PlayRecord* found, int32_t mask,
                                 int32_t flag);
  // The throw request of the cards; answers the connection's result.
  virtual int32_t SendThrowRequest(const int32_t* cards, int32_t count);
  // Lists of 64 ids ordered by hand index, -1 in the rest; answer counts.
  virtual int32_t GetOwnHandCards(int32_t* out);
  virtual int32_t GetSelectedCards(int32_t* out);
  virtual int32_t CountSelectedCards();
  // Selects the own hand cards of the list.
  virtual void SelectCards(const int32_t* ids, int32_t count);
  // Selects the own hand cards of the point; answers how many.
  virtual int32_t SelectCardsOfPoint(int32_t point);
  // The group-select buttons: the first press selects the group, the
  // second leaves the selection empty.
  virtual void OnSortSingles(uint32_t code);
  virtual void OnSortPairs(uint32_t code);
  virtual void OnSortTriples(uint32_t code);
  virtual void OnSortBombs(uint32_t code);
  // The sort buttons: by count (5 and 6), by suit (3, back to the mode
  // before), by size (1 and 4).
  virtual void OnSortByCount();
  virtual void OnSortToggle();
  virtual void OnSortBySize();
  // Orders the own hand by a sort mode: 1 highest left, 4 lowest left, 3 by
  // suit, 6 largest groups left, 5 largest groups right, else as it is.
  virtual void SortOwnHand(int32_t mode);
  // Completes a partial selection to the one play it can only be part of
  // (the whole hand when leading); 1 when it changed the selection.
  virtual int CompleteSelection();
  // The next hint that takes whole point groups; 1 when one was selected.
  virtual int SelectSuggestedCards();
  // Selects the play made for the player when the clock runs out while
  // following: the first that splits no point group, else the first.
  virtual void SelectDefaultPlay();
  // The lowest play of the mask among the cards (selected with the flag);
  // 1 found.
  virtual int SelectLowestPlay(const int32_t* cards, int32_t count, int32_t mask, int32_t select);
  virtual int SelectLowestPlayInHand(int32_t mask, int32_t select);
  // Clears n counters and counts the own hand by point; answers the cards
  // counted.
  virtual int32_t CountOwnPoints(int32_t* counters, int32_t n);
  // The own cards whose point the hand holds exactly k times (a list of 64
  // in hand order); answers the count.
  virtual int32_t GetOwnPointGroups(int32_t* out, int32_t k);
  // Different points among the first n cards of the list.
  virtual int32_t CountPointGroups(const int32_t* cards, int32_t n);
  // The first widget of that card id, any owner and kind; null when none.
  virtual CardHandView* FindCardWidget(int32_t cardId);
  // The seat's hand card at that index; null when none.
  virtual CardHandView* FindSeatCardAt(int32_t seat, int32_t index);
  // A game message to the server (request 229510). Flag 0 answers the
  // reply's result code (10100 when the request failed); with a flag the
  // reply's data goes to the notification handler as notification 229500
  // and the answer is the connection's result code.
  virtual int32_t SendGameRequest(int32_t id, int32_t length, const void* data, int32_t flags);
  // The widget of a card of that seat's hand: the one with the id, else any
  // card of the hand (a face-down hand); null when the seat holds none.
  virtual CardHandView* FindSeatCardWidget(int32_t seat, int32_t cardId);
  virtual int32_t CountSeatCards(int32_t seat, int32_t kind);
  // Highest first by card order (the application's level rank) and id;
  // empty slots last.
  virtual void SortCardsByOrder(int32_t* cards, int32_t count);

  // --- Notifications and the course of a hand ---
  // 201160: the seat pressed start.
  virtual void OnSeatStarted(int32_t seat);
  // 211040: a hand starts.
  virtual void OnHandStart();
  // 211240: a player dropped out.
  virtual void OnSeatOffline(int32_t userId);
  // 229500: a game message relayed by the server (the whole record).
  virtual void OnGameMessage(const void* data, size_t length);
  virtual void OnSeatMessage(int32_t id, const void* body, size_t length);
  virtual void OnSeatCardsMessage(int32_t id, const void* body, size_t length);
  // 221170: a seat played.
  virtual void OnPlayNotify(const void* data, size_t length);
  // 223100: a seat passed.
  virtual void OnPassNotify(const void* data, size_t length);
  // 229580: the cards of one seat.
  virtual void ShowSeatCards(const void* data, size_t length);
  // 221165: the turn moves on.
  virtual void OnTurnNotify(const void* data, size_t length);
  // 221168: play goes on after the deal.
  virtual void OnTurnRefresh(const void* data, size_t length);
  // 211160: before the running hand's state is copied, and at a hand's
  // start: the per-hand state of the view.
  virtual void ResetTable();
  virtual void ShowReplayHands();
  virtual void OnHandOver();
  virtual void ShowHandButtons(int32_t show);
  // The played cards of the seat (-1: of every seat) leave the table.
  virtual void RetirePlayedCards(int32_t seat);
  virtual void SetSeatCards(int32_t seat, const int32_t* cards, int32_t count);
  // The clock shows the seconds (negative: unchanged) beside the seat's
  // board; seat -1 (no next seat) places nothing.
  virtual void MoveClockToSeat(int32_t seat, int32_t seconds);
  void RefreshSeatControls() override;
  virtual void RecordNotification(int32_t id, const void* data, size_t length);
  virtual void RecordNormalNotification(int32_t id, const void* data, size_t length);
  virtual void RecordMatchNotification(int32_t id, const void* data, size_t length);
  virtual int32_t NextViewPos(int32_t position) const;

  // --- Start, table commands, watching and the information boxes ---
  // Hides the start button and sends the start; a failed send at an
  // ordinary table shows the text and closes the window.
  virtual void OnStartGame();
  virtual void ChangeTable();
  virtual void SendTableRequest(int32_t a, int32_t b);
  // SoundEffect non-zero plays the sounds, 0 mutes them.
  virtual void ApplyGameSettings();
  virtual void ToggleResultBox();
  virtual void CloseResultBox();
  // A looker-on asks to see the watched cards (once every 15 s).
  virtual void OnAskCardView();
  // 229550: a looker-on asks to see the own cards; one box per asker.
  virtual void OnWatchRequest(const void* data, size_t length);
  virtual void AnswerWatchRequest(intptr_t userId, intptr_t allow);
  // 229570: a player answered a request to see its cards.
  virtual void OnCardViewAnswer(const void* data, size_t length);
  virtual int32_t IsWatchedHandShown();
  virtual void ShowGameInfoBox();
  virtual void ShowMatchInfoBox();
  // A watch-request box went away.
  void OnChildDetached(SceneObject* child) override;
  // Watch-request boxes still waiting for the player's answer.
  size_t GetOpenWatchBoxes() const;
  CanvasObject* GetInfoBox() const { return infoBox_; }
  virtual int32_t PrevViewPos(int32_t position) const;

 protected:
  static void Ignore(const void*, size_t) {}
  int32_t OwnSeat() const;
  int32_t SeatCount() const;
  bool IsLookerOn() const;
  CTableState* Table() const;
  // A seat in 0 .. seat count - 1.
  bool ValidSeat(int32_t seat) const { return seat >= 0 && seat < SeatCount(); }
  void SystemText(const std::string& line);
  // Places the information box in the area's corner and fades it in.
  void PresentInfoBox();
  bool IsOwnHandCard(const CardHandView* card) const;
  bool IsPartnerSeat(int32_t seat) const;
  int32_t LevelRank() const;
  // The group-select buttons' common course.
  void ToggleGroupSelection(uint32_t code, void (CardTableView::*select)());
  void SelectSingles() { SelectGroupOfCount(1); }
  void SelectPairs() { SelectGroupOfCount(2); }
  void SelectTriples() { SelectGroupOfCount(3); }
  void SelectBombs();
  // A large fresh selection reduced to one structured play.
  void ReduceSelection();
  int SearchBeatingPlay(const int32_t* cards, int32_t count, int32_t* result,
                        const PlayRecord& target, PlayRecord* found, int32_t mask, int32_t flag,
                        bool longestFirst);
  // Recognises the cards as plays and keeps the strongest (leading) or the
  // one that beats the trick; false when none beats.
  bool SelectionBeatsTrick(const int32_t* cards, int32_t count, PlayRecord* play);
  // The own play to the server (the throw message with the own seat, the
  // seat before it and the play's cards); its send result.
  int32_t SendOwnPlay(const PlayRecord& play);
  // Request 223000 for the own seat (the trick's seat in its body).
  void SendPassRequest();
  void HideMatchBoards();

  intptr_t handCursor_ = 0;
  intptr_t arrowCursor_ = 0;
  CardHandView* cards_[kCardSlots] = {};
  CanvasObject* infoBox_ = nullptr;
  ImageNumber* infoBoxPen_ = nullptr;
  PictureObject* background_ = nullptr;
  int32_t boardCount_ = 0;
  PlayerBoardSmall* boards_[kBoardSlots] = {};
  int32_t gameWord_ = 0;
  int32_t dragAnchor_ = -1;
  int32_t selectedCount_ = 0;
  ImageButton* startButton_ = nullptr;
  int32_t autoPlay_ = 0;
  uint32_t autoPlayOffTime_ = 0;
  ImageButton* passButton_ = nullptr;
  ImageButton* throwButton_ = nullptr;
  ImageButton* hintButton_ = nullptr;
  PictureObject* passHint_ = nullptr;
  ImageButton* autoPlayButton_ = nullptr;
  ImageButton* resultButton_ = nullptr;
  ImageButton* watchButton_ = nullptr;
  // Singles, pairs, triples, bombs, by size, by count.
  ImageButton* sortButtons_[6] = {};
  int32_t selectMode_ = 0;
  int32_t sortMode_ = 0;
  int32_t previousSortMode_ = 0;
  SceneObject* resultBox_ = nullptr;
  ImageButton* resultBoxButton_ = nullptr;
  // The ids of the watch-request boxes, one for each request; an answered
  // box destroys itself, so the boxes are looked up by id.
  std::vector<uint32_t> watchBoxes_;
  SceneObject* inputLayer_ = nullptr;
  uint64_t clockEvent_ = 0;
  ImageNumber* clock_ = nullptr;
  CanvasObject* avatarPopup_ = nullptr;
  // The card of the last release, for the selection rules.
  CardHandView* lastReleased_ = nullptr;
  int32_t overtimeTicks_ = 0;
  // The last hint plays given (play records: type, mask, value, length,
  // 64 cards); type 0 none.
  int32_t hintCursor_[68] = {};
  int32_t groupHintCursor_[68] = {};
  PictureObject* waitPicture_ = nullptr;
  int32_t autoPlayTickLimit_ = 2;
  int32_t autoPlayTicks_ = 0;
};
