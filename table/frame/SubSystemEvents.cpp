// The side panel's event table and the services behind it: chat lines,
// roster and silver lines, notices, the own chat, face codes, the
// screenshot and the complaint page.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/GameProtocol.h"
#include "client/PlayerRecord.h"
#include "engine/core/util/GameLog.h"
#include "table/frame/ChatBox.h"
#include "table/frame/ChatLines.h"
#include "table/frame/ChatRichView.h"
#include "table/frame/FacePicker.h"
#include "table/frame/FrameDesktop.h"
#include "table/frame/GameFrame.h"
#include "table/frame/GameFrameHost.h"
#include "table/frame/InputBar.h"
#include "table/frame/PanelFormat.h"
#include "table/frame/PanelHost.h"
#include "table/frame/PanelRecords.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"
#include "engine/widgets/ListMenu.h"

namespace {

// The chat colours the table view sets.
constexpr int32_t kOwnColour = 50013;
constexpr int32_t kNameColour = 50014;
constexpr int32_t kTextColour = 50015;

constexpr uint32_t kMemberBit = 0x1;
// Besides marking bold chat, this status bit is passed to the chat gate for the own player and
// suppresses the enter and leave lines of lookers-on.
constexpr uint32_t kBoldBit = 0x1000;

// The records the frame forwards: the 211600 silver notice (8 words) and
// the 211930 reward notice (29 words).
constexpr size_t kSilverNoticeBytes = sizeof(SeatSilverNotice);
constexpr size_t kRewardNoticeBytes = 116;

// The nickname array may be filled to its last byte without a terminator, so the length is bounded
// by the array. A null record gives an empty name.
std::string Nickname(const PlayerRecord* p) {
  return p != nullptr ? std::string(p->nickname, strnlen(p->nickname, sizeof(p->nickname))) : std::string();
}

// Roster lines use this form, built from both name fields, while chat lines and notices use the
// nickname alone.
std::string DisplayName(const PlayerRecord* p) {
  if (p == nullptr) return std::string();
  const std::string second(p->secondName, strnlen(p->secondName, sizeof(p->secondName)));
  return ChatDisplayName(Nickname(p).c_str(), second.c_str());
}

// A zero or negative value becomes length 0. Cast directly, -1 would turn into the largest size_t
// and defeat the length checks of the body readers.
size_t Length(intptr_t data) { return data > 0 ? static_cast<size_t>(data) : 0; }

}  // namespace

