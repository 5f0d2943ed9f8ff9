/*
 * Keeps raw resources in a map by name key and loads their bytes late. Registration records where
 * the bytes come from: a path for a loose file, a shared open stream for a pack file, or a buffer
 * already filled for memory sources. GetEntry is the common way to the bytes and reads them on
 * first use; GetData and TakeData go through it. A loose file or buffer replaces an entry of the
 * same key, while pack entries give way to one already there.
 */
#include "engine/core/resource/ResourceModule.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <string>

#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/resource/ResourceFolder.h"
#include "engine/core/resource/ResourceKind.h"
#include "engine/core/resource/ResourcePack.h"
#include "engine/core/resource/ResourcePackIo.h"

namespace {
// Loose resources above this size are refused (sizes are 32-bit words).
constexpr uint64_t kMaxResourceBytes = 0x7FFFFFFFu;

// The all-zero key is the failure answer of AddFile and AddMemory, and ScanDirectory tests for it.
NameKey* ZeroKey(NameKey* out) {
  *out = NameKey{};
  return out;
}

// The size is widened before adding 1, so the largest n does not wrap to 0 where size_t is 64
// bits. Answers null instead of throwing when memory runs out.
uint8_t* NewTerminated(uint32_t n) {
  uint8_t* p = new (std::nothrow) uint8_t[size_t(n) + 1];
  if (p) p[n] = 0;
  return p;
}
}  // namespace

// Entry buffers are freed here because Shutdown only closes streams and leaves loaded bytes in
// place.
ResourceModule::~ResourceModule() {
  for (auto& kv : entries_) delete[] kv.second.data;
  entries_.clear();
  Shutdown();
}

// Can be called again, since the list is then empty. Pack entries already read still serve their
// bytes; unread ones make GetEntry answer null.
int32_t ResourceModule::Shutdown() {
  for (std::FILE* f : openFiles_) std::fclose(f);
  openFiles_.clear();
  // Pack entries keep their place but have nothing to read from any more.
  for (auto& kv : entries_) kv.second.file = nullptr;
  return 1;
}

int32_t ResourceModule::OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) {
  switch (msg) {
    case kMsgRegisterFile: {
      NameKey key;
      AddFile(&key, reinterpret_cast<const char*>(wparam), nullptr);
      return 0;
    }
    case kMsgRegisterDirectory:
      return ScanDirectory(reinterpret_cast<const char*>(wparam));
    case kMsgLoadPackFile:
      return LoadPackFile(reinterpret_cast<const char*>(wparam));
    case kMsgLoadPackMemory:
      return LoadPackMemory(reinterpret_cast<const uint8_t*>(wparam),
                            static_cast<uint32_t>(lparam));
    default:
      return kResourceUnknownMessage;
  }
}

// With replace false the given entry is dropped without freeing its data, so such callers pass
// entries that hold no bytes yet.
void ResourceModule::Insert(const ResourceEntry& entry, bool replace) {
  if (entries_.count(entry.key)) {
    if (!replace) return;
    // emplace never overwrites, so the old entry must go first. This frees its bytes and ends
    // pointers obtained from GetEntry or GetData.
    Remove(entry.key);
  }
  entries_.emplace(entry.key, entry);
}

NameKey* ResourceModule::AddFile(NameKey* out, const char* path, const char* name) {
  if (!path || !*path) return ZeroKey(out);
  const std::string p = NormalizePath(path);
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return ZeroKey(out);
  // The open only proves that the file can be read now; GetEntry opens it again by path when the
  // bytes are wanted.
  std::fclose(f);
  const std::string resName = ResourceNameOf(p.c_str(), name);
  ResourceEntry e;
  MakeNameKey(&e.key, resName.c_str());
  e.extHash = ResourceExtHashOf(p.c_str());
  e.kindHash = KindOf(e.extHash);
  e.flags = kResourceLooseFlags;
  e.path = p;
  Insert(e, true);
  *out = e.key;
  return out;
}

