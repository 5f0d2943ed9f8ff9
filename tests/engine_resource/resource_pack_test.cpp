// ".kjr" packs: layout, registration rules, damaged packs and the writer.
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/resource/ResourceKind.h"
#include "engine/core/resource/ResourcePack.h"
#include "engine/core/resource/ResourcePackWriter.h"
#include "tests/engine_resource/PackFixture.h"
#include "tests/engine_resource/ResourceTestEnv.h"

namespace {
// Two entries and a duplicate: one whose data lies inside the header, before
// the directory; S = 6 with junk in the unused slots.
PackImage SamplePack() {
  PackImage p;
  // N = 3 entries are in use out of S = 6 slots.
  p.SetCounts(3, 6);
  p.PutAt(20, "early");  // inside the uninterpreted header bytes
  p.SetSlot(0, "early.imge", 20, 5, ".png");
  // Makes room for all six slots before any data is appended. Without it, "late bytes" would land
  // right behind slot 0 and be overwritten when slot 1 is written.
  p.bytes.resize(kPackHeaderSize + 6 * kPackSlotSize, 0);
  const uint32_t late = p.Append("late bytes");
  p.SetSlot(1, "late.sound", late, 10, ".wav");
  const uint32_t dup = p.Append("second");
  // Same key as slot 0 but other content, so a test can tell which of the two was kept.
  p.SetSlot(2, "early.imge", dup, 6, ".png");
  // Junk in the spare slots: would be refused if they were read as entries.
  for (uint32_t i = 3; i < 6; ++i) p.SetSlot(i, NameKey{i, i, i}, 0xFFFFFF00u, 0x1000, 7);
  return p;
}

// Reads up to the closing zero, so it also depends on LoadEntry adding one.
std::string Str(const uint8_t* p) { return p ? reinterpret_cast<const char*>(p) : "<null>"; }
}  // namespace

class PackTest : public ResourceTest {
 protected:
  std::string WritePack(const std::string& name, const PackImage& p) {
    return WriteFile(name, std::string(p.bytes.begin(), p.bytes.end()));
  }
  int32_t SendPack(const std::string& path) {
    // Goes through the message path, with the path's address carried in the first message word.
    return res->OnMessage(kMsgLoadPackFile, reinterpret_cast<MessageWord>(path.c_str()), 0);
  }
};

TEST_F(PackTest, FilePackRegistersEntriesFirstOneWins) {
  const std::string path = WritePack("sample.kjr", SamplePack());
  // All three entries count in the result, though the duplicate adds no resource and only two are
  // registered.
  EXPECT_EQ(3, SendPack(path));
  EXPECT_EQ(2u, res->GetEntryCount());
  // Unlike loose files, a pack stays open after loading, because its entries are read from it
  // later.
  EXPECT_EQ(1u, res->GetOpenFileCount());
  EXPECT_EQ("early", DataOf("early.imge"));
  EXPECT_EQ("late bytes", DataOf("late.sound"));
  ResourceEntry* e = res->GetEntry(MakeNameKey("late.sound"));
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(uint32_t(kResourcePackFlags), e->flags);
  EXPECT_EQ(NameHash(".wav"), e->extHash);
  EXPECT_EQ(NameHash(".sound"), e->kindHash);
  // The zero lies one past the size and is not counted in it.
  EXPECT_EQ(0, e->data[e->size]);
  // Pack entries can be released and read again from the pack.
  res->ReleaseData(MakeNameKey("late.sound"));
  EXPECT_EQ("late bytes", DataOf("late.sound"));
  // Removing a pack entry keeps the pack open for the others.
  res->Remove(MakeNameKey("late.sound"));
  EXPECT_EQ(1u, res->GetOpenFileCount());
  // Dropping the cached bytes forces a new read, which shows that the pack still serves the entry
  // that is left.
  res->ReleaseData(MakeNameKey("early.imge"));
  EXPECT_EQ("early", DataOf("early.imge"));
}

TEST_F(PackTest, LooseFilesAndPacksReplaceInOneDirectionOnly) {
  const std::string path = WritePack("sample.kjr", SamplePack());
  const std::string loose = WriteFile("early.png", "loose");
  NameKey key;
  res->AddFile(&key, loose.c_str(), nullptr);
  // The result is 3 even though "early.imge" keeps its loose file: entries passed over are counted
  // too.
  EXPECT_EQ(3, res->LoadPackFile(path.c_str()));
  EXPECT_EQ("loose", DataOf("early.imge"));  // a pack after a loose file does not replace it
  const std::string loose2 = WriteFile("late.wav", "loose wave");
  res->AddFile(&key, loose2.c_str(), nullptr);
  EXPECT_EQ("loose wave", DataOf("late.sound"));  // a loose file after a pack does
}