int32_t SubSystem::HandleEvent(EventRecord* record) {
  if (record == nullptr) return 1;
  // Match codes are taken first, so a code that HandleMatchEvent accepts never reaches the switch
  // below.
  if (HandleMatchEvent(*record)) return 1;
  const intptr_t p = record->param;
  // The event code alone decides what param points to: a player record, a text or a message body.
  // For bodies the record's data field carries the length in bytes, so a sender has to fill in
  // both.
  const void* data = reinterpret_cast<const void*>(p);
  const char* text = reinterpret_cast<const char*>(p);
  const size_t length = Length(record->data);
  InputBar* input = nullptr;
  switch (record->code) {
    case kPanelClearChat: ClearChat(); break;
    case kPanelFaces: ShowFacePicker(); break;
    case kPanelScreenshot: TakeScreenshot(); break;
    case kPanelComplaint: OpenComplaintPage(); break;
    case kPanelSafeBox: OpenSafeBoxQuickSet(); break;
    case kPanelNothing: break;
    case kPanelPlayerEntered: OnPlayerEntered(static_cast<const PlayerRecord*>(data)); break;
    case kPanelLookerOnEntered: OnLookerOnEntered(static_cast<const PlayerRecord*>(data)); break;
    case kPanelPlayerLeft: OnPlayerLeft(reinterpret_cast<PlayerRecord*>(p)); break;
    case kPanelLookerOnLeft:
      // The roster line is written before the user list bar gets the same record, so the text is
      // built from the player's data as it arrived.
      OnLookerOnLeft(static_cast<const PlayerRecord*>(data));
      ToBar("UserListBar", record);
      break;
    case kPanelRandomSeat: OnRandomSeated(); break;
    case kPanelRosterRebuild: ToBar("UserListBar", record); break;
    case kPanelTableChanged: OnTableChanged(); break;
    case kPanelSilverNotice: ShowSilverNotice(data); break;
    case kPanelMatchEvent30: OnMatchEvent30(); break;
    case kPanelSystemText:
      if (ChatBox* chat = FindChatBox()) {
        // This is where text passed to SystemLine arrives once the application sends it back, so
        // the line must be added directly; calling SystemLine here would send it round again.
        if (text != nullptr) chat->AddLine(text);
      }
      break;
    case kPanelPlayerChat: ShowPlayerChat(data, length); break;
    case kPanelChatRecord: ShowChatRecord(data, length); break;
    case kPanelAdvertAddress:
      // The bar copies the address; the heap block is the panel's.
      ToBar("AdvertBar", record);
      std::free(reinterpret_cast<void*>(p));
      // The pointer is cleared after the free so that whoever still holds the event record cannot
      // use or free the block a second time.
      record->param = 0;
      break;
    case kPanelMemberAmulet: ShowMemberAmulet(data, length); break;
    case kPanelSeatNames: OnSeatNamesChanged(); break;
    case kPanelLotteryInfo: ShowLotteryInfo(data, length); break;
    case kPanelLotteryProgress: ShowLotteryProgress(data, length); break;
    case kPanelLotteryResult: ShowLotteryResult(data, length); break;
    case kPanelLotteryBroadcast: ShowLotteryBroadcast(data, length); break;
    case kPanelServerText: ShowServerText(data, length); break;
    case kPanelTaskReward: ShowTaskRewardFailure(data, length); break;
    case kPanelLinkedLine:
      if (text != nullptr) AddLinkedChatLine(text);
      break;
    // With false the state of the input box decides between inserting and sending; the next case
    // forces insertion.
    case kFacePicked: InsertInputText(text, record->data, false); break;
    case kFacePickedToInput: InsertInputText(text, record->data, true); break;
    case kInputBarSend:
      if ((input = FindInputBar()) != nullptr) input->SendTyped();
      break;
    case kInputBarSubmit:
      // The text is a heap block that this case owns. SendOwnChat finishes with it before
      // returning, so it can be freed straight afterwards.
      SendOwnChat(text);
      std::free(reinterpret_cast<void*>(p));
      record->param = 0;
      break;
    case kInputBarQuickChat:
      if ((input = FindInputBar()) != nullptr) input->ToggleQuickChatMenu();
      break;
    case kInputBarPhrase:
      // Unlike the submitted text, a phrase is not freed here: the record only lends the pointer,
      // and freeing it would be wrong for text the panel does not own.
      SendOwnChat(text);
      // The phrase menu is the input bar's own; the record's pointer to it
      // is not needed.
      if ((input = FindInputBar()) != nullptr && input->GetQuickChatMenu() != nullptr) {
        input->GetQuickChatMenu()->Deactivate();
        input->GetQuickChatMenu()->Refresh();
      }
      break;
    case kPanelClearChatBox: ClearChat(); break;
    case kPanelReward: ShowRewardNotice(data); break;
    // Unknown codes are swallowed as well, since the method returns 1 in any case.
    default: break;
  }
  return 1;
}

// --- Buttons ---

void SubSystem::ClearChat() {
  if (ChatBox* chat = FindChatBox()) chat->Clear();
}

void SubSystem::ShowFacePicker() {
  if (ChatBox* chat = FindChatBox()) chat->ToggleFacePicker();
}

void SubSystem::OpenSafeBoxQuickSet() {
  InputBar* input = FindInputBar();
  if (input == nullptr) return;
  input->ShowQuickSetMenu(true);
  // The amounts are read again on every opening, and the items are updated only after that, so the
  // menu does not go on showing those loaded when the panel was built.
  input->LoadQuickAmounts();
  input->UpdateQuickAmountItems();
}

void SubSystem::TakeScreenshot() {
  PanelHost& host = Host();
  FrameDesktop& desktop = Desktop();
  const std::tm now = desktop.LocalTime();
  const std::string folder = host.ProgramDir() + "temp\\";
  const std::string name = ScreenshotFileName(host.ProductName().c_str(), FrameHost().OwnUserId(), now);
  // The folder has to exist before the capture writes into it. Its name already ends in a
  // backslash, so folder + name is a full path.
  desktop.CreateFolderTree(folder);
  if (!desktop.CaptureDesktopToFile(folder + name)) WriteGameLog("SubSystem: the screenshot %s was not written", name.c_str());
  SystemLine(ScreenshotLine(folder.c_str()));
}

void SubSystem::OpenComplaintPage() {
  FrameHost().OpenPage(PanelFormat("http://%s/advice.aspx?gameid=%d", Host().ServiceHost().c_str(), Host().GameId()));
}

void SubSystem::AddLinkedChatLine(const char* text) {
  if (ChatBox* chat = FindChatBox()) chat->AddLinkedLine(text);
}

// --- Own chat and face codes ---

