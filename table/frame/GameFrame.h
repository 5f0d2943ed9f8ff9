// The root scene of the table window, "GameFrame": the skinned frame (title
// bar with icon, title and six buttons, side borders, bottom strip), the
// table background, the splitter, and the layout of its two big children,
// the table view "MainGame" and the side panel "SubSystem". It moves,
// fits, restores and minimises the borderless main window, carries the
// exit rules and the notice boxes and boards, and is the hub through which
// the application and the notification handlers reach the table scene.
//
// The desktop (work area, window, cursor, clock) comes through
// FrameDesktop and the application through GameFrameHost, so the scene is
// portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object/AreaObject.h"
#include "engine/core/util/EngineRect.h"
#include "engine/core/util/EventRecord.h"
#include "table/frame/FrameDesktop.h"
#include "table/frame/GameFrameHost.h"
#include "table/view/TableViewHost.h"

struct ActionGroup;
class CanvasObject;
class CardTableView;
class CForceExitRequestBox;
class EventQueue;
class ImageButton;
class ImageText;
class RichTextBox;
class PictureObject;
class SplitterBar;
class SubSystem;

// The engine events the frame handles (its buttons, boards, boxes and the
// application's requests).
enum FrameEvent : uint32_t {
  kFrameMatchBegin = 80000006,
  kFrameForcedExitOk = 80000008,
  kFrameForcedExitCancel = 80000009,
  kFrameExitAnswer = 80000010,
  kFrameNextRound = 80000024,
  kFrameMatchFinished = 80000027,
  kFrameMatchResult = 80000029,
  kFrameSignUp = 80000039,
  kFrameGiveUp = 80000040,
  kFrameBuyClothes = 80000041,
  kFrameBoardUser = 80000042,
  kFrameCountdownTick = 80000045,
  kFramePlayerBoardFor = 80000047,
  kFramePlayerBoardFade = 80000048,
  kFramePlayerBoardEnter = 80000049,
  kFramePlayerBoardLeave = 80000050,
  kFramePlayerBoardClose = 80000051,
  kFrameSettings = 80000086,
  kFrameHelp = 80000087,
  kFrameShop = 80000088,
  kFrameCloseButton = 80000089,
  kFrameLeave = 80000090,
  kFrameCloseWindow = 80000091,
  kFrameNothing1 = 80000092,
  kFrameNothing2 = 80000093,
  kFrameToggleFit = 80000094,
  kFrameMinimize = 80000095,
  kFrameDragMove = 80000096,
  kFrameDragBegin = 80000097,
  kFrameDragEnd = 80000098,
  kFrameAwardPage = 80000099,
  kFrameExchangePage = 80000100,
};

class GameFrame : public AreaObject, public TableViewHost {
 public:
  GameFrame();
  ~GameFrame() override;

  // The frame the engine runs as the root of the table window (the last
  // one created); null when there is none.
  static GameFrame* Current();

  void SetHost(GameFrameHost* host) { host_ = host; }
  GameFrameHost* GetHost() const { return host_; }
  // The frame owns its desktop; null gives the null desktop.
  void SetDesktop(std::unique_ptr<FrameDesktop> desktop);
  FrameDesktop& Desktop() const { return *desktop_; }

  // Registration: names the frame and builds it (packs, layout values,
  // frame parts, background, children, the match parts in a match).
  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;
  void OnLayout() override;
  // The view's table-ready hook, the panel's, then the application enters
  // the game.
  void OnTableReady() override;

  // --- Building (in slot order) ---
  // GameCore properties 50007..50012 for the side panel's layout.
  virtual void SetLayoutProperties();
  virtual void LoadResourcePacks() {}
  // The table background (pattern tiles, halo, corners), then the frame
  // parts and the splitter.
  virtual void DrawTableBackground();
  virtual void DrawTopBar();
  virtual void DrawLeftBorder();
  virtual void DrawRightBorder();
  virtual void DrawBottomBorder();
  virtual void LayoutSplitter();
  virtual void CreateFrameParts();
  virtual void CreateChildren() {}
  // Keeps the view, names it "MainGame" and attaches it.
  virtual void SetMainGame(CardTableView* view);
  // Keeps the panel, names it "SubSystem" and attaches it.
  virtual void SetSubSystem(SubSystem* panel);
  // The unfolded side panel's width: 250 when restored; fitted, 282 on a
  // work area of 1280 or more, else max(250, 2w/9).
  virtual int32_t GetPanelWidth() const;

