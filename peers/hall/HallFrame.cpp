/*
 * Plays the hall for a game client: it opens a window, starts the client with that window's handle
 * on its command line and then answers what the client sends. Window messages arrive in WindowProc
 * and go through Handle to the answering methods, which build a record from the settings and pass
 * it to Send as WM_COPYDATA. The handles the client reports are kept, so that later text commands
 * can name them as targets. Create has to come before StartClient, since the command line carries
 * the window handle. What happens is written to a log file and, once it exists, to a list box.
 */
#include "peers/hall/HallFrame.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "client/ClientRecords.h"
#include "client/HallCipher.h"
#include "client/HallRecords.h"
#include "client/PlayerRecord.h"
#include "net/QefCipherBuffer.h"
#include "net/QefCrc32.h"
#include "peers/hall/HallControl.h"

namespace {

constexpr UINT_PTR kLateSignTimer = 7;
constexpr UINT kLateSignMs = 6500;
const char kOtherClass[] = "ZazaZuroSender";

// Cuts text that is too long and keeps a closing zero: with size 4, "abcdef" becomes "abc".
// Shorter text has the rest of the field zeroed by strncpy. The size must be at least 1.
void CopyText(char* field, size_t size, const std::string& text) {
  std::strncpy(field, text.c_str(), size - 1);
  field[size - 1] = '\0';
}

// Two digits make one byte, so "4a0B" gives 0x4A, 0x0B; an odd length fails and empty text
// succeeds with no bytes. On a bad pair the bytes before it are already in *out.
bool ParseHex(const std::string& hex, std::vector<uint8_t>* out) {
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    char pair[3] = {hex[i], hex[i + 1], 0};
    char* end = nullptr;
    long v = std::strtol(pair, &end, 16);
    if (*end != '\0') return false;
    out->push_back(static_cast<uint8_t>(v));
  }
  return true;
}

// Lists up to count whole 32-bit words, each with a space in front, so log formats put it straight
// after "words". A length of 10 gives two words; the last 2 bytes are left out. The memcpy allows
// data at any alignment.
std::string Words(const void* data, size_t length, size_t count) {
  std::string out;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < count && (i + 1) * 4 <= length; ++i) {
    int32_t w;
    std::memcpy(&w, p + 4 * i, 4);
    out += " " + std::to_string(w);
  }
  return out;
}

}  // namespace

HallFrame::HallFrame(const HallConfig& config) : config_(config) {
  signMode_ = config.Text("SignMode", "answer");
  // An unset or empty Log setting puts the log beside the program. If the file cannot be opened
  // log_ is null, and Log then skips the file.
  std::string log = config.Text("Log", "");
  if (log.empty()) log = HallProgramDir() + "hall.log";
  log_ = std::fopen(log.c_str(), "ab");
}

HallFrame::~HallFrame() {
  if (log_) std::fclose(log_);
}

void HallFrame::Log(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  if (log_) {
    std::fprintf(log_, "%s\r\n", line);
    // Flushed line by line, so that another process can follow the log while the hall runs.
    std::fflush(log_);
  }
  // Lines logged before Create has made the list box reach the file alone.
  if (list_) {
    ::SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
}

bool HallFrame::Create() {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kHallFrameClass;
  ::RegisterClassA(&wc);
  // Both classes share WindowProc, which tells the two windows apart by handle.
  wc.lpszClassName = kOtherClass;
  ::RegisterClassA(&wc);
  window_ = ::CreateWindowExA(0, kHallFrameClass, "ZazaZuro", WS_OVERLAPPEDWINDOW,
                              0, 0, 480, 240, nullptr, nullptr, instance, this);
  if (window_ == nullptr) return false;
  // A second window of the hall process, for senders the client must not
  // trust.
  other_ = ::CreateWindowExA(0, kOtherClass, "", 0, 0, 0, 0, 0, nullptr,
                             nullptr, instance, this);
  list_ = ::CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 472, 210,
                            window_, nullptr, instance, nullptr);
  ::ShowWindow(window_, SW_SHOWNOACTIVATE);
  // The decimal handle can be used as the TARGET of a send command, which Target reads back in the
  // same form.
  Log("hall window %lu", static_cast<unsigned long>(HandleToULong(window_)));
  return true;
}

