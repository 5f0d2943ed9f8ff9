// The frame's event handler, its exit rules and web pages.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/PlayerRecord.h"
#include "engine/core/picture/CanvasObject.h"
#include "net/QefLog.h"
#include "engine/widgets/EventQueue.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/CForceExitRequestBox.h"
#include "table/frame/GameFrame.h"
#include "table/frame/SubSystem.h"
#include "table/view/CardTableView.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
// Sent by the quit board's Cancel button to the board's own id, so it does not pass through the
// frame's handler.
constexpr uint32_t kEngineHide = 19840376;
// A code of the table view's handler, not one of the frame's own events.
constexpr uint32_t kViewOpenSettings = 80000084;
constexpr uint32_t kButtonChildFlags = 0x1BC0EB;
// These three bits belong to two different words: this one is tested in RoomOptionsEx(), the two
// below it in RoomOptions().
constexpr uint32_t kRoomExNoForcedExit = 0x2;
constexpr uint32_t kRoomPenaltySilver = 0x4;
constexpr uint32_t kRoomKeepPlaying = 0x4000;
// How long a player who has asked to leave must wait, while the hand runs, before asking again.
constexpr uint32_t kForcedExitWaitMs = 30000;

int32_t RectWidth(const EngineRect& r) { return r.right - r.left; }
int32_t RectHeight(const EngineRect& r) { return r.bottom - r.top; }
}  // namespace

