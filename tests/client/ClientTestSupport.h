// Shared pieces of the client core's tests: a platform with in-memory ini
// files and a settable clock, a capture of the library log's lines, and a
// builder of start-data payloads.
#pragma once

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "client/CGameAppData.h"
#include "client/ClientPlatform.h"
#include "client/ClientUtil.h"
#include "net/QefUtilPlatform.h"

// Lets the client core run against memory instead of the machine: ini reads and writes share one
// map, and time moves when a test changes tick. LogCapture swaps itself in as the library's
// platform, collects what the log appends and puts the earlier platform back when destroyed.
// StartData lays records end to end as bytes, and StartAlone feeds such a payload to an
// application after parsing its command line.
class FakePlatform : public IClientPlatform {
 public:
  uint32_t TickCount() override { return tick; }
  std::string ReadIniString(const std::string& path, const char* section,
                            const char* key, const char* fallback,
                            size_t maxChars) override {
    auto it = ini.find(path + "|" + section + "|" + key);
    std::string v = it == ini.end() ? std::string(fallback) : it->second;
    // The cut counts bytes and applies to the fallback as well, so it can split a two-byte
    // character.
    if (v.size() > maxChars) v.resize(maxChars);
    return v;
  }
  int32_t ReadIniInt(const std::string& path, const char* section,
                     const char* key, int32_t fallback) override {
    auto it = ini.find(path + "|" + section + "|" + key);
    // The fallback serves a missing key alone; a stored text without leading digits, such as "x1",
    // reads as 0.
    return it == ini.end() ? fallback : ParseLeadingInt(it->second.c_str());
  }
  bool WriteIniString(const std::string& path, const char* section,
                      const char* key, const char* value) override {
    // Stores under the same key form as Set, so a test can read back what the client wrote. The
    // value must not be null, since it is assigned to a std::string.
    ini[path + "|" + section + "|" + key] = value;
    return true;
  }
  bool EthernetAddresses(std::vector<std::vector<uint8_t>>* out) override {
    *out = adapters;
    // The list is filled even when this returns false, so callers must go by the result.
    return adaptersReadable;
  }
  std::string SystemDirectory() override { return "C:\\WINDOWS\\system32"; }
  // waitDepth is back at 0 once begins and ends match, while waitBegins keeps growing and shows
  // that the cursor was shown at all.
  void BeginWaitCursor() override { ++waitDepth; ++waitBegins; }
  void EndWaitCursor() override { --waitDepth; }

  void Set(const std::string& path, const char* section, const char* key,
           const std::string& value) {
    ini[path + "|" + section + "|" + key] = value;
  }

  uint32_t tick = 1000;
  std::map<std::string, std::string> ini;
  std::vector<std::vector<uint8_t>> adapters;
  bool adaptersReadable = true;
  int waitDepth = 0;
  int waitBegins = 0;
};

// While alive, the library log's lines land here instead of in its file.
class LogCapture : public QefPlatform {
 public:
  // Forwarded calls go to the system platform, not to the one replaced here. Nested captures must
  // end in reverse order, or a destroyed one could be installed again.
  LogCapture() : system_(QefSystemPlatform()) { previous_ = QefSetPlatform(this); }
  ~LogCapture() override { QefSetPlatform(previous_); }

  bool ModulePath(std::string* path) override { return system_.ModulePath(path); }
  QefLocalTime Now() override { return system_.Now(); }
  // The file name is ignored, so appends to different files run together in one text.
  bool AppendToFile(const std::string&, const void* bytes, size_t n) override {
    text_.append(static_cast<const char*>(bytes), n);
    return true;
  }
  bool FindEntry(const char* path, bool* isDirectory) override {
    return system_.FindEntry(path, isDirectory);
  }
  bool UniqueIdBytes(uint8_t out[16]) override { return system_.UniqueIdBytes(out); }
  bool ReadOsVersion(QefOsVersion* version) override {
    return system_.ReadOsVersion(version);
  }
  char Separator() const override { return system_.Separator(); }

  const std::string& Text() const { return text_; }
  bool Has(const std::string& part) const {
    return text_.find(part) != std::string::npos;
  }
  void Clear() { text_.clear(); }

