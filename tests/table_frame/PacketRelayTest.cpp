// The table window's relay of received records: which connection's records
// reach the handler, the connection events, a failed dispatch reported with
// its id, data and length, and the blocks freed in every case (the ASan
// build finds a block that is not).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/QefRecord.h"
#include "table/frame/PacketRelay.h"

namespace {

// Every callback appends to the same list, so comparing that list checks the order of the calls,
// their arguments and that nothing else was called.
class RecordingTarget : public PacketRelayTarget {
 public:
  int32_t CurrentConnectionId() const override { return current; }
  void OnServerDisconnected() override { calls.push_back("disconnected"); }
  // The call is recorded before the result is returned, so a refused delivery still leaves its
  // "deliver" entry ahead of the "report" one.
  bool Deliver(int32_t id, const uint8_t* data, size_t length) override {
    calls.push_back("deliver " + std::to_string(id) + " " + std::string(reinterpret_cast<const char*>(data), length));
    return !failing;
  }
  void ReportFailure(int32_t id, const uint8_t* data, int32_t length) override {
    calls.push_back("report " + std::to_string(id) + " " +
                    std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)));
  }

  int32_t current = 7;
  bool failing = false;
  std::vector<std::string> calls;
};

// A heap pair as the socket thread posts it.
void MakePair(uint32_t connection, uint32_t id, const char* text, QefRecordHead** head, QefRecordBody** body) {
  *head = new QefRecordHead();
  (*head)->connectionId = connection;
  *body = new QefRecordBody();
  (*body)->words[1] = id;
  const size_t n = std::strlen(text);
  // Empty text allocates no data block, so the relay is handed a body without data.
  if (n > 0) {
    (*body)->data = QefAllocRecordData(n);
    // The terminating zero is not copied: "abcd" gives four bytes and length 4, so readers must go
    // by the length.
    std::memcpy((*body)->data, text, n);
    (*body)->length = static_cast<int32_t>(n);
  }
}

struct RelayCase {
  const char* name;
  uint32_t connection;
  uint32_t id;
  bool failing;
  PacketFate fate;
  std::vector<std::string> calls;
};

TEST(PacketRelayTest, RecordsGoWhereTheirConnectionAndIdSay) {
  const RelayCase cases[] = {
      {"current notification", 7, 211030, false, PacketFate::Delivered, {"deliver 211030 abcd"}},
      {"old connection", 6, 211030, false, PacketFate::Dropped, {}},
      {"old connection's close", 6, kQefEventClosed, false, PacketFate::Dropped, {}},
      {"closed", 7, kQefEventClosed, false, PacketFate::Disconnected, {"disconnected"}},
      {"error", 7, kQefEventError, false, PacketFate::Disconnected, {"disconnected"}},
      {"failed dispatch", 7, 211030, true, PacketFate::Failed, {"deliver 211030 abcd", "report 211030 abcd"}},
  };
  // A new target for each case keeps calls from one row out of the next row's comparison.
  for (const RelayCase& c : cases) {
    RecordingTarget target;
    target.failing = c.failing;
    QefRecordHead* head = nullptr;
    QefRecordBody* body = nullptr;
    // Ids up to kQefEventError carry no data; 211030 lies above it and carries the four bytes that
    // the expected calls spell out.
    MakePair(c.connection, c.id, c.id > kQefEventError ? "abcd" : "", &head, &body);
    // The relay takes over both blocks, so neither pointer may be used or freed after this call.
    EXPECT_EQ(c.fate, RelayPacket(head, body, target)) << c.name;
    EXPECT_EQ(c.calls, target.calls) << c.name;
  }
}

TEST(PacketRelayTest, AMissingBlockDropsThePairAndFreesTheOther) {
  RecordingTarget target;
  QefRecordHead* head = nullptr;
  QefRecordBody* body = nullptr;
  MakePair(7, 211030, "abcd", &head, &body);
  // One pair serves both calls: this one uses up the body, the next the head, so neither block is
  // passed twice.
  EXPECT_EQ(PacketFate::Dropped, RelayPacket(nullptr, body, target));
  EXPECT_EQ(PacketFate::Dropped, RelayPacket(head, nullptr, target));
  EXPECT_TRUE(target.calls.empty());
}

}  // namespace
