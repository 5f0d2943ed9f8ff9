// The registry record of one raw resource of the ResourceModule.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/util/NameKey.h"

enum ResourceEntryFlag : uint32_t {
  kResourceLooseFlags = 0x11,  // a loose file or a memory buffer
  kResourcePackFlags = 0x21,   // an entry of a resource pack
  kResourceOwnsSource = 0x10,  // the entry owns where its bytes come from
};

struct ResourceEntry {
  NameKey key;            // key of the resource name
  uint32_t extHash = 0;   // RS hash of the lower-case extension with its dot
  uint32_t kindHash = 0;  // KindOf (extHash)
  // The open pack that holds the bytes (owned by the module, shared by the
  // pack's entries); null for loose files and memory resources.
  std::FILE* file = nullptr;
  uint32_t flags = 0;
  uint32_t offset = 0;  // where the bytes start in file
  uint32_t size = 0;    // bytes; 0 for a loose file until its first read
  // The bytes followed by one zero byte once read (new[]); owned by the
  // entry until a user takes them (ResourceModule::TakeData).
  uint8_t* data = nullptr;
  // A loose file: opened only while its bytes are read, so that many loose
  // resources do not each hold a file open.
  std::string path;
};