void SubSystem::InsertInputText(const char* text, intptr_t, bool force) {
  InputBar* input = FindInputBar();
  if (input == nullptr || text == nullptr) return;
  // Text goes into the box when forced or when the box already has content, so a face joins the
  // sentence being typed. With an empty box it is a message of its own and passes through
  // SendOwnChat, with the same cutting and gate as typed text.
  if (force || input->HasInputContent()) {
    input->InsertInputText(text);
    return;
  }
  if (FindChatBox() != nullptr) SendOwnChat(text);
}

void CGameSubSystem::InsertInputText(const char* text, intptr_t unused, bool force) {
  InputBar* input = FindInputBar();
  // Repeats the base method's condition, and must be evaluated before the base call: that call
  // inserts into the box or clears it, which would change the answer of HasInputContent().
  const bool intoBox = text != nullptr && input != nullptr && (force || input->HasInputContent());
  SubSystem::InsertInputText(text, unused, force);
  // Text in the edit box: the table's card widgets draw their pictures again.
  GameFrame* frame = Frame();
  // The cast gives null when the main game object is of another type, and the redraw is then
  // skipped.
  CMainGameView* view = frame != nullptr ? dynamic_cast<CMainGameView*>(frame->GetMainGame()) : nullptr;
  if (intoBox && view != nullptr) view->RefreshCardPictures();
}

void SubSystem::SendOwnChat(const char* text) {
  const GameFrameHost& frame = FrameHost();
  // The own record may be missing. The line is still sent, but without member or bold rights.
  const PlayerRecord* own = frame.FindPlayerRecord(frame.OwnUserId());
  const bool member = own != nullptr && (own->status & kMemberBit) != 0;
  const bool bold = own != nullptr && (own->status & kBoldBit) != 0;
  const std::string line = CutOwnChat(text, member);
  // An empty line stops before the gate is asked, so it cannot affect the timing of the next real
  // message.
  if (line.empty()) return;
  const bool offline = frame.OfflineMode();
  if (!chatGate_.Admit(Desktop().GetTickCount(), bold || offline)) return;
  // Cleared only after the gate has admitted the line; a refused message stays in the box and the
  // player can send it again.
  if (InputBar* input = FindInputBar()) input->ClearInput();
  Host().SendChat(line.c_str());
  // Offline the line is echoed straight into the chat box. Otherwise this method shows nothing
  // itself, and the player's line appears only when a chat event brings it.
  if (offline) {
    ChatColours colours;
    colours.own = GetIntProperty(kOwnColour);
    if (ChatBox* chat = FindChatBox()) chat->AddLine(OwnChatEcho(colours, member, bold, line.c_str()).c_str());
  }
}

// --- Chat lines ---

namespace {
// The colours are read from the panel's properties for each line, so a changed property applies to
// the next line but not to those already shown.
ChatColours PanelColours(const GameObject* panel) {
  ChatColours colours;
  colours.own = panel->GetIntProperty(kOwnColour);
  colours.otherName = panel->GetIntProperty(kNameColour);
  colours.otherText = panel->GetIntProperty(kTextColour);
  return colours;
}

// The speaker of a chat line: the sender's nickname (held by `name`, which
// must outlive the speaker) and its member and bold marks.
ChatSpeaker SpeakerOf(const PlayerRecord* sender, const std::string& name) {
  ChatSpeaker speaker;
  speaker.name = name.c_str();
  // An unknown sender has no marks and an empty name; the message is still shown.
  speaker.member = sender != nullptr && (sender->status & kMemberBit) != 0;
  speaker.bold = sender != nullptr && (sender->status & kBoldBit) != 0;
  return speaker;
}
}  // namespace

void SubSystem::ShowPlayerChat(const void* data, size_t length) {
  ChatBody body;
  // The body is decoded within the given length, and one that cannot be read is dropped without a
  // line.
  if (!ReadPlayerChatBody(data, length, &body)) return;
  ChatBox* chat = FindChatBox();
  if (chat == nullptr || chat->GetView() == nullptr) return;
  const PlayerRecord* sender = FrameHost().FindPlayerRecord(body.sender);
  const std::string name = Nickname(sender);
  const ChatSpeaker speaker = SpeakerOf(sender, name);
  chat->GetView()->InsertText(PlayerChatLine(PanelColours(this), speaker, body.text.c_str()).c_str());
}