// The extension of name picks the suffix and kind as for a file. The bytes are copied to gain the
// closing zero, and data is freed on success and failure alike.
NameKey* ResourceModule::AddMemory(NameKey* out, const char* name, uint8_t* data, uint32_t size) {
  if (!name || !data) {
    delete[] data;
    return ZeroKey(out);
  }
  uint8_t* copy = NewTerminated(size);
  if (!copy) {
    delete[] data;
    return ZeroKey(out);
  }
  if (size) std::copy(data, data + size, copy);
  delete[] data;
  const std::string resName = ResourceNameOf(name, nullptr);
  ResourceEntry e;
  MakeNameKey(&e.key, resName.c_str());
  e.extHash = ResourceExtHashOf(name);
  e.kindHash = KindOf(e.extHash);
  e.flags = kResourceLooseFlags;
  e.size = size;
  e.data = copy;
  Insert(e, true);
  *out = e.key;
  return out;
}

// Counts successful registrations, not distinct names: logo.jpg and logo.png count 2 but leave one
// entry, that of logo.png, which sorts later.
int32_t ResourceModule::ScanDirectory(const char* dir) {
  int32_t added = 0;
  for (const std::string& file : ListFolderFiles(dir)) {
    NameKey key;
    AddFile(&key, file.c_str(), nullptr);
    if (!(key == NameKey{})) ++added;
  }
  return added;
}

// Answers 0 so that the loaders can return it directly. The notification is posted only when a
// core exists; the log lines are written either way.
int32_t ResourceModule::ReportPackFailure(const char* text, const char* reason) {
  WriteGameLog("%s", text);
  WriteGameLog("resource pack refused: %s", reason);
  if (GetCore()) PostMessage(kNotificationAddress, kMsgModuleFault, 0, 0);
  return 0;
}

int32_t ResourceModule::LoadPackFile(const char* path) {
  ResourcePackFile pack;
  const std::string p = NormalizePath(path);
  if (!pack.Open(p.c_str())) {
    const std::string text = "资源包" + p + "加载失败!";
    return ReportPackFailure(text.c_str(), PackErrorText(pack.GetError()));
  }
  // The reader closes the file after checking the directory, so a second stream is opened for the
  // entries. It stays in openFiles_ until Shutdown, even if no entry ends up using it.
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) {
    const std::string text = "资源包" + p + "加载失败!";
    return ReportPackFailure(text.c_str(), PackErrorText(PackError::kNotOpened));
  }
  openFiles_.push_back(f);
  const uint32_t n = pack.GetCount();
  for (uint32_t i = 0; i < n; ++i) {
    const ResourcePackEntry& pe = pack.GetEntry(i);
    ResourceEntry e;
    e.key = pe.key;
    e.extHash = pe.extHash;
    e.kindHash = KindOf(pe.extHash);
    e.file = f;
    e.flags = kResourcePackFlags;
    e.offset = pe.offset;
    e.size = pe.size;
    Insert(e, false);
  }
  // Counts the directory's entries, including those skipped because their key was taken: 10
  // entries with 3 known keys still answer 10.
  return static_cast<int32_t>(n);
}

int32_t ResourceModule::LoadPackMemory(const uint8_t* image, uint32_t size) {
  ResourcePackMemory pack;
  if (!pack.Open(image, size)) {
    char text[64];
    std::snprintf(text, sizeof text, "资源包%" PRIxPTR "加载失败!", reinterpret_cast<uintptr_t>(image));
    return ReportPackFailure(text, PackErrorText(pack.GetError()));
  }
  const uint32_t n = pack.GetCount();
  for (uint32_t i = 0; i < n; ++i) {
    const ResourcePackEntry& pe = pack.GetEntry(i);
    // Checked before LoadEntry so that no copy is made for a key already present; for repeated
    // keys in one pack, the first loaded one wins.
    if (entries_.count(pe.key)) continue;
    ResourceEntry e;
    e.key = pe.key;
    e.extHash = pe.extHash;
    e.kindHash = KindOf(pe.extHash);
    e.flags = kResourcePackFlags;
    e.offset = pe.offset;
    e.size = pe.size;
    // The copy is the sole source of these bytes: file stays null and path empty, so offset is
    // only a record here.
    e.data = pack.LoadEntry(i);
    if (!e.data) {
      WriteGameLog("resource pack: no memory for an entry of %u bytes", pe.size);
      continue;
    }
    entries_.emplace(e.key, e);
  }
  return static_cast<int32_t>(n);
}

