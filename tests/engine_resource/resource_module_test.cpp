// ResourceModule over loose files, folders and memory buffers.
#include <cstdio>
#include <cstring>

#include "engine/core/resource/ResourceKind.h"
#include "tests/engine_resource/ResourceTestEnv.h"

// Registers files, folders and memory buffers with the module and reads them back by key. A key is
// made from the base name plus the kind suffix, so files of different formats can claim the same
// key. Registering and reading are separate steps: bytes are fetched when asked for, can be
// released and are then fetched again.
TEST_F(ResourceTest, LooseFileIsReadOnDemandAndEndsInZero) {
  const std::string p = WriteFile("Btn_Close.PNG", "pixels");
  NameKey key;
  res->AddFile(&key, p.c_str(), nullptr);
  EXPECT_TRUE(key == MakeNameKey("Btn_Close.imge"));
  ResourceEntry* e = res->GetEntry(key);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(6u, e->size);
  EXPECT_EQ(NameHash(".png"), e->extHash);
  EXPECT_EQ(NameHash(".imge"), e->kindHash);
  EXPECT_EQ(uint32_t(kResourceLooseFlags), e->flags);
  // The comparison as a C string needs the zero that the module puts after the six bytes.
  EXPECT_STREQ("pixels", reinterpret_cast<char*>(res->GetData(key)));
}

TEST_F(ResourceTest, LooseFilesAreNotHeldOpen) {
  const std::string p = WriteFile("note.txt", "first");
  NameKey key;
  res->AddFile(&key, p.c_str(), nullptr);
  EXPECT_EQ(0u, res->GetOpenFileCount());
  EXPECT_EQ("first", DataOf("note.text"));
  // Released bytes are read again from the file as it is now.
  res->ReleaseData(key);
  WriteFile("note.txt", "second!");
  EXPECT_EQ("second!", DataOf("note.text"));
  // Nothing holds the file, so it can go (Windows refuses to delete open files).
  res->ReleaseData(key);
  ASSERT_EQ(0, std::remove(p.c_str()));
  // The entry outlives its file: reading fails with null, yet the key stays registered.
  EXPECT_EQ(nullptr, res->GetEntry(key));
  EXPECT_TRUE(res->Contains(key));
}

TEST_F(ResourceTest, MissingFileIsNotRegistered) {
  // Filled with junk to show that a failed AddFile clears the key.
  NameKey key{1, 2, 3};
  res->AddFile(&key, Path("absent.png").c_str(), nullptr);
  EXPECT_TRUE(key == NameKey{});
  EXPECT_EQ(0u, res->GetEntryCount());
  EXPECT_EQ(0, res->OnMessage(kMsgRegisterFile, reinterpret_cast<MessageWord>(""), 0));
}

TEST_F(ResourceTest, ScanRegistersPlainFilesAndLaterNamesReplaceEarlier) {
  WriteFile("a.jpg", "jpeg");
  WriteFile("a.png", "png");
  WriteFile("table.dat", "d");
  WriteFile("UPPER.PNG", "U");
  // The scan doesn't go down into subfolders, so inner.png has to stay unknown.
  CreateDirectoryTree((dir + "sub" + kEnginePathSeparator + "x").c_str(), 1);
  WriteFile(std::string("sub") + kEnginePathSeparator + "inner.png", "no");
  const std::string d = dir;
  // The result counts the files registered, not the entries left: four files, but only three keys.
  EXPECT_EQ(4, res->OnMessage(kMsgRegisterDirectory, reinterpret_cast<MessageWord>(d.c_str()), 0));
  EXPECT_EQ(3u, res->GetEntryCount());
  // a.jpg and a.png are both a.imge: the one scanned later (by name) stays.
  EXPECT_EQ("png", DataOf("a.imge"));
  EXPECT_EQ("d", DataOf("table.dat"));
  EXPECT_EQ("U", DataOf("UPPER.imge"));
  EXPECT_FALSE(res->Contains(MakeNameKey("inner.imge")));
  EXPECT_EQ(0, res->ScanDirectory(Path("nowhere").c_str()));
}

TEST_F(ResourceTest, GivenNameAndRemoveFile) {
  const std::string p = WriteFile("img.bmp", "bm");
  NameKey key;
  res->AddFile(&key, p.c_str(), "Logo");
  EXPECT_TRUE(key == MakeNameKey("Logo.imge"));
  const std::string q = WriteFile("other.bmp", "o");
  res->AddFile(&key, q.c_str(), nullptr);
  // Removal by path works out the same resource name as AddFile did, here "other.imge".
  res->RemoveFile(q.c_str());
  EXPECT_FALSE(res->Contains(MakeNameKey("other.imge")));
  EXPECT_TRUE(res->Contains(MakeNameKey("Logo.imge")));
  res->Remove(MakeNameKey("never.imge"));  // ignored
  EXPECT_EQ(1u, res->GetEntryCount());
}

TEST_F(ResourceTest, MemoryResourcesAndTakenBytes) {
  // Ownership passes to the module, so the test doesn't delete buf. There is no closing zero in
  // it, yet the data read back has one.
  uint8_t* buf = new uint8_t[3]{'a', 'b', 'c'};
  NameKey key;
  res->AddMemory(&key, "tune.mid", buf, 3);
  EXPECT_TRUE(key == MakeNameKey("tune.sound"));
  EXPECT_STREQ("abc", reinterpret_cast<char*>(res->GetData(key)));
  uint32_t size = 0;
  // TakeData hands the bytes to the caller, who frees them with delete[].
  uint8_t* taken = res->TakeData(key, &size);
  ASSERT_NE(nullptr, taken);
  EXPECT_EQ(3u, size);
  delete[] taken;
  // A memory resource whose bytes its user took is gone for good.
  EXPECT_EQ(nullptr, res->GetData(key));
  EXPECT_TRUE(res->Contains(key));
}

TEST_F(ResourceTest, UnknownMessagesAndIdentity) {
  // A message the module doesn't handle gives 10000, distinct from the 0 of a failed registration.
  EXPECT_EQ(10000, res->OnMessage(1022, 0, 0));
  EXPECT_EQ(1001, res->GetID());
  EXPECT_STREQ("ResourceModule", res->GetName());
  EXPECT_EQ(8192u, res->GetMaxQueue());
}