void SubSystem::ShowChatRecord(const void* data, size_t length) {
  ChatBox* chat = FindChatBox();
  if (chat == nullptr || chat->GetView() == nullptr) return;
  ChatBody body;
  if (!ReadChatRecordBody(data, length, &body)) return;
  const PlayerRecord* sender = FrameHost().FindPlayerRecord(body.sender);
  const std::string name = Nickname(sender);
  const ChatSpeaker speaker = SpeakerOf(sender, name);
  // Comparing the sender with the own user id tells the builder whether this is the player's own
  // line, as one message type carries both.
  const std::string line = ChatRecordLine(PanelColours(this), speaker, body.sender == FrameHost().OwnUserId(),
                                          body.kind, body.text.c_str());
  // An empty result means there is nothing to show. Kinds 2 and 8 are expected to end here and are
  // not logged; others leave a log entry. Returning also guarantees that back() below is called on
  // a string that is not empty.
  if (line.empty()) {
    if (body.kind != 2 && body.kind != 8) WriteGameLog("SubSystem: chat record of kind %d is not shown", body.kind);
    return;
  }
  // Each record is a line of its own: the record's text does not end its
  // line, and without the break every message would run on in one line.
  chat->GetView()->InsertText(line.back() == '\n' ? line.c_str() : (line + "\n").c_str());
}

// --- Roster lines ---

void SubSystem::OnPlayerEntered(const PlayerRecord* player) {
  if (player == nullptr) return;
  SystemLine(RosterLine(RosterChange::kPlayerEntered, DisplayName(player), HiddenTableMode(), player->hallTable));
  // ToBar calls the bar directly, so the record needs no receiver and its id is 0. The player
  // pointer goes along for the bar to read.
  EventRecord refresh = MakeEventRecord(0, kPanelPlayerEntered, reinterpret_cast<intptr_t>(player));
  ToBar("AdvertBar", &refresh);
}

void SubSystem::OnPlayerLeft(PlayerRecord* player) {
  if (player == nullptr) return;
  // The line must be built before the record is wiped, because the name and the table number come
  // from it.
  SystemLine(RosterLine(RosterChange::kPlayerLeft, DisplayName(player), HiddenTableMode(), player->hallTable));
  // The seat is empty in the application's roster from now on.
  std::memset(player, 0, sizeof(*player));
  if (FindByName("AdvertBar") != nullptr) {
    // The score history is cleared before the event goes out, so the bar handles it with the old
    // scores already gone. The event's param is 0 because the player's record has just been
    // emptied.
    Host().ClearScoreHistory();
    EventRecord refresh = MakeEventRecord(0, kPanelPlayerLeft, 0);
    ToBar("AdvertBar", &refresh);
  }
}

void SubSystem::OnLookerOnEntered(const PlayerRecord* player) {
  // Lookers-on with status bit 0x1000 come in without a line.
  if (player == nullptr || (player->status & kBoldBit) != 0) return;
  SystemLine(RosterLine(RosterChange::kLookerOnEntered, DisplayName(player), HiddenTableMode(), player->hallTable));
}

void SubSystem::OnLookerOnLeft(const PlayerRecord* player) {
  // Uses the same test as on entering, so a looker-on whose arrival was not announced leaves
  // unannounced too.
  if (player == nullptr || (player->status & kBoldBit) != 0) return;
  SystemLine(RosterLine(RosterChange::kLookerOnLeft, DisplayName(player), HiddenTableMode(), player->hallTable));
}

void SubSystem::OnRandomSeated() {
  SystemLine(RandomSeatLine(HiddenTableMode(), Host().TableId()));
  if (FindByName("AdvertBar") != nullptr) {
    // As when a player leaves, the old scores go first and the bar is told afterwards. Without an
    // advert bar both steps are skipped.
    Host().ClearScoreHistory();
    EventRecord refresh = MakeEventRecord(0, kPanelRandomSeat, 0);
    ToBar("AdvertBar", &refresh);
  }
}

void SubSystem::OnTableChanged() {
  SystemLine(TableChangedLine(Host().TableId()));
  if (FindByName("AdvertBar") != nullptr) {
    Host().ClearScoreHistory();
    EventRecord refresh = MakeEventRecord(0, kPanelTableChanged, 0);
    ToBar("AdvertBar", &refresh);
  }
}

// --- Notices ---

void SubSystem::ShowSilverNotice(const void* record) {
  if (record == nullptr) return;
  // No length comes with this record, so the sender must supply the full kSilverNoticeBytes. The
  // words are 4 bytes each: Word(5) covers bytes 20 to 23.
  const PanelRecord r(record, kSilverNoticeBytes);
  const int32_t user = r.Word(0);
  const std::string name = Nickname(FrameHost().FindPlayerRecord(user));
  SystemLine(SilverNoticeLines(r.Word(2), name.c_str(), user == FrameHost().OwnUserId(), r.Word(3), r.Word(4),
                               r.Word(5), Host().BaseSilver()));
}

