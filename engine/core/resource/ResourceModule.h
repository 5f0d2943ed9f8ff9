// Engine module 1001: the registry of raw resources. Maps a resource name
// (base name plus kind suffix, see ResourceKind.h) to the bytes of a loose
// file, a buffer or an entry of a ".kjr" pack, and reads those bytes on
// demand. It decodes nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>

#include "engine/core/util/Module.h"
#include "engine/core/util/NameKey.h"
#include "engine/core/resource/ResourceEntry.h"

// The answer of an unknown message.
constexpr int32_t kResourceUnknownMessage = 10000;

class ResourceModule : public Module {
 public:
  ResourceModule() = default;
  ~ResourceModule() override;

  int32_t Init() override { return 1; }
  // Closes every pack stream.
  int32_t Shutdown() override;
  int32_t OnTick() override { return 1; }
  int32_t GetID() const override { return kResourceModuleId; }
  const char* GetName() const override { return "ResourceModule"; }
  // 1038 AddFile (answers 0), 1039 ScanDirectory, 1040 LoadPackFile,
  // 1041 LoadPackMemory (wparam the image, lparam its size in bytes); each
  // of the last three answers its count. Others answer 10000.
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) override;

  // Registers a loose file under its resource name (name replaces the base
  // name when given); an earlier resource of the same name is replaced. The
  // key, or {0, 0, 0} when the file cannot be opened.
  virtual NameKey* AddFile(NameKey* out, const char* path, const char* name);
  // Registers a buffer allocated with new[]: the entry owns it from now on
  // (also when the name is refused). The entry's bytes end in a zero byte.
  virtual NameKey* AddMemory(NameKey* out, const char* name, uint8_t* data, uint32_t size);
  // AddFile for every plain file of the folder; the number registered.
  virtual int32_t ScanDirectory(const char* dir);
  // Registers the entries of a pack file (an earlier resource of the same
  // name stays): the number of entries walked; 0 with the day-log line and
  // report 1002 to 1010 when the pack cannot be opened or is damaged.
  virtual int32_t LoadPackFile(const char* path);
  // The same for a pack image of size bytes in memory; the bytes are copied
  // at once, so the caller may free the image afterwards.
  virtual int32_t LoadPackMemory(const uint8_t* image, uint32_t size);

  virtual bool Contains(NameKey key) const;
  // The bytes (followed by a zero byte), read when not yet in memory; null
  // for an unknown key or when there is nothing to read them from.
  virtual uint8_t* GetData(const NameKey& key);
  // The entry with its bytes in memory, or null.
  virtual ResourceEntry* GetEntry(const NameKey& key);
  virtual void RemoveFile(const char* path);
  virtual void Remove(const NameKey& key);

  // Hands the entry's bytes (new[]) to the caller, who frees them; size
  // through outSize. Loose files and pack files read them again on the next
  // GetEntry; memory resources are then gone.
  uint8_t* TakeData(const NameKey& key, uint32_t* outSize);
  // Frees the entry's bytes (a user done with them).
  void ReleaseData(const NameKey& key);

  size_t GetEntryCount() const { return entries_.size(); }
  size_t GetOpenFileCount() const { return openFiles_.size(); }

 private:
  int32_t ReportPackFailure(const char* text, const char* reason);
  void Insert(const ResourceEntry& entry, bool replace);
  bool ReadLooseFile(ResourceEntry& e);
  bool ReadPackEntry(ResourceEntry& e);

  std::map<NameKey, ResourceEntry, NameKeyCompare> entries_;
  std::list<std::FILE*> openFiles_;
};
