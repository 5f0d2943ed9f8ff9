/*
 * Derives an identifier for the machine and locates the hall's files, both with the help of one
 * ini file in the system directory. The identifier comes from the Ethernet addresses when there
 * are some, else from the value stored in the ini, else from a fresh one that is written back for
 * later runs. The hall's directory is cut from the program path kept in the same ini.
 */
#include <cstring>

#include "client/ClientUtil.h"
#include "net/QefUtil.h"

namespace {

constexpr size_t kAdapterBufferSize = 128;
constexpr size_t kHallPathChars = 259;

}  // namespace

int GetAdapterAddresses(IClientPlatform& platform, uint8_t* buffer,
                        size_t size) {
  std::vector<std::vector<uint8_t>> addresses;
  if (!platform.EthernetAddresses(&addresses)) return -1;
  int count = 0;
  size_t used = 0;
  // Addresses are packed back to back: of 6-byte ones, 21 fill 126 of 128 bytes and the next ends
  // the loop. used never exceeds size, so the subtraction cannot wrap.
  for (const auto& address : addresses) {
    // Only whole addresses: the ones that no longer fit are left out.
    if (address.empty() || address.size() > size - used) break;
    memcpy(buffer + used, address.data(), address.size());
    used += address.size();
    ++count;
  }
  return count;
}

void GetMachineUniqueId(IClientPlatform& platform, char out[32]) {
  const std::string ini = GetHallSiblingIni(platform);
  uint8_t adapters[kAdapterBufferSize] = {};
  std::string id;
  if (GetAdapterAddresses(platform, adapters, sizeof adapters) >= 1) {
    char hex[2 * kAdapterBufferSize + 1] = {};
    // The unused rest of the buffer is converted too; its zero fill keeps the text the same from
    // run to run.
    QefBytesToHex(adapters, sizeof adapters, hex, sizeof hex);
    id.assign(hex, kMachineIdChars);
  } else {
    id = platform.ReadIniString(ini, "SYSTEM", "UniqueID", "",
                                kMachineIdChars);
  }
  char text[32] = {};
  CopyTextField(text, sizeof text, id.c_str(), id.size());
  TrimSpaces(text);
  if (!text[0]) {
    char fresh[kQefUniqueIdSize] = {};
    QefMakeUniqueId(fresh);
    CopyTextField(text, sizeof text, fresh, sizeof fresh);
    // Without write access the id still serves this run.
    platform.WriteIniString(ini, "SYSTEM", "UniqueID", text);
  }
  memcpy(out, text, sizeof text);
}

std::string GetHallSiblingIni(IClientPlatform& platform) {
  return platform.SystemDirectory() + "\\mwrn.ini";
}

std::string GetHallExePath(IClientPlatform& platform) {
  return platform.ReadIniString(GetHallSiblingIni(platform), "SYSTEM",
                                "ExePath", "", kHallPathChars);
}

std::string GetHallDirectory(IClientPlatform& platform) {
  const std::string exe = GetHallExePath(platform);
  if (exe.empty()) return std::string();
  return QefSplitPath(exe, kQefPathDrive | kQefPathDirectory);
}

std::string GetAdvertDomainFile(IClientPlatform& platform) {
  return GetHallDirectory(platform) + "Share\\advert\\domain.dat";
}
