// The command line, the restart line and the hall's start data.
#include <cstdio>
#include <cstring>
#include <vector>

#include "client/CGameAppData.h"
#include "net/QefLog.h"

namespace {

// Player kind that some rooms leave out of the start data.
constexpr int32_t kDroppedKind = 12;

}  // namespace

// Splits the hall's line into numbered fields. The new start fields are gathered in a local and
// stored at the end, so a line with too few fields leaves start_ unchanged. Offline, the line is
// not looked at.
bool CGameAppData::ParseHallCommandLine(const char* commandLine) {
  if (offline_) return true;
  std::string line = commandLine ? commandLine : "";
  if (!line.empty() && line[0] == '"') {
    // First and last characters go; a lone quote leaves nothing.
    line = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
  }
  // SplitFields needs writable, terminated text. The field pointers refer to this buffer, so it
  // has to live until the last field is read.
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  char* fields[kCommandLineFields] = {};
  const int count = SplitFields(text.data(), fields, kCommandLineFields,
                                nullptr);
  if (count < kCommandLineFieldsNeeded) {
    QefLogWrite("Command line has %d fields, %d needed", count,
                kCommandLineFieldsNeeded);
    return false;
  }
  // Fields past the count read as 0 instead of following a null pointer.
  auto number = [&](int i) {
    return i < count ? ParseLeadingInt(fields[i]) : 0;
  };
  StartFields s;
  s.gameId = number(0);
  CopyTextField(s.serverAddress, sizeof s.serverAddress, fields[1],
                strlen(fields[1]));
  s.field2 = number(2);
  s.hallWindow = uint32_t(number(3));
  s.field4 = number(4);
  s.userId = number(5);
  s.hallTable = number(6);
  s.mySeat = number(7);
  s.myTable = number(8);
  s.field9 = number(9);
  // The fields from here on are optional. Missing room options leave the values in room_ as they
  // are, and a missing or zero port ends up as the default.
  if (count > 10)
    CopyTextField(s.title, sizeof s.title, fields[10], strlen(fields[10]));
  if (count > 11) s.port = number(11);
  if (count > 12) room_.options = number(12);
  if (count > 13) room_.optionsEx = number(13);
  if (count > 14) room_.flags = number(14);
  if (s.port == 0) s.port = kDefaultServerPort;
  start_ = s;
  return true;
}

// Writes the 15 fields in the order ParseHallCommandLine reads them, inside the quotes it strips;
// a change to one needs the same change in the other. It also sets field9 to 1 and myTable to 0 in
// start_ itself, not just in the text.
std::string CGameAppData::BuildRestartCommandLine() {
  start_.field9 = 1;
  start_.myTable = 0;
  char line[512];
  snprintf(line, sizeof line,
           "\"%d|%s|%d|%u|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", start_.gameId,
           FieldText(start_.serverAddress).c_str(), start_.field2,
           start_.hallWindow, start_.field4, start_.userId, start_.hallTable,
           start_.mySeat, start_.myTable, start_.field9,
           FieldText(start_.title).c_str(), start_.port, room_.options,
           room_.optionsEx, room_.flags);
  return line;
}

int CGameAppData::RestartSelf() {
  return LaunchRestart(BuildRestartCommandLine());
}

void CGameAppData::SanitizePlayer(PlayerRecord* player) {
  SanitizeTextField(player->nickname);
  SanitizeTextField(player->secondName);
  SanitizeTextField(player->levelTitle);
}

// Zero bytes give every seat user id 0, which the rest of the class takes as an empty seat.
void CGameAppData::ClearSeats() { memset(seats_, 0, sizeof seats_); }

// Reads exactly kStartListSize bytes, which the caller must have checked. The copy has one byte
// more because the list need not end in a terminator.
void CGameAppData::ReadStartList(const char* list) {
  char text[kStartListSize + 1];
  memcpy(text, list, kStartListSize);
  text[kStartListSize] = '\0';
  char* fields[kStartListFields] = {};
  const int count = SplitFields(text, fields, kStartListFields, nullptr);
  // The first empty field ends the list. Entries from there on keep their earlier text.
  for (int i = 0; i < count && fields[i][0]; ++i) {
    char title[sizeof(PlayerRecord::levelTitle)];
    CopyTextField(title, sizeof title, fields[i], strlen(fields[i]));
    startList_[i] = title;
  }
}

