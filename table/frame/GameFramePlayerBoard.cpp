// The player detail board: one canvas per frame with a player's avatar,
// nickname and figures, filled from a roster record or a match record,
// shown beside a point or beside the user list.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/PlayerRecord.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/imaging/GlyphLiteral.h"
#include "engine/widgets/ImageButton.h"
#include "net/QefLog.h"
#include "table/frame/FrameText.h"
#include "table/frame/GameFrame.h"
#include "client/MatchRecords.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr uint32_t kButtonChildFlags = 0x1BC0EB;
constexpr uint32_t kEngineHide = 19840376;
constexpr uint32_t kInputEnter = 19840325;
constexpr uint32_t kInputLeave = 19840326;
constexpr uint32_t kInputRightClick = 19840334;
// Tested against the host's RoomOptions; it decides which pair of lines heads the board.
constexpr uint32_t kRoomSilver = 0x4;
constexpr int32_t kRoomExHidesTables = 0x8;  // room option word 73
// Upper limits for the piece cut from an avatar picture.
constexpr int32_t kAvatarWidth = 135, kAvatarHeight = 270;

// part / (a + b + c) as a percentage; the sum is taken in 64 bits, so
// large counts neither overflow nor turn negative.
std::string Rate(int32_t part, int32_t a, int32_t b, int32_t c, const char* whenNone) {
  const int64_t sum = int64_t(a) + int64_t(b) + int64_t(c);
  // Avoids dividing by zero; the caller picks the text, "100%" for a win rate and "0.00%" for the
  // disconnection rate.
  if (sum == 0) return whenNone;
  // With 3 wins, 1 loss and no draws, the win rate is 3 / 4 and prints as "75.00%".
  return FrameFormat("%.2f%%", double(part) / double(sum) * 100.0);
}

// Reads at most size bytes, so a field filled to its end without a terminator is still handled.
std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
}  // namespace

// Needs an existing playerBoard_, which both fill methods check first. A missing picture leaves
// the background bare.
void GameFrame::DrawBoardAvatar(int32_t characterId) {
  ImageInfo avatar = Picture(GetAvatarPicture(characterId, 3).c_str());
  if (avatar.record == nullptr) return;
  // The figure is cut from the picture's origin at 135 x 270 and drawn at
  // its own size; a smaller picture gives only what it has.
  avatar.offsetX = avatar.offsetY = 0;
  // A 120 x 300 frame is cut to 120 x 270: each side is limited separately and nothing is scaled.
  avatar.width = std::min<int32_t>(kAvatarWidth, static_cast<int32_t>(avatar.record->frameWidth));
  avatar.height = std::min<int32_t>(kAvatarHeight, static_cast<int32_t>(avatar.record->frameHeight));
  playerBoard_->DrawImage(&avatar, 10, 10, avatar.width, avatar.height, 0.0, 1.0);
}