  CardTableView* GetMainGame() const { return mainGame_; }
  SubSystem* GetSubSystem() const { return subSystem_; }
  SplitterBar* GetSplitter() const { return splitter_; }
  int32_t GetFullPanelWidth() const { return panelWidth_; }
  int32_t GetCurrentPanelWidth() const { return currentPanelWidth_; }
  void SetPanelWidth(int32_t width) { panelWidth_ = width; }
  void SetCurrentPanelWidth(int32_t width) { currentPanelWidth_ = width; }

  // --- The window ---
  // 1 while the window fills the work area (the table window's maximised
  // size follows it).
  int GetFitFlag() const { return fit_ ? 1 : 0; }
  void SetFitFlag(bool fit) { fit_ = fit; }
  // Measures the window against the work area and keeps the answer.
  int IsFitted();
  int GetMaximisedState() const { return maximised_; }
  // The restored window size: 800 (work area narrower than 1280) or 1050
  // wide, 600 high.
  virtual int32_t GetDefaultWidth(int32_t workAreaWidth) const {
    return workAreaWidth < 1280 ? 800 : 1050;
  }
  int32_t GetDefaultWidth() const;
  virtual int32_t GetDefaultHeight() const { return 600; }
  virtual void ToggleFit();
  virtual void Minimize();
  virtual void DragMove();
  // The press point in client coordinates.
  virtual void BeginDrag(int32_t x, int32_t y);
  virtual void EndDrag();
  void GetRestoredPosition(int32_t* x, int32_t* y) const {
    *x = restoredX_;
    *y = restoredY_;
  }

  // --- Exit rules and pages ---
  // The main window's WM_CLOSE: true when the window is to be destroyed
  // now (the leave was granted, or there is no application); otherwise
  // the match step (the quit board in stages 500..599, else leave) or the
  // exit rules ran and the window stays until the server lets the user go.
  virtual bool OnWindowClose();
  // The rules of leaving a running game.
  virtual void RequestExit();
  // Asks the server; a grant reports to the hall, stops the communication
  // thread and closes the window once.
  virtual void LeaveTable();
  // True once the server let the user leave: the next close only destroys
  // the window.
  bool IsLeaveGranted() const { return leaveGranted_; }
  virtual void ShowQuitBoard();
  virtual void ShowForcedExitBox();
  virtual void OpenSettings();
  virtual void OpenShop();
  virtual void OpenClothesShop(int32_t characterId);
  virtual void OpenAwardPage();
  virtual void OpenExchangePage();
  // Hands a page address to the application, unless it is longer than
  // the hall's record takes.
  void OpenAddress(const std::string& address);
  static constexpr size_t kOpenPageBytes = 255;
  // The open forced-exit box; null when none is open (the box closes
  // itself, so the frame keeps only its id).
  CForceExitRequestBox* GetForcedExitBox() const;
  CanvasObject* GetQuitBoard() const { return quitBoard_; }

  // --- Notices, pop-ups and boards ---
  // A notice box: OK event words {target, code, param, data} or null, a
  // Cancel code to the frame (0: none), seconds, style word, picture.
  virtual void ShowNotice(const char* text, const int32_t* command, int cancelCode, int seconds,
                          int style, const char* picture);
  // A notice box whose OK leaves the table and whose Cancel closes the
  // window.
  virtual void ShowNoticeEx(const char* text, int seconds, int style, const char* picture);
  // As ShowNoticeEx, with a link; only an http or https address is
  // attached.
  virtual void ShowNoticeBox(const char* text, const char* link, int linkWord, int seconds,
                              int style, const char* picture, const char* word1,
                              const char* word2);
  // Slides any object up into the lower right corner.
  void ShowCornerPopup(SceneObject* object) override;
  virtual void ShowSystemBoard(const char* text, uint32_t colour, int size);
  // Another player's request to leave: user id at word 0, the reason from
  // byte 20.
  virtual void ShowExitRequest(const void* data, size_t length);
  void ShowAutoPlayAnimation(int on) override;
  CanvasObject* GetSystemBoard() const { return systemBoard_; }
  PictureObject* GetAutoPlayAnimation() const { return autoPlay_; }

