// A server link over the server tests' protocol client on a real loopback
// socket, for the connection's tests against the stand-in server.
#pragma once

#include <cstring>

#include "client/ServerLink.h"
#include "tests/server/TestClient.h"

// Lets the connection's own code talk to the server over a socket by adapting the test protocol
// client to the link interface. The id is taken from word 1 of the body, and an awaited answer is
// copied into the caller's reply record. Connect ignores its host, port, thread and proxy
// arguments and uses the port given at construction.
class TestClientLink : public IServerLink {
 public:
  explicit TestClientLink(uint16_t port) : port_(port) {}

  bool Connect(const char*, int, uint32_t, const HallProxySettings&,
               bool* proxyFailed) override {
    if (proxyFailed) *proxyFailed = false;
    return client_.Connect(port_);
  }
  void Close() override { client_.Disconnect(); }
  bool IsConnected() const override { return client_.Connected(); }
  uint32_t SocketWord() const override { return uint32_t(client_.Fd()); }
  int32_t ConnectionId() const override { return 1; }
  bool SetKeySlot(int entry, uint32_t, uint32_t) override {
    // Only entry 2 is accepted, so a caller that picks another one gets false.
    return entry == 2;
  }
  bool SendRequest(const QefRecordHead& head, const QefRecordBody& body,
                   QefRecordBody* reply, bool* timedOut,
                   uint32_t timeoutMs) override {
    *timedOut = false;
    const int32_t id = int32_t(body.words[1]);
    if (!head.replyWanted)
      return client_.Request(id, body.data, size_t(body.length), false);
    TestMessage answer;
    // A failure counts as a timeout only while the client is still connected; a lost connection is
    // reported as a plain failure.
    if (!client_.Request(id, body.data, size_t(body.length), true, &answer,
                         int(timeoutMs))) {
      *timedOut = client_.Connected();
      return false;
    }
    reply->words[1] = uint32_t(answer.id);
    reply->length = int32_t(answer.data.size());
    reply->data = QefAllocRecordData(answer.data.size());
    if (reply->data) memcpy(reply->data, answer.data.data(), answer.data.size());
    return true;
  }

  TestClient& Client() { return client_; }

 private:
  uint16_t port_;
  TestClient client_;
};