// Returns 1 for each code the frame takes itself; other codes go to AreaObject. Depending on the
// code, param and data carry plain numbers or pointers, so every case casts them its own way. The
// forced-exit reason and the two match records are heap blocks that end here: the case frees them
// and clears param.
int32_t GameFrame::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case kFrameForcedExitOk: {
      // The reason is a malloc'd string handed over with the event; null is sent on as an empty
      // reason.
      char* reason = reinterpret_cast<char*>(record->param);
      if (host_ != nullptr) host_->SendForcedExitRequest(reason != nullptr ? reason : "", desktop_->GetTickCount());
      std::free(reason);
      // Cleared so that the record does not keep a pointer to freed memory.
      record->param = 0;
      forcedExitBoxId_ = 0;
      return 1;
    }
    case kFrameForcedExitCancel:
      // The box closes itself, so only the remembered id is dropped; the next request then builds
      // a new box.
      forcedExitBoxId_ = 0;
      return 1;
    case kFrameExitAnswer: {
      // The agree or refuse record: param the asker, data 1 or 0.
      if (host_ != nullptr) host_->AnswerExitRequest(static_cast<int32_t>(record->param), static_cast<int32_t>(record->data));
      return 1;
    }
    case kFrameMatchBegin:
      if (host_ != nullptr) host_->RequestMatchTables();
      return 1;
    case kFrameNextRound:
      RequestNextRound();
      return 1;
    case kFrameMatchFinished:
    case kFrameMatchResult: {
      // A copy from the event queue: the queue hands on the next one, the
      // copy is shown and freed.
      if (eventQueue_ != nullptr) eventQueue_->Done();
      void* copy = reinterpret_cast<void*>(record->param);
      // For these two events data is the byte length of the copy, which the show methods need to
      // check short payloads.
      const size_t size = static_cast<size_t>(record->data);
      if (record->code == kFrameMatchFinished) {
        ShowMatchFinished(copy, size);
      } else {
        ShowMatchResult(copy, size);
      }
      // Freed as soon as the show method returns, so ShowMatchFinished and ShowMatchResult must
      // copy whatever they want to keep.
      std::free(copy);
      record->param = 0;
      return 1;
    }
    case kFrameSignUp:
      RequestSignUp();
      return 1;
    case kFrameGiveUp:
      RequestGiveUp();
      return 1;
    case kFrameCountdownTick:
      TickMatchCountdown();
      return 1;
    case kFrameBuyClothes:
      // The character is -1 until a board has set it; OpenClothesShop ignores negative ids.
      OpenClothesShop(boardCharacter_);
      return 1;
    case kFrameBoardUser:
      return 1;
    case kFramePlayerBoardFor: {
      const int32_t* point = reinterpret_cast<const int32_t*>(record->data);
      ShowMatchPlayerBoardFor(static_cast<int32_t>(record->param), point ? point[0] : 0, point ? point[1] : 0);
      return 1;
    }
    case kFramePlayerBoardFade: {
      // Data word 5 names the object the pointer went to; the board itself
      // does not fade.
      const int32_t* words = reinterpret_cast<const int32_t*>(record->data);
      if (words != nullptr && playerBoard_ != nullptr && static_cast<uint32_t>(words[5]) == playerBoard_->GetId()) {
        return 1;
      }
      FadeOutPlayerBoard(static_cast<int32_t>(record->param));
      return 1;
    }
    case kFramePlayerBoardEnter:
      if (!boardPinned_ && playerBoard_ != nullptr) {
        // Running actions are stopped first, otherwise a fade-out already under way would compete
        // with the new fade.
        StopObjectActions(playerBoard_->GetId());
        StartFadeTo(playerBoard_, 0.2, 1.0, MinActionSteps(), nullptr);
      }
      return 1;
    case kFramePlayerBoardLeave: {
      if (boardPinned_ || playerBoard_ == nullptr) return 1;
      const int32_t* point = reinterpret_cast<const int32_t*>(record->data);
      // A leave event whose point still hits the board is ignored, so the board fades only when
      // the pointer is really outside it.
      if (point != nullptr && playerBoard_->HitTest(point[0], point[1])) return 1;
      FadeOutPlayerBoard(boardUser_);
      return 1;
    }
    case kFramePlayerBoardClose:
      // Unpinned as well as hidden, because the enter and leave cases do nothing for a pinned
      // board.
      boardPinned_ = false;
      if (playerBoard_ != nullptr) {
        playerBoard_->Deactivate();
        playerBoard_->Refresh();
      }
      return 1;
    case kFrameSettings:
      OpenSettings();
      return 1;
    case kFrameHelp:
      return 1;
    case kFrameShop:
      OpenShop();
      return 1;
    case kFrameCloseButton:
      PostCloseToWindow();
      return 1;
    case kFrameCloseWindow:
      // The quit board's OK: the close it posts leaves instead of showing
      // the board again.
      if (quitBoard_ != nullptr && quitBoard_->IsActive()) {
        quitConfirmed_ = true;
        quitBoard_->Deactivate();
        quitBoard_->Refresh();
      }
      PostCloseToWindow();
      return 1;
    case kFrameLeave:
      LeaveTable();
      return 1;
    case kFrameNothing1:
    case kFrameNothing2:
      return 1;
    case kFrameToggleFit:
      ToggleFit();
      return 1;
    case kFrameMinimize:
      Minimize();
      return 1;
    case kFrameDragMove:
      DragMove();
      return 1;
    case kFrameDragBegin: {
      const int32_t* point = reinterpret_cast<const int32_t*>(record->data);
      if (point != nullptr) BeginDrag(point[0], point[1]);
      return 1;
    }
    case kFrameDragEnd:
      EndDrag();
      return 1;
    case kFrameAwardPage:
      OpenAwardPage();
      return 1;
    case kFrameExchangePage:
      OpenExchangePage();
      return 1;
    default:
      return AreaObject::HandleEvent(record);
  }
}

void GameFrame::PostCloseToWindow() { desktop_->PostClose(); }

// In a match the stage decides: at 550 an unconfirmed close shows the quit board, while at 600 it
// goes straight to LeaveTable. Outside a match RequestExit decides. Both paths return false,
// because a granted leave posts a second close, and that one returns true through leaveGranted_.
bool GameFrame::OnWindowClose() {
  if (leaveGranted_ || host_ == nullptr) return true;
  if (host_->InMatch()) {
    const int32_t stage = host_->MatchStage();
    if (stage >= 500 && stage < 600 && !quitConfirmed_) {
      ShowQuitBoard();
    } else {
      // The confirmation is good for one close: if the server refuses the leave, the next close in
      // the quit stage shows the board again.
      quitConfirmed_ = false;
      LeaveTable();
    }
    return false;
  }
  RequestExit();
  return false;
}

