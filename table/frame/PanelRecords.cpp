/*
 * Turns raw notification payloads into plain structs or strings for the side panel. Each reader
 * first has Long check that the fixed fields fit, then copies words and texts out through a
 * PanelRecord, so the result keeps no pointer into the payload. On a short or null payload the
 * reader answers false and leaves the output as it was. The output pointer itself is not tested
 * and must not be null.
 */
#include "table/frame/PanelRecords.h"

#include <cstring>

#include "net/QefLog.h"

int32_t PanelRecord::Word(size_t i) const {
  // Dividing the size instead of multiplying i keeps the test free of overflow. A trailing part of
  // a word counts as absent: 10 bytes hold words 0 and 1 only.
  if (i >= size_ / 4) return 0;
  // Put together byte by byte, so the payload needs no alignment and the machine's byte order does
  // not matter.
  const uint8_t* p = data_ + 4 * i;
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 |
                              uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

std::string PanelRecord::Text(size_t offset, size_t field) const {
  if (offset >= size_) return std::string();
  // Cannot wrap, because offset is below size_ here. With the default field of SIZE_MAX the
  // payload's end is the only limit left.
  size_t room = size_ - offset;
  if (field < room) room = field;
  const char* p = reinterpret_cast<const char*>(data_ + offset);
  size_t n = 0;
  while (n < room && p[n]) ++n;
  return std::string(p, n);
}

namespace {

// A payload of at least `need` bytes; otherwise one log line.
bool Long(const void* data, size_t size, size_t need, const char* what) {
  if (data && size >= need) return true;
  QefLogWrite("%s: payload of %u bytes, %u needed; dropped", what,
              static_cast<unsigned>(data ? size : 0),
              static_cast<unsigned>(need));
  return false;
}

}  // namespace

bool ReadPlayerChatBody(const void* data, size_t size, ChatBody* out) {
  // The text starts at byte 48, so a payload of exactly 48 bytes is accepted and gives an empty
  // text.
  if (!Long(data, size, 48, "chat 201210")) return false;
  const PanelRecord r(data, size);
  out->sender = r.Word(0);
  // No kind is read from this body; setting 0 clears what a reused struct may still hold.
  out->kind = 0;
  out->text = r.Text(48);
  return true;
}

bool ReadChatRecordBody(const void* data, size_t size, ChatBody* out) {
  if (!Long(data, size, 36, "chat record 211200")) return false;
  const PanelRecord r(data, size);
  out->sender = r.Word(0);
  out->kind = r.Word(2);
  out->text = r.Text(36);
  return true;
}

bool ReadMemberAmuletBody(const void* data, size_t size, MemberAmuletBody* out) {
  // 68 bytes are 17 words: the flags, eight ids and eight points, the last being word 16.
  if (!Long(data, size, 68, "member amulet 211900")) return false;
  const PanelRecord r(data, size);
  out->flags = r.Word(0);
  for (size_t i = 0; i < kAmuletSeats; ++i) {
    out->user[i] = r.Word(1 + i);
    out->points[i] = r.Word(9 + i);
  }
  return true;
}

bool ReadLotteryStateBody(const void* data, size_t size, LotteryStateBody* out) {
  if (!Long(data, size, 40, "lottery 214100")) return false;
  const PanelRecord r(data, size);
  for (size_t i = 0; i < 6; ++i) out->counts[i] = r.Word(i);
  out->text = r.Text(40);
  return true;
}

bool ReadLotteryProgressBody(const void* data, size_t size,
                             LotteryStateBody* out) {
  if (!Long(data, size, 24, "lottery 214101")) return false;
  const PanelRecord r(data, size);
  out->counts[0] = r.Word(0);  // notification id
  out->counts[1] = r.Word(3);  // remaining
  out->counts[2] = r.Word(4);  // played
  out->counts[3] = r.Word(2);  // games per draw
  out->counts[4] = r.Word(1);  // maximum
  out->counts[5] = r.Word(5);  // used
  out->text = r.Text(24);
  return true;
}

bool ReadLotteryResultBody(const void* data, size_t size,
                           LotteryResultBody* out) {
  if (!Long(data, size, 48, "lottery result 214102")) return false;
  const PanelRecord r(data, size);
  out->result = r.Word(1);
  out->amount = r.Word(2);
  out->remaining = r.Word(3);
  out->used = r.Word(4);
  out->played = r.Word(5);
  out->perDraw = r.Word(6);
  out->maximum = r.Word(7);
  // Starts right after word 7. A prize that fills all 16 bytes needs no terminator, as the field's
  // end stops it before the code.
  out->prize = r.Text(32, 16);
  out->code = r.Text(48);
  return true;
}

bool ReadLotteryBroadcastBody(const void* data, size_t size,
                              LotteryBroadcastBody* out) {
  if (!Long(data, size, 52, "lottery broadcast 214103")) return false;
  const PanelRecord r(data, size);
  // Word 4 is bytes 16 to 19, directly before the sender.
  out->kind = r.Word(4);
  out->sender = r.Text(20, 32);
  out->message = r.Text(52);
  return true;
}

bool ReadServerTextBody(const void* data, size_t size, std::string* text) {
  if (!Long(data, size, 16, "server text 60031")) return false;
  *text = PanelRecord(data, size).Text(16);
  return true;
}

bool ReadTaskRewardBody(const void* data, size_t size, TaskRewardBody* out) {
  if (!Long(data, size, 36, "task reward 214110")) return false;
  const PanelRecord r(data, size);
  // 24 bytes from byte 8 end at byte 32, where word 8 begins.
  out->text = r.Text(8, 24);
  out->result = r.Word(8);
  return true;
}

bool ReadAdvertAddressBody(const void* data, size_t size, std::string* address) {
  // A longer address is cut at 255 bytes, which keeps what is read here under kAdvertAddressLimit.
  if (!Long(data, size, 32, "advert 211400")) return false;
  *address = PanelRecord(data, size).Text(32, 255);
  return true;
}