 private:
  QefPlatform& system_;
  QefPlatform* previous_;
  std::string text_;
};

inline PlayerRecord MakePlayer(int32_t userId, int32_t seat, const char* name,
                               int32_t tableNumber = 0) {
  // Zeroing first gives the fields not set below a known value in the payload.
  PlayerRecord p = {};
  p.userId = userId;
  p.seat = seat;
  p.tableNumber = tableNumber;
  CopyTextField(p.nickname, sizeof p.nickname, name, strlen(name));
  return p;
}

// A kind-1 start payload: room, table, players, lookers-on, list.
struct StartData {
  RoomRecord room = {};
  StartTableRecord table = {};
  std::vector<PlayerRecord> players;
  std::vector<PlayerRecord> lookers;
  std::string list;  // with room.hasStartList
  // Counts as given unless overridden.
  static constexpr int32_t kCounted = INT32_MIN;
  // Any other value, even 0 or a negative one, goes out as it is, which makes a header that
  // disagrees with the records after it.
  int32_t playerCount = kCounted;
  int32_t lookerCount = kCounted;

  std::vector<uint8_t> Bytes() const {
    RoomRecord r = room;
    // With an empty list, setting room.hasStartList by hand still sends the list field, filled
    // with zeros.
    if (!list.empty()) r.hasStartList = 1;
    StartTableRecord t = table;
    t.playerCount = playerCount != kCounted ? playerCount : int32_t(players.size());
    t.lookerOnCount = lookerCount != kCounted ? lookerCount : int32_t(lookers.size());
    std::vector<uint8_t> out;
    // Records are copied as they lie in memory, so their struct layout is the payload format and
    // the order of these appends matters.
    Append(&out, &r, sizeof r);
    Append(&out, &t, sizeof t);
    for (const auto& p : players) Append(&out, &p, sizeof p);
    for (const auto& p : lookers) Append(&out, &p, sizeof p);
    if (r.hasStartList) {
      // The field has a fixed size: shorter text is padded with zeros, and text of kStartListSize
      // bytes or more leaves no terminating zero.
      std::vector<char> field(kStartListSize, '\0');
      memcpy(field.data(), list.data(), std::min(list.size(), field.size()));
      Append(&out, field.data(), field.size());
    }
    return out;
  }
  static void Append(std::vector<uint8_t>* out, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out->insert(out->end(), b, b + n);
  }
};

// An application set up as the hall starts it: user 500, seat 2, table
// number 0, room 7, table 3.
inline void StartAs(CGameAppData* app, int32_t userId = 500, int32_t seat = 2) {
  // userId is the sixth field and seat the eighth.
  std::string line = "30|127.0.0.1|0|1234|1|" + std::to_string(userId) +
                     "|7|" + std::to_string(seat) + "|0";
  app->ParseHallCommandLine(line.c_str());
}

// The hall's start of a user alone in seat 0 of table 1 in room 1 of game
// 30 (title "游戏"), as the tests against a server use it; true on success.
inline bool StartAlone(CGameAppData* app, int32_t userId, const char* name,
                       int32_t roomOptions = 0, int32_t roomOptionsEx = 0) {
  const std::string line =
      "30|127.0.0.1|0|0|0|" + std::to_string(userId) + "|0|0|0|0|游戏";
  // A rejected command line ends the start here, before any start data is applied.
  if (!app->ParseHallCommandLine(line.c_str())) return false;
  StartData d;
  d.room.roomId = 1;
  d.room.options = roomOptions;
  d.room.optionsEx = roomOptionsEx;
  d.table.tableId = 1;
  // Carries the same userId as the command line, so the payload's one player is the own user.
  d.players.push_back(MakePlayer(userId, 0, name));
  const auto bytes = d.Bytes();
  return app->ApplyGameStartData(bytes.data(), bytes.size());
}

// Copies the object's memory, padding included, so T should be trivially copyable.
template <typename T>
std::vector<uint8_t> BytesOf(const T& value) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&value);
  return std::vector<uint8_t>(b, b + sizeof value);
}