// Builds the canvas once and returns at once if it exists. The first fill method to run therefore
// fixes the hover routes and the place of the buy button for as long as this canvas lives.
void GameFrame::MakePlayerBoard(bool hoverRoutes) {
  if (playerBoard_ != nullptr) return;
  ImageInfo back = Picture("bit_playerdetail");
  // The lower limit of 1 still gives a valid canvas size when the background picture has no
  // extent.
  playerBoard_ = dynamic_cast<CanvasObject*>(CreateCanvas(std::max(1, back.width), std::max(1, back.height), 0xFF00FF));
  if (playerBoard_ == nullptr) return;
  // The board and its buttons (added below) draw on the top layer.
  playerBoard_->SetTopLayer();
  playerBoard_->SetZ(70000.0);
  playerBoard_->SetDraggable(true);
  if (hoverRoutes) {
    playerBoard_->SubscribeRoute(kInputEnter, GetId(), kFramePlayerBoardEnter, 0, 0);
    playerBoard_->SubscribeRoute(kInputLeave, GetId(), kFramePlayerBoardLeave, 0, 0);
  }
  // A right click sends the frame the same event as the close button made next.
  playerBoard_->SubscribeRoute(kInputRightClick, GetId(), kFramePlayerBoardClose, 0, 0);
  ImageButton* close = MakeButton("btn_redcrossEx", kFramePlayerBoardClose);
  close->SetZ(playerBoard_->GetZ() + 0.1);
  // MoveTo takes the centre: with a right edge at 400 and a button 20 wide, the centre falls at
  // 380, leaving 10 free on the right.
  close->MoveTo(playerBoard_->GetRight() - close->GetWidth() / 2 - 10, playerBoard_->GetTop() + 19);
  playerBoard_->AddChild(close, kButtonChildFlags);
  ImageButton* buy = MakeButton("btn_buycharacter", kFrameBuyClothes);
  buy->SetZ(playerBoard_->GetZ() + 0.1);
  // The avatar ends at most 10 + 270 = 280 below the top, so the button's centre sits ten units
  // lower.
  buy->MoveTo(hoverRoutes ? playerBoard_->GetLeft() + 75 : playerBoard_->GetX(), playerBoard_->GetTop() + 290);
  playerBoard_->AddChild(buy, kButtonChildFlags);
  // Starts hidden; the Show methods activate it once it has been filled.
  playerBoard_->Deactivate();
}

// Keeps a copy of each text in boardLines_ as it is drawn. The fill methods empty that list before
// redrawing, so it matches the current board.
void GameFrame::BoardText(int32_t x, int32_t y, const std::string& text) {
  boardLines_.push_back(text);
  playerBoard_->DrawText(x, y, text.c_str());
}

// Redraws the board from a match record but does not show it. It has no length to check, so data
// must hold a whole MatchPlayerDetail; ShowMatchPlayerBoard tests that beforehand.
void GameFrame::FillMatchPlayerBoard(const void* data) {
  if (data == nullptr) return;
  MatchPlayerDetail d;
  std::memcpy(&d, data, sizeof(d));
  // Remembers whose figures are on the board; fading, refreshing and IsPlayerBoardShowing all
  // compare or reuse this id.
  boardUser_ = d.userId;
  boardCharacter_ = d.characterId;
  MakePlayerBoard(true);
  if (playerBoard_ == nullptr) return;
  boardLines_.clear();
  ImageInfo back = Picture("bit_playerdetail");
  // The canvas keeps its old pixels between players, so it is cleared and the background painted
  // before avatar and text.
  playerBoard_->Clear();
  playerBoard_->DrawImage(&back, 0, 0, 0, 0, 0.0, 1.0);
  DrawBoardAvatar(d.characterId);
  playerBoard_->SetFont(14, 700, "宋体");
  playerBoard_->SetColor(0x38D8E6, 1.0);
  const std::string nickname = Text(d.nickname, sizeof(d.nickname));
  boardLines_.push_back(nickname);
  // GlyphLiteral has the name drawn character by character as typed, so a nickname containing text
  // like "<c=255>" is not taken as markup. boardLines_ keeps the plain name.
  playerBoard_->DrawTextCentered(190, 45, GlyphLiteral(nickname).c_str());
  playerBoard_->SetFont(12, 400, "宋体");
  playerBoard_->SetColor(0xCDECD1, 1.0);
  BoardText(155, 70, "段位");
  ImageInfo badge = Picture("bit_Duan", d.rankLevel);
  // A level without a badge picture leaves the spot empty.
  if (badge.record != nullptr) playerBoard_->DrawImage(&badge, 205, 65, badge.width, badge.height, 0.0, 1.0);
  BoardText(155, 100, "段位分");
  BoardText(205, 100, FrameFormat("%d/%d", static_cast<int>(d.rankPoints), static_cast<int>(d.nextLevelPoints)));
  BoardText(155, 130, "赢");
  BoardText(205, 130, FrameFormat("%d", static_cast<int>(d.wins)));
  BoardText(155, 150, "输");
  BoardText(205, 150, FrameFormat("%d", static_cast<int>(d.losses)));
  BoardText(155, 170, "和");
  BoardText(205, 170, FrameFormat("%d", static_cast<int>(d.draws)));
  BoardText(155, 190, "胜率");
  BoardText(205, 190, Rate(d.wins, d.wins, d.losses, d.draws, "100%"));
  BoardText(155, 220, "本场");
  // This text relies on markup, so it must not go through GlyphLiteral. Two wins, one loss and no
  // draws give "<c=255>2胜<c=65280>1负<c=1892862>0平".
  BoardText(205, 220, FrameFormat("<c=%d>%d胜<c=%d>%d负<c=%d>%d平", 255, static_cast<int>(d.matchWins), 65280,
                             static_cast<int>(d.matchLosses), 1892862, static_cast<int>(d.matchDraws)));
  playerBoard_->Refresh();
}

