// Reading the notification bodies the side panel shows. Each body is read
// within its payload: a text ends at its terminator, its field's end or the
// payload's end, whichever comes first, and a payload shorter than the
// fields read is logged and refused (the caller shows nothing).
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Little-endian 32-bit words and bounded texts of one payload.
class PanelRecord {
 public:
  PanelRecord(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}
  size_t Size() const { return size_; }
  // Word i; 0 when it lies beyond the payload.
  int32_t Word(size_t i) const;
  // The text from byte `offset`, at most `field` bytes; empty beyond the
  // payload.
  std::string Text(size_t offset, size_t field = SIZE_MAX) const;

 private:
  const uint8_t* data_;
  size_t size_;
};

// 201210 (text from byte 48) and 211200 (kind word 2, text from byte 36).
struct ChatBody {
  int32_t sender = 0;
  int32_t kind = 0;
  std::string text;
};
bool ReadPlayerChatBody(const void* data, size_t size, ChatBody* out);
bool ReadChatRecordBody(const void* data, size_t size, ChatBody* out);

// 211900: word 0 flags (0x1 valid), words 1-8 user ids, 9-16 points.
constexpr size_t kAmuletSeats = 8;
struct MemberAmuletBody {
  int32_t flags = 0;
  int32_t user[kAmuletSeats] = {};
  int32_t points[kAmuletSeats] = {};
};
bool ReadMemberAmuletBody(const void* data, size_t size, MemberAmuletBody* out);

// 214100 (words 0-5, text from byte 40) and 214101 (word 0 id, 1 maximum,
// 2 games per draw, 3 remaining, 4 played, 5 used; text from byte 24).
// Both give the counts in the first form's order: id, remaining, played,
// games per draw, maximum, used.
struct LotteryStateBody {
  int32_t counts[6] = {};
  std::string text;
};
bool ReadLotteryStateBody(const void* data, size_t size, LotteryStateBody* out);
bool ReadLotteryProgressBody(const void* data, size_t size,
                             LotteryStateBody* out);

// 214102: words 1-7, the prize text in bytes 32-47, the code from byte 48.
struct LotteryResultBody {
  int32_t result = 0, amount = 0, remaining = 0, used = 0, played = 0,
          perDraw = 0, maximum = 0;
  std::string prize, code;
};
bool ReadLotteryResultBody(const void* data, size_t size,
                           LotteryResultBody* out);

// 214103: word 4 the kind, the sender in bytes 20-51, the message from 52.
struct LotteryBroadcastBody {
  int32_t kind = 0;
  std::string sender, message;
};
bool ReadLotteryBroadcastBody(const void* data, size_t size,
                              LotteryBroadcastBody* out);

// 60031: the text from byte 16.
bool ReadServerTextBody(const void* data, size_t size, std::string* text);

// 214110: the text in bytes 8-31, word 8 the result.
struct TaskRewardBody {
  int32_t result = 0;
  std::string text;
};
bool ReadTaskRewardBody(const void* data, size_t size, TaskRewardBody* out);

// 211400: the advert address from byte 32, at most 255 bytes.
bool ReadAdvertAddressBody(const void* data, size_t size, std::string* address);