TEST_F(PackTest, EmptyPackRegistersNothing) {
  PackImage p;
  p.SetCounts(0, 0);
  EXPECT_EQ(0, SendPack(WritePack("empty.kjr", p)));
  EXPECT_EQ(0u, res->GetEntryCount());
  // With N = 0 both slots are spare, so the impossible offset in the first must not get the pack
  // refused.
  p.SetCounts(0, 2);
  p.SetSlot(0, "junk.imge", 0xFFFFFFF0u, 100, ".png");
  p.SetSlot(1, "junk2.imge", 0, 0, ".png");
  EXPECT_EQ(0, res->LoadPackMemory(p.bytes.data(), uint32_t(p.bytes.size())));
  EXPECT_EQ(0u, res->GetEntryCount());
  // A pack without entries is a valid one: it also returns 0, but no failure is logged.
  EXPECT_EQ(std::string::npos, DayLog().find("加载失败"));
}

TEST_F(PackTest, MemoryPackIsCopiedSoTheImageMayGo) {
  const PackImage sample = SamplePack();
  auto image = std::make_unique<uint8_t[]>(sample.bytes.size());
  std::memcpy(image.get(), sample.bytes.data(), sample.bytes.size());
  // The second message word carries the size of the image.
  EXPECT_EQ(3, res->OnMessage(kMsgLoadPackMemory, reinterpret_cast<MessageWord>(image.get()),
                              MessageWord(sample.bytes.size())));
  image.reset();  // ASan would see any later read of the freed image
  EXPECT_EQ(0u, res->GetOpenFileCount());
  EXPECT_EQ("early", DataOf("early.imge"));
  EXPECT_EQ("late bytes", DataOf("late.sound"));
  ResourceEntry* e = res->GetEntry(MakeNameKey("late.sound"));
  ASSERT_NE(nullptr, e);
  // "late bytes" is the start of what follows the directory, with "second" right behind it in the
  // image. The zero here therefore shows that the entry has its own ended copy.
  EXPECT_EQ(0, e->data[e->size]);
}

TEST_F(PackTest, DamagedPacksAreRefusedWhole) {
  struct Case {
    const char* what;
    PackImage pack;
    PackError error;
  };
  std::vector<Case> cases;
  {
    PackImage p;
    p.bytes.resize(100);
    cases.push_back({"shorter than the header", p, PackError::kShortHeader});
  }
  {
    PackImage p;
    p.SetCounts(2, 1);
    p.SetSlot(0, "a.imge", 0, 1, ".png");
    p.SetSlot(1, "b.imge", 0, 1, ".png");
    cases.push_back({"N > S", p, PackError::kCountOverSlots});
  }
  {
    PackImage p;
    // Slot count times slot size doesn't fit in 32 bits, so the bounds check needs a wider
    // product.
    p.SetCounts(1, 0xFFFFFFFFu);
    p.SetSlot(0, "a.imge", 0, 1, ".png");
    cases.push_back({"huge slot count", p, PackError::kDirectoryPastEnd});
  }
  {
    PackImage p;
    // Three slots are claimed, but the image ends after the first.
    p.SetCounts(3, 3);
    p.SetSlot(0, "a.imge", 0, 1, ".png");
    cases.push_back({"directory cut short", p, PackError::kDirectoryPastEnd});
  }
  {
    PackImage p;
    p.SetCounts(2, 2);
    p.bytes.resize(kPackHeaderSize + 2 * kPackSlotSize, 0);
    const uint32_t at = p.Append("abcd");
    // This entry ends exactly at the end of the image, which is allowed. Only the next one, a byte
    // longer, makes the pack bad.
    p.SetSlot(0, "a.imge", at, 4, ".png");
    p.SetSlot(1, "b.imge", at, 5, ".png");  // one byte past the end
    cases.push_back({"entry one byte past the end", p, PackError::kEntryPastEnd});
  }
  {
    PackImage p;
    p.SetCounts(1, 1);
    // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would pass for an offset near the start of the
    // pack.
    p.SetSlot(0, "a.imge", 0xFFFFFFF0u, 0x20, ".png");  // offset + size wraps 32 bits
    cases.push_back({"offset plus size wraps", p, PackError::kEntryPastEnd});
  }
  {
    PackImage p;
    p.SetCounts(1, 1);
    p.SetSlot(0, "a.imge", 0, 0xFFFFFFFFu, ".png");
    cases.push_back({"huge size", p, PackError::kEntryPastEnd});
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own file name: the day log keeps growing, and the search below must find
    // the line for this very pack.
    const std::string path = WritePack("bad" + std::to_string(n++) + ".kjr", c.pack);
    ResourcePackFile reader;
    EXPECT_FALSE(reader.Open(path.c_str()));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(c.error, reader.GetError());
    ResourcePackMemory mem;
    EXPECT_FALSE(mem.Open(c.pack.bytes.data(), c.pack.bytes.size()));
    EXPECT_EQ(c.error, mem.GetError());
    // Taken after the two bare readers have run and just before the module's two loads, so the
    // difference counts only what the module posts.
    const uint32_t posted = core.GetPostedCount();
    EXPECT_EQ(0, SendPack(path));
    EXPECT_EQ(0, res->LoadPackMemory(c.pack.bytes.data(), uint32_t(c.pack.bytes.size())));
    // Refusal is all or nothing: where a good entry comes before the bad one, it isn't registered
    // either.
    EXPECT_EQ(0u, res->GetEntryCount());
    EXPECT_EQ(0u, res->GetOpenFileCount());
    // Each refusal reports 1002 to the notification address.
    EXPECT_EQ(posted + 2, core.GetPostedCount());
    EXPECT_NE(std::string::npos, DayLog().find("资源包" + path + "加载失败!"));
  }
  // A file that doesn't exist and a null image give the same 0 as a damaged pack.
  EXPECT_EQ(0, SendPack(Path("missing.kjr")));
  EXPECT_EQ(0, res->LoadPackMemory(nullptr, 0));
}