void GameFrame::RequestExit() {
  if (host_ == nullptr) return;
  // Lookers-on, and players with no game running, skip all the rules below and go to LeaveTable.
  if (!host_->IsLookerOn() && host_->AskGameRunning()) {
    const uint32_t last = host_->ForcedExitTime();
    if (host_->HandRunning() && last != 0) {
      // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100
      // gives 512 ms.
      const uint32_t elapsed = desktop_->GetTickCount() - last;
      if (elapsed < kForcedExitWaitMs) {
        char line[160];
        // The seconds left are rounded up: 12400 ms elapsed gives 30 - 12 = 18, and 29999 ms still
        // gives 1. The colour value is printed in decimal, as 2906200.
        std::snprintf(line, sizeof(line), " <c=%d>已经请求退出，请耐心等候其他玩家回应(%d秒)。\r\n",
                      0x2C5858, static_cast<int>(30 - elapsed / 1000));
        host_->AddSystemLine(line);
        return;
      }
    }
    // The ban on forced-exit requests is an extra option (word 73); the
    // notice that asks the user to play on is a room option (word 4).
    if ((host_->RoomOptionsEx() & kRoomExNoForcedExit) == 0 && host_->ForcedExitCount() < 2) {
      ShowForcedExitBox();
      return;
    }
    if ((host_->RoomOptions() & kRoomKeepPlaying) == 0) {
      // OK sends kFrameLeave back to this frame, which calls LeaveTable directly; going through
      // RequestExit again would only repeat the notice.
      int32_t command[4] = {static_cast<int32_t>(GetId()), static_cast<int32_t>(kFrameLeave), 0, 0};
      ShowNotice("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", command, 0, 5, 0x35,
                 "kjf疑问");
    } else {
      ShowNotice("生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)",
                 nullptr, 0, 5, 0x31, "kjf打牌");
    }
    return;
  }
  LeaveTable();
}

void GameFrame::LeaveTable() {
  if (host_ == nullptr) return;
  // Granted once: the report, the stop and the close are not repeated.
  if (leaveGranted_) return;
  std::string refusal;
  // On refusal the server's text is shown and nothing has changed, so the user can try again.
  if (!host_->AskLeave(&refusal)) {
    ShowNotice(refusal.c_str(), nullptr, 0, 5, 0, nullptr);
    return;
  }
  // Must be set before the close is posted, since OnWindowClose reads it to let the window be
  // destroyed.
  leaveGranted_ = true;
  host_->ReportLeaveToHall();
  host_->StopCommunication();
  desktop_->PostClose();
}

void GameFrame::ShowForcedExitBox() {
  // A box that is still active is left alone, so a reason being typed is not lost; otherwise the
  // old id is forgotten and a new box is made.
  if (CForceExitRequestBox* open = GetForcedExitBox()) {
    if (open->IsActive()) return;
  }
  forcedExitBoxId_ = 0;
  const bool silver = host_ != nullptr && (host_->RoomOptions() & kRoomPenaltySilver) != 0;
  char text[256];
  std::snprintf(text, sizeof(text),
                "游戏还没结束，强退操作将扣除大量%s。输入理由请求其他玩家同意。（最多30个汉字，最多请求2次）",
                silver ? "银两" : "积分");
  auto* box = new CForceExitRequestBox();
  Attach(box);
  EventRecord ok = MakeEventRecord(GetId(), kFrameForcedExitOk);
  EventRecord cancel = MakeEventRecord(GetId(), kFrameForcedExitCancel);
  box->Show(text, &ok, &cancel, 3);
  box->SetDraggable(true);
  box->SetZ(90000);
  box->SetReasonMaxLength(60);
  box->SetTitle("请求强退");
  PlaySound("SndHi", 1, nullptr);
  box->Activate();
  const EngineRect area = GetMainGameRect();
  // The middle of the table view: an area from 100 to 900 across gives x = 500.
  box->MoveTo(area.left + RectWidth(area) / 2, area.top + RectHeight(area) / 2);
  box->Refresh();
  forcedExitBoxId_ = box->GetId();
}

CForceExitRequestBox* GameFrame::GetForcedExitBox() const {
  // Looked up afresh on each call; a box that is gone, or an id that now names another kind of
  // object, gives null.
  return forcedExitBoxId_ != 0 ? dynamic_cast<CForceExitRequestBox*>(FindById(forcedExitBoxId_)) : nullptr;
}