  // --- Roster news to the view and the panel ---
  virtual void NotifyRandomSeat();
  virtual void NotifyPlayerEntered(const void* record);
  virtual void NotifyPlayerLeft(const void* record);
  virtual void NotifyLookerOnJoined(const void* record);
  virtual void NotifyLookerOnLeft(const void* record);
  virtual void NotifyTableChanged();
  virtual void NotifySilverChanged(const void* record);
  virtual void NotifyReward(const void* record);
  virtual void NotifySeatNamesChanged(const void* data, size_t length);

  // --- Areas and pictures for the other parts of the table ---
  // The table view's area, or the frame's own without a view.
  EngineRect GetMainGameRect() const override;
  EngineRect GetSubSystemRect() const;
  // "Character%dType%d", registered from the character's folder when the
  // engine does not know it; character 0 stands in for a missing file.
  std::string GetAvatarPicture(int32_t characterId, int32_t sizeKind) override;

  // --- Table and match entry ---
  // The match values the waiting board and the match list show, filled by
  // the application's handlers: seconds to the start (negative: since the
  // start), players signed up, the fee kind (1 silver, 2 通宝) and amount,
  // the round number, the own rank and state of the last result (-1, -2
  // and -4 are special states) and the players still in the match.
  struct MatchValues {
    int32_t countdown = 0;
    int32_t signUpCount = 0;
    int32_t feeKind = 0;
    int32_t feeAmount = 0;
    int32_t round = 0;
    int32_t ownRank = 0;
    int32_t ownState = 0;
    int32_t remaining = 0;
  };
  MatchValues& Match() { return match_; }
  virtual void OnEntryResult210200();
  virtual void OnEntryResult210210();
  virtual void OnEntryResult210220();
  virtual void ShowMatchWaiting();
  // The welcome line of the match in the system chat.
  virtual void ShowMatchWelcome();
  virtual void ShowSignUpBoard();
  virtual void ShowWashoutBoard() { ShowStateBoard("bit_Washout", false); }
  virtual void ShowMatchEndBoard() { ShowStateBoard("bit_MatchEnd", false); }
  virtual void ShowMatchLateBoard() { ShowStateBoard("bit_MatchLate", false); }
  virtual void ShowSystemCancelBoard() { ShowStateBoard("bit_SystemCancel", true); }
  virtual void ShowSelfCancelBoard();
  virtual void ShowWaitSignUpCheckBoard() { ShowStateBoard("bit_WaitSignUpCheck", false); }
  virtual void ShowSystemRejectedBoard() { ShowStateBoard("bit_SystemRejected", false); }
  virtual void ShowMatchStartedBoard() { ShowStateBoard("bit_MatchStarted", false); }
  virtual void OnSignUpConfirmed();
  virtual void OnWithdrawn();
  virtual void RequestSignUp();
  virtual void RequestGiveUp();
  virtual void ShowRoundNotice();
  virtual void OnMatchBegin(const void* data, size_t length);
  // 211220: word 4 a flag, word 5 tables still playing, word 6 places that
  // advance, a text from byte 28 (read within the payload).
  virtual void ShowTablesWaiting(const void* data, size_t length);
  // 211241: a 160-byte MatchPlayerDetail (a shorter one is logged and
  // dropped), shown pinned beside the user list.
  virtual void ShowMatchPlayerBoard(const void* data, size_t length);
  // 211190 and 211191 through the event queue, in the server's order.
  virtual void PostMatchFinished(const void* data, size_t length);
  virtual void PostMatchResult(const void* data, size_t length);
  virtual void ShowMatchFinished(const void* data, size_t length);
  // A 224-byte result; a shorter one is logged and dropped.
  virtual void ShowMatchResult(const void* data, size_t length);
  virtual void HideMatchResult();
  virtual void RequestBoardPlayerDetails();
  virtual void ResetTableView();
  void RequestNextRound();
  void StartMatchCountdown();
  void TickMatchCountdown();
  void StopMatchCountdown();
  void HideMatchBoard() override;
  void HideMatchWaitBoard() override;
  // kind 1 arranging tables, 3 calculating ranks, 4 waiting for the final.
  void SetWaitAnimation(int32_t kind);
  void ShowCentreAnimation(const char* picture);
  void HideCentreAnimation();
  // The match parts (waiting animation, queue, texts, buttons), made once.
  void CreateMatchParts();
  PictureObject* GetWaitAnimation() const { return waitAnimation_; }
  PictureObject* GetCentreAnimation() const { return centreAnimation_; }
  ImageButton* GetSignUpButton() const { return signUpButton_; }
  ImageButton* GetGiveUpButton() const { return giveUpButton_; }
  ImageText* GetCountdownText() const { return countdownText_; }
  ImageText* GetFeeText() const { return feeText_; }
  ImageText* GetRoundLabel() const { return roundLabel_; }
  ImageText* GetTablesLabel() const { return tablesLabel_; }
  CanvasObject* GetResultBoard() const { return resultBoard_; }
  // The texts last set on the match parts (their image texts draw glyphs).
  const std::string& CountdownString() const { return countdownString_; }
  const std::string& FeeString() const { return feeString_; }
  const std::string& TablesString() const { return tablesString_; }
  const std::string& RoundString() const { return roundString_; }
  const std::string& ResultMarkup() const { return resultMarkup_; }
  const std::string& ResultRankString() const { return resultRankString_; }
  // The award or the exchange button of the result board, whichever the
  // last result shows.
  ImageButton* GetResultActionButton() const;
  // --- Player detail board ---
  virtual void RefreshPlayerBoard();
  // The ordinary filling from a PlayerRecord (the hall's kind 7).
  virtual void FillPlayerBoard(const void* record);
  virtual void FillMatchPlayerBoard(const void* detail);
  // Near the point (client coordinates), opening toward the table's middle.
  virtual void ShowPlayerBoardAt(int32_t userId, int32_t x, int32_t y);
  virtual void ShowPlayerBoardBesideList(int32_t userId, int32_t pinned);
  virtual void ShowMatchPlayerBoardFor(int32_t userId, int32_t x, int32_t y);
  virtual void FadeOutPlayerBoard(int32_t userId);
  // Shows a player's details: from the roster without the hall, else the
  // hall is asked and its kind-7 answer fills the board.
  void ShowPlayerInfo(int32_t userId, int hideFirst);
  bool IsPlayerBoardShowing(int32_t userId) const;
  CanvasObject* GetPlayerBoard() const { return playerBoard_; }
  int32_t GetBoardUserId() const { return boardUser_; }
  int32_t GetBoardCharacterId() const { return boardCharacter_; }
  bool IsBoardPinned() const { return boardPinned_; }
  // The texts of the last filling, line by line.
  const std::vector<std::string>& BoardLines() const { return boardLines_; }
  // The match's event queue; null outside a match.
  EventQueue* GetEventQueue() const override { return eventQueue_; }