bool HallFrame::StartClient() {
  std::string client = config_.Text("Client", "");
  if (client.empty()) client = HallProgramDir() + "..\\bin\\hwmb.exe";
  std::string hall = std::to_string(HandleToULong(window_));
  // A Fields setting replaces the whole line built below; each "{hall}" in it (6 characters)
  // becomes the window handle. The loop ends because the digits put in never contain the
  // placeholder.
  std::string line = config_.Text("Fields", "");
  if (!line.empty()) {
    size_t at;
    while ((at = line.find("{hall}")) != std::string::npos) line.replace(at, 6, hall);
  } else {
    std::ostringstream s;
    s << config_.Number("GameId", 30) << '|' << config_.Text("Server", "127.0.0.1")
      << '|' << config_.Number("Field2", 0) << '|' << hall << '|'
      << config_.Number("Field4", 1) << '|' << config_.Number("UserId", 500)
      << '|' << config_.Number("Field6", 7) << '|' << config_.Number("Seat", 2)
      << '|' << config_.Number("MyTable", 0) << '|' << 0 << '|'
      << config_.Text("Title", "Hall Table") << '|'
      << config_.Number("Port", 21660) << '|' << config_.Number("Options", 0)
      << '|' << config_.Number("OptionsEx", 0) << '|'
      << config_.Number("Flags", 0);
    line = s.str();
  }
  std::string dir = client;
  size_t slash = dir.find_last_of("\\/");
  // The client starts in its own folder, here without the trailing separator. A path without a
  // folder leaves dir empty, and the client then inherits the hall's working directory.
  dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  // CreateProcessA wants a command line it may write to, hence the copy; the vector has no closing
  // zero until one is added.
  std::vector<char> command(line.begin(), line.end());
  command.push_back('\0');
  // The program file is the application; the command line is the fields
  // alone, as the client reads it.
  BOOL ok = ::CreateProcessA(client.c_str(), command.data(), nullptr, nullptr,
                             FALSE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                             &si, &pi);
  if (!ok) {
    Log("client %s not started: error %lu", client.c_str(),
        static_cast<unsigned long>(::GetLastError()));
    return false;
  }
  Log("client started: pid %lu line %s", static_cast<unsigned long>(pi.dwProcessId),
      line.c_str());
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return true;
}

// Builds the plain bytes of the start data; Send enciphers them. An ordinary table gets room,
// table and player record in a row; a match gets the larger room block, table, player record and
// match block. Records start zeroed, so fields not set here go out as 0.
std::vector<uint8_t> HallFrame::StartData(bool match) const {
  RoomRecord room = {};
  room.roomId = config_.Number("RoomId", 7);
  room.word3 = config_.Number("RoomWord3", 1);
  room.options = config_.Number("Options", 0);
  room.optionsEx = config_.Number("OptionsEx", 0);
  room.flags = config_.Number("Flags", 0);
  // The sign-in key: a day is claimable at the table only while it equals
  // the server's (its --sign-in-key, 1 by default).
  room.signInValue = config_.Number("SignInKey", 1);
  CopyText(room.name, sizeof(room.name), config_.Text("RoomName", "Hall Room"));
  CopyText(room.webHost, sizeof(room.webHost), config_.Text("WebHost", "127.0.0.1"));
  CopyText(room.text148, sizeof(room.text148), config_.Text("NoticeHost", "127.0.0.1"));
  CopyText(room.text212, sizeof(room.text212), config_.Text("RoomText", "Room"));
  StartTableRecord table = {};
  table.tableId = config_.Number("TableId", 3);
  // Must agree with the number of player records appended after the table: just the player's own.
  table.playerCount = 1;
  PlayerRecord own = {};
  own.userId = config_.Number("UserId", 500);
  CopyText(own.nickname, sizeof(own.nickname), config_.Text("Nickname", "Player"));
  own.silver = config_.Number("Silver", 10000);
  own.seat = config_.Number("Seat", 2);
  own.tableNumber = config_.Number("MyTable", 0);
  std::vector<uint8_t> data;
  auto append = [&](const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    data.insert(data.end(), b, b + n);
  };
  if (!match) {
    append(&room, sizeof(room));
    append(&table, sizeof(table));
    append(&own, sizeof(own));
    return data;
  }
  // A match: a 572-byte room block whose word 72 is the notice interval.
  std::vector<uint8_t> block(kMatchRoomBlockSize, 0);
  std::memcpy(block.data(), &room, sizeof(room));
  int32_t interval = config_.Number("NoticeInterval", 10);
  // Bytes 288 to 291 of the block (72 * 4). Written after the room record is copied in, so that
  // the copy cannot overwrite it.
  std::memcpy(block.data() + 72 * 4, &interval, 4);
  append(block.data(), block.size());
  append(&table, sizeof(table));
  // In a match the Seat setting is not used for the player record, though StartClient still puts
  // it on the command line.
  own.seat = 0;
  append(&own, sizeof(own));
  MatchBlock matchBlock = {};
  CopyText(matchBlock.name, sizeof(matchBlock.name), config_.Text("MatchName", "Hall Match"));
  // The sign-up fee: kind 1 silver, 2 通宝, 0 none.
  matchBlock.feeKind = config_.Number("MatchFeeKind", 0);
  matchBlock.feeAmount = config_.Number("MatchFee", 0);
  CopyText(matchBlock.url, sizeof(matchBlock.url), config_.Text("MatchUrl", ""));
  append(&matchBlock, sizeof(matchBlock));
  return data;
}