// Counterpart for a roster record, with the same division of work: it fills, and a Show method
// makes the result visible. The data must cover a full PlayerRecord.
void GameFrame::FillPlayerBoard(const void* data) {
  if (data == nullptr) return;
  PlayerRecord p;
  std::memcpy(&p, data, sizeof(p));
  boardUser_ = p.userId;
  boardCharacter_ = p.word19;
  MakePlayerBoard(false);
  if (playerBoard_ == nullptr) return;
  boardLines_.clear();
  ImageInfo back = Picture("bit_playerdetail");
  playerBoard_->Clear();
  playerBoard_->DrawImage(&back, 0, 0, 0, 0, 0.0, 1.0);
  playerBoard_->SetFont(14, 700, "宋体");
  playerBoard_->SetColor(0x38D8E6, 1.0);
  const std::string nickname = Text(p.nickname, sizeof(p.nickname));
  boardLines_.push_back(nickname);
  playerBoard_->DrawTextCentered(195, 46, GlyphLiteral(nickname).c_str());
  playerBoard_->SetFont(12, 400, "宋体");
  playerBoard_->SetColor(0x5BE8D6, 1.0);
  // Without a host the wealth title stays empty, and further down the room counts as one without
  // silver.
  const std::string wealth = host_ != nullptr ? host_->WealthTitle(p.silver) : std::string();
  // The level title comes with the record as well: drawn as it is, like
  // the nickname.
  const std::string level = GlyphLiteral(Text(p.levelTitle, sizeof(p.levelTitle)));
  const std::string silver = FrameFormat("   银 子 ： %d 两", static_cast<int>(p.silver));
  const std::string score = FrameFormat("   积 分 ： %d", static_cast<int>(p.score));
  const std::string title = FrameFormat("财富等级 ： %s", wealth.c_str());
  const std::string grade = FrameFormat("   级 别 ： %s", level.c_str());
  const bool silverRoom = host_ != nullptr && (host_->RoomOptions() & kRoomSilver) != 0;
  // A silver room lists silver, wealth title, score and level; other rooms list score, level,
  // silver and wealth title. The remaining seven lines are the same in both.
  const std::string lines[] = {
      silverRoom ? silver : score,
      silverRoom ? title : grade,
      silverRoom ? score : silver,
      silverRoom ? grade : title,
      FrameFormat("   经 验 ： %d", static_cast<int>(p.minutes)),
      FrameFormat("断 线 率 ： %s", Rate(p.word28, p.handsWon, p.handsLost, p.handsDrawn, "0.00%").c_str()),
      FrameFormat("   网 速 ： %d", static_cast<int>(p.word29)),
      FrameFormat("   赢 局 ： %d", static_cast<int>(p.handsWon)),
      FrameFormat("   输 局 ： %d", static_cast<int>(p.handsLost)),
      FrameFormat("   和 局 ： %d", static_cast<int>(p.handsDrawn)),
      FrameFormat("   胜 率 ： %s", Rate(p.handsWon, p.handsWon, p.handsLost, p.handsDrawn, "100%").c_str()),
  };
  int32_t y = 70;
  for (size_t i = 0; i < sizeof(lines) / sizeof(lines[0]); ++i, y += 18) {
    // The first two lines, the pair that matters most in this kind of room, keep the colour set
    // earlier; the rest are drawn in this one. Reordering the array changes which lines stand out.
    if (i == 2) playerBoard_->SetColor(0xCDECD1, 1.0);
    BoardText(145, y, lines[i]);
  }
  // The avatar spans x from 10 to at most 145, where the text column begins, so drawing it last
  // covers no line.
  DrawBoardAvatar(p.word19);
  playerBoard_->Refresh();
}

