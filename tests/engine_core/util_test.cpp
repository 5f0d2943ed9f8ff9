// Engine utilities: hashes, pool arithmetic, byte buffer, text helpers,
// compression, files and logs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/util/ByteBuffer.h"
#include "engine/core/util/CompressBuffer.h"
#include "engine/core/util/EngineText.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/util/MemoryPool.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/util/ValueToken.h"
#include "tests/engine_core/TempDir.h"

TEST(NameKey, GoldenValues) {
  // The three hashes are independent. For "abc" the last one is 97 * 961 + 98 * 31 + 99 = 96354.
  // The empty text shows the start values: 0 for two of them, 1315423911 for JS. Names are looked
  // up by these values, so a changed result here means that existing keys no longer match.
  struct Case {
    const char* text;
    uint32_t rs, js, t31;
  } cases[] = {
      {"abc", 822160044u, 446371745u, 96354u},
      {"", 0u, 1315423911u, 0u},
      // GBK bytes CB CE CC E5: signed bytes for RS and JS, unsigned for x31.
      {"宋体", 56821470u, 1086347852u, 6252092u},
      {"ScrollBar_VertBack.imge", 1788613129u, 2082060620u, 3592301759u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const NameKey k = MakeNameKey(c.text);
    EXPECT_EQ(c.rs, k.rs);
    EXPECT_EQ(c.js, k.js);
    EXPECT_EQ(c.t31, k.times31);
    // NameHash is the first word of the key alone, so the two can be compared without building a
    // whole key.
    EXPECT_EQ(c.rs, NameHash(c.text));
  }
}

TEST(NameKey, Ordering) {
  // Equal keys must not be less in either direction; sorted containers and binary searches rely on
  // that.
  NameKey a{1, 2, 3}, b{1, 2, 3};
  EXPECT_FALSE(NameKeyLess(a, b));
  EXPECT_FALSE(NameKeyLess(b, a));
  // Read as a signed number this word would be negative and sort before 3.
  NameKey c{1, 2, 0x80000000u};  // unsigned comparison of the last word
  EXPECT_TRUE(NameKeyLess(a, c));
  // The first word decides: 0 is less than 1, however large the other two are.
  NameKey d{0, 0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_TRUE(NameKeyLess(d, a));
}

class MemoryPoolTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kBlock = 16;
  static constexpr uint32_t kPerChunk = 64;
  // What one block really takes from a chunk: the payload plus the head that the pool puts in
  // front of it.
  static constexpr uint32_t kSlot = kBlock + MemoryPool::kBlockHeadSize;
  MemoryPool pool;
};

TEST_F(MemoryPoolTest, ChunkArithmeticAndGrowth) {
  // The counters are shared by all pools in the process, so the tests compare against a value
  // taken at the start and not against 0.
  const uint32_t reserved0 = MemoryPoolReservedBytes();
  ASSERT_TRUE(pool.Init(kBlock, kPerChunk));
  EXPECT_EQ(kSlot * kPerChunk, pool.GetTotal());
  EXPECT_EQ(1u, pool.GetChunkCount());
  EXPECT_EQ(reserved0 + kSlot * kPerChunk, MemoryPoolReservedBytes());
  std::vector<void*> blocks;
  // Exactly as many blocks as fit into the first chunk, so the pool must not have grown yet.
  for (uint32_t i = 0; i < kPerChunk; ++i) blocks.push_back(pool.Alloc(kBlock));
  EXPECT_EQ(1u, pool.GetChunkCount());
  blocks.push_back(pool.Alloc(kBlock));  // the 65th adds a chunk of the chunk size
  EXPECT_EQ(2u, pool.GetChunkCount());
  EXPECT_EQ(kSlot * kPerChunk, pool.GetChunkDataSize(1));
  EXPECT_EQ(2 * kSlot * kPerChunk, pool.GetChunkSize());  // the next chunk doubles
  for (void* b : blocks) {
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(b) % alignof(double));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(b) % alignof(int64_t));
  }
  // Distinct, non-overlapping blocks.
  for (size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], int(i), kBlock);
  // Every block was filled with its own index after all had been allocated. If two overlapped, the
  // later fill would have changed the last byte of the earlier block.
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char>(i), static_cast<unsigned char*>(blocks[i])[kBlock - 1]);
  }
}

