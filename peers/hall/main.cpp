// hall.exe: the stand-in game hall. Reads [Hall] of ZazaZuro.ini in its
// folder (Key=Value arguments override [Hall]) and the keys of the key file
// beside it (or of the file that [Hall] Keys names), writes
// its path as [SYSTEM] ExePath of mwrn.ini in the system directory, opens
// its window and starts the client.
#include <windows.h>

#include <cstdio>
#include <string>

#include "net/QefKeySettings.h"
#include "peers/hall/HallConfig.h"
#include "peers/hall/HallFrame.h"

int main(int argc, char** argv) {
  std::string dir = HallProgramDir();
  std::string ini = dir + "ZazaZuro.ini";
  HallConfig config;
  config.Load(ini, argc, argv);
  const std::string keys = config.Text("Keys", (dir + kQefKeySettingsFileName).c_str());
  std::string faults;
  if (!QefLoadKeySettingsFile(keys.c_str(), &faults)) {
    // Without its keys the hall could not talk to the client.
    std::fprintf(stderr, "hall: the key settings %s lack %s\n", keys.c_str(), faults.c_str());
    return 2;
  }

  char system[MAX_PATH] = {};
  ::GetSystemDirectoryA(system, sizeof(system));
  std::string sibling = std::string(system) + "\\mwrn.ini";
  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, sizeof(self));
  ::WritePrivateProfileStringA("SYSTEM", "ExePath", self, sibling.c_str());

  HallFrame frame(config);
  if (!frame.Create()) return 1;
  if (config.Number("StartClient", 1) != 0) frame.StartClient();
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return 0;
}