void GameFrame::ShowQuitBoard() {
  // The board is built on the first call and reused afterwards; only the placing and showing at
  // the end run each time.
  if (quitBoard_ == nullptr) {
    ImageInfo board = Picture("bit_systemboard");
    // A missing picture gives a 1 x 1 canvas, so the board and its buttons still exist.
    quitBoard_ = dynamic_cast<CanvasObject*>(CreateCanvas(board.width > 0 ? board.width : 1,
                                                          board.height > 0 ? board.height : 1, 0xFF00FF));
    if (quitBoard_ == nullptr) return;
    if (board.record) quitBoard_->DrawImage(&board, 0, 0, board.width, board.height, 0.0, 1.0);
    ImageInfo sure = Picture("bit_SureQuit");
    if (sure.record) quitBoard_->DrawImage(&sure, 23, 67, sure.width, sure.height, 0.0, 1.0);
    quitBoard_->SetTopLayer();
    quitBoard_->SetDraggable(true);
    const double left = quitBoard_->GetLeft(), top = quitBoard_->GetTop();
    ImageButton* ok = MakeButton("btn_gameset_ok", kFrameCloseWindow);
    auto* cancel = new ImageButton();
    Attach(cancel);
    ImageInfo cancelImage = Picture("btn_gameset_cancel");
    // Cancel hides the board without telling the frame, so quitConfirmed_ stays unset and the
    // window stays open.
    EventRecord hide = MakeEventRecord(quitBoard_->GetId(), kEngineHide);
    cancel->Create(&cancelImage, &hide, 0, 4);
    // Button positions are offsets from the board's current corner, which is why left and top are
    // read before the board is moved to the middle.
    ok->MoveTo(left + 145, top + 163);
    cancel->MoveTo(left + 200, top + 163);
    for (ImageButton* b : {ok, cancel}) {
      b->SetZ(quitBoard_->GetZ() + 0.1);
      quitBoard_->AddChild(b, kButtonChildFlags);
    }
  }
  // Measured at each showing, because the table view's area may have changed since the last one.
  const EngineRect area = GetMainGameRect();
  quitBoard_->MoveTo(area.left + RectWidth(area) / 2, area.top + RectHeight(area) / 2);
  quitBoard_->Activate();
  quitBoard_->Refresh();
}

void GameFrame::OpenAddress(const std::string& address) {
  if (host_ == nullptr || address.empty()) return;
  // The hall's open-page record holds 255 bytes and a terminator; a longer
  // address would open somewhere else, so it is not sent at all.
  if (address.size() > kOpenPageBytes) {
    QefLogWrite("page address of %u bytes is longer than %u, not opened", static_cast<unsigned>(address.size()),
                static_cast<unsigned>(kOpenPageBytes));
    return;
  }
  host_->OpenPage(address);
}

void GameFrame::OpenSettings() {
  if (mainGame_ == nullptr) return;
  // Passed straight to the view's handler, so it is handled before this method returns.
  EventRecord record = MakeEventRecord(0, kViewOpenSettings);
  mainGame_->HandleEvent(&record);
}

void GameFrame::OpenShop() {
  if (host_ == nullptr) return;
  const std::string host = host_->ShopHost();
  if (host.empty()) return;
  // The setting is the shop's host name; it is handed on as it is.
  OpenAddress(host);
}

void GameFrame::OpenClothesShop(int32_t characterId) {
  if (host_ == nullptr || characterId < 0) return;
  char address[512];
  std::snprintf(address, sizeof(address), "http://%s/?clothesid=%d", host_->ShopHost().c_str(),
                static_cast<int>(characterId));
  // snprintf writes at most 511 characters here, so a length of 511 means the buffer is full and
  // the address may be cut short; it is refused.
  if (std::strlen(address) >= sizeof(address) - 1) {
    QefLogWrite("clothes shop address too long, not opened");
    return;
  }
  // The browser path does not go through OpenAddress, so its 255-byte limit applies only when
  // online.
  if (host_->OfflineMode()) {
    host_->OpenPageInBrowser(address);
  } else {
    OpenAddress(address);
  }
}

void GameFrame::OpenAwardPage() {
  if (host_ == nullptr) return;
  char tail[64];
  // The fixed part takes 16 characters and an int at most 11, so 64 bytes are enough. The tail
  // starts with "&", so MatchUrl() must already contain a query.
  std::snprintf(tail, sizeof(tail), "&act=lj&awardid=%d", static_cast<int>(LastAwardId()));
  OpenAddress(host_->MatchUrl() + tail);
}

void GameFrame::OpenExchangePage() {
  if (host_ == nullptr) return;
  OpenAddress(host_->MatchUrl() + "&act=dj");
}

#pragma pop_macro("DrawText")
