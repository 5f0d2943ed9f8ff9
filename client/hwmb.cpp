// hwmb.exe: the client program. The program-wide rule object is made
// before the application object, so the card callbacks are installed
// before anything else runs.
#include <windows.h>

#include "client/CCardGameApp.h"
#include "rules/CGameRule.h"

namespace {

EngineParams ProgramRuleParams() {
  EngineParams params;
  params.cardIdSpace = 164;
  params.packs = 3;
  params.cardsPerHand = 41;
  return params;
}

TableParams ProgramTableParams() {
  TableParams params;
  params.seats = 4;
  return params;
}

}  // namespace

CGameRule g_programRule(ProgramTableParams(), ProgramRuleParams());
CCardGameApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  return AfxWinMain(instance, previous, commandLine, show);
}
