// One client connection to a server over TCP: it connects (or takes over a
// socket that a proxy socket already connected), sends the greeting, runs a
// socket thread of its own that receives, cuts and checks frames and
// reassembles messages, sends messages as numbered, checksummed packets,
// waits for the reply to a request, and hands every incoming message and
// every connection event to its owner window or owner thread as a
// WM_PACKET_RECEIVED pair of heap blocks (QefRecordHead, QefRecordBody),
// which the receiver frees with QefFreeRecord.
//
// The cutting, checking, reassembly and reply matching are the portable
// QefReceiver of each peer context; the frames come from QefFrameBuilder.
// This class is the Win32 shell around them: sockets, the socket thread
// with its hidden "Qef Socket Window" and WSAAsyncSelect, events and posts.
//
// Note: <windows.h> makes SendMessage a macro, so the member below is
// compiled as SendMessageA wherever this header is seen; callers name it
// SendMessage as usual.
//
// Win32 only.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/QefByteBuffer.h"
#include "net/QefNet.h"
#include "net/QefPeerContext.h"
#include "net/QefRecord.h"

class QefSocket {
 public:
  // Cipher flag word that turns the cipher layer on, and the zlib one.
  static constexpr uint32_t kCipherOn = 0x100;
  static constexpr uint32_t kZlibOn = 0x400;

  QefSocket(const uint8_t* key, int keyBits, uint32_t cipherFlags,
            uint32_t zlibFlags, uint32_t crcFlag, uint32_t partLimit);
  // The owner closes the connection first; the destructor closes it too.
  virtual ~QefSocket();

  QefSocket(const QefSocket&) = delete;
  QefSocket& operator=(const QefSocket&) = delete;

  // The virtual operations follow in the order of the connection's
  // operation table.

  // A new IPv4 TCP socket connected to host:port within timeoutSeconds,
  // then Open. The owner is either a window or a thread, never both.
  virtual bool Connect(const char* host, int port, int timeoutSeconds,
                       HWND ownerWindow, DWORD ownerThread, int greetingMode,
                       const void* greeting, int greetingLength,
                       int greetingWaitMs, int unused);
  // Ends the connection: wakes every waiting request, asks the socket
  // thread to end (waiting at most 200 ms), closes the socket, waits for
  // requests in progress (at most 30 x 100 ms), then frees the peer
  // contexts and the events. Whatever a thread or request that has not
  // left still holds is left allocated instead (logged). Safe on a
  // connection that is not open.
  virtual void Close();
  // Open on a socket that is already connected (a proxy socket's handle,
  // detached from it); the connection owns the handle from here on, also
  // when the open fails.
  virtual bool Attach(SOCKET socket, HWND ownerWindow, DWORD ownerThread,
                      int greetingMode, const void* greeting,
                      int greetingLength, int greetingWaitMs,
                      const char* host, int port, int timeoutSeconds);
  // Sends the request envelope (head word 2: reply wanted; body words 0-5,
  // length and data) and, when a reply is wanted, waits up to timeoutMs for
  // it. The reply body receives the reply (its data block is the caller's,
  // freed with QefFreeRecordData). cipherFlags / zlibFlags 0: the
  // connection's own. crcRequest 1 forces a CRC on every packet. host and
  // port choose the peer (the first when none matches). *timedOut is 1
  // when the wait ended without a reply.
  virtual bool SendRequest(const QefRecordHead* head, const QefRecordBody* body,
                           QefRecordBody* reply, int* timedOut,
                           DWORD timeoutMs, uint32_t cipherFlags,
                           uint32_t zlibFlags, int crcRequest,
                           const char* host, int port);
  virtual SOCKET GetSocket() const { return socket_; }
  virtual int32_t GetConnectionId() const { return connectionId_.load(); }
  virtual void SetConnectionId(int32_t id) { connectionId_.store(id); }
  // Connected, and the stream has not been given up.
  virtual bool IsConnected() const;
  virtual int SetCodecParams(const uint8_t* key, int keyBits,
                             uint32_t cipherFlags, uint32_t zlibFlags);
  virtual bool Open(SOCKET socket, HWND ownerWindow, DWORD ownerThread,
                    int greetingMode, const void* greeting, int greetingLength,
                    int greetingWaitMs, const char* host, int port,
                    int timeoutSeconds, bool attached);

 protected:
  // Peer contexts.
  virtual void MarkPeersClosed();
  virtual void FreePeers();
  virtual QefPeerContext* CreatePeer(const char* host, int port);
  virtual QefPeerContext* FindPeer(const char* host, int port);
  virtual QefPeerContext* FirstPeer();
  virtual void SetPeer(const std::string& key,
                       std::unique_ptr<QefPeerContext> context);

  // Opening.
  virtual SOCKET NewSocket(int unused);
  virtual bool ConnectSocket(const char* host, int port, int timeoutSeconds,
                             bool attached);
  virtual bool BindSocket(const char* host, int port);
  virtual bool CreateNotifyWindow();
  virtual bool WaitThreadReady(DWORD threadId);
  virtual DWORD SocketThread();

