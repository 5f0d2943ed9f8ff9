// The frame's notice boxes, corner pop-ups, system board, auto-play
// animation and the roster news it hands to the table view and the panel.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/PlayerRecord.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "net/QefLog.h"
#include "table/dialogs/CExitRequestBox.h"
#include "table/dialogs/CSysInfoBox.h"
#include "table/frame/GameFrame.h"
#include "table/frame/SubSystem.h"
#include "table/view/CardTableView.h"

namespace {
// Property key under which the frame keeps its running pop-up number; only NextPopupCount reads
// and writes it here.
constexpr int32_t kPopupCounter = 50012;
constexpr uint32_t kEngineHide = 19840376;
constexpr uint32_t kButtonChildFlags = 0x1BC0EB;
// Delivered to the subsystem after the news of an entry, a departure, a new seating or a table
// change, so that it rebuilds from data already updated.
constexpr uint32_t kRosterRebuild = 80000019;
// The exit request's reason starts at byte 20.
constexpr size_t kExitReasonOffset = 20;
// Exclusive end: the field holds at most 84 - 20 = 64 bytes and may come without a terminator.
constexpr size_t kExitReasonEnd = 84;

int32_t RectWidth(const EngineRect& r) { return r.right - r.left; }
int32_t RectHeight(const EngineRect& r) { return r.bottom - r.top; }

bool IsWebAddress(const char* link) {
  return link != nullptr &&
         (std::strncmp(link, "http://", 7) == 0 || std::strncmp(link, "https://", 8) == 0);
}
}  // namespace

// Notice boxes and corner pop-ups draw on this one counter, so each new one gets a larger number
// than those before it and can derive its Z from it.
int32_t GameFrame::NextPopupCount() {
  const int32_t n = GetIntProperty(kPopupCounter) + 1;
  SetIntProperty(kPopupCounter, n);
  return n;
}

// Hands the event over directly, without a queue. The record lives on this stack frame, so the
// target may use the pointer only during the call. A null target is skipped, which lets callers
// pass the table view or the subsystem unchecked.
void GameFrame::Deliver(SceneObject* target, uint32_t code, intptr_t param) {
  if (target == nullptr) return;
  EventRecord record = MakeEventRecord(0, code, param);
  target->HandleEvent(&record);
}

int32_t GameFrame::LastAwardId() const {
  int32_t award = 0;
  // Copying bytes into a local works whatever the alignment of the stored result.
  std::memcpy(&award, lastMatchResult_ + 9 * 4, sizeof(award));
  return award;
}

// --- Notice boxes ---

namespace {
// Last step for every notice box, run once Create has finished. The number n comes from
// NextPopupCount and sets the depth: the third pop-up gets Z 90006, the fourth 90008, so a newer
// notice lies above an older one.
void PlaceNoticeBox(GameFrame* frame, CSysInfoBox* box, int32_t n) {
  box->Activate();
  box->SetDraggable(true);
  box->MoveTo(frame->GetViewWidth() / 2, frame->GetViewHeight() / 2);
  box->SetZ(2.0 * n + 90000);
  box->Refresh();
  frame->PlaySound("Snd_msg", 1, nullptr);
}
}  // namespace

// Shows a notice whose answers the caller chooses. A null command leaves OK without an event, and
// a cancelCode of 0 does the same for Cancel. A non-null command must point to at least four
// words.
void GameFrame::ShowNotice(const char* text, const int32_t* command, int cancelCode, int seconds,
                           int style, const char* picture) {
  const int32_t n = NextPopupCount();
  auto* box = new CSysInfoBox();
  Attach(box);
  EventRecord ok;
  // The first word stands where the frame's own id stands in the cancel event, so OK can address
  // another object; the other three are the code and its two parameters.
  if (command != nullptr) ok = MakeEventRecord(static_cast<uint32_t>(command[0]), static_cast<uint32_t>(command[1]), command[2], command[3]);
  EventRecord cancel = MakeEventRecord(GetId(), static_cast<uint32_t>(cancelCode));
  // Both events are locals, so the pointers passed here are good only until this method returns.
  box->Create(text, command != nullptr ? &ok : nullptr, cancelCode != 0 ? &cancel : nullptr, seconds,
              static_cast<uint32_t>(style), picture, nullptr, nullptr);
  PlaceNoticeBox(this, box, n);
}

