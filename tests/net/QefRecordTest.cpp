// Part packing and the record blocks: pack/unpack sizes, the unpacking
// errors and their log lines, decoding whole messages into records.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/QefPacketCodec.h"
#include "net/QefRecord.h"
#include "net/QefUtilWords.h"
#include "tests/net/QefFakePlatform.h"

namespace {

// Follows a record from its body to a message and back. Encoding serialises the body, runs it
// through the packet codec and cuts the result into parts, each behind a length word; a message is
// a 24-byte head followed by these parts. Decoding joins the parts, undoes the layers and hands
// out a newly allocated head and body, which the caller releases with QefFreeRecord. The tests
// cover part packing alone, then whole messages, then refused input, where no blocks may be handed
// out.
const uint8_t kKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

std::vector<uint8_t> Random(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::vector<uint8_t> v(n);
  for (auto& x : v) x = static_cast<uint8_t>(g());
  return v;
}

std::vector<uint8_t> Bytes(const QefByteBuffer& b) {
  return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
}

// Appends a word in little-endian order, the form used by the length words, sub-headers and record
// fields below.
void Put(std::vector<uint8_t>& v, uint32_t w) {
  uint8_t b[4];
  QefWriteLe32(b, w);
  v.insert(v.end(), b, b + 4);
}

TEST(QefParts, PackAndUnpackAtTheLimits) {
  // The sizes lie around multiples of 4000. For 8001 bytes there are two full parts and one of a
  // single byte, so the packed form takes 8001 + 3 * 4 = 8013 bytes.
  struct Case {
    size_t n;
    std::vector<uint32_t> parts;
  } cases[] = {{0, {}},
               {1, {1}},
               {4000, {4000}},
               {4001, {4000, 1}},
               {8000, {4000, 4000}},
               {8001, {4000, 4000, 1}}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> input = Random(c.n, unsigned(c.n));
    QefByteBuffer source, packed, unpacked;
    if (c.n) source.Append(input.data(), c.n);
    EXPECT_EQ(QefPackParts(source, packed, 4000), int(c.parts.size())) << c.n;
    // Packing consumes its source.
    EXPECT_EQ(source.Size(), 0u);
    ASSERT_EQ(packed.Size(), c.n + 4 * c.parts.size());
    size_t offset = 0, consumed = 0;
    for (uint32_t p : c.parts) {
      // Walks the packed bytes: at each offset a length word, behind it the next stretch of input.
      EXPECT_EQ(QefReadLe32(packed.At(offset)), p) << c.n;
      EXPECT_EQ(0, std::memcmp(packed.At(offset + 4), input.data() + consumed, p));
      offset += 4 + p;
      consumed += p;
    }
    EXPECT_EQ(QefUnpackParts(packed, unpacked, 4000), int(c.parts.size()));
    EXPECT_EQ(Bytes(unpacked), input) << c.n;
  }
}

TEST(QefParts, PackRefusesABadLimit) {
  // The limit must lie between 1 and 4000; these are the values just outside.
  for (uint32_t limit : {0u, 4001u}) {
    QefByteBuffer source, target;
    source.Append("abc", 3);
    EXPECT_EQ(QefPackParts(source, target, limit), 0) << limit;
  }
}

TEST(QefParts, UnpackErrorsAreLogged) {
  // Installed for this test only; its destructor puts the previous platform back. With capturing
  // on, log lines land in a vector and no file is written.
  QefFakePlatform platform;
  platform.captureFiles = true;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* line;
  } cases[3];
  Put(cases[0].bytes, 4001);
  cases[0].bytes.resize(4 + 4001, 1);
  cases[0].what = "part above the limit";
  cases[0].line = "packet length error! len = 4001";
  // Length words are read as signed, so 0xFFFFFFF0 is -16. The check must catch the sign, or the
  // value would pass as smaller than the limit.
  Put(cases[1].bytes, 0xFFFFFFF0u);
  Put(cases[1].bytes, 0);
  cases[1].what = "negative part length";
  cases[1].line = "packet length error! len = -16";
  // The first part is complete. The second claims 100 bytes and has 2, so the error appears only
  // after a good part has been read.
  Put(cases[2].bytes, 3);
  cases[2].bytes.insert(cases[2].bytes.end(), {1, 2, 3});
  Put(cases[2].bytes, 100);
  cases[2].bytes.insert(cases[2].bytes.end(), {1, 2});
  cases[2].what = "part longer than the bytes present";
  cases[2].line = "packet decompose error! len = 100";
  for (const Case& c : cases) {
    platform.appended.clear();
    QefByteBuffer source, target;
    source.Append(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(QefUnpackParts(source, target, 4000), 0) << c.what;
    // Nothing is delivered on an error, not even the good part that came first in the third case.
    EXPECT_EQ(target.Size(), 0u);
    ASSERT_EQ(platform.appended.size(), 1u) << c.what;
    const std::string& line = platform.appended[0];
    EXPECT_NE(line.find(c.line), std::string::npos) << line;
  }
}

TEST(QefParts, EmptyPartsAndATrailingStubAreTolerated) {
  std::vector<uint8_t> bytes;
  Put(bytes, 0);
  Put(bytes, 2);
  bytes.insert(bytes.end(), {7, 8});
  bytes.insert(bytes.end(), {1, 2, 3});  // fewer than a length word
  QefByteBuffer source, target;
  source.Append(bytes.data(), bytes.size());
  // The empty part counts, so the result is 2 although only one part carried data. The three bytes
  // left over can't hold a length word and are ignored.
  EXPECT_EQ(QefUnpackParts(source, target, 4000), 2);
  EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{7, 8}));
}