// Waits up to 5000 ms for the target to handle the message. True means that it was handled in
// time; the target's own answer in result is not looked at. While waiting, this thread can still
// be called with messages sent from other threads, so Handle may run again inside a Send.
bool HallFrame::Send(HWND target, uint32_t kind, const void* data,
                     size_t length, bool raw, HWND from) {
  std::vector<uint8_t> wire;
  if (raw) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    wire.assign(b, b + length);
  } else {
    wire = EncryptHallRecord(data, length);
  }
  // The structure only points at the bytes, so wire has to live until the call returns.
  COPYDATASTRUCT cds = {};
  cds.dwData = kind;
  cds.cbData = static_cast<DWORD>(wire.size());
  cds.lpData = wire.empty() ? nullptr : wire.data();
  DWORD_PTR result = 0;
  LRESULT sent = ::SendMessageTimeoutA(target, WM_COPYDATA,
                                       reinterpret_cast<WPARAM>(from),
                                       reinterpret_cast<LPARAM>(&cds),
                                       SMTO_NORMAL, 5000, &result);
  return sent != 0;
}

void HallFrame::OnGameWindow(HWND client, bool match) {
  // Kept before sending, so that "main" names this window even if the send fails or a command
  // arrives meanwhile.
  client_ = client;
  std::vector<uint8_t> data = StartData(match);
  // The checksum covers the plain bytes, so the log line can be compared with what the client has
  // after deciphering.
  uint32_t crc = QefCrc32Table().Compute(data.data(), data.size());
  bool ok = Send(client, kHallStartData, data.data(), data.size(), false, window_);
  Log("sent kind=1 plain=%zu crc=%08lx wire=%zu to=%lu %s", data.size(),
      static_cast<unsigned long>(crc), QefCipherOutputLength(data.size()),
      static_cast<unsigned long>(HandleToULong(client)), ok ? "ok" : "failed");
}

void HallFrame::SendSign(HWND wait, uint32_t token, int32_t userId) {
  SignReply reply = {};
  reply.userId = userId;
  reply.token = token;
  // "awkward": a sign with the characters that have a meaning in a query.
  const std::string prefix =
      signMode_ == "awkward" ? std::string("a&b=c%d+") : config_.Text("SignPrefix", "sign");
  // The prefix and the user id make the sign: "sign500" for user 500 by default. snprintf cuts it
  // to the field and keeps the closing zero.
  std::snprintf(reply.sign, sizeof(reply.sign), "%s%d", prefix.c_str(), userId);
  bool ok = Send(wait, kHallSignReply, &reply, sizeof(reply), false, window_);
  // The sign itself is never logged.
  Log("sent kind=14 user=%d token=%lu to=%lu %s", userId,
      static_cast<unsigned long>(token),
      static_cast<unsigned long>(HandleToULong(wait)), ok ? "ok" : "failed");
}

// Answers according to signMode_. A mode not tested here, "awkward" among them, is answered at
// once for the configured user. The window is remembered first, so "wait" works as a target even
// when no answer is sent.
void HallFrame::OnSignRequest(HWND wait, uint32_t token) {
  wait_ = wait;
  int32_t user = config_.Number("UserId", 500);
  if (signMode_ == "never") {
    Log("sign request token=%lu left unanswered", static_cast<unsigned long>(token));
  } else if (signMode_ == "late") {
    // Setting a timer with the same id starts its wait afresh, so requests close together are
    // answered together: with one at 0 s and one at 3 s, both replies go out at about 9.5 s.
    late_.push_back({wait, token});
    ::SetTimer(window_, kLateSignTimer, kLateSignMs, nullptr);
  } else if (signMode_ == "other") {
    // The token is right but the user is not: 501 where 500 is configured.
    SendSign(wait, token, user + 1);
  } else {
    SendSign(wait, token, user);
  }
}