void SubSystem::ShowRewardNotice(const void* record) {
  if (record == nullptr) return;
  // Here too the size is assumed and not passed in: the record must hold 116 bytes. The highest
  // word read is 10, at bytes 40 to 43.
  const PanelRecord r(record, kRewardNoticeBytes);
  RewardNotice notice;
  notice.user = r.Word(0);
  notice.destination = r.Word(1);
  notice.currency = r.Word(2);
  notice.gameId = r.Word(3);
  notice.total = r.Word(6);
  notice.amount = r.Word(8);
  notice.flags = r.Word(10);
  const std::string name = Nickname(FrameHost().FindPlayerRecord(notice.user));
  const std::string line = RewardNoticeLine(notice, FrameHost().OwnUserId(), Host().GameId(), name.c_str());
  // Only logs the notice that produced no text; SystemLine then ignores the empty string.
  if (line.empty()) {
    WriteGameLog("SubSystem: reward notice of currency %d to %d is not shown", notice.currency, notice.destination);
  }
  SystemLine(line);
}

void SubSystem::ShowMemberAmulet(const void* data, size_t length) {
  MemberAmuletBody body;
  // Bit 0x1 of the flags must be set, otherwise even a readable body shows nothing.
  if (!ReadMemberAmuletBody(data, length, &body) || !(body.flags & 0x1)) return;
  ChatBox* chat = FindChatBox();
  if (chat == nullptr) return;
  // The smaller of the room's seats and kAmuletSeats, so a room with more seats than the body has
  // entries does not read past them.
  const int32_t seats = std::min<int32_t>(Host().SeatCount(), static_cast<int32_t>(kAmuletSeats));
  for (int32_t seat = 0; seat < seats; ++seat) {
    const PlayerRecord* player = FrameHost().FindPlayerRecord(body.user[seat]);
    // Seats without a known player, without member status or with zero or negative points get no
    // line, and the loop goes on to the next seat.
    if (player == nullptr || !(player->status & kMemberBit) || body.points[seat] <= 0) continue;
    chat->AddLine(MemberAmuletLine(GetIntProperty(kNameColour), Nickname(player).c_str(), body.points[seat]).c_str());
  }
}

void SubSystem::ShowLotteryInfo(const void* data, size_t length) {
  LotteryStateBody body;
  if (ReadLotteryStateBody(data, length, &body)) {
    SystemLine(LotteryStateLine(FrameHost().OwnUserId(), body.counts, body.text.c_str()));
  }
}

void SubSystem::ShowLotteryProgress(const void* data, size_t length) {
  LotteryStateBody body;
  // Progress has its own reader but fills the same structure as the lottery info, so both give
  // lines of the same form.
  if (ReadLotteryProgressBody(data, length, &body)) {
    SystemLine(LotteryStateLine(FrameHost().OwnUserId(), body.counts, body.text.c_str()));
  }
}

void SubSystem::ShowLotteryResult(const void* data, size_t length) {
  LotteryResultBody body;
  if (!ReadLotteryResultBody(data, length, &body)) return;
  // The numbers are copied into the form the line builder takes. The two strings stay in body,
  // which lives until the call has ended, so their c_str() pointers remain valid.
  LotteryResult result;
  result.result = body.result;
  result.amount = body.amount;
  result.remaining = body.remaining;
  result.used = body.used;
  result.played = body.played;
  result.perDraw = body.perDraw;
  result.maximum = body.maximum;
  SystemLine(LotteryResultLine(result, body.prize.c_str(), body.code.c_str()));
}

void SubSystem::ShowLotteryBroadcast(const void* data, size_t length) {
  LotteryBroadcastBody body;
  // Lines appear only for a body that could be read completely enough for its reader to accept it;
  // a rejected one leaves no trace in the chat.
  if (ReadLotteryBroadcastBody(data, length, &body)) {
    SystemLine(LotteryBroadcastLine(body.kind, body.sender.c_str(), body.message.c_str()));
  }
}

void SubSystem::ShowServerText(const void* data, size_t length) {
  std::string text;
  if (ReadServerTextBody(data, length, &text)) SystemLine(ServerTextLine(text.c_str()));
}

void SubSystem::ShowTaskRewardFailure(const void* data, size_t length) {
  TaskRewardBody body;
  // The result code and the server's text both go to the builder. Should it return nothing for a
  // code, SystemLine adds no line.
  if (ReadTaskRewardBody(data, length, &body)) SystemLine(TaskFailureLine(body.result, body.text.c_str()));
}