// Records.

std::vector<uint8_t> MessageFor(const QefRecordBody& body, uint32_t cipher,
                                uint32_t zlib, uint32_t limit = 4000) {
  QefByteBuffer parts;
  EXPECT_GT(QefEncodeRecord(body, kKey, 128, cipher, zlib, limit, &parts), 0);
  std::vector<uint8_t> msg;
  // The six words of the head, 24 bytes: socket, serial, the reply flag and the connection id,
  // then two zeros.
  for (uint32_t w : {11u, 22u, 1u, 44u, 0u, 0u}) Put(msg, w);
  msg.insert(msg.end(), parts.Data(), parts.Data() + parts.Size());
  return msg;
}

TEST(QefRecord, DecodesWhatWasEncoded) {
  for (uint32_t cipher : {0u, kQefCipherAes}) {
    for (uint32_t zlib : {0u, kQefZlib}) {
      for (size_t n : {size_t(0), size_t(1), size_t(9000)}) {
        std::vector<uint8_t> data = Random(n, 3);
        QefRecordBody body;
        for (int i = 0; i < 6; ++i) body.words[i] = 100 + i;
        body.length = int32_t(n);
        // A body of length 0 carries a null pointer, and the decoded body must do the same.
        body.data = data.empty() ? nullptr : data.data();
        const std::vector<uint8_t> msg = MessageFor(body, cipher, zlib);
        QefRecordHead* head = nullptr;
        QefRecordBody* out = nullptr;
        // The receiver has to use the sender's key, layer settings and part limit.
        ASSERT_TRUE(QefDecodeRecord(msg.data(), msg.size(), &head, &out, kKey,
                                    128, cipher, zlib, 4000))
            << cipher << " " << zlib << " " << n;
        EXPECT_EQ(head->socket, 11u);
        EXPECT_EQ(head->serial, 22u);
        EXPECT_EQ(head->replyWanted, 1u);
        EXPECT_EQ(head->connectionId, 44u);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(out->words[i], uint32_t(100 + i));
        ASSERT_EQ(out->length, int32_t(n));
        if (n == 0) {
          EXPECT_EQ(out->data, nullptr);
        } else {
          EXPECT_EQ(std::vector<uint8_t>(out->data, out->data + n), data);
        }
        // Releases both blocks, including the data that the body points to.
        QefFreeRecord(head, out);
      }
    }
  }
}

// A message whose record bytes are given as they are (both layers off).
std::vector<uint8_t> RawMessage(const std::vector<uint8_t>& record) {
  // Both sub-headers are written by hand with zero flags, so the record reaches the decoder
  // unchanged. A record of 28 bytes gives 48 in the outer header and 28 in the inner one. This
  // allows length words the encoder would refuse to write.
  std::vector<uint8_t> layered;
  Put(layered, 0);
  Put(layered, uint32_t(record.size() + 20));
  Put(layered, 0);
  Put(layered, 0);
  Put(layered, uint32_t(record.size() + 20));
  for (uint32_t w : {0u, uint32_t(record.size()), 0u, 0u, uint32_t(record.size())}) {
    Put(layered, w);
  }
  layered.insert(layered.end(), record.begin(), record.end());
  QefByteBuffer source, parts;
  source.Append(layered.data(), layered.size());
  QefPackParts(source, parts, 4000);
  std::vector<uint8_t> msg(24, 0);
  msg.insert(msg.end(), parts.Data(), parts.Data() + parts.Size());
  return msg;
}

