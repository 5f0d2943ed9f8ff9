// Arbitrary bytes into the start data, every roster and table-state
// operation and the wrapped game message: a run is a sequence of
// [operation byte][16-bit length][that many bytes], applied to one
// application and one table state, whose accessors are read after each.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "client/CGameAppData.h"
#include "net/QefLog.h"
#include "client/CTableState.h"
#include "client/GameNotifyRecords.h"

namespace {

// Answers the two virtual questions from plain fields, so that a run can switch between match and
// ordinary play; the seat count stays at 4.
struct MatchApp : CGameAppData {
  int IsMatch() const override { return match; }
  int GetSeatCount() const override { return seats; }
  bool match = false;
  int seats = 4;
};

// Calls the accessors after each operation, so that bad state is met right after the step that
// left it. The volatile sum keeps the results in use.
void ReadBack(MatchApp& app, CTableState& table) {
  volatile size_t sink = 0;
  // Goes past both ends of the four seats, from -1 to 8, since the accessors must cope with a seat
  // that does not exist.
  for (int s = -1; s <= 8; ++s) {
    sink += app.GetSeatDisplayName(s).size() + app.GetSeatNickname(s).size();
    sink += size_t(app.GetSeatExtraValue(s)) + size_t(table.IsSeatReady(s));
    // The lookups by user id take the id from a record found by seat, so they are tried with ids
    // that are in the roster.
    if (const PlayerRecord* p = app.SeatRecord(s))
      sink += app.GetPlayerDisplayName(p->userId).size() +
              size_t(app.GetPlayerSeat(p->userId));
  }
  for (int i = -1; i <= 64; ++i)
    if (const PlayerRecord* p = app.LookerOnRecord(i))
      sink += app.GetPlayerNickname(p->userId).size() +
              size_t(app.IsPlayerFlag1000(p->userId));
  sink += app.GetRoomName().size() + app.GetRoomString148().size() +
          app.GetRoomString212().size() + app.GetMatchName().size() +
          app.GetMatchUrl().size() + app.GetGameTitle().size() +
          app.GetServerAddress().size() + app.GetMatchSystemName().size() +
          app.GetMatchSystemNote().size();
  for (int i = 0; i < 61; ++i) sink += app.GetStartListText(i).size();
  sink += app.BuildRestartCommandLine().size();
  (void)sink;
}

}  // namespace

// Refusals are logged; the log stays in memory here instead of a file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QefLogInit(nullptr, kQefLogLineEnd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MatchApp app;
  CTableState table;
  size_t at = 0;
  // An operation needs its full three-byte header; one or two bytes left at the end are ignored.
  while (at + 3 <= size) {
    const uint8_t op = data[at];
    // The low byte comes first: 05 01 (hex) means 261 bytes. A length beyond the end is cut to
    // what is left.
    size_t n = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
    at += 3;
    if (n > size - at) n = size - at;
    // An exact-size copy, so that reading past the end is caught.
    std::vector<uint8_t> chunk(data + at, data + at + n);
    // Empty data is passed as a null pointer with size 0, so each operation must check the size
    // before it reads.
    const uint8_t* p = chunk.empty() ? nullptr : chunk.data();
    at += n;
    switch (op % 24) {
      case 0: app.ApplyGameStartData(p, n); break;
      case 1: app.ApplyMatchStartData(p, n); break;
      case 2: {
        std::string line(chunk.begin(), chunk.end());
        // The parser sees the text only up to the first zero byte in the chunk.
        app.ParseHallCommandLine(line.c_str());
        break;
      }
      case 3: app.SetRosterFromList(p, n); break;
      case 4: app.RefreshSeatedPlayers(p, n); break;
      case 5: app.SetRosterFromSeatList(p, n); break;
      case 6: app.ApplyReplayStartBlock(p, n); break;
      case 7: app.ApplyHandResult(p, n); break;
      case 8: app.SetTableIds(p, n); break;
      case 9: app.ApplySeatResult(p, n); break;
      case 10: app.SetSeatSilver(p, n); break;
      case 11: app.ApplySeatValue(p, n); break;
      case 12: app.SetSeatTexts(p, n); break;
      case 13: app.SetPlayerWord19(p, n); break;
      case 14: app.SetPlayerReadyBit(p, n); break;
      case 15: app.OnMatchSeat(p, n); break;
      case 16: table.SetSeatReady(p, n); break;
      case 17: table.LoadHandHeader(p, n); break;
      case 18: table.LoadHandResult(p, n); break;
      case 19: table.LoadCardBlockSnapshot(p, n); break;
      case 20: {
        TableAction action;
        if (ReadTableAction(p, n, &action) && action.length > 0) {
          // Reading the last byte tests the length that ReadTableAction accepted: if it went
          // beyond the data, the sanitizer would stop here.
          volatile uint8_t last = action.data[action.length - 1];
          (void)last;
          IsViewGameMessage(action.innerId);
        }
        break;
      }
      case 21: {
        const ThrowMessage bonus = MakeHandBonusRecord(p, n);
        (void)bonus;
        break;
      }
      // Flips the mode for all later operations, so the same records can be applied both in and
      // out of a match.
      case 22: app.match = !app.match; break;
      case 23: {
        size_t tail = 0;
        // The header is loaded from where the table players end, and only if at least one byte
        // follows them.
        if (CGameAppData::TablePlayersTail(p, n, &tail) && tail < n)
          table.LoadHandHeader(p + tail, n - tail);
        break;
      }
    }
    ReadBack(app, table);
  }
  return 0;
}