// Shows whatever was last filled in, since the user id is ignored. The point must be in the same
// coordinates as the main game area.
void GameFrame::ShowPlayerBoardAt(int32_t, int32_t x, int32_t y) {
  if (playerBoard_ == nullptr) return;
  const EngineRect area = GetMainGameRect();
  const int32_t l = area.left, t = area.top, w = area.right - area.left, h = area.bottom - area.top;
  const double bw = playerBoard_->GetWidth(), bh = playerBoard_->GetHeight();
  const double m = Picture("PlayerBoardSmall").height;
  // Opens towards the middle of the area. With an area from 0 to 800 and a board 300 wide, a point
  // at 600 puts the centre at 450, and one at 200 puts it at 350.
  int32_t px = static_cast<int32_t>(x > l + w / 2 ? x - bw / 2 : x + bw / 2);
  int32_t py = static_cast<int32_t>(y > t + h / 2 ? y - bh / 2 : y + bh / 2);
  // The lower limit is applied before the upper one, so if the area is too short for the board,
  // its top edge stays in view. The margin is the height of the PlayerBoardSmall picture.
  py = std::min(py, static_cast<int32_t>(area.bottom - bh / 2 - m));
  py = std::max(py, static_cast<int32_t>(t + bh / 2 + m));
  px = std::max(px, static_cast<int32_t>(l + bw / 2 + m));
  playerBoard_->SetZ(70000.0);
  playerBoard_->Activate();
  // Restores full opacity, which an earlier FadeOutPlayerBoard may have reduced.
  playerBoard_->SetAlpha(1.0);
  playerBoard_->MoveTo(px, py);
  playerBoard_->Refresh();
}

void GameFrame::ShowPlayerBoardBesideList(int32_t, int32_t pinned) {
  // Stored before the board is checked, so the flag changes even when there is nothing to show.
  boardPinned_ = pinned != 0;
  if (playerBoard_ == nullptr) return;
  const EngineRect area = GetMainGameRect();
  const double bw = playerBoard_->GetWidth(), bh = playerBoard_->GetHeight();
  playerBoard_->SetZ(70000.0);
  playerBoard_->Activate();
  playerBoard_->SetAlpha(1.0);
  // Fallback position, flush with the right edge and a third of the way down; a user list, if
  // found, replaces only y.
  double x = area.right - bw / 2;
  double y = area.top + (area.bottom - area.top) / 3;
  if (SceneObject* list = FindByName("UserListBar")) {
    // Lines the board's top up with the list's unless that would push it past the bottom. With a
    // list top of 100, a height of 400 and an area bottom of 450, the centre is min(300, 250) =
    // 250.
    y = std::min(static_cast<int32_t>(list->GetTop() + bh / 2), static_cast<int32_t>(area.bottom - bh / 2));
  }
  playerBoard_->MoveTo(x, y);
  playerBoard_->Refresh();
}

