/*
 * Reads and writes a list of host names stored as enciphered records of fixed size. Each record is
 * ciphered on its own, so a reader can skip a bad one and go on with the next. The file loader
 * reads up to a size limit and hands the bytes to the record reader; the writer produces the same
 * layout in memory. Both directions need the same 16-byte key.
 */
#include "table/dialogs/web/DomainList.h"

#include <cstdio>
#include <cstring>

#include "net/QefCipherBuffer.h"
#include "net/QefLog.h"
#include "table/dialogs/web/UrlQuery.h"

namespace {

// A deciphered record fills 64 bytes; the cipher's output rule asks room
// for one block more.
constexpr size_t kDecipheredSize = kDomainRecordSize + kQefCipherBlockSize;


}  // namespace

std::vector<std::string> ReadDomainList(const uint8_t* data, size_t size,
                                        const uint8_t key[16]) {
  std::vector<std::string> list;
  if (data == nullptr) return list;
  // Only whole records are read: 150 bytes hold records at 0 and 64, and the last 22 bytes are
  // ignored.
  for (size_t at = 0; at + kDomainRecordSize <= size; at += kDomainRecordSize) {
    uint8_t plain[kDecipheredSize] = {};
    // Set anew for each record, since the cipher call gets its address and may change it.
    size_t length = sizeof(plain);
    if (!QefCipherBuffer(key, 128, data + at, kDomainRecordSize, plain, &length,
                         kQefCipherDecryptFlags)) {
      QefLogWrite("domain list: a record could not be deciphered");
      continue;
    }
    // A name shorter than the record ends at its first padding zero; one that fills all 64 bytes
    // has no NUL and is taken whole.
    const void* nul = std::memchr(plain, 0, kDomainRecordSize);
    const size_t n = nul ? static_cast<const uint8_t*>(nul) - plain : kDomainRecordSize;
    list.push_back(LowerAscii(std::string(reinterpret_cast<const char*>(plain), n)));
  }
  return list;
}

size_t LoadDomainListFile(const char* path, const uint8_t key[16],
                          std::vector<std::string>* list) {
  if (path == nullptr || *path == '\0') return 0;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return 0;
  std::vector<uint8_t> bytes(kDomainListFileLimit);
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
  // A file of exactly the limit also fills the buffer, so one more byte is tried to tell it from a
  // longer one.
  const bool more = n == bytes.size() && std::fgetc(file) != EOF;
  std::fclose(file);
  if (more) {
    QefLogWrite("domain list: the file is over %u bytes; the rest is ignored",
                static_cast<unsigned>(kDomainListFileLimit));
  }
  std::vector<std::string> read = ReadDomainList(bytes.data(), n, key);
  list->insert(list->end(), read.begin(), read.end());
  // Counts the entries that were in list before as well: 3 old and 2 new ones give 5.
  return list->size();
}

bool WriteDomainList(const std::vector<std::string>& hosts,
                     const uint8_t key[16], std::vector<uint8_t>* out) {
  // Records gather in a local buffer and reach out only at the end, so a failure on a later host
  // leaves out unchanged.
  std::vector<uint8_t> bytes;
  for (const std::string& host : hosts) {
    // A NUL inside a name would cut it short on reading, and a name over 64 bytes would not fit
    // its record, so either one fails the whole list.
    if (host.empty() || host.size() > kDomainRecordSize ||
        host.find('\0') != std::string::npos) {
      return false;
    }
    uint8_t plain[kDomainRecordSize] = {};
    std::memcpy(plain, host.data(), host.size());
    uint8_t sealed[kDecipheredSize] = {};
    size_t length = sizeof(sealed);
    if (!QefCipherBuffer(key, 128, plain, sizeof(plain), sealed, &length,
                         kQefCipherEncryptFlags)) {
      return false;
    }
    // ECB: the first 64 bytes are the record; the extra block is not kept.
    bytes.insert(bytes.end(), sealed, sealed + kDomainRecordSize);
  }
  out->swap(bytes);
  return true;
}