  // Reception (on the socket thread). The receive path runs the checks and
  // the parse inside the context's QefReceiver; CheckPacket and
  // ParsePacket are the same steps for one frame that a caller holds
  // (header: the byte after the frame's length word, length: that word).
  friend class QefPeerContext;
  virtual bool CheckPacket(const uint8_t* header, uint32_t length,
                           QefPeerContext* context);
  virtual bool ParsePacket(const uint8_t* header, uint32_t length,
                           QefPeerContext* context);
  virtual void OnMessage(const uint8_t* parts, size_t size,
                         QefPeerContext* context);
  virtual bool OnReply(const uint8_t* parts, size_t size,
                       QefPeerContext* context);
  // Connection events to the owner: error (2) and closed by the peer (1).
  virtual bool OnError();
  virtual bool OnClose();
  virtual bool OnReadable();
  virtual void OnWritable();

  // Sending. SendMessage cuts the packed parts (length-prefixed slices,
  // QefPackParts) into numbered packets of one new message serial;
  // SendPacket sends one part in a frame with the given header (its CRC
  // words are filled in the frame, not in the header).
  virtual bool SendMessage(const QefByteBuffer& packed, uint32_t replyWanted,
                           int crcRequest, const char* host, int port);
  virtual bool SendPacket(const uint8_t* part, uint32_t p,
                          const QefPacketHeader& header, int crcRequest,
                          const char* host, int port);
  virtual bool SendGreeting(const void* greeting, int length,
                            const char* host, int port);
  virtual int Recv(SOCKET socket, uint8_t* buffer, int n);
  virtual int Send(SOCKET socket, const uint8_t* bytes, int n);
  virtual uint32_t ReceiveAll(QefPeerContext** noted);
  virtual size_t SendAll(const uint8_t* bytes, size_t size);
  virtual int GetRecvChunkSize() const { return 4096; }
  // A subclass may consume received bytes here (true); these classes keep
  // them.
  virtual bool FilterReceived(QefPeerContext* context, const uint8_t* bytes,
                              int n);
  // Arms reply matching for serial: the awaited serial, an empty reply, the
  // reply event reset and any reply held before dropped, in one step.
  virtual void SetPendingReply(int32_t serial, QefPeerContext* context);
  // The awaited serial and the reply parts taken so far (under the reply
  // lock).
  virtual void GetPendingReply(int32_t* serial, int32_t* parts,
                               QefPeerContext* context);
  // Adds the part of one frame (header as for CheckPacket) to a parts
  // buffer; part 1 starts it with the record head block.
  virtual bool AppendPart(std::vector<uint8_t>& buffer, const uint8_t* header,
                          QefPeerContext* context);
  virtual bool WaitPeerGreeting(int waitMs, const char* host, int port);
  // The peer's greeting arrived (waiting-greeting mode): sets the reply
  // event. False in sending-greeting mode.
  virtual bool OnFirstData(QefPeerContext* context);
  // QefPackParts and QefUnpackParts of the codec.
  virtual int PackParts(QefByteBuffer& source, QefByteBuffer& target,
                        uint32_t limit);
  virtual int UnpackParts(QefByteBuffer& source, QefByteBuffer& target,
                          uint32_t limit);
  // A frame fault the receiver met: logged, and reported to the owner as
  // an error event unless the stream is broken (OnReadable reports that).
  virtual void OnFrameFault(QefFrameFault fault, bool fatal,
                            const QefPacketHeader* header,
                            QefPeerContext* context);

 public:
  // Totals since the last open.
  uint32_t BytesReceived() const { return bytesReceived_.load(); }
  uint32_t ReadEvents() const { return readEvents_.load(); }
  // Requests in progress.
  int32_t BusyCount() const { return busy_.load(); }

 protected:
  // The stream is out of step for good (a broken frame, a partial send):
  // shut the socket down, refuse every further send and wake every wait.
  // The owner still closes the connection.
  void GiveUpStream(const char* why);
  // Posts a record pair to the owner; frees it when there is no owner or
  // the post fails.
  void PostRecord(QefRecordHead* head, QefRecordBody* body);
  bool PostEvent(uint32_t event);
  QefPeerContext* PeerFor(const char* host, int port);

  // Codec settings.
  const uint8_t* key_;
  int keyBits_;
  uint32_t cipherFlags_;
  uint32_t zlibFlags_;
  uint32_t crcFlag_;
  uint32_t partLimit_;

 private:
  static DWORD WINAPI ThreadEntry(LPVOID self);
  // Moves the peer contexts and the three events out of the connection
  // and keeps them allocated for good.
  void AbandonPeersAndEvents();

  static constexpr int kCloseThreadWaitMs = 200;
  static constexpr int kCloseRequestWaitSteps = 30;
  static constexpr int kCloseRequestWaitStepMs = 100;

  SOCKET socket_ = INVALID_SOCKET;
  std::atomic<int32_t> connectionId_{0};
  int greetingMode_ = 0;
  HWND ownerWindow_ = nullptr;
  DWORD ownerThread_ = 0;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  HANDLE stopEvent_ = nullptr;
  HANDLE writableEvent_ = nullptr;
  HWND notifyWindow_ = nullptr;
  HANDLE readyEvent_ = nullptr;
  std::atomic<uint32_t> bytesReceived_{0};
  std::atomic<uint32_t> readEvents_{0};
  std::atomic<bool> gaveUp_{false};
  std::mutex peerLock_;
  std::map<std::string, std::unique_ptr<QefPeerContext>> peers_;
  std::atomic<int32_t> busy_{0};
  // The frames of one message go out back to back.
  std::mutex sendLock_;
  // A packet went out in part (SendPacket), under sendLock_.
  bool partialSend_ = false;
};