// Variant with fixed answers: OK sends kFrameLeave to this frame and Cancel sends
// kFrameCloseWindow, so both buttons always carry an event.
void GameFrame::ShowNoticeEx(const char* text, int seconds, int style, const char* picture) {
  const int32_t n = NextPopupCount();
  auto* box = new CSysInfoBox();
  Attach(box);
  EventRecord ok = MakeEventRecord(GetId(), kFrameLeave);
  EventRecord cancel = MakeEventRecord(GetId(), kFrameCloseWindow);
  box->Create(text, &ok, &cancel, seconds, static_cast<uint32_t>(style), picture, nullptr, nullptr);
  PlaceNoticeBox(this, box, n);
}

// Gives the same two answers as ShowNoticeEx, but can also replace the button pictures and carry a
// link. The notice still appears when its link is refused.
void GameFrame::ShowNoticeBox(const char* text, const char* link, int linkWord, int seconds,
                               int style, const char* picture, const char* word1,
                               const char* word2) {
  const int32_t n = NextPopupCount();
  auto* box = new CSysInfoBox();
  Attach(box);
  EventRecord ok = MakeEventRecord(GetId(), kFrameLeave);
  EventRecord cancel = MakeEventRecord(GetId(), kFrameCloseWindow);
  // The two words name the OK and Cancel pictures (empty: the box's own).
  box->Create(text, &ok, &cancel, seconds, static_cast<uint32_t>(style), picture,
              word1 != nullptr && word1[0] != '\0' ? word1 : nullptr,
              word2 != nullptr && word2[0] != '\0' ? word2 : nullptr);
  // A link goes to the browser; only web addresses are attached.
  if (IsWebAddress(link)) {
    // Done between Create and PlaceNoticeBox, so the link is in place before the box is activated.
    box->SetLink(link, linkWord);
  } else if (link != nullptr && link[0] != '\0') {
    // The log names the reason only, not the link's text; a null or empty link counts as no link
    // and is not logged.
    QefLogWrite("notice link that is not an http or https address dropped");
  }
  PlaceNoticeBox(this, box, n);
}

// --- Pop-ups ---

void GameFrame::ShowCornerPopup(SceneObject* object) {
  if (object == nullptr) return;
  const int32_t n = NextPopupCount();
  // Steps of ten where notice boxes use two: pop-up 3 gets 90030, while a notice numbered 4 gets
  // 90008.
  object->SetZ(10.0 * n + 90000);
  const double w = GetViewWidth(), h = GetViewHeight();
  const double ow = object->GetWidth(), oh = object->GetHeight();
  // Starts just below the view's bottom edge. In an 800 x 600 view, a 200 x 100 object starts
  // centred at (696, 650) and slides up to (696, 546), which leaves 4 units free on the right and
  // below.
  object->MoveTo(w - ow / 2 - 4, h + oh / 2);
  object->Activate();
  object->Refresh();
  StartMoveTo(object, static_cast<int32_t>(w - ow / 2 - 4), static_cast<int32_t>(h - oh / 2 - 4), 15, 0, 15,
              nullptr);
  Desktop().FlashWindow();
}

