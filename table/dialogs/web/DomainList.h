// The allowed-domain list of the web views: a file of 64-byte records,
// each a host name enciphered with AES-128 in ECB mode under the
// [QefKeys] DomainListKey (QefDomainListKey). A record deciphers to the
// host name, NUL-padded; the entry is the text up to the first NUL within
// the record's 64 bytes, lower-cased. A trailing partial record is
// ignored. The file is read up to 1 MiB; the rest is logged and ignored.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kDomainRecordSize = 64;
constexpr size_t kDomainListFileLimit = 1u << 20;

// The entries of list file bytes (no size limit here).
std::vector<std::string> ReadDomainList(const uint8_t* data, size_t size,
                                        const uint8_t key[16]);

// Reads the list file at path into list (appended) and answers the number
// of entries in list: 0 when the file cannot be opened or holds no whole
// record.
size_t LoadDomainListFile(const char* path, const uint8_t key[16],
                          std::vector<std::string>* list);

// The file bytes for host names; false (out untouched) when a name is
// empty or longer than 64 bytes, or holds a NUL.
bool WriteDomainList(const std::vector<std::string>& hosts,
                     const uint8_t key[16], std::vector<uint8_t>* out);