TEST(QefRecord, RefusesRecordsTheirBytesDoNotBack) {
  // The length word must be backed by bytes that are there. With 10 declared, 12 present is
  // accepted and 9 is not. In the 0x7FFFFFFF row, adding the 28 fixed bytes would overflow a
  // signed 32-bit sum, so the comparison must not rely on one.
  struct Case {
    const char* what;
    int32_t length;
    size_t dataPresent;
    bool ok;
  } cases[] = {
      {"exact", 10, 10, true},
      {"longer data than the length word", 10, 12, true},
      {"data shorter than its length word", 10, 9, false},
      {"negative length", -1, 0, false},
      {"length far beyond the data", 0x7FFFFFFF, 4, false},
      {"length above the bound", (1 << 20), 0, false},
  };
  for (const Case& c : cases) {
    // Six filler words take 24 bytes and the length word follows, so the fixed part of a record is
    // 28 bytes.
    std::vector<uint8_t> record(24, 0x33);
    Put(record, uint32_t(c.length));
    record.resize(28 + c.dataPresent, 0x44);
    const std::vector<uint8_t> msg = RawMessage(record);
    QefRecordHead* head = nullptr;
    QefRecordBody* body = nullptr;
    EXPECT_EQ(QefDecodeRecord(msg.data(), msg.size(), &head, &body, nullptr, 0,
                              0, 0, 4000),
              c.ok)
        << c.what;
    // On failure the head pointer stays null, so there is nothing to free.
    EXPECT_EQ(head != nullptr, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(body->length, c.length);
      QefFreeRecord(head, body);
    }
  }
  // A record shorter than its fixed words.
  const std::vector<uint8_t> msg = RawMessage(std::vector<uint8_t>(27, 0));
  QefRecordHead* head = nullptr;
  QefRecordBody* body = nullptr;
  EXPECT_FALSE(QefDecodeRecord(msg.data(), msg.size(), &head, &body, nullptr, 0,
                               0, 0, 4000));
  // Buffers shorter than the head, or with no parts.
  EXPECT_FALSE(QefDecodeRecord(msg.data(), 23, &head, &body, nullptr, 0, 0, 0, 4000));
  EXPECT_FALSE(QefDecodeRecord(msg.data(), 24, &head, &body, nullptr, 0, 0, 0, 4000));
}

TEST(QefRecord, DecodingFailsOnACodecMismatch) {
  QefRecordBody body;
  std::vector<uint8_t> data = Random(100, 5);
  body.length = 100;
  body.data = data.data();
  const std::vector<uint8_t> msg = MessageFor(body, kQefCipherAes, 0);
  QefRecordHead* head = nullptr;
  QefRecordBody* out = nullptr;
  const uint8_t wrongKey[16] = {};
  // A wrong key deciphers into a sub-header that does not check out.
  EXPECT_FALSE(QefDecodeRecord(msg.data(), msg.size(), &head, &out, wrongKey,
                               128, kQefCipherAes, 0, 4000));
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(out, nullptr);
  // A smaller part limit than the sender's.
  const std::vector<uint8_t> big = [&] {
    // The encoded record is 5000 + 28 + 40 = 5068 bytes, sent as parts of 4000 and 1068. A
    // receiver with a limit of 1000 refuses the first length word.
    std::vector<uint8_t> d = Random(5000, 6);
    QefRecordBody b;
    b.length = 5000;
    b.data = d.data();
    return MessageFor(b, 0, 0, 4000);
  }();
  EXPECT_FALSE(QefDecodeRecord(big.data(), big.size(), &head, &out, nullptr, 0,
                               0, 0, 1000));
}

TEST(QefRecord, EncodeRefusesBadBodies) {
  QefByteBuffer parts;
  QefRecordBody body;
  body.length = -1;
  EXPECT_EQ(QefEncodeRecord(body, nullptr, 0, 0, 0, 4000, &parts), 0);
  body.length = 5;  // data missing
  EXPECT_EQ(QefEncodeRecord(body, nullptr, 0, 0, 0, 4000, &parts), 0);
  body.length = 0;
  EXPECT_EQ(QefEncodeRecord(body, nullptr, 0, 0, 0, 4000, &parts), 1);
  // A single part: its 4-byte length word, two sub-headers of 20 and the 28 fixed bytes.
  EXPECT_EQ(parts.Size(), 4u + 68u);
}

TEST(QefRecord, CopyAndFree) {
  uint8_t data[5] = {1, 2, 3, 4, 5};
  QefRecordBody source;
  for (int i = 0; i < 6; ++i) source.words[i] = uint32_t(i + 1);
  source.length = 5;
  source.data = data;
  QefRecordBody copy;
  ASSERT_TRUE(QefCopyRecordBody(&copy, &source));
  // The copy owns a block of its own, so freeing it leaves the source alone. Here that source is a
  // local array, which must never be freed.
  EXPECT_NE(copy.data, data);
  EXPECT_EQ(0, std::memcmp(copy.data, data, 5));
  EXPECT_EQ(copy.length, 5);
  EXPECT_EQ(copy.words[5], 6u);
  QefFreeRecordData(&copy);
  // Freeing also clears the pointer, which is what makes the second call harmless.
  EXPECT_EQ(copy.data, nullptr);
  QefFreeRecordData(&copy);     // again: nothing
  QefFreeRecordData(nullptr);   // nothing

  // The source pointer is still set, but the length decides: a body of length 0 gets no block.
  source.length = 0;
  ASSERT_TRUE(QefCopyRecordBody(&copy, &source));
  EXPECT_EQ(copy.data, nullptr);
  source.length = -3;
  // A refused copy is left empty, with null data and length 0, so it can still be passed to the
  // free function.
  EXPECT_FALSE(QefCopyRecordBody(&copy, &source));
  EXPECT_EQ(copy.data, nullptr);
  EXPECT_EQ(copy.length, 0);
}

}  // namespace