TEST_F(MemoryPoolTest, FreedBlockIsReused) {
  ASSERT_TRUE(pool.Init(kBlock, kPerChunk));
  const uint32_t used0 = MemoryPoolUsedBytes();
  void* a = pool.Alloc(kBlock);
  void* b = pool.Alloc(kBlock);
  // The used counter and GetFree count payload only, 2 * 16 bytes here; the heads are left out.
  EXPECT_EQ(used0 + 2 * kBlock, MemoryPoolUsedBytes());
  EXPECT_EQ(pool.GetTotal() - 2 * kBlock, pool.GetFree());
  pool.Free(a);
  EXPECT_EQ(used0 + kBlock, MemoryPoolUsedBytes());
  // The freed block is handed out again for the next request of its size, so a pointer kept after
  // Free may soon point to someone else's data.
  EXPECT_EQ(a, pool.Alloc(kBlock));
  pool.Free(b);
  int outside = 0;
  pool.Free(&outside);  // not the pool's: ignored
  pool.Free(nullptr);
  // Of the two blocks one is out again and b is back, so exactly one payload is missing. The two
  // ignored calls must not have changed the count.
  EXPECT_EQ(pool.GetTotal() - kBlock, pool.GetFree());
}

TEST_F(MemoryPoolTest, LargeRequestGetsExactChunk) {
  ASSERT_TRUE(pool.Init(kBlock, kPerChunk));
  // 800 bytes more than a whole normal chunk, so neither the existing chunk nor another one of
  // that size can hold it. The pool adds a chunk for this request alone: payload plus one head.
  const uint32_t big = kSlot * kPerChunk + 800;
  void* p = pool.Alloc(big);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(2u, pool.GetChunkCount());
  EXPECT_EQ(big + MemoryPool::kBlockHeadSize, pool.GetChunkDataSize(1));
  // Writes the block to its last byte, so that a chunk made too small shows up under a memory
  // checker.
  std::memset(p, 0xAB, big);
}

TEST_F(MemoryPoolTest, OddSizesStayAligned) {
  // 13 is not a multiple of the alignment, and the requests lie below, at and above the block
  // size. Sizes have to be rounded up, which is why BlockSize may be larger than what was asked
  // for.
  ASSERT_TRUE(pool.Init(13, 4));
  for (uint32_t n : {1u, 3u, 13u, 17u, 31u}) {
    void* p = pool.Alloc(n);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % kMemoryPoolAlign);
    EXPECT_GE(MemoryPool::BlockSize(p), n);
  }
}

TEST_F(MemoryPoolTest, ResetAndDestroyBalanceCounters) {
  const uint32_t used0 = MemoryPoolUsedBytes();
  const uint32_t reserved0 = MemoryPoolReservedBytes();
  ASSERT_TRUE(pool.Init(kBlock, 4));
  // Ten blocks at four to a chunk force the pool to grow, so Reset has to deal with more than one
  // chunk.
  for (int i = 0; i < 10; ++i) pool.Alloc(kBlock);
  // Reset takes all blocks back at once, without a Free for each; pointers from before are no
  // longer valid.
  pool.Reset();
  EXPECT_EQ(used0, MemoryPoolUsedBytes());
  EXPECT_EQ(pool.GetTotal(), pool.GetFree());
  // Left allocated on purpose: Destroy has to subtract blocks that are still out, or the shared
  // used counter would stay too high for every other pool.
  void* first = pool.Alloc(kBlock);
  EXPECT_NE(nullptr, first);
  pool.Destroy();
  EXPECT_EQ(used0, MemoryPoolUsedBytes());
  EXPECT_EQ(reserved0, MemoryPoolReservedBytes());
  EXPECT_EQ(nullptr, pool.Alloc(kBlock));  // no chunk: null
}