TEST_F(PackTest, PackCutShortAfterLoadingFailsItsReads) {
  const PackImage sample = SamplePack();
  const std::string path = WritePack("cut.kjr", sample);
  // Loading registers the entries without fetching their bytes, so the cut below comes before the
  // first read.
  EXPECT_EQ(3, res->LoadPackFile(path.c_str()));
  // The pack shrinks on disk under the module: the read fails cleanly.
  WriteFile("cut.kjr", std::string(sample.bytes.begin(), sample.bytes.begin() + 200));
  // The data of late.sound lies behind the directory, past the 200 bytes that remain. The read
  // comes up short and gives null, not a partial entry.
  EXPECT_EQ(nullptr, res->GetEntry(MakeNameKey("late.sound")));
}

TEST_F(PackTest, ReaderEntriesAndIteration) {
  const PackImage sample = SamplePack();
  const std::string path = WritePack("iter.kjr", sample);
  ResourcePackFile f;
  ASSERT_TRUE(f.Open(path.c_str()));
  EXPECT_EQ(3u, f.GetCount());
  EXPECT_EQ(6u, f.GetSlotCount());
  char buf[16] = {};
  // A buffer of 9 for an entry of 10 bytes is refused rather than filled in part.
  EXPECT_EQ(0, f.ReadEntry(1, buf, 9));  // smaller than the entry
  EXPECT_EQ(1, f.ReadEntry(1, buf, sizeof buf));
  EXPECT_EQ(0, std::memcmp(buf, "late bytes", 10));
  // Index 3 is a slot that exists, since S is 6, but only indices below N = 3 are entries.
  EXPECT_EQ(0, f.ReadEntry(3, buf, sizeof buf));  // index >= N
  std::unique_ptr<uint8_t[]> loaded(f.LoadEntry(2));
  // The reader hands out the duplicate like any other entry; keeping the first one is the module's
  // rule, not the pack's.
  EXPECT_EQ("second", Str(loaded.get()));
  EXPECT_EQ(nullptr, f.LoadEntry(3));
  // Puts the position back on entry 0, which is then the current one without a call to Next.
  f.Reset();
  ResourcePackEntry e;
  ASSERT_TRUE(f.GetCurrent(&e));
  EXPECT_TRUE(e.key == MakeNameKey("early.imge"));
  // Entry 1 is a .wav, so the search for .png passes over it.
  EXPECT_EQ(1, f.Next(NameHash(".png")));  // the duplicate at 2
  ASSERT_TRUE(f.GetCurrent(&e));
  EXPECT_EQ(6u, e.size);
  // Entry 2 is the last of N = 3. The spare slots behind it aren't visited.
  EXPECT_EQ(0, f.Next(0));
  ResourcePackMemory m;
  ASSERT_TRUE(m.Open(sample.bytes.data(), sample.bytes.size()));
  std::unique_ptr<uint8_t[]> fromMem(m.LoadEntry(0));
  EXPECT_EQ("early", Str(fromMem.get()));
}

TEST_F(PackTest, WriterPacksAFolderTheModuleCanLoad) {
  const std::string src = dir + "src" + kEnginePathSeparator;
  // Creates src and, within it, a subfolder x, which must not add to the count of three packed
  // files.
  CreateDirectoryTree((src + "x").c_str(), 1);
  WriteFile(std::string("src") + kEnginePathSeparator + "Btn.PNG", "button");
  WriteFile(std::string("src") + kEnginePathSeparator + "Hit.wav", "RIFF....");
  WriteFile(std::string("src") + kEnginePathSeparator + "empty.txt", "");
  ResourcePackWriter w;
  EXPECT_EQ(3, w.AddFolder(src.c_str()));
  // Three entries and two spare slots make the five slots checked below.
  w.SetSpareSlots(2);
  const std::string out = Path("made.kjr");
  ASSERT_TRUE(w.Write(out.c_str()));
  ResourcePackFile f;
  ASSERT_TRUE(f.Open(out.c_str()));
  EXPECT_EQ(5u, f.GetSlotCount());
  EXPECT_EQ(3, res->LoadPackFile(out.c_str()));
  EXPECT_EQ("button", DataOf("Btn.imge"));
  EXPECT_EQ("RIFF....", DataOf("Hit.sound"));
  EXPECT_EQ("", DataOf("empty.text"));
  // The pack keeps the hash of the file's own extension next to the name, so ".wav" can still be
  // told from other sound formats.
  EXPECT_EQ(NameHash(".wav"), res->GetEntry(MakeNameKey("Hit.sound"))->extHash);
}