bool ResourceModule::Contains(NameKey key) const { return entries_.count(key) != 0; }

uint8_t* ResourceModule::GetData(const NameKey& key) {
  ResourceEntry* e = GetEntry(key);
  return e ? e->data : nullptr;
}

bool ResourceModule::ReadLooseFile(ResourceEntry& e) {
  std::FILE* f = std::fopen(e.path.c_str(), "rb");
  if (!f) {
    WriteGameLog("文件%s 打开失败!", e.path.c_str());
    return false;
  }
  uint64_t size = 0;
  // The limit is checked before the narrowing to 32 bits and the allocation below, so neither sees
  // a larger size.
  bool ok = ResourceFileSize(f, &size) && size <= kMaxResourceBytes;
  uint8_t* data = ok ? NewTerminated(static_cast<uint32_t>(size)) : nullptr;
  ok = data && ResourceReadAt(f, 0, data, size_t(size));
  std::fclose(f);
  if (!ok) {
    delete[] data;
    WriteGameLog("文件%s 读取失败!", e.path.c_str());
    return false;
  }
  // The entry changes only after a complete read, so a failed one leaves it unloaded and a later
  // GetEntry tries again.
  e.size = static_cast<uint32_t>(size);
  e.data = data;
  return true;
}

bool ResourceModule::ReadPackEntry(ResourceEntry& e) {
  uint8_t* data = NewTerminated(e.size);
  if (!data || !ResourceReadAt(e.file, e.offset, data, e.size)) {
    delete[] data;
    WriteGameLog("resource pack entry at %u (%u bytes) cannot be read", e.offset, e.size);
    return false;
  }
  e.data = data;
  return true;
}

// Bytes in memory come first, then the loose path, then the pack stream. The pointer stays valid
// while other entries are added, because map nodes do not move, but not once this entry is removed
// or replaced.
ResourceEntry* ResourceModule::GetEntry(const NameKey& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  ResourceEntry& e = it->second;
  if (e.data) return &e;
  if (!e.path.empty()) return ReadLooseFile(e) ? &e : nullptr;
  if (e.file) return ReadPackEntry(e) ? &e : nullptr;
  return nullptr;
}

// Rebuilds the key from the path alone, so a file registered under a given name is not found by
// it, and whichever resource now holds the derived name is the one removed.
void ResourceModule::RemoveFile(const char* path) {
  if (!path) return;
  const std::string p = NormalizePath(path);
  Remove(MakeNameKey(ResourceNameOf(p.c_str(), nullptr).c_str()));
}

void ResourceModule::Remove(const NameKey& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  delete[] it->second.data;
  entries_.erase(it);
}

uint8_t* ResourceModule::TakeData(const NameKey& key, uint32_t* outSize) {
  if (outSize) *outSize = 0;
  ResourceEntry* e = GetEntry(key);
  if (!e) return nullptr;
  uint8_t* data = e->data;
  if (outSize) *outSize = e->size;
  // Clearing the pointer passes ownership on and lets the next GetEntry read a file again. The
  // entry itself stays, so Contains still answers true for a memory resource whose bytes were
  // taken.
  e->data = nullptr;
  return data;
}

// Ends pointers earlier given out by GetData. An entry made from memory has no source to reload
// from afterwards.
void ResourceModule::ReleaseData(const NameKey& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  delete[] it->second.data;
  it->second.data = nullptr;
}