TEST(ByteBuffer, GrowthKeepsOneSpareByte) {
  CByteBuffer buf;
  std::vector<uint8_t> bytes(40, 7);
  // 31 bytes and the spare one just fill a capacity of 32. With 32 bytes the sum is 33, and the
  // capacity doubles to 64.
  EXPECT_EQ(31, buf.Append(bytes.data(), 31));
  EXPECT_EQ(32, buf.GetCapacity());
  buf.Reset();
  EXPECT_EQ(32, buf.Append(bytes.data(), 32));
  EXPECT_EQ(64, buf.GetCapacity());
  EXPECT_EQ(32, buf.GetSize());
  EXPECT_EQ(7, *buf.GetAt(31));
  EXPECT_EQ(0, *buf.GetAt(32));  // end position: the zero-filled spare byte
}

TEST(ByteBuffer, CursorNeverPassesTheData) {
  CByteBuffer buf;
  const char ten[] = "0123456789";
  // The length 10 leaves out the terminator of the literal, so offset 10 is the end of the data.
  buf.Append(ten, 10);
  buf.Seek(100);
  EXPECT_EQ(10, buf.GetCursorOffset());
  // The end position is still a valid address, as for an iterator; one step further, or a negative
  // offset, gives null.
  EXPECT_EQ(buf.GetData() + 10, buf.GetAt(10));
  EXPECT_EQ(nullptr, buf.GetAt(11));
  EXPECT_EQ(nullptr, buf.GetAt(-1));
  buf.Seek(4);
  // 4 + 1000 is past the end, so the cursor stops at 10. Seek and Skip both clamp and report no
  // error.
  buf.Skip(1000);
  EXPECT_EQ(10, buf.GetCursorOffset());
  buf.Seek(2);
  char out[16] = {0};
  // 16 bytes are asked for but only 10 - 2 = 8 remain. The return value is the number actually
  // copied, so callers must check it; 0 means the end has been reached.
  EXPECT_EQ(8, buf.Read(out, 16));
  EXPECT_STREQ("23456789", out);
  EXPECT_EQ(0, buf.Read(out, 1));
}

TEST(EngineText, FormatDuration) {
  // Hours appear only above 3600000 ms, so exactly one hour still reads 60:00. Parts of a second
  // are cut off, not rounded, as 59999 shows, and hours run on past 24: 90061000 ms is 25 h, 1 min
  // and 1 s.
  struct Case {
    uint32_t ms;
    const char* text;
  } cases[] = {{0, "00:00"},        {59999, "00:59"},       {3600000, "60:00"},
               {3600001, "01:00:00"}, {90061000, "25:01:01"}};
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatDuration(c.ms)) << c.ms;
}

TEST(EngineText, LowerCaseLeavesGbkAlone) {
  // 0x81 0x41 is a GBK character whose second byte is 'A'.
  char text[] = "AbC\x81\x41Z\xD6\xD0X";
  // A lead byte and the byte after it are passed over as a pair. Looking at single bytes would
  // turn 0x41 into 0x61 and so make a different character.
  LowerCaseAscii(text);
  EXPECT_STREQ("abc\x81\x41z\xD6\xD0x", text);
  std::string s = "\x81\x41Q";
  LowerCaseAscii(s);
  EXPECT_EQ("\x81\x41q", s);
  // The byte after this lead byte is the terminator. Skipping two bytes without a check would
  // carry on behind the array.
  char lone[] = "A\x81";  // a lead byte at the end does not run past the text
  LowerCaseAscii(lone);
  EXPECT_STREQ("a\x81", lone);
}

