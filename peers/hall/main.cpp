// hall.exe: the stand-in game hall. Reads [QefKeys] and [Hall] of
// ZazaZuro.ini in its folder (Key=Value arguments override [Hall]), writes
// its path as [SYSTEM] ExePath of mwrn.ini in the system directory, opens
// its window and starts the client.
#include <windows.h>

#include <string>

#include "net/QefKeySettings.h"
#include "peers/hall/HallConfig.h"
#include "peers/hall/HallFrame.h"

int main(int argc, char** argv) {
  std::string dir = HallProgramDir();
  std::string ini = dir + "ZazaZuro.ini";
  HallConfig config;
  config.Load(ini, argc, argv);
  QefLoadKeySettingsFile(config.Text("Keys", ini.c_str()).c_str());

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