 protected:
  // The waiting board's round label shows the round, at once.
  void ShowRoundLabel(int32_t round);
  static void Ignore(const void*, size_t) {}
  // The background layer's pieces: the pattern over the whole view, the
  // four corners of the table area, then the frame parts and the splitter.
  void TilePattern();
  void DrawTableCorners(const EngineRect& area);
  void DrawFrameParts();
  // Hands {0, code, param, 0} straight to the object's handler.
  static void Deliver(SceneObject* target, uint32_t code, intptr_t param);
  int32_t NextPopupCount();
  // A canvas of the frame's parts: keyed with 0xFF00FF, or filled with the
  // fallback green when its picture is missing.
  CanvasObject* MakePartCanvas(int32_t width, int32_t height, bool hasPicture);
  ImageButton* MakeButton(const char* picture, uint32_t code);
  void PlaceButtonLeftOf(ImageButton* button, double* right, double y);
  ImageInfo Picture(const char* name, int32_t frame = 0);

  // Word 9 of the last match result: its award id.
  int32_t LastAwardId() const;

  EventQueue* eventQueue_ = nullptr;
  // The first 172 bytes of the last match result.
  uint8_t lastMatchResult_[172] = {};

 private:
  // The board's figure of the character (135 x 270 from the picture's
  // origin) at (10, 10).
  void DrawBoardAvatar(int32_t characterId);
  void MakePlayerBoard(bool hoverRoutes);
  void BoardText(int32_t x, int32_t y, const std::string& text);
  void ShowStateBoard(const char* picture, bool stopCountdown);
  void ShowSignUpBoardWith(const char* picture, int32_t feeGap);
  ImageText* MakeImageText(const char* words, const char* wordPicture);
  void SetMatchText(ImageText* text, std::string* keep, const std::string& value);
  void Loop(PictureObject* picture);
  // The waiting animation shows that picture (resized to it), looping;
  // centred on the table view when asked.
  void ShowWaitPicture(const char* picture, bool centre);
  void ResizeCanvas(CanvasObject* canvas, int32_t width, int32_t height);
  void PostCloseToWindow();