TEST(EngineText, ParseInt) {
  // Leading white space and one sign are accepted, and reading stops at the first other character.
  // Values outside 32 bits stay at the nearest limit instead of wrapping around.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"  42", 42},  {"-17x", -17},   {"+8", 8},  {"abc", 0},
               {"", 0},       {"\t\n 9", 9},   {"99999999999", INT32_MAX},
               {"-99999999999", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(c.value, ParseInt(c.text)) << c.text;
  EXPECT_EQ(0, ParseInt(nullptr));
}

TEST(EngineText, QuotedText) {
  EXPECT_EQ("宋体", GetQuotedText("x=\"宋体\""));
  // Both quotes are needed. With only one, or none, the text comes back unchanged, so an empty
  // result means that the quotes were empty or the text was.
  EXPECT_EQ("x=\"a", GetQuotedText("x=\"a"));
  EXPECT_EQ("plain", GetQuotedText("plain"));
  EXPECT_EQ("", GetQuotedText("\"\""));
}

TEST(EngineText, TokenizeAndSplit) {
  // A separator closes a piece, and text left at the end forms one more only if it is not empty.
  // So "a,b," gives two pieces, a lone comma gives one empty piece, and an empty text gives none.
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {{"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}}, {"", {}},
               {",", {""}},             {"one", {"one"}}};
  for (const Case& c : cases) {
    // TokenizeText appends to the vector and returns its total size, hence the entry put in first:
    // "a,,b" gives 3 + 1 = 4. SplitValueTokens is given an empty vector and returns the number of
    // pieces.
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(c.pieces.size() + 1, TokenizeText(c.text, &out)) << c.text;
    out.erase(out.begin());
    EXPECT_EQ(c.pieces, out) << c.text;
    std::vector<ValueToken> tokens;
    EXPECT_EQ(c.pieces.size(), SplitValueTokens(c.text, &tokens));
    for (size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(c.pieces[i], tokens[i].ToString());
      EXPECT_EQ(kValueTokenSplitKind, tokens[i].GetKind());
      EXPECT_EQ(0, tokens[i].GetSecond());
    }
  }
}

TEST(ValueToken, Conversions) {
  // Only the upper-case words are known. Other text is read as a number, so "true" gives 0 and
  // "12" gives 12; the result is not limited to 0 and 1.
  EXPECT_EQ(1, ValueToken("TRUE").ToBool());
  EXPECT_EQ(0, ValueToken("FALSE").ToBool());
  EXPECT_EQ(0, ValueToken("true").ToBool());
  EXPECT_EQ(12, ValueToken("12").ToBool());
  ValueToken a("x", 1, 2);
  ValueToken b = a;
  EXPECT_EQ("x", b.ToString());
  EXPECT_EQ(1, b.GetKind());
  EXPECT_EQ(2, b.GetSecond());
}

TEST(Compress, RoundTripAndEmptyInput) {
  for (uint32_t n : {0u, 1u, 100u, 100000u}) {
    std::vector<uint8_t> plain(n);
    for (uint32_t i = 0; i < n; ++i) plain[i] = uint8_t(i * 7 % 13);
    uint32_t packedSize = 0;
    // Empty input also gives a real stream of at least one byte, so null can stand for failure
    // alone.
    uint8_t* packed = CompressBuffer(&packedSize, plain.data(), n);
    ASSERT_NE(nullptr, packed) << n;
    ASSERT_GT(packedSize, 0u);
    // Used in both directions: the expected plain size goes in, the size actually produced comes
    // out.
    uint32_t size = n;
    uint8_t* back = UncompressBuffer(&size, packed, packedSize);
    ASSERT_NE(nullptr, back) << n;
    EXPECT_EQ(n, size);
    if (n) {
      EXPECT_EQ(0, std::memcmp(plain.data(), back, n));
    }
    // Both functions return arrays from new[] that belong to the caller.
    delete[] back;
    delete[] packed;
  }
}

TEST(Compress, DamagedStreamReportsFailure) {
  std::vector<uint8_t> plain(5000, 'q');
  uint32_t packedSize = 0;
  uint8_t* packed = CompressBuffer(&packedSize, plain.data(), uint32_t(plain.size()));
  ASSERT_NE(nullptr, packed);
  struct Case {
    const char* what;
    uint32_t stated, length;
    bool flip;
  } cases[] = {{"truncated", 5000, packedSize / 2, false},
               {"corrupt", 5000, packedSize, true},
               {"stated size too small", 100, packedSize, false}};
  // Works on a copy, so the damage done for one row does not reach the next.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(packed, packed + c.length);
    // The comma joins both changes into the one statement governed by the condition. The last row
    // leaves the stream intact and only states 100 bytes for data that needs 5000.
    if (c.flip) bytes[bytes.size() / 2] ^= 0x5A, bytes[2] ^= 0xFF;
    uint32_t size = c.stated;
    uint8_t* out = UncompressBuffer(&size, bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(nullptr, out) << c.what;
    // On failure the size is set to 0 as well, so a caller that looks only at the size does not
    // read from a null pointer.
    EXPECT_EQ(0u, size) << c.what;
    delete[] out;
  }
  delete[] packed;
}

class FilesAndLogs : public ::testing::Test {
 protected:
  TestFolderGuard folder_;

  void SetUp() override {
    // The application folder has to be set before anything else runs, because logs and relative
    // names are resolved against it. With a folder of its own, each test finds its log empty.
    dir = folder_.Hold(MakeTestDir("files"));
    SetAppDir(dir.c_str());
  }
  // Ends with a separator, since the tests append file names to it directly.
  std::string dir;
};

TEST_F(FilesAndLogs, WholeFileRoundTripAndMissingFile) {
  const std::string path = dir + "data.bin";
  // The 0 in the middle shows that the length counts, not the end of a string.
  const uint8_t bytes[] = {1, 2, 0, 4};
  EXPECT_EQ(1, WriteWholeFile(path.c_str(), bytes, 4));
  uint32_t n = 0;
  uint8_t* back = ReadWholeFile(path.c_str(), &n);
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(4u, n);
  EXPECT_EQ(0, std::memcmp(bytes, back, 4));
  EXPECT_EQ(0, back[4]);  // one 0 byte after the data
  delete[] back;

  // The size is set to 0 on failure too, replacing the 4 left over from the read above.
  EXPECT_EQ(nullptr, ReadWholeFile("", &n));
  EXPECT_EQ(0u, n);
  const std::string missing = dir + "missing.bin";
  EXPECT_EQ(nullptr, ReadWholeFile(missing.c_str(), &n));
  const std::string log = ReadText(dir + GameLogFileName());
  EXPECT_NE(std::string::npos, log.find("文件" + NormalizePath(missing.c_str()) + " 打开失败!\r\n"));
  // Writing does not create missing folders; CreateDirectoryTree has to be called first.
  EXPECT_EQ(0, WriteWholeFile((dir + "no" + kEnginePathSeparator + "x.bin").c_str(), bytes, 4));
}

TEST_F(FilesAndLogs, HelpersLeaveTheCallersTextAlone) {
  // Both kinds of separator in one path. The helpers have to convert them, and must do that in a
  // copy, because the parameter is const and the text belongs to the caller.
  std::string path = dir + "sub/mixed\\sep.txt";
  const std::string before = path;
  ASSERT_EQ(1, CreateDirectoryTree(path.c_str(), 1));
  EXPECT_EQ(1, WriteWholeFile(path.c_str(), "x", 1));
  uint32_t n = 0;
  delete[] ReadWholeFile(path.c_str(), &n);
  EXPECT_EQ(1u, n);
  EXPECT_EQ(before, path);
}

TEST_F(FilesAndLogs, LogLinesAreCrLfTerminatedAndBounded) {
  WriteGameLog("first %d", 1);
  // Longer than the log's text limit: the entry is cut to 1023 characters, and the line end must
  // still follow.
  WriteGameLog("%s", std::string(3000, 'z').c_str());
  const std::string log = ReadText(dir + GameLogFileName());
  // "yyyy/mm/dd     hh:mm:ss      text\r\n"
  ASSERT_GT(log.size(), 40u);
  // The stamp is 23 characters long: 10 for the date, 5 spaces and 8 for the time. The offsets and
  // sizes below build on that.
  EXPECT_EQ('/', log[4]);
  EXPECT_EQ("     ", log.substr(10, 5));
  EXPECT_EQ(':', log[17]);
  EXPECT_EQ("      first 1\r\n", log.substr(23, 15));
  const size_t second = log.find("\r\n") + 2;
  const size_t end = log.find("\r\n", second);
  EXPECT_EQ(23u + 6u + 1023u, end - second);
  // Nothing follows the second line, so the cut-off rest was dropped and not written as a further
  // line.
  EXPECT_EQ(std::string::npos, log.find('\n', end + 2));

  StartRunLog();
  WriteRunLog("x=%d", 5);
  StartRunLog();  // emptied at every start
  WriteRunLog("y=%d", 6);
  const std::string run = ReadText(dir + kRunLogFileName);
  EXPECT_EQ(std::string::npos, run.find("x=5"));
  // Two lines of 23 stamp characters, 5 spaces and a line end, plus the texts "GameCore Start"
  // with 14 and "y=6" with 3: 60 + 17 = 77. An exact size also rules out remains of the first run.
  ASSERT_EQ(2 * (23u + 5u + 2u) + 14u + 3u, run.size());
  EXPECT_EQ("     GameCore Start\r\n", run.substr(23, 21));
  EXPECT_EQ("     y=6\r\n", run.substr(run.size() - 10));
}

TEST_F(FilesAndLogs, PathPieces) {
  // Both separators end a folder name, and only the last dot after the last separator starts an
  // extension. That is why the dot in "a.b" does not count and "Sound.Wave" keeps its own.
  struct Case {
    const char* path;
    const char* ext;
    const char* title;
    const char* lowerExt;
  } cases[] = {{"C:\\Res\\Card.PPS", ".pps", "Card", "Card.pps"},
               {"dir/a.b/NoExt", "", "NoExt", "NoExt"},
               {"Sound.Wave.OGG", ".ogg", "Sound.Wave", "Sound.Wave.ogg"},
               {"", "", "", ""}};
  for (const Case& c : cases) {
    // The results are written into the caller's buffer, so each call overwrites the one before and
    // has to be checked first.
    char out[kEnginePathMax];
    EXPECT_STREQ(c.ext, GetFileExtLower(c.path, out)) << c.path;
    EXPECT_STREQ(c.title, GetFileTitle(c.path, out)) << c.path;
    EXPECT_STREQ(c.lowerExt, GetFileNameLowerExt(c.path, out)) << c.path;
  }
  char out[kEnginePathMax];
  const std::string longName(400, 'n');
  // A name that is too long is cut to fit the buffer, leaving room for the terminator.
  EXPECT_EQ(kEnginePathMax - 1, std::strlen(GetFileTitle(longName.c_str(), out)));
}

TEST_F(FilesAndLogs, AppPathIsBounded) {
  EXPECT_EQ(dir + "x.ini", MakeAppPath("x.ini"));
  const std::string longName(300, 'n');
  // Unlike GetFileTitle, this gives an empty text instead of a cut one; a shortened path could
  // name a different file.
  EXPECT_STREQ("", MakeAppPath(longName.c_str()));
  // An empty name stands for the application folder itself, which exists.
  EXPECT_TRUE(AppFileExists(""));
  EXPECT_FALSE(AppFileExists("nothing.here"));
}

TEST_F(FilesAndLogs, DirectoryTreeCheckAndCreate) {
  const std::string sep(1, kEnginePathSeparator);
  const std::string file = dir + "a" + sep + "b" + sep + "c.txt";
  // With 0 the call only checks, and it reports 0 as long as a folder is missing. The same call
  // further down returns 1 once the tree is there.
  EXPECT_EQ(0, CreateDirectoryTree(file.c_str(), 0));
  EXPECT_FALSE(FileExists((dir + "a").c_str()));  // check only: nothing made
  EXPECT_EQ(1, CreateDirectoryTree(file.c_str(), 1));
  EXPECT_TRUE(FileExists((dir + "a" + sep + "b").c_str()));
  EXPECT_FALSE(FileExists(file.c_str()));  // the last component is a file name
  EXPECT_EQ(1, CreateDirectoryTree(file.c_str(), 0));
  const std::string trailing = dir + "d" + sep + "e" + sep;
  EXPECT_EQ(1, CreateDirectoryTree(trailing.c_str(), 1));
  EXPECT_TRUE(FileExists((dir + "d").c_str()));  // the part after the last inner separator
  EXPECT_FALSE(FileExists((dir + "d" + sep + "e").c_str()));  // counts as the file name
  // A doubled separator must not count as a folder with an empty name, or creation would stop at
  // it.
  const std::string doubled = dir + "f" + sep + sep + "g" + sep + "h.txt";
  EXPECT_EQ(1, CreateDirectoryTree(doubled.c_str(), 1));
  EXPECT_TRUE(FileExists((dir + "f" + sep + "g").c_str()));
}