// Makes up a record for whichever user is asked about: 512 gets the nickname "Player512", and the
// remaining fields are 0.
void HallFrame::OnPlayerInfo(HWND client, int32_t userId) {
  PlayerRecord record = {};
  record.userId = userId;
  std::snprintf(record.nickname, sizeof(record.nickname), "Player%d", userId);
  bool ok = Send(client, kHallPlayerInfo, &record, sizeof(record), false, window_);
  Log("sent kind=7 user=%d to=%lu %s", userId,
      static_cast<unsigned long>(HandleToULong(client)), ok ? "ok" : "failed");
}

// Sorts incoming data by kind and logs it. The bytes belong to the sender and are valid only
// during the call, so what is needed is copied or logged before returning. TRUE says that the
// message was received; a refused payload or a bad command also gets it, and the log tells the
// difference.
LRESULT HallFrame::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
  if (data == nullptr) return FALSE;
  const unsigned long from = static_cast<unsigned long>(HandleToULong(sender));
  if (data->dwData == kHallControlKind) {
    std::string command(static_cast<const char*>(data->lpData),
                        data->cbData);
    // The payload may come with or without a closing zero. Cutting at the first zero makes the six
    // bytes of "close" with its zero equal to the plain verb.
    command = command.c_str();
    OnControl(command);
    return TRUE;
  }
  // Reports are logged as they arrive, without deciphering, showing at most their first nine
  // words.
  if (data->dwData == kHallReport || data->dwData == kHallReportLost) {
    Log("recv copydata kind=%lu size=%lu from=%lu words%s",
        static_cast<unsigned long>(data->dwData),
        static_cast<unsigned long>(data->cbData), from,
        Words(data->lpData, data->cbData, 9).c_str());
    return TRUE;
  }
  if (data->dwData == kHallOpenUrl) {
    std::vector<uint8_t> plain;
    HallPayloadFault fault =
        OpenHallPayload(kHallOpenUrl, data->lpData, data->cbData, &plain);
    // A payload that opens well but is shorter than the request is refused too, because the memcpy
    // below reads a whole request.
    if (fault != HallPayloadFault::None || plain.size() < sizeof(HallUrlRequest)) {
      Log("recv copydata kind=11 size=%lu from=%lu refused: %s",
          static_cast<unsigned long>(data->cbData), from, HallPayloadFaultText(fault));
      return TRUE;
    }
    HallUrlRequest request;
    std::memcpy(&request, plain.data(), sizeof(request));
    // The text comes from another process and may fill the field, so a zero is forced into its
    // last byte before it is printed as a string.
    request.url[sizeof(request.url) - 1] = '\0';
    Log("recv copydata kind=11 size=%lu from=%lu words%s url=%s",
        static_cast<unsigned long>(data->cbData), from,
        Words(&request, sizeof(request), 5).c_str(), request.url);
    return TRUE;
  }
  Log("recv copydata kind=%lu size=%lu from=%lu",
      static_cast<unsigned long>(data->dwData),
      static_cast<unsigned long>(data->cbData), from);
  return TRUE;
}

// "main" and "wait" are the windows that last announced themselves with a game window message or a
// sign request. Text with no number at its start gives a null handle, and the send then fails.
HWND HallFrame::Target(const std::string& target) const {
  if (target == "main") return client_;
  if (target == "wait") return wait_;
  // Window handles carry 32 significant bits, so a decimal unsigned long is enough to name one in
  // a 64-bit build as well.
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(target.c_str(), nullptr, 10)));
}