// Asks the player to agree to or refuse another's exit. The payload starts with the user id, and a
// shorter one is logged and dropped; an id without a player record ends the call silently.
void GameFrame::ShowExitRequest(const void* data, size_t length) {
  if (data == nullptr || length < sizeof(int32_t)) {
    QefLogWrite("exit request of %u bytes dropped", static_cast<unsigned>(length));
    return;
  }
  int32_t userId = 0;
  std::memcpy(&userId, data, sizeof(userId));
  const PlayerRecord* player = GetHost() != nullptr ? GetHost()->FindPlayerRecord(userId) : nullptr;
  if (player == nullptr) return;
  // The reason, read within the payload and always terminated.
  // The reason, bytes 20..83, read within the payload and always
  // terminated.
  std::string reason;
  if (length > kExitReasonOffset) {
    const char* from = static_cast<const char*>(data) + kExitReasonOffset;
    // A 50-byte payload leaves 30 bytes to read and a 200-byte one is capped at 64; strnlen then
    // stops at an earlier terminator.
    const size_t field = std::min(length, kExitReasonEnd) - kExitReasonOffset;
    reason.assign(from, strnlen(from, field));
  }
  // Bounded by the array's size, since the nickname may fill it without a terminator.
  std::string nickname(player->nickname, strnlen(player->nickname, sizeof(player->nickname)));
  std::string avatar = GetAvatarPicture(player->word19, 1);
  auto* box = new CExitRequestBox();
  Attach(box);
  // Both answers share one code and the user id; the last parameter tells them apart, 1 for agree
  // and 0 for refuse.
  EventRecord agree = MakeEventRecord(GetId(), kFrameExitAnswer, userId, 1);
  EventRecord refuse = MakeEventRecord(GetId(), kFrameExitAnswer, userId, 0);
  box->Show(nickname.c_str(), reason.c_str(), avatar.c_str(), &agree, &refuse, 30);
  box->SetDraggable(true);
  box->SetZ(90000.0);
  box->Refresh();
  PlaySound("SndHi", 1, nullptr);
  // Sets the final Z and position, replacing the Z given above.
  ShowCornerPopup(box);
}

// The board is built on the first call and reused, with text, font and colour redrawn each time.
// Without the background picture the call ends early and leaves an existing board as it was.
void GameFrame::ShowSystemBoard(const char* text, uint32_t colour, int size) {
  ImageInfo background = Picture("bit_systemboard");
  if (background.record == nullptr) return;
  if (systemBoard_ == nullptr) {
    systemBoard_ = dynamic_cast<CanvasObject*>(CreateCanvas(background.width, background.height, 0xFF00FF));
    if (systemBoard_ == nullptr) return;
    // The board and its button draw on the top layer.
    systemBoard_->SetTopLayer();
    systemBoard_->SetDraggable(true);
    systemBoard_->SetMargins(20, 20);
    systemBoard_->SetZ(70000);
    auto* ok = new ImageButton();
    Attach(ok);
    ImageInfo image = Picture("btn_gameset_ok");
    // Addressed to the board itself, so OK hides it without passing through the frame, and the
    // canvas remains for the next call.
    EventRecord hide = MakeEventRecord(systemBoard_->GetId(), kEngineHide);
    ok->Create(&image, &hide, 0, 4);
    // Placed relative to the board's present corner before it becomes a child; later calls move
    // only the board.
    ok->MoveTo(systemBoard_->GetLeft() + 135, systemBoard_->GetTop() + 163);
    ok->SetZ(systemBoard_->GetZ() + 0.1);
    ok->Refresh();
    systemBoard_->AddChild(ok, kButtonChildFlags);
  }
  systemBoard_->SetFont(size, 400, "宋体");
  systemBoard_->SetColor(colour, 1.0);
  // Integer division: size 14 gives a spacing of 3.
  systemBoard_->SetSpacing(0, size / 4);
  // Wipes the previous text, so the background has to be painted again before the new text.
  systemBoard_->Clear();
  systemBoard_->DrawImage(&background, 0, 0, 0, 0, 0.0, 1.0);
  systemBoard_->DrawWrappedText(text != nullptr ? text : "", 50);
  const EngineRect area = GetMainGameRect();
  systemBoard_->MoveTo(area.left + RectWidth(area) / 2, area.top + RectHeight(area) / 3);
  systemBoard_->Activate();
  systemBoard_->Refresh();
  PlaySound("snd_dang", 1, nullptr);
}