// Payload order is room, table, players, lookers-on, then the start list if the room has one.
// Refusals for size or counts come before any member is written. The last check, on the own
// record, comes after the new state is stored, so false there doesn't mean the old state remains.
bool CGameAppData::ApplyGameStartData(const void* data, size_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || length < kStartFixedSize) {
    QefLogWrite("Start data of %llu bytes refused (%llu needed)",
                (unsigned long long)length, (unsigned long long)kStartFixedSize);
    return false;
  }
  RoomRecord room;
  StartTableRecord table;
  memcpy(&room, bytes, sizeof room);
  memcpy(&table, bytes + sizeof room, sizeof table);
  const int32_t players = table.playerCount;
  const int32_t lookers = table.lookerOnCount;
  if (players < 0 || lookers < 0) {
    QefLogWrite("Start data refused: %d players, %d lookers-on", players,
                lookers);
    return false;
  }
  // The sizes are summed in 64 bits: a count near 2147483647 times the record size would overflow
  // 32 bits and could pass the length test.
  const uint64_t lookerStart =
      kStartFixedSize + uint64_t(players) * sizeof(PlayerRecord);
  const uint64_t listStart =
      lookerStart + uint64_t(lookers) * sizeof(PlayerRecord);
  const uint64_t needed = listStart + (room.hasStartList ? kStartListSize : 0);
  if (length < needed) {
    QefLogWrite("Start data of %llu bytes refused: %d players and %d "
                "lookers-on need %llu", (unsigned long long)length, players, lookers,
                (unsigned long long)needed);
    return false;
  }
  for (char* text : {room.name, room.webHost, room.text148, room.text212})
    SanitizeTextField(text, 64);
  room_ = room;
  table_ = table;
  ClearSeats();
  memset(lookersOn_, 0, sizeof lookersOn_);
  // Kind 12 is left out only when the first option is on and the second is off. The own seat is
  // exempt below, since the final check needs its record.
  const bool dropKind12 = HasRoomOptionEx40() && !HasRoomOptionEx2();
  int32_t kept = 0;
  for (int32_t i = 0; i < players; ++i) {
    PlayerRecord p;
    memcpy(&p, bytes + kStartFixedSize + size_t(i) * sizeof p, sizeof p);
    // Checked before the record is used as an index into seats_. A bad seat drops just that
    // player.
    if (p.seat < 0 || p.seat >= kClientSeats) {
      QefLogWrite("Start data: player %d with seat %d dropped", p.userId,
                  p.seat);
      continue;
    }
    if (dropKind12 && p.seat != start_.mySeat && p.kind == kDroppedKind)
      continue;
    SanitizePlayer(&p);
    seats_[p.seat] = p;
    ++kept;
  }
  for (int32_t i = 0; i < lookers; ++i) {
    // Extra lookers-on are dropped, but the start list is still found, because listStart was
    // computed from the full count.
    if (i >= kClientLookersOn) {
      QefLogWrite("Start data: %d lookers-on past slot %d dropped",
                  lookers - kClientLookersOn, kClientLookersOn - 1);
      break;
    }
    PlayerRecord& p = lookersOn_[i];
    memcpy(&p, bytes + lookerStart + size_t(i) * sizeof p, sizeof p);
    SanitizePlayer(&p);
  }
  if (room_.hasStartList)
    ReadStartList(reinterpret_cast<const char*>(bytes + listStart));
  // The count follows the players kept: 4 sent with one dropped leaves 3.
  table_.playerCount = kept;
  // The own user must be in the roster at the table and seat from the start fields; otherwise the
  // start data is refused.
  const PlayerRecord* own = FindPlayer(start_.userId);
  if (!own || own->tableNumber != start_.myTable ||
      own->seat != start_.mySeat) {
    QefLogWrite("Start data: own record of user %d missing or elsewhere",
                start_.userId);
    return false;
  }
  return true;
}

// Reads the room, table, one player and the match block from a fixed-size payload. The single
// length test at the top has to cover all four copies, so kMatchStartSize must grow with any of
// them.
bool CGameAppData::ApplyMatchStartData(const void* data, size_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || length < kMatchStartSize) {
    QefLogWrite("Match start data of %llu bytes refused (%llu needed)",
                (unsigned long long)length, (unsigned long long)kMatchStartSize);
    return false;
  }
  memcpy(&room_, bytes, sizeof room_);
  for (char* text : {room_.name, room_.webHost, room_.text148, room_.text212})
    SanitizeTextField(text, 64);
  // The table starts after the payload's room block, whose size is a constant of its own, not
  // sizeof room_.
  size_t at = kMatchRoomBlockSize;
  memcpy(&table_, bytes + at, sizeof table_);
  at += sizeof table_;
  memcpy(&seats_[0], bytes + at, sizeof seats_[0]);
  SanitizePlayer(&seats_[0]);
  at += sizeof seats_[0];
  memcpy(&matchBlock_, bytes + at, sizeof matchBlock_);
  SanitizeTextField(matchBlock_.name);
  SanitizeTextField(matchBlock_.url);
  // The only player was read into seat 0, so the own seat has to point there.
  start_.mySeat = 0;
  SetMainWindowTitle(matchBlock_.name);
  return true;
}
