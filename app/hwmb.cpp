// hwmb.exe: the client program. The program-wide rule object is made
// before the application object, so the card callbacks are installed
// before anything else runs.
#include <windows.h>

#include "client/ProgramRule.h"
#include "app/CCardGameApp.h"

CCardGameApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  return AfxWinMain(instance, previous, commandLine, show);
}