// Entry point for a received record: a short one is logged by size and dropped, and bytes beyond
// the structure are ignored. The board is then shown pinned.
void GameFrame::ShowMatchPlayerBoard(const void* data, size_t length) {
  if (data == nullptr || length < sizeof(MatchPlayerDetail)) {
    QefLogWrite("match player details of %u bytes dropped", static_cast<unsigned>(length));
    return;
  }
  MatchPlayerDetail d;
  std::memcpy(&d, data, sizeof(d));
  FillMatchPlayerBoard(&d);
  ShowPlayerBoardBesideList(d.userId, 1);
}

// Outside a match this turns into an ordinary ShowPlayerInfo request. In a match it redraws the
// board without activating it, so a hidden board stays hidden.
void GameFrame::ShowMatchPlayerBoardFor(int32_t userId, int32_t, int32_t) {
  if (host_ == nullptr) return;
  // A room that hides its tables tells a playing user nothing of the
  // others at his table.
  if ((host_->RoomOptionsEx() & kRoomExHidesTables) != 0 && !host_->IsLookerOn() && userId != host_->OwnUserId())
    return;
  if (!host_->InMatch()) {
    ShowPlayerInfo(userId, 1);
    return;
  }
  // In a match the board is only refilled from the seat's match record.
  MatchPlayerDetail detail;
  // Any field BuildMatchPlayerDetail leaves alone is drawn as zero or empty, not as stack garbage.
  std::memset(&detail, 0, sizeof(detail));
  if (!host_->BuildMatchPlayerDetail(userId, &detail)) {
    // -1 marks the board as nobody's, so RefreshPlayerBoard will not ask for the previous player
    // again.
    boardUser_ = boardCharacter_ = -1;
    if (playerBoard_ != nullptr) {
      playerBoard_->Deactivate();
      playerBoard_->Refresh();
    }
    return;
  }
  FillMatchPlayerBoard(&detail);
}

void GameFrame::FadeOutPlayerBoard(int32_t userId) {
  // A late request for an earlier player is ignored once the board belongs to someone else.
  if (playerBoard_ == nullptr || userId != boardUser_) return;
  // Ends actions still running on the board, so an older fade does not compete with the new one.
  StopObjectActions(playerBoard_->GetId());
  EventRecord hide = MakeEventRecord(playerBoard_->GetId(), kEngineHide);
  StartFadeTo(playerBoard_, -0.2, 0.0, MinActionSteps(), &hide);
}

// Offline, the board is filled from the host's own record and shown at the cursor at once.
// Otherwise the hall is only asked, and this method returns without filling anything.
void GameFrame::ShowPlayerInfo(int32_t userId, int hideFirst) {
  if (host_ == nullptr) return;
  if (host_->OfflineMode()) {
    const PlayerRecord* record = host_->FindPlayerRecord(userId);
    if (record == nullptr) return;
    FillPlayerBoard(record);
    int32_t cx = 0, cy = 0;
    desktop_->GetCursorPos(&cx, &cy);
    const EngineRect window = desktop_->GetWindowRect();
    // Turns screen coordinates into window ones: a cursor at 700 with the window's left edge at
    // 200 gives 500.
    ShowPlayerBoardAt(userId, cx - window.left, cy - window.top);
    return;
  }
  // Hides the previous player's figures while the answer is awaited; offline calls have already
  // returned by now.
  if (hideFirst && playerBoard_ != nullptr) {
    playerBoard_->Deactivate();
    playerBoard_->Refresh();
  }
  desktop_->AskHallForPlayerInfo(userId);
}

bool GameFrame::IsPlayerBoardShowing(int32_t userId) const {
  return playerBoard_ != nullptr && playerBoard_->IsActive() && boardUser_ == userId;
}

void GameFrame::RefreshPlayerBoard() {
  // Passes 0 so that the visible board stays up until new data arrives; the id test rules out the
  // -1 left by a failed match lookup.
  if (playerBoard_ != nullptr && playerBoard_->IsActive() && boardUser_ >= 0) ShowPlayerInfo(boardUser_, 0);
}

#pragma pop_macro("DrawText")