  GameFrameHost* host_ = nullptr;
  std::unique_ptr<FrameDesktop> desktop_;
  CardTableView* mainGame_ = nullptr;
  SubSystem* subSystem_ = nullptr;
  bool fit_ = true;
  int32_t restoredX_ = 100;
  int32_t restoredY_ = 100;
  int32_t anchorX_ = -1;
  int32_t anchorY_ = -1;
  int32_t panelWidth_ = 250;
  int32_t currentPanelWidth_ = 250;
  CanvasObject* topBar_ = nullptr;
  CanvasObject* leftBorder_ = nullptr;
  CanvasObject* rightBorder_ = nullptr;
  CanvasObject* bottomStrip_ = nullptr;
  CanvasObject* title_ = nullptr;
  int32_t topHeight_ = 25;
  int32_t borderWidth_ = 3;
  int32_t bottomHeight_ = 3;
  ImageButton* closeButton_ = nullptr;
  ImageButton* fitButton_ = nullptr;
  ImageButton* minButton_ = nullptr;
  ImageButton* settingsButton_ = nullptr;
  ImageButton* helpButton_ = nullptr;
  ImageButton* shopButton_ = nullptr;
  SplitterBar* splitter_ = nullptr;
  PictureObject* autoPlay_ = nullptr;
  CanvasObject* quitBoard_ = nullptr;
  CanvasObject* systemBoard_ = nullptr;
  uint32_t forcedExitBoxId_ = 0;
  int maximised_ = 1;
  bool leaveGranted_ = false;
  // The quit board's OK was pressed: the next close in the quit stage
  // leaves.
  bool quitConfirmed_ = false;
  MatchValues match_;
  PictureObject* waitAnimation_ = nullptr;
  PictureObject* centreAnimation_ = nullptr;
  ImageButton* signUpButton_ = nullptr;
  ImageButton* giveUpButton_ = nullptr;
  ImageText* countdownText_ = nullptr;
  ImageText* feeText_ = nullptr;
  ImageText* roundLabel_ = nullptr;
  ImageText* tablesLabel_ = nullptr;
  uint64_t countdownAction_ = 0;
  // The match-begin sequence, the engine's pointer-sized group handle.
  ActionGroup* matchBeginGroup_ = nullptr;
  int32_t closeDelay_ = 15;
  CanvasObject* resultBoard_ = nullptr;
  ImageText* rankNumber_ = nullptr;
  RichTextBox* resultText_ = nullptr;
  ImageButton* resultClose_ = nullptr;
  ImageButton* resultAward_ = nullptr;
  ImageButton* resultExchange_ = nullptr;
  CanvasObject* dimOverlay_ = nullptr;
  std::string countdownString_;
  std::string feeString_;
  std::string tablesString_;
  std::string roundString_;
  std::string resultMarkup_;
  std::string resultRankString_;
  CanvasObject* playerBoard_ = nullptr;
  int32_t boardUser_ = -1;
  int32_t boardCharacter_ = -1;
  bool boardPinned_ = false;
  std::vector<std::string> boardLines_;
};

// The side panel's area through the current root frame (the table view's
// area and a character's picture are the view host's); without one, an
// empty rectangle.
EngineRect* GetSubSystemArea(EngineRect* out);
