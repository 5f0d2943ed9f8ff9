/*
 * Runs one TCP connection: a socket thread reads it, driven by window messages, while callers send
 * from their own threads. Open connects, makes the peer context and starts the thread, and a
 * failure on the way ends in Close. Received bytes go from ReceiveAll into the context's receiver,
 * whose callbacks come back here: messages are decoded and posted to the owner, replies are stored
 * in the context and signalled to the waiting SendRequest. The stop event ends the waits of
 * requests and senders, and the busy count tells Close whether a request still uses the contexts.
 */
#include "net/QefSocket.h"

#include <cstring>
#include <vector>

#include "net/QefLog.h"
#include "net/QefPacketCodec.h"

namespace {

// Keeps the busy count raised for the life of a request.
class BusyGuard {
 public:
  explicit BusyGuard(std::atomic<int32_t>& count) : count_(count) { ++count_; }
  ~BusyGuard() { --count_; }

 private:
  std::atomic<int32_t>& count_;
};

// Takes the handle by address so that it is null afterwards, and a repeated close passes over it.
void CloseEvent(HANDLE* event) {
  if (*event) CloseHandle(*event);
  *event = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- context

QefPeerContext::QefPeerContext(QefSocket& owner, uint32_t partLimit,
                               bool expectGreeting, HANDLE event)
    : replyEvent(event),
      receiver(*this, partLimit, expectGreeting),
      owner_(owner) {}

// This closes the event that requests wait on and the socket thread sets, so a context may go only
// when both are done with it. Close checks that before it calls FreePeers.
QefPeerContext::~QefPeerContext() {
  QefFreeRecordData(&replyBody);
  if (replyEvent) CloseHandle(replyEvent);
}

// The content of the greeting is not looked at; its arrival alone counts.
void QefPeerContext::OnGreeting(const uint8_t*, size_t) {
  owner_.OnFirstData(this);
}

void QefPeerContext::OnMessage(const uint8_t* parts, size_t size) {
  owner_.OnMessage(parts, size, this);
}

bool QefPeerContext::OnReply(const uint8_t* parts, size_t size) {
  return owner_.OnReply(parts, size, this);
}

void QefPeerContext::OnFault(QefFrameFault fault, bool fatal,
                             const QefPacketHeader* header) {
  owner_.OnFrameFault(fault, fatal, header, this);
}

// ------------------------------------------------------------ connection

QefSocket::QefSocket(const uint8_t* key, int keyBits, uint32_t cipherFlags,
                     uint32_t zlibFlags, uint32_t crcFlag, uint32_t partLimit)
    : key_(key),
      keyBits_(keyBits),
      cipherFlags_(cipherFlags),
      zlibFlags_(zlibFlags),
      crcFlag_(crcFlag),
      partLimit_(partLimit == 0 || partLimit > kQefMaxPartLimit
                     ? kQefMaxPartLimit
                     : partLimit) {}

// The qualified name makes this class's own Close run. A Close that ran earlier does no harm,
// since the second one finds null handles and no socket.
QefSocket::~QefSocket() { QefSocket::Close(); }

// Only the key pointer is kept, so the key bytes must outlive their use by the connection. The
// values take effect with the next message, because each message builds its codec from them. No
// lock guards the four fields, so set them while nothing is being encoded or decoded.
int QefSocket::SetCodecParams(const uint8_t* key, int keyBits,
                              uint32_t cipherFlags, uint32_t zlibFlags) {
  key_ = key;
  keyBits_ = keyBits;
  cipherFlags_ = cipherFlags;
  zlibFlags_ = zlibFlags;
  return 1;
}

// The gaveUp_ test comes first, so a stream that was given up counts as closed at once, whatever
// the socket itself would report.
bool QefSocket::IsConnected() const {
  return !gaveUp_.load() && QefIsSocketConnected(socket_);
}

SOCKET QefSocket::NewSocket(int) { return socket(AF_INET, SOCK_STREAM, 0); }

bool QefSocket::Connect(const char* host, int port, int timeoutSeconds,
                        HWND ownerWindow, DWORD ownerThread, int greetingMode,
                        const void* greeting, int greetingLength,
                        int greetingWaitMs, int) {
  const SOCKET s = NewSocket(0);
  if (s == INVALID_SOCKET) {
    QefLogWrite("socket: cannot make a socket (%d)", WSAGetLastError());
    return false;
  }
  return Open(s, ownerWindow, ownerThread, greetingMode, greeting,
              greetingLength, greetingWaitMs, host, port, timeoutSeconds,
              false);
}

bool QefSocket::Attach(SOCKET socket, HWND ownerWindow, DWORD ownerThread,
                       int greetingMode, const void* greeting,
                       int greetingLength, int greetingWaitMs,
                       const char* host, int port, int timeoutSeconds) {
  return Open(socket, ownerWindow, ownerThread, greetingMode, greeting,
              greetingLength, greetingWaitMs, host, port, timeoutSeconds,
              true);
}

// Owns the socket from the call on: both refusals below close it, and a later failure leaves that
// to Close. Callers must therefore not close the socket again after a false answer.
bool QefSocket::Open(SOCKET socket, HWND ownerWindow, DWORD ownerThread,
                     int greetingMode, const void* greeting,
                     int greetingLength, int greetingWaitMs, const char* host,
                     int port, int timeoutSeconds, bool attached) {
  if (socket == INVALID_SOCKET) return false;
  if (socket_ != INVALID_SOCKET) {
    // Opening an open connection would leak its thread and socket.
    QefLogWrite("socket: open refused, the connection is already open");
    closesocket(socket);
    return false;
  }
  if (ownerWindow && ownerThread) {
    // Each record would be posted twice and freed twice.
    QefLogWrite("socket: open refused, both an owner window and thread");
    closesocket(socket);
    return false;
  }
  ownerWindow_ = ownerWindow;
  ownerThread_ = ownerThread;
  greetingMode_ = greetingMode;
  // The stop and ready events are manual-reset, so a stop stays set and reaches every waiter. The
  // writable event is auto-reset, so one FD_WRITE lets one waiting sender go on.
  stopEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  writableEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  readyEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  socket_ = socket;
  gaveUp_ = false;
  // The id has to exist before CreatePeer, which copies it into the words the receiver puts at the
  // front of its parts buffers.
  SetConnectionId(QefNextConnectionId());

  bool ok = stopEvent_ && writableEvent_ && readyEvent_;
  if (ok && !ConnectSocket(host, port, timeoutSeconds, attached)) {
    QefLogWrite("socket: cannot connect to %s:%d", host ? host : "", port);
    ok = false;
  }
  if (ok && !CreatePeer(host, port)) ok = false;
  // Mode 0 sends our greeting now, before the thread exists. Any other mode waits for the peer's
  // greeting further down, because only the running thread can receive it.
  if (ok && greetingMode == 0 &&
      !SendGreeting(greeting, greetingLength, host, port)) {
    QefLogWrite("socket: greeting not sent");
    ok = false;
  }
  if (ok) {
    thread_ = CreateThread(nullptr, 0, &QefSocket::ThreadEntry, this, 0,
                           &threadId_);
    if (!thread_) ok = false;
  }
  if (ok && !WaitThreadReady(threadId_)) ok = false;
  if (ok && greetingMode != 0 && !WaitPeerGreeting(greetingWaitMs, host, port))
    ok = false;
  // Close tests each handle and the socket before using it, so it can clean up after a failure at
  // any of the steps above.
  if (!ok) Close();
  return ok;
}

bool QefSocket::ConnectSocket(const char* host, int port, int timeoutSeconds,
                              bool attached) {
  u_long blocking = 0;
  if (attached) {
    // A proxy socket leaves the handle non-blocking; the greeting goes out
    // blocking, before the socket thread selects its own notifications.
    ioctlsocket(socket_, FIONBIO, &blocking);
    return true;
  }
  sockaddr_in address;
  if (!QefResolveAddress(host, port, &address)) return false;
  // A non-blocking connect bounded by the time-out; the platform's own
  // connect attempt could take far longer.
  u_long nonBlocking = 1;
  if (ioctlsocket(socket_, FIONBIO, &nonBlocking) != 0) return false;
  if (connect(socket_, reinterpret_cast<sockaddr*>(&address),
              sizeof(address)) != 0 &&
      WSAGetLastError() != WSAEWOULDBLOCK)
    return false;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket_, &writable);
  FD_SET(socket_, &failed);
  // A time-out of 0 or less makes select look once without waiting, which a connect still in
  // progress does not pass.
  timeval limit = {timeoutSeconds > 0 ? timeoutSeconds : 0, 0};
  // Winsock reports a failed connect in the except set, and select answers 1 for that too. The
  // writable set must therefore be tested as well; SO_ERROR then confirms that the connect went
  // through.
  if (select(0, nullptr, &writable, &failed, &limit) != 1 ||
      !FD_ISSET(socket_, &writable))
    return false;
  int error = 0;
  int size = sizeof(error);
  if (getsockopt(socket_, SOL_SOCKET, SO_ERROR,
                 reinterpret_cast<char*>(&error), &size) != 0 ||
      error != 0)
    return false;
  // Blocking mode is restored for the greeting. WSAAsyncSelect makes the socket non-blocking again
  // once the socket thread runs.
  return ioctlsocket(socket_, FIONBIO, &blocking) == 0;
}

bool QefSocket::BindSocket(const char* host, int port) {
  sockaddr_in address;
  if (!QefResolveAddress(host, port, &address)) return false;
  return bind(socket_, reinterpret_cast<sockaddr*>(&address),
              sizeof(address)) == 0;
}

// ------------------------------------------------------------------ peers

QefPeerContext* QefSocket::CreatePeer(const char* host, int port) {
  // Manual-reset, so a greeting or reply that arrives before anyone waits for it is not lost.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!event) return nullptr;
  auto context = std::make_unique<QefPeerContext>(*this, partLimit_,
                                                  greetingMode_ != 0, event);
  context->receiver.SetRecordHeadWords(uint32_t(uintptr_t(socket_)),
                                       GetConnectionId());
  // The raw pointer is taken before the move. It stays valid for as long as the map holds the
  // context, since moving the unique_ptr does not move the object.
  QefPeerContext* raw = context.get();
  SetPeer(QefMakePeerKey(host, port), std::move(context));
  return raw;
}

void QefSocket::SetPeer(const std::string& key,
                        std::unique_ptr<QefPeerContext> context) {
  std::lock_guard<std::mutex> lock(peerLock_);
  peers_[key] = std::move(context);
}

QefPeerContext* QefSocket::FindPeer(const char* host, int port) {
  std::lock_guard<std::mutex> lock(peerLock_);
  auto it = peers_.find(QefMakePeerKey(host, port));
  return it == peers_.end() ? nullptr : it->second.get();
}

QefPeerContext* QefSocket::FirstPeer() {
  std::lock_guard<std::mutex> lock(peerLock_);
  return peers_.empty() ? nullptr : peers_.begin()->second.get();
}

QefPeerContext* QefSocket::PeerFor(const char* host, int port) {
  // Looked up and checked under the lock: close marks the contexts closed
  // under the same lock and frees them only when no request is busy.
  std::lock_guard<std::mutex> lock(peerLock_);
  auto it = peers_.find(QefMakePeerKey(host, port));
  // An unknown address falls back to the first context, so a caller whose host and port match no
  // key still reaches the peer.
  if (it == peers_.end()) it = peers_.begin();
  if (it == peers_.end()) return nullptr;
  // Close and GiveUpStream both raise closedCount, so no new request starts on a link that is
  // going down.
  if (it->second->closedCount.load() > 0) return nullptr;
  return it->second.get();
}

void QefSocket::MarkPeersClosed() {
  std::lock_guard<std::mutex> lock(peerLock_);
  for (auto& entry : peers_) ++entry.second->closedCount;
}

void QefSocket::FreePeers() {
  std::lock_guard<std::mutex> lock(peerLock_);
  peers_.clear();
}

// ------------------------------------------------------------ the thread

DWORD WINAPI QefSocket::ThreadEntry(LPVOID self) {
  return static_cast<QefSocket*>(self)->SocketThread();
}

bool QefSocket::CreateNotifyWindow() {
  WNDCLASSA existing;
  // An earlier connection in this process may have registered the class already, so it is
  // registered only when the lookup fails.
  if (!GetClassInfoA(GetModuleHandleA(nullptr), kQefSocketWindowClass,
                     &existing))
    QefRegisterSocketWindowClass();
  notifyWindow_ = CreateWindowExA(0, kQefSocketWindowClass, "", WS_POPUP, 0,
                                  0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
  return notifyWindow_ != nullptr;
}

// Posting to a thread fails until that thread has a message queue, so the wake is retried. Each
// round first waits 100 ms for a stop or an early end of the thread, so the 51st failed post gives
// up after about 5.1 seconds. The wake that gets through makes SocketThread set readyEvent_.
bool QefSocket::WaitThreadReady(DWORD threadId) {
  int failedPosts = 0;
  for (;;) {
    const HANDLE waits[2] = {stopEvent_, thread_};
    // The stop event, or a thread that ended before it could serve.
    if (WaitForMultipleObjects(2, waits, FALSE, 100) != WAIT_TIMEOUT)
      return false;
    if (PostThreadMessageA(threadId, WM_QEF_WAKE, 0, 0)) break;
    if (++failedPosts > 50) return false;
  }
  WaitForSingleObject(readyEvent_, 100);
  return true;
}

DWORD QefSocket::SocketThread() {
  MSG msg;
  // Make the thread's queue before anything can be posted to it.
  PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  // A close that came before the queue existed posted its quit in vain.
  if (WaitForSingleObject(stopEvent_, 0) == WAIT_OBJECT_0) return 0;
  if (!CreateNotifyWindow()) {
    QefLogWrite("socket: cannot make the socket window (%lu)",
                static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  // The window must exist first, because the socket's events are posted to it and so land in this
  // thread's queue. The call also switches the socket to non-blocking mode, on which the read loop
  // in ReceiveAll relies.
  if (WSAAsyncSelect(socket_, notifyWindow_, WM_QEF_SOCKET,
                     FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    QefLogWrite("socket: WSAAsyncSelect failed (%d)", WSAGetLastError());
    DestroyWindow(notifyWindow_);
    notifyWindow_ = nullptr;
    return 1;
  }
  // The WM_QUIT that Close posts makes GetMessageA answer 0, and an error gives -1; both end the
  // loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_QEF_WAKE && msg.hwnd == nullptr) {
      SetEvent(readyEvent_);
      continue;
    }
    // Socket messages are handled here and not dispatched to the window procedure. A nonzero error
    // code takes precedence over the kind of event.
    if (msg.message == WM_QEF_SOCKET && msg.hwnd == notifyWindow_) {
      const WORD event = WSAGETSELECTEVENT(msg.lParam);
      const WORD error = WSAGETSELECTERROR(msg.lParam);
      if (error != 0) {
        OnError();
      } else if (event == FD_READ) {
        // OnReadable answers false in the call that gives the stream up and true afterwards, so
        // this path reports a broken stream once.
        if (!OnReadable()) OnError();
      } else if (event == FD_WRITE) {
        OnWritable();
      } else if (event == FD_CLOSE) {
        OnClose();
      }
      continue;
    }
    DispatchMessageA(&msg);
  }
  // Windows lets only the thread that made a window destroy it, so this is done here and not in
  // Close.
  DestroyWindow(notifyWindow_);
  notifyWindow_ = nullptr;
  return 0;
}

// --------------------------------------------------------------- receive

int QefSocket::Recv(SOCKET socket, uint8_t* buffer, int n) {
  return recv(socket, reinterpret_cast<char*>(buffer), n, 0);
}

// Answering true would keep a chunk from the receiver, though ReceiveAll would still count its
// bytes. This one holds nothing back.
bool QefSocket::FilterReceived(QefPeerContext*, const uint8_t*, int) {
  return false;
}

// Reads until Recv answers 0 or less, which on the non-blocking socket is also the normal end once
// nothing more is waiting. noted is set only when a chunk goes to the receiver, so OnReadable gets
// null when nothing was fed.
uint32_t QefSocket::ReceiveAll(QefPeerContext** noted) {
  *noted = nullptr;
  std::vector<uint8_t> chunk(static_cast<size_t>(GetRecvChunkSize()));
  uint32_t total = 0;
  QefPeerContext* context = FirstPeer();
  for (;;) {
    const int n = Recv(socket_, chunk.data(), int(chunk.size()));
    if (n <= 0) break;
    total += uint32_t(n);
    // The sender of a chunk is not known on this path: every chunk belongs
    // to the first (and only) context.
    if (!context || FilterReceived(context, chunk.data(), n)) continue;
    *noted = context;
    // A false answer means the stream is broken. Bytes still in the socket are left there; later
    // read events drain them once gaveUp_ is set.
    if (!context->receiver.Feed(chunk.data(), size_t(n))) break;
  }
  bytesReceived_ += total;
  return total;
}

bool QefSocket::OnReadable() {
  ++readEvents_;
  if (gaveUp_.load()) {
    // The stream was given up: drain and drop what still arrives.
    uint8_t sink[4096];
    while (Recv(socket_, sink, sizeof(sink)) > 0) {
    }
    return true;
  }
  QefPeerContext* context = nullptr;
  ReceiveAll(&context);
  if (context && context->receiver.Broken()) {
    GiveUpStream("a broken frame");
    return false;
  }
  return true;
}

// Wakes a sender that SendAll has parked because the socket was full. The event may also be set
// while nobody waits; the next wait then returns at once and the send is simply tried again.
void QefSocket::OnWritable() {
  if (writableEvent_) SetEvent(writableEvent_);
}

// The context's reply event doubles as the greeting signal while the connection opens.
// WaitPeerGreeting resets it afterwards, so that it serves replies from then on.
bool QefSocket::OnFirstData(QefPeerContext* context) {
  if (greetingMode_ == 0) return false;
  SetEvent(context->replyEvent);
  return true;
}

void QefSocket::OnFrameFault(QefFrameFault fault, bool fatal,
                             const QefPacketHeader* header, QefPeerContext*) {
  if (header) {
    QefLogWrite("socket: %s (type %u, serial %u, part %u)%s",
                QefFrameFaultText(fault), header->type, header->messageSerial,
                header->partNumber, fatal ? ", link closed" : "");
  } else {
    QefLogWrite("socket: %s%s", QefFrameFaultText(fault),
                fatal ? ", link closed" : "");
  }
  // A broken stream is reported once, by OnReadable's answer.
  if (!fatal) OnError();
}

void QefSocket::OnMessage(const uint8_t* parts, size_t size,
                          QefPeerContext*) {
  QefRecordHead* head = nullptr;
  QefRecordBody* body = nullptr;
  if (!QefDecodeRecord(parts, size, &head, &body, key_, keyBits_,
                       cipherFlags_, zlibFlags_, partLimit_))
    return;  // an undecodable message is dropped
  // From here the pair belongs to PostRecord, which either hands it on or frees it.
  PostRecord(head, body);
}

// Runs on the socket thread inside the receiver's callback. A reply that cannot be decoded answers
// false and signals nothing, so the request goes on waiting.
bool QefSocket::OnReply(const uint8_t* parts, size_t size,
                        QefPeerContext* context) {
  QefRecordHead* head = nullptr;
  QefRecordBody* body = nullptr;
  if (!QefDecodeRecord(parts, size, &head, &body, key_, keyBits_,
                       cipherFlags_, zlibFlags_, partLimit_))
    return false;
  const int32_t serial = int32_t(head->serial);
  {
    // The receiver's reply lock is already held here, and this lock is taken second.
    // SetPendingReply uses the same order, so the two cannot deadlock.
    std::lock_guard<std::mutex> lock(context->replyBodyLock);
    QefFreeRecordData(&context->replyBody);
    // The decoded body's data block moves into the context.
    context->replyBody = *body;
    context->replySerial = serial;
    // The block now belongs to the context. Without clearing the pointer, QefFreeRecord below
    // would free the data the waiting request is about to read.
    body->data = nullptr;
    body->length = 0;
  }
  QefFreeRecord(head, body);
  // Set only after the reply and its serial are stored, so that a request woken by it finds both.
  SetEvent(context->replyEvent);
  return true;
}

// A successful post passes ownership of both structs to whoever takes the message, who must
// release them with QefFreeRecord. With no owner set, or when the post fails, for example because
// the queue is full or the window is gone, they are freed here.
void QefSocket::PostRecord(QefRecordHead* head, QefRecordBody* body) {
  bool posted = false;
  if (ownerWindow_) {
    posted = PostMessageA(ownerWindow_, WM_PACKET_RECEIVED,
                          reinterpret_cast<WPARAM>(head),
                          reinterpret_cast<LPARAM>(body)) != 0;
  } else if (ownerThread_) {
    posted = PostThreadMessageA(ownerThread_, WM_PACKET_RECEIVED,
                                reinterpret_cast<WPARAM>(head),
                                reinterpret_cast<LPARAM>(body)) != 0;
  }
  if (!posted) QefFreeRecord(head, body);
}

// Without an owner nothing is allocated and the answer is still true. Events travel in the same
// window message as packets; a head serial of 0 and a body with only word 1 set mark them.
bool QefSocket::PostEvent(uint32_t event) {
  if (!ownerWindow_ && !ownerThread_) return true;
  QefRecordHead* head = new QefRecordHead();
  QefRecordBody* body = new QefRecordBody();
  head->socket = uint32_t(uintptr_t(socket_));
  head->connectionId = uint32_t(GetConnectionId());
  body->words[1] = event;
  PostRecord(head, body);
  return true;
}

bool QefSocket::OnError() { return PostEvent(kQefEventError); }

bool QefSocket::OnClose() { return PostEvent(kQefEventClosed); }

// The exchange lets only the first caller through, whether that is the socket thread or a sender.
// shutdown ends the traffic but keeps the handle, which Close releases later. Marking the contexts
// turns new requests away, and the stop event wakes those already waiting.
void QefSocket::GiveUpStream(const char* why) {
  if (gaveUp_.exchange(true)) return;
  QefLogWrite("socket: stream given up after %s; link closed", why);
  shutdown(socket_, SD_BOTH);
  MarkPeersClosed();
  if (stopEvent_) SetEvent(stopEvent_);
}

// ------------------------------------------------------------------- send

int QefSocket::Send(SOCKET socket, const uint8_t* bytes, int n) {
  return send(socket, reinterpret_cast<const char*>(bytes), n, 0);
}

// Answers how many bytes the socket took, which is less than size when a stop, an error or 1000 ms
// without room ends the loop. Callers have to compare the two.
size_t QefSocket::SendAll(const uint8_t* bytes, size_t size) {
  size_t total = 0;
  while (total < size) {
    const size_t rest = size - total;
    // send takes its length as an int, so a single call is capped at 0x40000000 bytes (1 GiB) and
    // the loop sends the rest.
    const int n = Send(socket_, bytes + total,
                       int(rest > 0x40000000u ? 0x40000000u : rest));
    if (n > 0) {
      total += size_t(n);
      continue;
    }
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK &&
        stopEvent_ && writableEvent_) {
      const HANDLE waits[2] = {stopEvent_, writableEvent_};
      // The stop event stands first in the array, so it wins when both events are set.
      if (WaitForMultipleObjects(2, waits, FALSE, 1000) == WAIT_OBJECT_0 + 1)
        continue;
    }
    break;
  }
  return total;
}

bool QefSocket::SendGreeting(const void* greeting, int length, const char*,
                             int) {
  if (length < 0 || (length > 0 && !greeting)) return false;
  std::vector<uint8_t> frame;
  QefAppendGreeting(static_cast<const uint8_t*>(greeting), uint32_t(length),
                    frame);
  std::lock_guard<std::mutex> lock(sendLock_);
  return SendAll(frame.data(), frame.size()) == frame.size();
}

// The caller must hold sendLock_, as SendMessage does; otherwise frames of different senders could
// mix on the wire. The CRC is added when either this call or the connection asks for it.
bool QefSocket::SendPacket(const uint8_t* part, uint32_t p,
                           const QefPacketHeader& header, int crcRequest,
                           const char*, int) {
  if (socket_ == INVALID_SOCKET || socket_ == 0 || !IsConnected())
    return false;
  std::vector<uint8_t> frame;
  frame.reserve(kQefFrameOverhead + p);
  QefAppendFrame(header, part, p, crcRequest == 1 || crcFlag_ != 0, frame);
  const size_t n = SendAll(frame.data(), frame.size());
  // With no byte sent, the peer's view of the stream is still intact. With some but not all sent,
  // it holds half a frame, and SendMessage has to give up the link even if no part was completed.
  if (n > 0 && n < frame.size()) partialSend_ = true;
  return n == frame.size();
}

// Arms the serial and clears the event and the stored reply in one step under the reply lock.
// OnReply runs under that lock too, so a fast reply cannot arrive between the arming and the reset
// and be wiped out.
void QefSocket::SetPendingReply(int32_t serial, QefPeerContext* context) {
  std::lock_guard<std::mutex> replyLock(context->receiver.ReplyLock());
  context->receiver.SetPendingReplyLocked(serial);
  ResetEvent(context->replyEvent);
  std::lock_guard<std::mutex> bodyLock(context->replyBodyLock);
  QefFreeRecordData(&context->replyBody);
  context->replySerial = 0;
}

void QefSocket::GetPendingReply(int32_t* serial, int32_t* parts,
                                QefPeerContext* context) {
  context->receiver.GetPendingReply(serial, parts);
}

// header points just behind the frame's length word, so the four bytes before it must belong to
// the same frame.
bool QefSocket::CheckPacket(const uint8_t* header, uint32_t,
                            QefPeerContext*) {
  return QefCheckFrame(header - 4, partLimit_) == QefFrameFault::kNone;
}

// The part starts behind the header and the four-byte part length word. A length of 156 means 156
// - 56 = 100 part bytes. Below 56 only the short frame is accepted, and it is not parsed.
bool QefSocket::ParsePacket(const uint8_t* header, uint32_t length,
                            QefPeerContext* context) {
  if (length < kQefFrameLengthExtra) return length == kQefShortFrameLength;
  return context->receiver.ParsePacket(QefPacketHeader::Load(header),
                                       header + kQefHeaderSize + 4,
                                       length - kQefFrameLengthExtra);
}

// The part length is read from the frame itself, so the frame should have passed CheckPacket
// before it comes here.
bool QefSocket::AppendPart(std::vector<uint8_t>& buffer, const uint8_t* header,
                           QefPeerContext* context) {
  const QefPacketHeader h = QefPacketHeader::Load(header);
  const uint32_t p = QefLoad32(header + kQefHeaderSize);
  return context->receiver.AppendPart(buffer, h, header + kQefHeaderSize + 4, p);
}

int QefSocket::PackParts(QefByteBuffer& source, QefByteBuffer& target,
                         uint32_t limit) {
  return QefPackParts(source, target, limit);
}

int QefSocket::UnpackParts(QefByteBuffer& source, QefByteBuffer& target,
                           uint32_t limit) {
  return QefUnpackParts(source, target, limit);
}

bool QefSocket::SendMessage(const QefByteBuffer& packed, uint32_t replyWanted,
                            int crcRequest, const char* host, int port) {
  QefPeerContext* context = PeerFor(host, port);
  if (!context) return false;
  if (socket_ == INVALID_SOCKET || socket_ == 0 || !IsConnected())
    return false;
  // The parts are checked before anything goes out: no half message for a
  // malformed one.
  const uint8_t* bytes = packed.Data();
  const size_t size = packed.Size();
  // Each p is held to the bytes that remain, so at never passes size and the unsigned subtraction
  // cannot wrap. A tail of four bytes or fewer cannot hold a slice and is ignored.
  for (size_t at = 0; size - at > 4;) {
    const uint32_t p = QefLoad32(bytes + at);
    if (p == 0 || p > partLimit_ || p > size - at - 4) return false;
    at += 4 + p;
  }
  // Held for the whole message, so the parts of two messages cannot interleave and serials are
  // drawn in the order they go out.
  std::lock_guard<std::mutex> lock(sendLock_);
  QefPacketHeader header;
  header.type = kQefPacketMessage;
  header.replyWanted = replyWanted;
  header.messageSerial = uint32_t(context->serials.NextMessageSerial());
  // Armed before the first packet leaves, so the reply cannot come first,
  // and so that no reply to an earlier request can pass for this one.
  if (replyWanted) {
    SetPendingReply(int32_t(header.messageSerial), context);
    context->requestSerial = int32_t(header.messageSerial);
  }
  partialSend_ = false;
  int sentParts = 0;
  bool ok = true;
  for (size_t at = 0; ok && size - at > 4;) {
    const uint32_t p = QefLoad32(bytes + at);
    header.packetSerial = uint32_t(context->serials.NextPacketSerial());
    header.partNumber += 1;
    // This mirrors the loop's own end test. For slices of 100 and 50 bytes size is 158: at 0 there
    // remain 158 - 4 - 100 = 54 bytes, so the flag is 0; at 104 there remain 0, so it is 1.
    header.lastPart = size - at - 4 - p <= 4 ? 1 : 0;
    ok = SendPacket(bytes + at + 4, p, header, crcRequest, host, port);
    if (ok) ++sentParts;
    at += 4 + p;
  }
  // When not a single byte went out, the link is kept and the caller merely gets false.
  if (!ok && (sentParts > 0 || partialSend_)) {
    // Part of the message is on the wire (perhaps half a frame): the peer
    // would read the next message as the rest of this one. The owner hears
    // of it as of any broken link.
    GiveUpStream("a message not sent whole");
    OnError();
  }
  return ok;
}

// When the head wants no reply, true means only that the message was handed to the socket.
// Otherwise it means that the reply with this request's serial has arrived.
bool QefSocket::SendRequest(const QefRecordHead* head,
                            const QefRecordBody* body, QefRecordBody* reply,
                            int* timedOut, DWORD timeoutMs,
                            uint32_t cipherFlags, uint32_t zlibFlags,
                            int crcRequest, const char* host, int port) {
  // Raised before PeerFor runs. Close marks the contexts closed and then reads this count, so it
  // either sees the request or makes PeerFor refuse it.
  BusyGuard busy(busy_);
  // 0 for every failure to send; 1 only when the wait ends without a reply.
  if (timedOut) *timedOut = 0;
  if (!head || !body) return false;
  QefPeerContext* context = PeerFor(host, port);
  if (!context) return false;

  QefByteBuffer packed;
  // A flag word of 0 selects the connection's setting, so 0 cannot switch a layer off for a single
  // request.
  if (QefEncodeRecord(*body, key_, keyBits_,
                      cipherFlags ? cipherFlags : cipherFlags_,
                      zlibFlags ? zlibFlags : zlibFlags_, partLimit_,
                      &packed) <= 0) {
    QefLogWrite("socket: request %u cannot be encoded", body->words[1]);
    return false;
  }
  if (!SendMessage(packed, head->replyWanted, crcRequest, host, port))
    return false;
  if (head->replyWanted == 0) return true;
  // One request waits for its reply at a time on a connection.
  const int32_t serial = context->requestSerial.load();

  // A fixed deadline keeps stray wake-ups from stretching the wait: with 5000 ms allowed and a
  // stray wake after 2000 ms, the next wait gets 3000 ms.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now >= deadline ? 0 : DWORD(deadline - now);
    const HANDLE waits[2] = {stopEvent_, context->replyEvent};
    // A stop leaves the loop the same way as an expired wait, so timedOut becomes 1 for both.
    if (WaitForMultipleObjects(2, waits, FALSE, left) != WAIT_OBJECT_0 + 1)
      break;
    // The event is reset while this lock is held. OnReply stores under the same lock and sets the
    // event afterwards, so the reset cannot swallow the signal of a reply that has not been seen
    // yet.
    std::lock_guard<std::mutex> lock(context->replyBodyLock);
    if (context->replySerial == serial) {
      if (reply) {
        // The caller's body must be initialised, because a block it already owns is freed here
        // before the new one replaces it.
        QefFreeRecordData(reply);
        *reply = context->replyBody;  // the data block moves to the caller
      } else {
        QefFreeRecordData(&context->replyBody);
      }
      // A fresh body drops the context's pointer without freeing the block, which the caller now
      // owns or which was freed just above.
      context->replyBody = QefRecordBody();
      context->replySerial = 0;
      ResetEvent(context->replyEvent);
      return true;
    }
    // Not this request's reply (the event was set for an earlier one):
    // wait on.
    ResetEvent(context->replyEvent);
  }
  if (timedOut) *timedOut = 1;
  return false;
}

// The peer's greeting may already have arrived, in which case the event is still set and the wait
// returns at once. A waitMs of -1 converts to INFINITE, leaving only the greeting or a stop to end
// the wait.
bool QefSocket::WaitPeerGreeting(int waitMs, const char* host, int port) {
  QefPeerContext* context = FindPeer(host, port);
  if (!context) context = FirstPeer();
  if (!context) return false;
  const HANDLE waits[2] = {stopEvent_, context->replyEvent};
  if (WaitForMultipleObjects(2, waits, FALSE, DWORD(waitMs)) !=
      WAIT_OBJECT_0 + 1)
    return false;
  ResetEvent(context->replyEvent);
  return true;
}

// ------------------------------------------------------------------ close

void QefSocket::Close() {
  // Set before anything else, so that requests and senders begin to leave while the thread is
  // being asked to quit. The thread is dealt with first, then the socket, and the contexts and
  // events last, since the first two use them.
  if (stopEvent_) SetEvent(stopEvent_);
  bool threadEnded = true;
  if (thread_) {
    // Ask the thread to leave, for at most 200 ms. The quit is posted again
    // while waiting: one posted before the thread's queue existed is lost
    // (the thread also leaves on its own when it sees the stop event).
    const ULONGLONG deadline = GetTickCount64() + kCloseThreadWaitMs;
    for (;;) {
      if (notifyWindow_) PostMessageA(notifyWindow_, WM_QUIT, 0, 0);
      PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
      const ULONGLONG now = GetTickCount64();
      const DWORD left = now >= deadline ? 0 : DWORD(deadline - now);
      // The wait goes in rounds of at most 20 ms, so 200 ms allow about ten quit posts. Once the
      // deadline has passed, step is 0: the thread is checked one last time and then counted as
      // still running.
      const DWORD step = left < 20 ? left : 20;
      if (WaitForSingleObject(thread_, step) == WAIT_OBJECT_0) break;
      if (step == 0) {
        threadEnded = false;
        break;
      }
    }
    if (!threadEnded)
      QefLogWrite("socket: the socket thread did not end within %d ms",
                  kCloseThreadWaitMs);
    // Closing the handle does not end a thread that is still running; threadEnded carries that
    // case to the cleanup below.
    CloseHandle(thread_);
    thread_ = nullptr;
    threadId_ = 0;
  }
  if (socket_ != INVALID_SOCKET) {
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  SetConnectionId(0);
  bytesReceived_ = 0;
  readEvents_ = 0;
  // Requests in progress were woken by the stop event; they still use the
  // context and the events until they leave: up to 30 x 100 ms.
  MarkPeersClosed();
  for (int i = 0; i < kCloseRequestWaitSteps && busy_.load() > 0; ++i)
    Sleep(kCloseRequestWaitStepMs);
  // True when the requests have left, not when some are left over.
  const bool requestsLeft = busy_.load() == 0;
  if (!requestsLeft)
    QefLogWrite("socket: %d request(s) still in progress after %d ms",
                int(busy_.load()),
                kCloseRequestWaitSteps * kCloseRequestWaitStepMs);
  if (threadEnded && requestsLeft) {
    FreePeers();
    CloseEvent(&writableEvent_);
    CloseEvent(&stopEvent_);
    CloseEvent(&readyEvent_);
  } else {
    // Someone still holds the contexts and the events: they are left
    // allocated (never freed) rather than freed under a running thread or
    // request. The busy count is theirs to bring down as they leave.
    AbandonPeersAndEvents();
  }
  ownerWindow_ = nullptr;
  ownerThread_ = 0;
}

void QefSocket::AbandonPeersAndEvents() {
  struct Abandoned {
    std::map<std::string, std::unique_ptr<QefPeerContext>> peers;
    HANDLE events[3];
  };
  auto* left = new Abandoned();
  {
    std::lock_guard<std::mutex> lock(peerLock_);
    // The swap empties peers_, so later lookups find nothing, while the contexts stay at their
    // addresses for a thread or request that still holds a pointer to one.
    left->peers.swap(peers_);
  }
  left->events[0] = writableEvent_;
  left->events[1] = stopEvent_;
  left->events[2] = readyEvent_;
  writableEvent_ = stopEvent_ = readyEvent_ = nullptr;
  QefLogWrite("socket: the link's contexts and events are left to them");
  // Intentionally kept for the life of the process.
  (void)left;
}
