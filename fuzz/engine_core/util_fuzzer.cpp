// Feeds arbitrary bytes to the engine utilities that read outside data:
// zlib buffers of replay and pack files, the byte buffer's cursor, the
// settings text helpers, path pieces, name keys, and a block pool driven by
// the bytes (every live block is filled and checked, so overlaps show).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/util/ByteBuffer.h"
#include "engine/core/util/CompressBuffer.h"
#include "engine/core/util/EngineText.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/MemoryPool.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/util/ValueToken.h"

namespace {

// Lets the first input byte, modulo 4, pick one of four checks and hands it the remaining bytes,
// so a run exercises one group of utilities. The checks share no state: their strings, buffers and
// pools are local. Each traps when a result breaks a property that must hold for any input, such
// as two overloads agreeing or a round trip giving back the same bytes.
void Texts(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // up to the first 0, like the callers' texts
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back(0);
  LowerCaseAscii(buf.data());
  std::string lower = text;
  LowerCaseAscii(lower);
  if (std::strcmp(lower.c_str(), buf.data()) != 0) __builtin_trap();
  ParseInt(text.c_str());
  GetQuotedText(text.c_str());
  std::vector<std::string> pieces;
  TokenizeText(text.c_str(), &pieces);
  std::vector<ValueToken> tokens;
  if (SplitValueTokens(text.c_str(), &tokens) != pieces.size()) __builtin_trap();
  for (const ValueToken& t : tokens) t.ToBool();
  char out[kEnginePathMax];
  GetFileExtLower(text.c_str(), out);
  GetFileTitle(text.c_str(), out);
  GetFileNameLowerExt(text.c_str(), out);
  NameKey a = MakeNameKey(text.c_str()), b = MakeNameKey(lower.c_str());
  if (NameKeyLess(a, b) && NameKeyLess(b, a)) __builtin_trap();
}

void Zlib(const uint8_t* data, size_t size) {
  if (size < 2) return;
  // The stated size is little-endian in two bytes, so it stays at or below 65535: 0x10 0x01 gives
  // 272. The call below takes it by address, and the code after relies on the updated value.
  uint32_t stated = uint32_t(data[0]) | uint32_t(data[1]) << 8;
  uint8_t* out = UncompressBuffer(&stated, data + 2, uint32_t(size - 2));
  if (out) {
    uint32_t packed = 0;
    uint8_t* again = CompressBuffer(&packed, out, stated);
    uint32_t back = stated;
    uint8_t* round = UncompressBuffer(&back, again, packed);
    if (!round || back != stated || std::memcmp(round, out, stated) != 0) __builtin_trap();
    delete[] round;
    delete[] again;
  }
  delete[] out;
}

void Buffer(const uint8_t* data, size_t size) {
  CByteBuffer buf;
  uint8_t scratch[256];
  for (size_t i = 0; i + 1 < size; i += 2) {
    const int32_t n = data[i + 1];
    switch (data[i] % 5) {
      // The count is capped at the input size because the source is the input itself: with 10
      // bytes and n = 200, 10 are appended.
      case 0: buf.Append(data, int32_t(n < int32_t(size) ? n : int32_t(size))); break;
      // Offsets run from -16 to 239 here and from -64 to 191 for Skip, so both ends of the buffer
      // are overshot.
      case 1: buf.Seek(n - 16); break;
      case 2: buf.Skip(n - 64); break;
      case 3: buf.Read(scratch, n); break;
      case 4: buf.Reset(); break;
    }
    if (buf.GetCursorOffset() < 0 || buf.GetCursorOffset() > buf.GetSize()) __builtin_trap();
    // Size must stay strictly below capacity, even for an empty buffer.
    if (buf.GetSize() >= buf.GetCapacity()) __builtin_trap();
  }
}

void Pool(const uint8_t* data, size_t size) {
  MemoryPool pool;
  pool.Init(16, 4);
  struct Live {
    uint8_t* p;
    uint32_t n;
    uint8_t mark;
  };
  std::vector<Live> live;
  for (size_t i = 0; i + 1 < size; i += 2) {
    // An empty list forces an allocation, which also keeps the modulo by live.size() from dividing
    // by zero.
    if ((data[i] & 3) != 0 || live.empty()) {
      const uint32_t n = 1 + data[i + 1] % 200;
      uint8_t* p = static_cast<uint8_t*>(pool.Alloc(n));
      if (!p) __builtin_trap();
      // i is even, so marks repeat after 128 steps: i = 0 and i = 256 both mark 0.
      const uint8_t mark = uint8_t(i);
      std::memset(p, mark, n);
      live.push_back({p, n, mark});
    } else {
      const size_t k = data[i + 1] % live.size();
      pool.Free(live[k].p);
      live.erase(live.begin() + long(k));
    }
    if ((data[i] & 0xF0) == 0xF0) {
      // Reset comes after this step's allocation or free, and the list is emptied with it so the
      // final pass reads no block from before.
      pool.Reset();
      live.clear();
    }
  }
  for (const Live& l : live) {
    for (uint32_t j = 0; j < l.n; ++j) {
      if (l.p[j] != l.mark) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* body = data + 1;
  const size_t n = size - 1;
  switch (data[0] % 4) {
    case 0: Texts(body, n); break;
    case 1: Zlib(body, n); break;
    case 2: Buffer(body, n); break;
    case 3: Pool(body, n); break;
  }
  return 0;
}