void HallFrame::OnControl(const std::string& command) {
  Log("control %s", command.c_str());
  std::istringstream in(command);
  std::string verb;
  in >> verb;
  if (verb == "close") {
    ::DestroyWindow(window_);
  } else if (verb == "signmode") {
    in >> signMode_;
  } else if (verb == "lookeron") {
    // A user who has come to watch, as the hall announces him (kind 4).
    long user = 0, seat = 0;
    std::string target, nickname;
    in >> target >> user >> seat >> nickname;
    // A user that is missing or not a number is read as 0 and so is refused here.
    if (user <= 0 || user > INT32_MAX || seat < 0 || seat > 7) {
      Log("control: bad looker-on");
      return;
    }
    PlayerRecord record;
    std::memset(&record, 0, sizeof(record));
    record.userId = static_cast<int32_t>(user);
    // One byte less than the field is copied; the memset before has left the closing zero.
    std::strncpy(record.nickname, nickname.c_str(), sizeof(record.nickname) - 1);
    record.seat = static_cast<int32_t>(seat);
    record.tableNumber = 1;  // the looker-on flag
    bool ok = Send(Target(target), kHallLookerOnJoined, &record, sizeof(record), false, window_);
    Log("sent looker-on %ld watching seat %ld %s", user, seat, ok ? "ok" : "failed");
  } else if (verb == "send") {
    std::string target, hex, flag;
    uint32_t kind = 0;
    in >> target >> kind >> hex;
    bool raw = false, other = false;
    // The flags may come in either order; other words are skipped.
    while (in >> flag) {
      raw = raw || flag == "raw";
      other = other || flag == "other";
    }
    HWND to = Target(target);
    std::vector<uint8_t> bytes;
    // "-" stands for an empty payload, so that flags can still follow, as in "send main 4 - raw".
    if (hex == "-") hex.clear();
    if (!ParseHex(hex, &bytes)) {
      Log("control: bad bytes");
      return;
    }
    bool ok = Send(to, kind, bytes.data(), bytes.size(), raw, other ? other_ : window_);
    Log("sent kind=%lu bytes=%zu to=%lu%s%s %s", static_cast<unsigned long>(kind),
        bytes.size(), static_cast<unsigned long>(HandleToULong(to)),
        raw ? " raw" : "", other ? " other" : "", ok ? "ok" : "failed");
  }
}

LRESULT CALLBACK HallFrame::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  // The object is stored with the window at WM_NCCREATE, from the pointer given to
  // CreateWindowExA. Messages that come earlier find null and get the default handling below.
  HallFrame* self = reinterpret_cast<HallFrame*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    self = static_cast<HallFrame*>(cs->lpCreateParams);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // window_ is set only when CreateWindowExA returns, so messages sent while the main window is
  // being created take this way too and do not reach Handle.
  if (self == nullptr || hwnd != self->window_) {
    // The second window only sends; it handles nothing itself.
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT HallFrame::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Cut to 32 bits for the log formats; the handlers below work from the full wParam and lParam.
  const unsigned long w = static_cast<unsigned long>(wParam);
  const long l = static_cast<long>(lParam);
  switch (message) {
    case WM_COPYDATA:
      return OnCopyData(reinterpret_cast<HWND>(wParam),
                        reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case kWmHallGameWindow:
    case kWmHallMatchWindow:
      Log("recv msg=%u wParam=%lu lParam=%ld", message, w, l);
      // The client puts its own window handle in wParam; the two messages differ just in the form
      // of start data they ask for.
      OnGameWindow(reinterpret_cast<HWND>(wParam), message == kWmHallMatchWindow);
      return 0;
    case kWmHallGetSign:
      Log("recv msg=%u wParam=%lu lParam=%ld", message, w, l);
      OnSignRequest(reinterpret_cast<HWND>(wParam), static_cast<uint32_t>(lParam));
      return 0;
    case kWmHallShowPlayerInfo:
      Log("recv msg=%u wParam=%lu lParam=%ld", message, w, l);
      OnPlayerInfo(reinterpret_cast<HWND>(wParam), static_cast<int32_t>(lParam));
      return 0;
    case kWmHallForwardNotify:
    case kWmHallChangeClothing:
    case kWmHallBecomeMember:
      Log("recv msg=%u wParam=%lu lParam=%ld", message, w, l);
      return 0;
    case WM_TIMER:
      if (wParam == kLateSignTimer) {
        ::KillTimer(window_, kLateSignTimer);
        std::vector<LateSign> due;
        // Emptied into a local list before sending: a Send can let a new sign request in, which
        // adds to late_ and would upset a loop running over it. Such a request waits for a timer
        // of its own.
        due.swap(late_);
        for (const LateSign& s : due) SendSign(s.wait, s.token, config_.Number("UserId", 500));
      }
      return 0;
    case WM_SIZE:
      // The list box fills the client area, whose new width and height are in the low and high
      // words of lParam.
      if (list_) ::MoveWindow(list_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_DESTROY:
      // WM_DESTROY reaches the parent before its children are destroyed, so the list box can still
      // take this line.
      Log("hall window closed");
      // The second window is a top-level window and no child of this one, so it does not go by
      // itself.
      if (other_) ::DestroyWindow(other_);
      other_ = nullptr;
      ::PostQuitMessage(0);
      return 0;
    default:
      // WindowProc lets only messages for window_ through, so it is the right handle here.
      return ::DefWindowProcA(window_, message, wParam, lParam);
  }
}