// The picture is made on the first call, even one that switches it off, and afterwards only shown
// or hidden. If creation fails, the next call tries again.
void GameFrame::ShowAutoPlayAnimation(int on) {
  if (autoPlay_ == nullptr) {
    const EngineRect area = GetMainGameRect();
    ImageInfo image = Picture("animation_autoplaying");
    autoPlay_ = dynamic_cast<PictureObject*>(CreatePicture(&image));
    if (autoPlay_ == nullptr) return;
    autoPlay_->SetZ(52000.0);
    autoPlay_->MoveTo(area.left + RectWidth(area) / 2, area.top + RectHeight(area) / 2);
    autoPlay_->Refresh();
  }
  if (on) {
    StartFrameAnimation(autoPlay_, 0, 0xFFFFFFFFu, 0, MinActionSteps(), nullptr);
    autoPlay_->Activate();
  } else {
    // Ends the frame animation first, so it does not go on running for a hidden picture.
    StopObjectActions(autoPlay_->GetId());
    autoPlay_->Deactivate();
  }
  autoPlay_->Refresh();
}

// --- Roster news ---

void GameFrame::NotifyPlayerEntered(const void* record) {
  // The record travels as a bare pointer inside the event, so it must stay valid until both
  // deliveries have returned.
  Deliver(GetMainGame(), 80000014, reinterpret_cast<intptr_t>(record));
  Deliver(GetSubSystem(), 80000014, reinterpret_cast<intptr_t>(record));
  Deliver(GetSubSystem(), kRosterRebuild, 0);
}

void GameFrame::NotifyPlayerLeft(const void* record) {
  Deliver(GetMainGame(), 80000016, reinterpret_cast<intptr_t>(record));
  Deliver(GetSubSystem(), 80000016, reinterpret_cast<intptr_t>(record));
  Deliver(GetSubSystem(), kRosterRebuild, 0);
}

void GameFrame::NotifyLookerOnJoined(const void* record) {
  Deliver(GetMainGame(), 80000015, reinterpret_cast<intptr_t>(record));
  Deliver(GetSubSystem(), 80000015, reinterpret_cast<intptr_t>(record));
  Deliver(GetSubSystem(), kRosterRebuild, 0);
}

// Order matters: both receivers see the record intact, then it is zeroed, and only then does the
// subsystem rebuild without it. The wipe casts away const, so the caller must pass a writable,
// full-sized PlayerRecord.
void GameFrame::NotifyLookerOnLeft(const void* record) {
  Deliver(GetMainGame(), 80000017, reinterpret_cast<intptr_t>(record));
  if (GetSubSystem() == nullptr) return;
  Deliver(GetSubSystem(), 80000017, reinterpret_cast<intptr_t>(record));
  // The looker-on's slot is empty from now on.
  if (record != nullptr) std::memset(const_cast<void*>(record), 0, sizeof(PlayerRecord));
  Deliver(GetSubSystem(), kRosterRebuild, 0);
}

// Carries no record, so receivers have to look up the new seating themselves.
void GameFrame::NotifyRandomSeat() {
  Deliver(GetMainGame(), 80000018, 0);
  Deliver(GetSubSystem(), 80000018, 0);
  Deliver(GetSubSystem(), kRosterRebuild, 0);
}

void GameFrame::NotifyTableChanged() {
  Deliver(GetMainGame(), 80000020, 0);
  Deliver(GetSubSystem(), 80000020, 0);
  Deliver(GetSubSystem(), kRosterRebuild, 0);
}

// Sends no rebuild, unlike the news of an entry or a departure.
void GameFrame::NotifySilverChanged(const void* record) {
  Deliver(GetMainGame(), 80000021, reinterpret_cast<intptr_t>(record));
  Deliver(GetSubSystem(), 80000021, reinterpret_cast<intptr_t>(record));
}

void GameFrame::NotifyReward(const void* record) {
  Deliver(GetSubSystem(), 80000104, reinterpret_cast<intptr_t>(record));
}

// Here the subsystem hears first, then the table view. The length is not passed on, so receivers
// must know the extent of the data themselves.
void GameFrame::NotifySeatNamesChanged(const void* data, size_t length) {
  (void)length;
  Deliver(GetSubSystem(), 80000062, reinterpret_cast<intptr_t>(data));
  Deliver(GetMainGame(), 80000062, reinterpret_cast<intptr_t>(data));
}
