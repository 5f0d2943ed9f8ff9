// hwmb-domainlist: writes an allowed-domain list file for the web views
// from host names, enciphered under the [QefKeys] DomainListKey of an ini
// file (the key file beside the program without one). The tests and the run script
// make the hall's Share\advert\domain.dat with it.
//
//   hwmb-domainlist [--keys INI] OUT HOST...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/QefKeySettings.h"
#include "table/dialogs/web/DomainList.h"

int main(int argc, char** argv) {
  int i = 1;
  std::string keys = QefKeySettingsPath();
  if (i + 1 < argc && std::strcmp(argv[i], "--keys") == 0) {
    keys = argv[i + 1];
    i += 2;
  }
  if (argc - i < 2) {
    std::fprintf(stderr, "usage: hwmb-domainlist [--keys INI] OUT HOST...\n");
    return 2;
  }
  std::string faults;
  if (!QefLoadKeySettingsFile(keys.c_str(), &faults)) {
    std::fprintf(stderr, "hwmb-domainlist: the key settings %s lack %s\n", keys.c_str(),
                 faults.c_str());
    return 2;
  }
  const char* out = argv[i++];
  std::vector<std::string> hosts(argv + i, argv + argc);
  std::vector<uint8_t> bytes;
  if (!WriteDomainList(hosts, QefDomainListKey(), &bytes)) {
    std::fprintf(stderr, "hwmb-domainlist: a host name is empty or over 64 bytes\n");
    return 2;
  }
  FILE* file = std::fopen(out, "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    std::fprintf(stderr, "hwmb-domainlist: cannot write %s\n", out);
    if (file) std::fclose(file);
    return 1;
  }
  return std::fclose(file) == 0 ? 0 : 1;
}
